// The CRSs of PROJ's database.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kcoord::crs {

/// The kinds of CRS a conversion takes.
enum class CrsKind {
  kGeographic2D,  ///< longitude and latitude
  kGeographic3D,  ///< and ellipsoidal height
  kProjected,     ///< easting and northing
};

/// A CRS as PROJ's database names it.
struct CrsInfo {
  int code = 0;
  std::string name;  ///< e.g. "Korea 2000 / Central Belt 2010"
  CrsKind kind = CrsKind::kGeographic2D;

  bool geographic() const { return kind != CrsKind::kProjected; }
};

/// A region by its bounding box, degrees.
struct AreaOfUse {
  std::string name;
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;

  /// Whether the point lies in the box; a box whose west bound is east of
  /// its east bound crosses the antimeridian.
  bool Contains(double lon, double lat) const;
};

/// The area an operation is chosen for: the Republic of Korea, onshore and
/// offshore.
inline constexpr int kKoreaAreaCode = 1135;

/// The CRSs people in Korea hold their data in: the geographic Korean 1985,
/// Korea 2000 and WGS 84; the Korean 1985 modified belts and its unified
/// grid (5173 to 5178); Korea 2000's unified grid (UTM-K, 5179) and belts
/// (5180 to 5188); the Korean 1985 belts on whole-degree meridians (2096 to
/// 2098); UTM zones 51N and 52N.
inline constexpr std::array<int, 24> kOfficialKoreanCodes{
    4162, 4737, 4326, 5173, 5174, 5175, 5176, 5177, 5178, 5179, 5180, 5181,
    5182, 5183, 5184, 5185, 5186, 5187, 5188, 2096, 2097, 2098, 32651, 32652};

/// PROJ's database as PROJ finds it (PROJ_DATA, else PROJ_LIB, else its
/// installed folder), checked and opened on first use. One thread at a time.
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// EPSG:`code`. Throws DatabaseError when the database is missing or
  /// cannot be used, CrsError when it has no such code or the code is
  /// something else (an area, a datum, a geocentric or vertical CRS ...).
  CrsInfo Find(int code);

  /// kOfficialKoreanCodes in that order, each named as the database names
  /// it. Throws CrsError as Find does.
  std::vector<CrsInfo> OfficialKoreanCrs();

  /// EPSG area kKoreaAreaCode, from the database. Throws CrsError.
  const AreaOfUse& KoreaArea();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kcoord::crs
