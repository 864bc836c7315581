// Points across South Korea the tests convert, by longitude and latitude.
#pragma once

#include <array>

namespace crs_test {

struct Place {
  const char* name;
  double lon;  ///< degrees
  double lat;
  double height;  ///< m
};

/// Inside the area of use of every Korean transformation (onshore).
inline constexpr std::array<Place, 6> kKoreanPlaces{{
    {"Seoul City Hall", 126.9787704036, 37.5696935408, 38.5},
    {"Busan", 129.0756, 35.1796, 0},
    {"Jeju", 126.5312, 33.4996, 12.25},
    {"Gangneung", 128.8761, 37.7519, 0},
    {"Mokpo", 126.3922, 34.8118, 4},
    {"Cheorwon", 127.3134, 38.1466, 210},
}};

/// Korean, but east of the onshore areas' bounding boxes.
inline constexpr Place kDokdo{"Dokdo", 131.8696, 37.2417, 0};

}  // namespace crs_test
