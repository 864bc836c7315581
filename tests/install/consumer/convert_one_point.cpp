// One point through kcoord's conversion, as the calculator window converts
// it: a grid point of the central TM belt on Bessel 1841 to longitude and
// latitude on WGS84.
#include <cstdio>
#include <string_view>

#include "kcoord/conversion/pipeline.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/version.hpp"

namespace {

// The engine's notes (a latitude that did not converge, ...); the
// conversion goes on after each.
class StderrMessages : public kcoord::geodesy::MessageSink {
 public:
  void Show(std::string_view message) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
};

}  // namespace

int main() {
  using namespace kcoord::conversion;
  ConversionPanel panel;
  panel.cboEllips = {kcoord::geodesy::kBessel, kcoord::geodesy::kWgs84};
  panel.cboSystem = {kcoord::geodesy::kTmCentral, kcoord::geodesy::kGeographic};
  FieldText(panel, box::kInputX) = "198056.4417";
  FieldText(panel, box::kInputY) = "451935.2860";
  FieldText(panel, box::kInputZ) = "38.21";

  StderrMessages messages;
  if (const auto failure = cmdtrans_Click(panel, {".", messages})) {
    std::fprintf(stderr, "%s\n", failure->Describe().c_str());
    return 1;
  }
  const auto text = [&panel](PanelField field) { return FieldText(panel, field).c_str(); };
  std::printf("kcoord %.*s\n", static_cast<int>(kcoord::kVersion.size()), kcoord::kVersion.data());
  std::printf("lon %s = %s %s %s\n", text(box::kOutputLon), text(box::kOutputLonDegrees),
              text(box::kOutputLonMinutes), text(box::kOutputLonSeconds));
  std::printf("lat %s = %s %s %s\n", text(box::kOutputLat), text(box::kOutputLatDegrees),
              text(box::kOutputLatMinutes), text(box::kOutputLatSeconds));
  std::printf("z %s\n", text(box::kOutputZ));
  return 0;
}
