// A message sink for tests in which the engine must say nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "kcoord/conversion/point_conversion.hpp"
#include "kcoord/geodesy/message_sink.hpp"

namespace test_support {

/// Fails the running test at every message, with the message.
class NoMessages : public kcoord::geodesy::MessageSink {
 public:
  void Show(std::string_view message) override { ADD_FAILURE() << "the engine said: " << message; }
};

/// The same for the messages of the points of a span.
class NoPointMessages : public kcoord::conversion::PointMessages {
 public:
  void Show(std::size_t point, std::string_view message) override {
    ADD_FAILURE() << "the engine said of point " << point << ": " << message;
  }
};

}  // namespace test_support
