#include "converter_pool.hpp"

#include <utility>

namespace kcoord::python {

ConverterPool::ConverterPool(std::string_view from, std::string_view to) : original_(from, to) {}

ConverterPool::Lease::~Lease() {
  if (!converter_) return;
  const std::lock_guard lock(pool_->mutex_);
  pool_->idle_.push_back(std::move(converter_));
}

ConverterPool::Lease ConverterPool::Take() {
  {
    const std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      std::unique_ptr<Converter> converter = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(converter));
    }
  }
  // A copy makes PROJ objects of its own, which takes a while: outside the
  // lock, from the original that no thread changes.
  return Lease(*this, std::make_unique<Converter>(original_));
}

}  // namespace kcoord::python
