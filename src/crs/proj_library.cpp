#include "proj_library.hpp"

#include <dlfcn.h>

#include <string>

#include "kcoord/crs/crs_error.hpp"
#include "kcoord/messages/message.hpp"

namespace kcoord::crs::detail {
namespace {

std::string DlError() {
  const char* error = ::dlerror();
  return error != nullptr ? error : messages::Translated("no reason given");
}

template <typename Function>
void Take(void* library, const char* file, const char* name, Function& function) {
  ::dlerror();
  void* const symbol = ::dlsym(library, name);
  if (symbol == nullptr) {
    throw CrsError(messages::Message("PROJ's library {0} has no {1}: {2}", file, name, DlError()));
  }
  function = reinterpret_cast<Function>(symbol);
}

}  // namespace

ProjLibrary LoadProjLibrary(const char* file) {
  // Bound lazily, as the dynamic loader binds the libraries a program links;
  // never closed, as PROJ's objects may live until the program ends.
  void* const library = ::dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    throw CrsError(messages::Message("PROJ's library {0} cannot be loaded: {1}", file, DlError()));
  }
  ProjLibrary functions;
#define KCOORD_TAKE_FUNCTION(name) Take(library, file, #name, functions.name);
  KCOORD_PROJ_FUNCTIONS(KCOORD_TAKE_FUNCTION)
  KCOORD_SQLITE_FUNCTIONS(KCOORD_TAKE_FUNCTION)
#undef KCOORD_TAKE_FUNCTION
  return functions;
}

// Loaded here rather than linked: linked, libproj and its forty libraries
// (curl, gnutls, krb5, tiff, sqlite ...) are mapped, relocated and
// initialised at every start, PROJ needed or not. Without them `kcoord
// --version` takes 2.6 million instructions instead of 25.0 and 1.7 ms
// instead of 8.3 (median of 100 interleaved runs, bench/kcoord_start.py), a
// conversion between the calculator's own systems 2.7 ms instead of 9.4; an
// EPSG run loads the same libraries later and costs what it did (217.6
// million instructions against 216.5).
const ProjLibrary& Proj() {
  static const ProjLibrary functions = LoadProjLibrary(KCOORD_PROJ_LIBRARY);
  return functions;
}

}  // namespace kcoord::crs::detail
