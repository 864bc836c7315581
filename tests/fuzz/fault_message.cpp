// Linked into every libFuzzer target: a property that does not hold throws,
// and an exception that leaves LLVMFuzzerTestOneInput ends the run through
// std::terminate, which would not say what differed. This prints it first.
#include <cstdio>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::set_terminate([] {
    try {
      if (const std::exception_ptr fault = std::current_exception()) std::rethrow_exception(fault);
    } catch (const std::exception& fault) {
      std::fprintf(stderr, "fault: %s\n", fault.what());
    } catch (...) {
    }
    std::abort();
  });
  return 0;
}
