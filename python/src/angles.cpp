#include "angles.hpp"

#include <cmath>
#include <stdexcept>

#include "kcoord/cli/signed_dms_text.hpp"
#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/kcoord.hpp"
#include "kcoord/numtext/sexagesimal_text.hpp"

namespace kcoord::python {
namespace {

// Reading numbers tells nothing.
class NoMessages final : public geodesy::MessageSink {
 public:
  void Show(std::string_view) override {}
};

}  // namespace

DmsSplit SplitDegrees(double degrees) {
  if (!std::isfinite(degrees)) throw std::invalid_argument("degrees: not a finite number");
  const numtext::SplitAngle split = numtext::SplitDms(degrees, ".");
  // The texts of the output boxes of a longitude of `degrees`.
  const OutputTexts texts = conversion::OutputPointTexts({degrees, 0, 0, std::nullopt}, ".");
  const auto text = [&texts](const char* column) { return texts[OutputColumn(column)]; };
  DmsSplit result{std::floor(split.degrees), split.minutes, split.seconds, text("lon_d"), text("lon_m"),
                  text("lon_s"), {}};
  result.text = cli::SignedDmsText(result.degrees_text, result.minutes_text, result.seconds_text);
  return result;
}

double ReadDegrees(std::string_view text, std::optional<batch::Axis> axis) {
  const std::string named = axis ? (*axis == batch::Axis::kLongitude ? "lon: " : "lat: ") : "";
  // An empty box reads as 0; an empty cell is missing data.
  if (text.empty()) throw std::invalid_argument(named + "empty");
  std::optional<batch::DmsBoxTexts> parts;
  for (const batch::Axis tried : {batch::Axis::kLongitude, batch::Axis::kLatitude}) {
    if (!parts && (!axis || *axis == tried)) parts = batch::ReadDmsText(text, tried, batch::DecimalMarks::kPoint);
  }
  // The longitude's boxes of a geographic input: an angle text fills all
  // three, a plain number the degrees alone.
  conversion::InputTexts boxes{};
  boxes[conversion::InputSlot(conversion::box::kInputLonDegrees)] = parts ? parts->degrees : text;
  if (parts) {
    boxes[conversion::InputSlot(conversion::box::kInputLonMinutes)] = parts->minutes;
    boxes[conversion::InputSlot(conversion::box::kInputLonSeconds)] = parts->seconds;
  }
  NoMessages messages;
  conversion::TypedInput typed;
  if (const auto failure = conversion::ReadTypedPoint(true, boxes, {".", messages}, typed)) {
    throw std::invalid_argument(named + failure->Reason());
  }
  return typed.x;
}

}  // namespace kcoord::python
