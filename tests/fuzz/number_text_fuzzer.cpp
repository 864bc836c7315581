// libFuzzer entry of the number-text check: a property that does not hold
// throws, which ends the run with the input that found it.
#include <cstddef>
#include <cstdint>

#include "number_text_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kcoord::numtext::fuzz::CheckNumberTexts(data, size);
  return 0;
}
