// A message sink that records what the engine would show the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geodesy/message_sink.hpp"

namespace geodesy::testing_support {

class RecordingSink : public MessageSink {
 public:
  void Show(std::string_view message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

}  // namespace geodesy::testing_support
