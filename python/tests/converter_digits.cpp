// The doubles kcoord::Converter gives, as exact texts: the oracle of the
// numbers of the Python package.
//
//   kcoord_converter_digits FROM TO < points
//
// Reads one point a line, "x y z" (any text strtod reads exactly, such as
// Python's float.hex()), converts them all with one call and prints one line
// a point: "lon lat height" and, for a grid output, "x y" after them, each
// as %a; or "failed: REASON".
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "kcoord/kcoord.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kcoord_converter_digits FROM TO < points\n", stderr);
    return 2;
  }
  try {
    kcoord::Converter converter(argv[1], argv[2]);
    std::vector<kcoord::Point> points;
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
      char* end = line;
      kcoord::Point point;
      point.x = std::strtod(end, &end);
      point.y = std::strtod(end, &end);
      point.height = std::strtod(end, &end);
      points.push_back(point);
    }
    std::vector<kcoord::Outcome> outcomes(points.size());
    converter.Convert(points, outcomes);
    for (const kcoord::Outcome& outcome : outcomes) {
      if (!outcome.converted()) {
        std::printf("failed: %s\n", outcome.failure.English().c_str());
        continue;
      }
      const auto& output = outcome.output;
      std::printf("%a %a %a", output.lon_degrees, output.lat_degrees, output.height);
      if (output.grid) std::printf(" %a %a", output.grid->x, output.grid->y);
      std::putchar('\n');
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kcoord_converter_digits: %s\n", error.what());
    return 1;
  }
  return 0;
}
