// Owners of PROJ's objects, for this layer's sources only: no public header
// includes PROJ, so nothing above this layer sees or links it.
#pragma once

#include <memory>
#include <string>

#include "proj_library.hpp"

namespace kcoord::crs::detail {

struct PjDeleter {
  void operator()(PJ* pj) const { Proj().proj_destroy(pj); }
};
/// One PROJ object; empty when PROJ could not make it.
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

/// A PROJ context of one thread. PROJ's messages are kept (the last one, for
/// an error text) instead of being printed, so a bad row never writes to
/// standard error on its own. Loads PROJ (Proj()) and throws CrsError as it
/// does.
class ProjContext {
 public:
  ProjContext();
  ~ProjContext();
  ProjContext(const ProjContext&) = delete;
  ProjContext& operator=(const ProjContext&) = delete;

  PJ_CONTEXT* get() const { return context_; }
  /// PROJ's last error message, e.g. "proj_create: crs not found".
  const std::string& last_message() const { return last_message_; }

 private:
  static void Log(void* self, int level, const char* message);

  PJ_CONTEXT* context_;
  std::string last_message_;
};

}  // namespace kcoord::crs::detail
