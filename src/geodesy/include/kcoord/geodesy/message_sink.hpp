// How the numerical core tells the user something without stopping.
#pragma once

#include <string_view>

namespace kcoord::geodesy {

/// Receives the engine's messages. The caller decides how they reach the
/// user (a modal box in the window, a warning line on the command line, a
/// record in tests). Show() returns when the user has taken note; the
/// computation then goes on with the values at hand.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(std::string_view message) = 0;
};

/// The footpoint latitude of the inverse projection did not settle within
/// seven passes.
inline constexpr std::string_view kLatitudeFailedToConverge = "Latitude failed to converge";

/// The forward projection of a spherical figure hit its singularity ("the
/// point you gave goes to infinity").
inline constexpr std::string_view kPointGoesToInfinity = "지정하신 점이 무한대로 갑니다";

}  // namespace kcoord::geodesy
