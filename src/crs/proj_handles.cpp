/*
 * Ties a PROJ context to an object's lifetime and keeps its latest error text.
 */
#include "proj_handles.hpp"

namespace kcoord::crs::detail {

ProjContext::ProjContext() : context_(Proj().proj_context_create()) {
  // PROJ keeps `this` for the callback, so the object must stay at its address.
  Proj().proj_log_func(context_, this, &ProjContext::Log);
}

ProjContext::~ProjContext() { Proj().proj_context_destroy(context_); }

void ProjContext::Log(void* self, int level, const char* message) {
  if (level <= PJ_LOG_ERROR && message != nullptr) static_cast<ProjContext*>(self)->last_message_ = message;
}

}  // namespace kcoord::crs::detail
