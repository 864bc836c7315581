// One point through kcoord, as the calculator converts it: a grid point of
// the central TM belt on Bessel 1841 to longitude and latitude on WGS84.
#include <cstdio>

#include "kcoord/kcoord.hpp"

int main() {
  kcoord::Converter converter("bessel:tm-central", "wgs84:geo");
  const kcoord::Outcome outcome = converter.Convert({198056.4417, 451935.2860, 38.21});
  if (!outcome.converted()) {
    std::fprintf(stderr, "%s\n", outcome.failure.English().c_str());
    return 1;
  }
  // The texts of the command line's columns; the doubles they show are in
  // outcome.output (lon_degrees, lat_degrees, height).
  const kcoord::OutputTexts texts = converter.Texts(outcome);
  const auto text = [&texts](const char* column) { return texts[kcoord::OutputColumn(column)].c_str(); };
  std::printf("kcoord %.*s\n", static_cast<int>(kcoord::kVersion.size()), kcoord::kVersion.data());
  std::printf("lon %s = %s %s %s\n", text("lon"), text("lon_d"), text("lon_m"), text("lon_s"));
  std::printf("lat %s = %s %s %s\n", text("lat"), text("lat_d"), text("lat_m"), text("lat_s"));
  std::printf("z %s\n", text("z"));
  return 0;
}
