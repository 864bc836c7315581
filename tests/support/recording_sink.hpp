// A message sink that records what the engine would show the user, for every
// test suite.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kcoord/geodesy/message_sink.hpp"

namespace test_support {

class RecordingSink : public kcoord::geodesy::MessageSink {
 public:
  void Show(std::string_view message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

}  // namespace test_support
