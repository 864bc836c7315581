// PROJ as an independent oracle for the numerical core: its exact
// (Poder/Engsager) Transverse Mercator for the series, and its standard
// Molodensky operation for the datum shift. Both sides get the same axes,
// grid parameters and translations; every point must agree within 1 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <proj.h>
#include <string>
#include <string_view>
#include <vector>

#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/message_sink.hpp"
#include "kcoord/geodesy/molodensky.hpp"
#include "kcoord/geodesy/reference_tables.hpp"
#include "kcoord/geodesy/transverse_mercator.hpp"

#include "recording_sink.hpp"

namespace kcoord::geodesy {
namespace {

constexpr double kToleranceMetres = 1e-3;

// Full-precision pi for the oracle's side only: PROJ works with it, and the
// grid parameters are handed over as degrees.
constexpr double kFullPi = 3.14159265358979323846;

double RadiansFromDegrees(double degrees) { return degrees * kFullPi / 180.0; }

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Degrees(double radians) { return Number(radians * 180.0 / kFullPi); }

// One PROJ operation in a context of its own, taking and giving radians for
// angles (asserted, since proj_trans on a bare operation does not convert).
class ProjOperation {
 public:
  explicit ProjOperation(const std::string& definition)
      : context_(proj_context_create()), pj_(proj_create(context_, definition.c_str())) {}
  ~ProjOperation() {
    proj_destroy(pj_);
    proj_context_destroy(context_);
  }
  ProjOperation(const ProjOperation&) = delete;
  ProjOperation& operator=(const ProjOperation&) = delete;

  bool valid() const { return pj_ != nullptr; }
  PJ* get() const { return pj_; }

  PJ_COORD Transform(PJ_DIRECTION direction, double a, double b, double c) const {
    proj_errno_reset(pj_);
    const PJ_COORD out = proj_trans(pj_, direction, proj_coord(a, b, c, 0));
    EXPECT_EQ(proj_errno(pj_), 0) << proj_context_errno_string(context_, proj_errno(pj_));
    return out;
  }

 private:
  PJ_CONTEXT* context_;
  PJ* pj_;
};

// The largest deviation seen and where it happened.
struct Worst {
  double metres = 0;
  std::string where;

  void Take(double deviation, const std::string& point) {
    if (!(deviation <= metres)) {  // also takes a NaN, so that it fails below
      metres = deviation;
      where = point;
    }
  }
};

std::string PointText(double lon_deg, double lat_deg) {
  return "lon " + Number(lon_deg) + " deg, lat " + Number(lat_deg) + " deg";
}

// ---------------------------------------------------------------------------
// Transverse Mercator

struct TmCase {
  int grid_row;
  int ellipsoid_row;
};

void PrintTo(const TmCase& c, std::ostream* os) {
  *os << "grid row " << c.grid_row << ", ellipsoid row " << c.ellipsoid_row;
}

std::string TmCaseName(const testing::TestParamInfo<TmCase>& info) {
  return "Grid" + std::to_string(info.param.grid_row) +
         (info.param.ellipsoid_row == 0 ? "_Bessel1841" : "_WGS84");
}

class TmAgainstProj : public testing::TestWithParam<TmCase> {
 protected:
  void SetUp() override {
    const Ellipsoid& ellipsoid = EllipsoidTable::Row(GetParam().ellipsoid_row);
    const GridSystem& grid = GridSystemTable::Row(GetParam().grid_row);
    params_ = SetupGridTm(GetParam().ellipsoid_row, GetParam().grid_row);
    lon_center_deg_ = grid.lon_center * 180.0 / kFullPi;
    // The grids on the equator (UTM) are checked from there up; the national
    // grids over the peninsula.
    lat_first_deg_ = grid.lat_origin == 0 ? 0.0 : 33.0;

    // b as listed, never an ellipsoid name: Bessel's b here is not the one
    // PROJ derives from its inverse flattening.
    definition_ = "+proj=tmerc +algo=poder_engsager +a=" + Number(ellipsoid.r_major) +
                  " +b=" + Number(ellipsoid.r_minor) + " +k_0=" + Number(grid.scale_factor) +
                  " +lon_0=" + Degrees(grid.lon_center) + " +lat_0=" + Degrees(grid.lat_origin) +
                  " +x_0=" + Number(grid.false_easting) + " +y_0=" + Number(grid.false_northing) +
                  " +units=m";
    proj_ = std::make_unique<ProjOperation>(definition_);
    ASSERT_TRUE(proj_->valid()) << definition_;
    ASSERT_TRUE(proj_angular_input(proj_->get(), PJ_FWD));
    ASSERT_TRUE(proj_angular_output(proj_->get(), PJ_INV));
  }

  // Points within 2 degrees of the central meridian, every quarter degree of
  // longitude and half degree of latitude up to 43 N.
  template <typename Check>
  void ForEachPoint(Check check) const {
    for (double lat_deg = lat_first_deg_; lat_deg <= 43.0; lat_deg += 0.5) {
      for (double offset_deg = -2.0; offset_deg <= 2.0; offset_deg += 0.25) {
        check(lon_center_deg_ + offset_deg, lat_deg);
      }
    }
  }

  TmParams params_;
  double lon_center_deg_ = 0;
  double lat_first_deg_ = 0;
  std::string definition_;
  std::unique_ptr<ProjOperation> proj_;
};

TEST_P(TmAgainstProj, ForwardAgreesWithinAMillimetre) {
  SCOPED_TRACE(definition_);
  test_support::RecordingSink sink;
  Worst worst_x;
  Worst worst_y;
  ForEachPoint([&](double lon_deg, double lat_deg) {
    const double lon = RadiansFromDegrees(lon_deg);
    const double lat = RadiansFromDegrees(lat_deg);
    const GridCoordinate ours = TmForward(params_, lon, lat, sink);
    const PJ_COORD theirs = proj_->Transform(PJ_FWD, lon, lat, 0);
    const std::string point = PointText(lon_deg, lat_deg) + ": x " + Number(ours.x) + " vs " +
                              Number(theirs.enu.e) + ", y " + Number(ours.y) + " vs " +
                              Number(theirs.enu.n);
    worst_x.Take(std::fabs(ours.x - theirs.enu.e), point);
    worst_y.Take(std::fabs(ours.y - theirs.enu.n), point);
  });
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_LE(worst_x.metres, kToleranceMetres) << worst_x.where;
  EXPECT_LE(worst_y.metres, kToleranceMetres) << worst_y.where;
  RecordProperty("max_dx_mm", Number(worst_x.metres * 1e3));
  RecordProperty("max_dy_mm", Number(worst_y.metres * 1e3));
}

TEST_P(TmAgainstProj, InverseAgreesWithinAMillimetre) {
  SCOPED_TRACE(definition_);
  const double a = EllipsoidTable::Row(GetParam().ellipsoid_row).r_major;
  test_support::RecordingSink sink;
  Worst worst_north;
  Worst worst_east;
  ForEachPoint([&](double lon_deg, double lat_deg) {
    // The grid points are PROJ's images of the geographic grid; both sides
    // then invert the same x and y.
    const PJ_COORD grid =
        proj_->Transform(PJ_FWD, RadiansFromDegrees(lon_deg), RadiansFromDegrees(lat_deg), 0);
    const GeographicCoordinate ours = TmInverse(params_, grid.enu.e, grid.enu.n, sink);
    const PJ_COORD theirs = proj_->Transform(PJ_INV, grid.enu.e, grid.enu.n, 0);
    const std::string point = PointText(lon_deg, lat_deg) + " (x " + Number(grid.enu.e) + ", y " +
                              Number(grid.enu.n) + "): lon " + Number(ours.lon) + " vs " +
                              Number(theirs.lp.lam) + " rad, lat " + Number(ours.lat) + " vs " +
                              Number(theirs.lp.phi) + " rad";
    // Angles to ground distance; a bounds both radii of curvature from above
    // closely enough for a tolerance.
    worst_north.Take(std::fabs(ours.lat - theirs.lp.phi) * a, point);
    worst_east.Take(std::fabs(ours.lon - theirs.lp.lam) * a * std::cos(theirs.lp.phi), point);
  });
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_LE(worst_north.metres, kToleranceMetres) << worst_north.where;
  EXPECT_LE(worst_east.metres, kToleranceMetres) << worst_east.where;
  RecordProperty("max_north_mm", Number(worst_north.metres * 1e3));
  RecordProperty("max_east_mm", Number(worst_east.metres * 1e3));
}

std::vector<TmCase> AllGridsOnBothEllipsoids() {
  std::vector<TmCase> cases;
  for (int grid = GridSystemTable::kFirstRow; grid <= GridSystemTable::kLastRow; ++grid) {
    for (int ellipsoid = 0; ellipsoid < EllipsoidTable::kRows; ++ellipsoid) cases.push_back({grid, ellipsoid});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllGrids, TmAgainstProj, testing::ValuesIn(AllGridsOnBothEllipsoids()),
                         TmCaseName);

// ---------------------------------------------------------------------------
// Molodensky

// PROJ's molodensky takes the source ellipsoid (+a, +b) and the changes
// +da = a_out - a_in and +df = f_out - f_in, f = (a - b) / a, with +dx +dy +dz
// the same translation; its standard (not +abridged) formulas use the source
// ellipsoid's radii of curvature and (1 - f) = b / a exactly as the core does.
// The core's flattening difference b/a - b'/a' is f_out - f_in, so the
// correspondence is one to one. PROJ gets the translation written out here,
// the core the one ShiftVectorFor forms, so a wrong sign there shows up too.
struct MolodenskyCase {
  const char* name;
  int input_row;
  int output_row;
  double dx;
  double dy;
  double dz;
};

void PrintTo(const MolodenskyCase& c, std::ostream* os) { *os << c.name; }

std::string MolodenskyCaseName(const testing::TestParamInfo<MolodenskyCase>& info) {
  return info.param.name;
}

class MolodenskyAgainstProj : public testing::TestWithParam<MolodenskyCase> {};

TEST_P(MolodenskyAgainstProj, AgreesWithinAMillimetre) {
  const MolodenskyCase& c = GetParam();
  const Ellipsoid& in = EllipsoidTable::Row(c.input_row);
  const Ellipsoid& out = EllipsoidTable::Row(c.output_row);
  const auto flattening = [](const Ellipsoid& e) { return (e.r_major - e.r_minor) / e.r_major; };
  const std::string definition =
      "+proj=molodensky +a=" + Number(in.r_major) + " +b=" + Number(in.r_minor) +
      " +da=" + Number(out.r_major - in.r_major) + " +df=" + Number(flattening(out) - flattening(in)) +
      " +dx=" + Number(c.dx) + " +dy=" + Number(c.dy) + " +dz=" + Number(c.dz);
  SCOPED_TRACE(definition);
  const ProjOperation proj(definition);
  ASSERT_TRUE(proj.valid());
  ASSERT_TRUE(proj_angular_input(proj.get(), PJ_FWD));
  ASSERT_TRUE(proj_angular_output(proj.get(), PJ_FWD));

  const std::optional<ShiftVector> shift =
      ShiftVectorFor(static_cast<std::int16_t>(c.input_row), static_cast<std::int16_t>(c.output_row));
  ASSERT_TRUE(shift.has_value());

  Worst worst_north;
  Worst worst_east;
  Worst worst_up;
  for (double lat_deg = 33.0; lat_deg <= 39.0; lat_deg += 0.5) {
    for (double lon_deg = 124.0; lon_deg <= 131.0; lon_deg += 0.5) {
      for (double height : {0.0, 250.0, 500.0, 1000.0}) {
        const double lat = RadiansFromDegrees(lat_deg);
        const double lon = RadiansFromDegrees(lon_deg);
        const GeodeticPosition ours =
            MolodenskyShift(in.r_major, in.r_minor, lat, lon, height, out.r_major, out.r_minor, *shift);
        const PJ_COORD theirs = proj.Transform(PJ_FWD, lon, lat, height);
        const std::string point = PointText(lon_deg, lat_deg) + ", h " + Number(height) +
                                  " m: lat " + Number(ours.lat) + " vs " + Number(theirs.lpz.phi) +
                                  " rad, lon " + Number(ours.lon) + " vs " + Number(theirs.lpz.lam) +
                                  " rad, h " + Number(ours.height) + " vs " + Number(theirs.lpz.z);
        worst_north.Take(std::fabs(ours.lat - theirs.lpz.phi) * in.r_major, point);
        worst_east.Take(std::fabs(ours.lon - theirs.lpz.lam) * in.r_major * std::cos(lat), point);
        worst_up.Take(std::fabs(ours.height - theirs.lpz.z), point);
      }
    }
  }
  EXPECT_LE(worst_north.metres, kToleranceMetres) << worst_north.where;
  EXPECT_LE(worst_east.metres, kToleranceMetres) << worst_east.where;
  EXPECT_LE(worst_up.metres, kToleranceMetres) << worst_up.where;
  RecordProperty("max_north_mm", Number(worst_north.metres * 1e3));
  RecordProperty("max_east_mm", Number(worst_east.metres * 1e3));
  RecordProperty("max_up_mm", Number(worst_up.metres * 1e3));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, MolodenskyAgainstProj,
                         testing::Values(MolodenskyCase{"Bessel1841ToWgs84", 0, 1, -128, 481, 664},
                                         MolodenskyCase{"Wgs84ToBessel1841", 1, 0, 128, -481, -664}),
                         MolodenskyCaseName);

}  // namespace
}  // namespace kcoord::geodesy
