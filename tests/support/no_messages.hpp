// A message sink for tests in which the engine must say nothing.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "kcoord/geodesy/message_sink.hpp"

namespace test_support {

/// Fails the running test at every message, with the message.
class NoMessages : public kcoord::geodesy::MessageSink {
 public:
  void Show(std::string_view message) override { ADD_FAILURE() << "the engine said: " << message; }
};

}  // namespace test_support
