// The converters of one conversion, for the threads that convert with it.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "kcoord/kcoord.hpp"

namespace kcoord::python {

/// A conversion whose calls may come from several Python threads at once,
/// each of which may convert on several threads of its own: every thread
/// converts with a converter of its own (a Converter holds the state of the
/// points it converts), taken from the pool and given back for the next call.
class ConverterPool {
 public:
  /// Throws SystemError for a name that is no system.
  ConverterPool(std::string_view from, std::string_view to);

  /// A converter that no other thread uses until it is given back.
  class Lease {
   public:
    Lease(ConverterPool& pool, std::unique_ptr<Converter> converter)
        : pool_(&pool), converter_(std::move(converter)) {}
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();

    Converter& operator*() const { return *converter_; }

   private:
    ConverterPool* pool_;
    std::unique_ptr<Converter> converter_;
  };

  Lease Take();

  const ConversionInfo& info() const { return original_.info(); }

 private:
  // Copied for each converting thread, never converting itself.
  const Converter original_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Converter>> idle_;
};

}  // namespace kcoord::python
