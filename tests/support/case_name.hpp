// Test names from the cases themselves, stable from build to build.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test_support {

/// A name generator for INSTANTIATE_TEST_SUITE_P: the case as its PrintTo
/// shows it, each run of characters that gtest does not allow in a name
/// replaced by one '_' and a minus sign spelt out ("-126.5° 30'" gives
/// "minus126_5_30"), and the position
/// appended when the text is empty.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    const std::string shown = testing::PrintToString(info.param);
    std::string name;
    for (const char c : shown) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        name += c;
      } else if (c == '-') {
        name += "minus";
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? std::to_string(info.index) : name;
  }
};

}  // namespace test_support
