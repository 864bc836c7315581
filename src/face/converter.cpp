/*
 * Turns two system names or two calculator systems into a ready conversion and runs points through
 * it. Construction settles everything about the pair: it picks the engine (the calculator's own,
 * or PROJ once an EPSG name is involved), writes the texts describing the conversion, and freezes
 * them in Finish(), which needs the engine in place. The Convert() overloads then funnel into one
 * call on that engine and differ only in where messages go. Copies duplicate the engine but share
 * the frozen description. Errors the constructors catch from the layers below leave as
 * SystemError.
 */
#include "kcoord/kcoord.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>
#include <variant>

#include "kcoord/conversion/earth_area.hpp"
#include "kcoord/conversion/explain_calculator.hpp"
#include "kcoord/conversion/grid_notes.hpp"
#include "kcoord/conversion/calculator_system.hpp"
#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"
#ifdef KCOORD_WITH_PROJ
#include "kcoord/crs/conversion_plan.hpp"
#include "kcoord/crs/crs_error.hpp"
#include "kcoord/crs/database.hpp"
#include "kcoord/crs/explain.hpp"
#include "kcoord/crs/proj_conversion.hpp"
#include "kcoord/crs/system.hpp"
#endif

namespace kcoord {
namespace {

using conversion::CalculatorSystem;
using messages::Message;

// The messages of one point, appended as texts.
class MessageTexts final : public PointMessages {
 public:
  // The vector stays the caller's and must outlive this object; null is allowed and drops the
  // messages.
  explicit MessageTexts(std::vector<std::string>* texts) : texts_(texts) {}
  // The point index is ignored because this receiver serves the overload that converts a single
  // point.
  void Show(std::size_t, std::string_view message) override {
    if (texts_ != nullptr) texts_->emplace_back(message);
  }

 private:
  std::vector<std::string>* texts_;
};

// Swallows messages, so that the engine gets a real receiver to call even when the caller wants
// none.
class Unread final : public PointMessages {
 public:
  void Show(std::size_t, std::string_view) override {}
};

// Tests the prefix alone, in any case: "EPSG:5186" passes, "epsg" without the colon does not.
bool NamesEpsg(std::string_view name) {
  constexpr std::string_view kPrefix = "epsg:";
  // The size test must come first, since std::equal reads as many characters of the name as the
  // prefix has. The cast in the comparison is needed because std::tolower is undefined for
  // negative char values.
  return name.size() >= kPrefix.size() &&
         std::equal(kPrefix.begin(), kPrefix.end(), name.begin(),
                    [](char prefix, char c) { return prefix == std::tolower(static_cast<unsigned char>(c)); });
}

// The message offers the similar names when there are any, and otherwise just the two accepted
// forms with an example.
[[noreturn]] void ThrowUnknown(std::string_view name) {
  const std::vector<std::string> near = conversion::NearCalculatorSystemNames(name);
  if (near.empty()) {
    throw SystemError(Message(
        "unknown system \"{0}\" (ELLIPSOID:SYSTEM or epsg:CODE, e.g. bessel:tm-central or epsg:5186; see --list)",
        name));
  }
  throw SystemError(Message("unknown system \"{0}\": did you mean {1}? (ELLIPSOID:SYSTEM or epsg:CODE, e.g. "
                            "bessel:tm-central or epsg:5186; see --list)",
                            name, messages::ChoicesText(near)));
}

// The notes on the sides that are calculator grids easily taken for
// official systems, once for each such side.
void AddGridNotes(const std::optional<CalculatorSystem>& from, const std::optional<CalculatorSystem>& to,
                  ConversionInfo& info) {
  for (const auto* side : {&from, &to}) {
    // Skips a side that is no calculator system, and the target when it equals the source, so
    // bessel:tm-central on both sides yields its note once at most.
    if (!*side || (side == &to && from == to)) continue;
    if (const auto note = conversion::FindGridNote(**side)) {
      info.notes.push_back(
          Message("{0} is {1}", conversion::CalculatorSystemName(**side), conversion::GridNoteText(*note)));
    }
  }
}

// The note on the calculator's own shift, named by its WGS84 side.
void AddShiftNote(CalculatorSystem from, CalculatorSystem to, ConversionInfo& info) {
  // When the source is not on WGS84 the target is taken to be, which holds because this is called
  // only when a shift exists between the two ellipsoids.
  info.notes.push_back(conversion::ShiftNoteText(from.ellipsoid == geodesy::kWgs84 ? from : to));
}

// The words of ConversionInfo::outside_belt for the belt `name` on
// `meridian` (degrees from Greenwich).
std::string OutsideBeltText(std::string_view name, double meridian) {
  const std::string reach = numtext::NumberText(conversion::kBeltReachDegrees, ".");
  const std::string degrees = numtext::NumberText(std::fabs(meridian), ".");
  // The sign moves into the letter: a meridian of -75 reads 75°W, while zero counts as east.
  if (meridian < 0) {
    return Message("more than {0}\u00b0 of longitude from the central meridian of {1} ({2}\u00b0W)", reach, name,
                   degrees);
  }
  return Message("more than {0}\u00b0 of longitude from the central meridian of {1} ({2}\u00b0E)", reach, name,
                 degrees);
}

std::string CalculatorBeltText(CalculatorSystem system) {
  // An empty text is how ConversionInfo says that the input is no belt.
  if (!system.belt()) return {};
  // The table keeps its central meridian in radians, while the text and the PROJ path work in
  // degrees.
  return OutsideBeltText(conversion::CalculatorSystemName(system),
                         geodesy::RadiansToDegrees(geodesy::GridSystemTable::Row(system.system).lon_center));
}

std::string KoreaAreaText() {
  const conversion::LonLatBox& area = conversion::kKoreaArea;
  const auto number = [](double value) { return numtext::NumberText(value, "."); };
  return Message("far outside South Korea and its seas ({0}\u00b0E to {1}\u00b0E, {2}\u00b0N to {3}\u00b0N), "
                 "converted all the same",
                 number(area.west), number(area.east), number(area.south), number(area.north));
}

}  // namespace

std::size_t OutputColumn(std::string_view name) {
  const auto& columns = conversion::kOutputColumns;
  // The result is the distance from the start of the column table, so it indexes OutputTexts
  // correctly only while both keep the same order.
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [name](const conversion::BoxColumn& column) { return column.name == name; });
  if (found == columns.end()) throw std::out_of_range("\"" + std::string(name) + "\" is no output column");
  return static_cast<std::size_t>(found - columns.begin());
}

Converter::Converter(std::string_view from, std::string_view to) {
  const std::optional<CalculatorSystem> calculator_from = conversion::ParseCalculatorSystem(from);
  const std::optional<CalculatorSystem> calculator_to = conversion::ParseCalculatorSystem(to);
  // Both names are checked before anything is built, the source first, so with two bad names the
  // error is about the source. Past this loop each name is a calculator system or starts with the
  // EPSG prefix.
  for (const std::string_view name : {from, to}) {
    if (!conversion::ParseCalculatorSystem(name) && !NamesEpsg(name)) ThrowUnknown(name);
  }
  // Two calculator systems never reach PROJ: the other constructor builds the whole object, which
  // is moved in here. From here on at least one side is an EPSG name.
  if (calculator_from && calculator_to) {
    *this = Converter(*calculator_from, *calculator_to);
    return;
  }
  ConversionInfo info;
  AddGridNotes(calculator_from, calculator_to, info);
  {
#ifdef KCOORD_WITH_PROJ
    try {
      const auto side = [](std::string_view name, const std::optional<CalculatorSystem>& calculator) -> crs::System {
        if (calculator) return *calculator;
        return *crs::ParseEpsgName(name);
      };
      const crs::System from_system = side(from, calculator_from);
      const crs::System to_system = side(to, calculator_to);
      crs::Database database;
      // Shared because the conversion made below keeps the plan; it is handed over last, after
      // every text has been drawn from it.
      auto plan = std::make_shared<const crs::ConversionPlan>(database, from_system, to_system);
      // Calculator sides keep their calculator name; EPSG sides are named from the code of the CRS
      // in the plan, not from the user's spelling.
      const auto name = [](const crs::System& system, const crs::CrsInfo& crs) {
        if (const auto* calculator = std::get_if<CalculatorSystem>(&system)) {
          return conversion::CalculatorSystemName(*calculator);
        }
        return crs::EpsgName(crs.code);
      };
      info.from = name(from_system, plan->step().source);
      info.to = name(to_system, plan->step().target);
      if (const auto warning = crs::BallparkWarning(*plan)) info.warnings.push_back(*warning);
      info.explanation = crs::ExplainConversion(*plan);
      info.outside_area = Message("{0}, converted with it all the same", crs::OutsideAreaText(*plan));
      // Only the input side can have a belt text. A calculator source takes its meridian from the
      // grid table, an EPSG source from the plan, and a source with neither leaves the text empty.
      // The second case reads info.from, so the names must be set before it.
      if (calculator_from) {
        info.outside_belt = CalculatorBeltText(*calculator_from);
      } else if (const std::optional<double> meridian = plan->step().source_belt_meridian) {
        info.outside_belt = OutsideBeltText(info.from, *meridian);
      }
      conversion_ = std::make_unique<crs::ProjConversion>(std::move(plan));
    } catch (const crs::CrsError& error) {
      // Rethrown so that callers handle one exception type whether or not PROJ is involved.
      throw SystemError(error.what());
    }
#else
    // Names the side that needs PROJ: for bessel:geo to epsg:5186 that is the target, and when
    // both are EPSG names it is the source.
    throw SystemError(Message("\"{0}\": the EPSG systems need PROJ, which this build of kcoord is without",
                              NamesEpsg(from) ? from : to));
#endif
  }
  info.through_proj = true;
  Finish(std::move(info));
}

Converter::Converter(CalculatorSystem from, CalculatorSystem to) {
  // Held by its concrete type at first, because selections() is asked for the shift before the
  // pointer moves into conversion_.
  std::unique_ptr<conversion::CalculatorConversion> calculator;
  try {
    // Made before the names and notes, so that a pair the calculator refuses ends here as a
    // SystemError.
    calculator = std::make_unique<conversion::CalculatorConversion>(from, to);
  } catch (const std::invalid_argument& error) {
    throw SystemError(error.what());
  }
  ConversionInfo info;
  AddGridNotes(from, to, info);
  info.from = conversion::CalculatorSystemName(from);
  info.to = conversion::CalculatorSystemName(to);
  info.calculator_shift = calculator->selections().shift != nullptr;
  if (info.calculator_shift) AddShiftNote(from, to, info);
  info.explanation = conversion::ExplainCalculatorConversion(from, to);
  info.outside_area = KoreaAreaText();
  info.outside_belt = CalculatorBeltText(from);
  conversion_ = std::move(calculator);
  Finish(std::move(info));
}

// Call it last and only once conversion_ is set, as it is dereferenced here. Afterwards the info
// is const, which is what lets copies share it.
void Converter::Finish(ConversionInfo info) {
  info.input_geographic = conversion_->input_geographic();
  info.output_geographic = conversion_->output_geographic();
  info_ = std::make_shared<const ConversionInfo>(std::move(info));
}

// The engine carries per-point state and so is duplicated, while the read-only info is shared. The
// source must not have been moved from, since its engine pointer is then null.
Converter::Converter(const Converter& other) : conversion_(other.conversion_->Copy()), info_(other.info_) {}

Converter& Converter::operator=(const Converter& other) {
  if (this != &other) {
    // The copy is complete before the old engine is released, so if copying throws, this converter
    // stays as it was.
    conversion_ = other.conversion_->Copy();
    info_ = other.info_;
  }
  return *this;
}

// A move hands over both pointers and leaves the source without engine or info until it is
// assigned again.
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;
Converter::~Converter() = default;

std::size_t Converter::Convert(std::span<const Point> points, std::span<Outcome> outcomes, PointMessages& messages,
                               OutputParts wanted) {
  // Checked before any point is converted. A longer outcome span is accepted, and the count
  // returned is the engine's number of failed points.
  if (outcomes.size() < points.size()) throw std::invalid_argument("fewer outcomes than points");
  return conversion_->Convert(points, outcomes, messages, wanted);
}

std::size_t Converter::Convert(std::span<const Point> points, std::span<Outcome> outcomes, OutputParts wanted) {
  Unread unread;
  return Convert(points, outcomes, unread, wanted);
}

Outcome Converter::Convert(const Point& point, std::vector<std::string>* messages) {
  Outcome outcome;
  MessageTexts texts(messages);
  // Wraps the point and the local outcome as spans of length one. The failure count is dropped
  // because the outcome itself tells whether it converted.
  Convert(std::span(&point, 1), std::span(&outcome, 1), texts);
  return outcome;
}

OutputTexts Converter::Texts(const Outcome& outcome) const {
  if (!outcome.converted()) return {};
  return conversion::OutputPointTexts(outcome.output, ".");
}

}  // namespace kcoord
