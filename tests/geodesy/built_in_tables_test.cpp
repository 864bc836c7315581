// The per-process tables of the built-in projections and shifts against
// their plain derivations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kcoord/geodesy/datum_shift.hpp"
#include "kcoord/geodesy/grid_projection.hpp"
#include "kcoord/geodesy/reference_tables.hpp"

namespace kcoord::geodesy {
namespace {

// Every field, as bits: a table entry must be the derivation itself, not a
// value that only compares equal (a zero of the other sign would).
template <typename Record>
std::vector<std::uint64_t> Bits(const Record& record) {
  static_assert(sizeof(Record) % sizeof(double) == 0);
  std::vector<std::uint64_t> bits(sizeof(Record) / sizeof(double));
  std::memcpy(bits.data(), &record, sizeof(Record));
  return bits;
}

TEST(GridTm, GivesSetupGridTmBitForBitForEveryGridOnEveryEllipsoid) {
  for (int e = 0; e < EllipsoidTable::kRows; ++e) {
    for (int s = GridSystemTable::kFirstRow; s <= GridSystemTable::kLastRow; ++s) {
      EXPECT_EQ(Bits(GridTm(e, s)), Bits(SetupGridTm(e, s))) << "ellipsoid " << e << ", system " << s;
    }
  }
}

TEST(GridTm, RejectsIndicesWithNoRowGeographicAmongThem) {
  EXPECT_THROW(GridTm(kBessel, kGeographic), std::out_of_range);
  EXPECT_THROW(GridTm(kBessel, kUtm51 + 1), std::out_of_range);
  EXPECT_THROW(GridTm(-1, kTmCentral), std::out_of_range);
  EXPECT_THROW(GridTm(kWgs84 + 1, kTmCentral), std::out_of_range);
}

TEST(DatumShift, GivesSetupMolodenskyBitForBitInBothDirections) {
  for (const auto& [in, out] : {std::pair{kBessel, kWgs84}, std::pair{kWgs84, kBessel}}) {
    const Ellipsoid& from = EllipsoidTable::Row(in);
    const Ellipsoid& to = EllipsoidTable::Row(out);
    const MolodenskyParams expected =
        SetupMolodensky(from.r_major, from.r_minor, to.r_major, to.r_minor, *ShiftVectorFor(in, out));
    const MolodenskyParams* shift = DatumShift(in, out);
    ASSERT_NE(shift, nullptr) << in << " to " << out;
    EXPECT_EQ(Bits(*shift), Bits(expected)) << in << " to " << out;
  }
}

TEST(DatumShift, IsNullBetweenAnEllipsoidAndItself) {
  EXPECT_EQ(DatumShift(kBessel, kBessel), nullptr);
  EXPECT_EQ(DatumShift(kWgs84, kWgs84), nullptr);
}

TEST(DatumShift, RejectsIndicesWithNoRow) {
  EXPECT_THROW(DatumShift(-1, kWgs84), std::out_of_range);
  EXPECT_THROW(DatumShift(kBessel, kWgs84 + 1), std::out_of_range);
}

// Each test runs in a process of its own, so here the threads are the first
// to use the tables: they must all get the one finished record (under TSan
// a table made without a guard shows up as a race).
TEST(BuiltInTables, ThreadsThatMeetThemFirstShareOneFinishedRecord) {
  constexpr int kThreads = 8;
  std::vector<const TmParams*> projections(kThreads);
  std::vector<const MolodenskyParams*> shifts(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      projections[static_cast<std::size_t>(i)] = &GridTm(kWgs84, kUtm52);
      shifts[static_cast<std::size_t>(i)] = DatumShift(kBessel, kWgs84);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(projections[static_cast<std::size_t>(i)], projections[0]);
    EXPECT_EQ(shifts[static_cast<std::size_t>(i)], shifts[0]);
  }
  EXPECT_EQ(Bits(*projections[0]), Bits(SetupGridTm(kWgs84, kUtm52)));
}

}  // namespace
}  // namespace kcoord::geodesy
