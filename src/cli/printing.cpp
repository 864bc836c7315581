#include "printing.hpp"

#include <numbers>

#include "kcoord/geodesy/sexagesimal.hpp"
#include "kcoord/messages/message.hpp"
#include "kcoord/numtext/number_text.hpp"

namespace kcoord::cli {

std::string PlainNumber(double value) { return numtext::NumberText(value, "."); }

std::string DegreesWithSystemPi(double radians) { return PlainNumber(geodesy::RadiansToDegrees(radians)); }

std::string DegreesWithFullPi(double radians) { return PlainNumber(radians * 180.0 / std::numbers::pi); }

void PrintNamedLine(std::FILE* out, std::string_view indent, int name_width, std::string_view name,
                    std::string_view text) {
  std::fprintf(out, "%.*s%-*.*s %.*s\n", static_cast<int>(indent.size()), indent.data(), name_width,
               static_cast<int>(name.size()), name.data(), static_cast<int>(text.size()), text.data());
}

void PrintMessage(std::FILE* out, const std::string& message) { std::fprintf(out, "kcoord: %s\n", message.c_str()); }

std::string FailedRowsSummary(std::uint64_t failed_rows, std::uint64_t rows) {
  return messages::Message("{0} of {1} rows failed; see their error column", failed_rows, rows);
}

std::string Warning(const std::string& text) { return messages::Message("warning: {0}", text); }

}  // namespace kcoord::cli
