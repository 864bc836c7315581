// Loaded as an auditor (LD_AUDIT) into kcoord by the end-to-end tests: the
// dynamic loader then finds no library of the name in KCOORD_HIDDEN_LIBRARY,
// at the start or by dlopen, as on a machine where it is not installed.
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" unsigned int la_version(unsigned int) { return LAV_CURRENT; }

extern "C" char* la_objsearch(const char* name, std::uintptr_t*, unsigned int flag) {
  const char* const hidden = std::getenv("KCOORD_HIDDEN_LIBRARY");
  // Null for the name asked for: the loader looks for it nowhere.
  if (flag == LA_SER_ORIG && hidden != nullptr && std::strcmp(name, hidden) == 0) return nullptr;
  return const_cast<char*>(name);
}
