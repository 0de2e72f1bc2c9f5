// The figures of a speed study against values worked out by hand: percentiles at rank
// ceil(p x N) with ties and small N, the 10-unit pace, the shares over the limit and the
// histogram's bins.
#include <gtest/gtest.h>

#include "report/TrafficFigures.h"

namespace kestro {
namespace {

std::vector<Centi> Centis(std::initializer_list<double> speeds) {
  std::vector<Centi> centis;
  for (double speed : speeds) centis.push_back(static_cast<Centi>(speed * 100 + 0.5));
  return centis;
}

TrafficFigures FiguresOf(std::initializer_list<double> speeds, std::optional<double> limit,
                         int bin = 5) {
  TrafficTally tally;
  for (Centi speed : Centis(speeds)) {
    Vehicle vehicle;
    vehicle.speed = speed;
    if (limit) vehicle.limit = static_cast<Centi>(*limit * 100);
    tally.Add(vehicle);
  }
  return ComputeFigures(tally, bin);
}

struct PercentileCase {
  const char* what;
  std::vector<Centi> sorted;
  Centi p50, p85, p95;
};

TEST(TrafficFigures, PercentileIsTheSpeedAtRankCeilPN) {
  const std::vector<PercentileCase> cases{
      // N = 1: every rank is 1.
      {"one vehicle", Centis({30}), 3000, 3000, 3000},
      // N = 2: ceil(1.0) = 1 -> 20; ceil(1.7) = 2 -> 40; ceil(1.9) = 2 -> 40.
      {"two vehicles", Centis({20, 40}), 2000, 4000, 4000},
      // N = 7: ceil(3.5) = 4 -> 40; ceil(5.95) = 6 -> 42, tied with rank 5; ceil(6.65) = 7 -> 50.
      {"seven, a tie at the 85th", Centis({31, 35, 35, 40, 42, 42, 50}), 4000, 4200, 5000},
      // N = 20: 0.85 x 20 is exactly 17 (rank 17, not 18 as a floating ceil would give);
      // 0.5 x 20 = 10; 0.95 x 20 = 19.
      {"twenty, exact ranks",
       Centis({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}), 1000, 1700,
       1900},
      // All the same: every percentile is that speed.
      {"all tied", Centis({33, 33, 33, 33}), 3300, 3300, 3300},
      // Decimals are kept: ranks 2, 3, 3 of three.
      {"decimals", Centis({35.5, 36.25, 40.75}), 3625, 4075, 4075},
  };
  for (const PercentileCase& c : cases) {
    EXPECT_EQ(PercentileSpeed(c.sorted, 50), c.p50) << c.what;
    EXPECT_EQ(PercentileSpeed(c.sorted, 85), c.p85) << c.what;
    EXPECT_EQ(PercentileSpeed(c.sorted, 95), c.p95) << c.what;
  }
}

struct PaceCase {
  const char* what;
  std::vector<Centi> sorted;
  int from;
  std::uint64_t count;
};

TEST(TrafficFigures, PaceIsTheLowestTenUnitRangeHoldingTheMost) {
  const std::vector<PaceCase> cases{
      // 33..42 holds 35, 35, 40, 42, 42 (5); 32..41 only 3, 31..40 holds 4: lowest s is 33.
      {"seven", Centis({31, 35, 35, 40, 42, 42, 50}), 33, 5},
      // One vehicle at 30: every s from 21 to 30 holds it; the lowest is 21.
      {"one", Centis({30}), 21, 1},
      // 20 and 40 never share a range: 11..20 is the lowest holding one.
      {"two apart", Centis({20, 40}), 11, 1},
      // A range never starts below 0.
      {"slow", Centis({3, 4}), 0, 2},
      // s..s+9 with whole speeds is v < s+10: 39.99 lies in 30..39, 40 does not.
      {"edge", Centis({30, 39.99, 40}), 30, 2},
  };
  for (const PaceCase& c : cases) {
    const Pace pace = FindPace(c.sorted);
    EXPECT_EQ(pace.from, c.from) << c.what;
    EXPECT_EQ(pace.to, c.from + 9) << c.what;
    EXPECT_EQ(pace.count, c.count) << c.what;
    EXPECT_DOUBLE_EQ(pace.share, static_cast<double>(c.count) / c.sorted.size()) << c.what;
  }
}

TEST(TrafficFigures, SevenVehiclesAgainstTheHandWorkedTable) {
  // Limit 35: over (> 35) are 40, 42, 42, 50 = 4/7; over by more than 5 (> 40) are 42, 42, 50 =
  // 3/7 (40 itself is not); over by more than 10 (> 45) is 50 = 1/7.
  // Mean 275 / 7 = 39.2857; squares about it sum to 235.4286, / 6 = 39.2381, root 6.2640.
  const TrafficFigures f = FiguresOf({42, 31, 35, 50, 40, 35, 42}, 35);
  EXPECT_EQ(f.vehicles, 7u);
  EXPECT_NEAR(*f.mean, 275.0 / 7, 1e-9);
  EXPECT_NEAR(*f.standardDeviation, 6.264032, 1e-6);
  EXPECT_EQ(f.p50, 4000);
  EXPECT_EQ(f.p85, 4200);
  EXPECT_EQ(f.p95, 5000);
  EXPECT_EQ(f.max, 5000);
  ASSERT_TRUE(f.pace);
  EXPECT_EQ(f.pace->from, 33);
  ASSERT_TRUE(f.overLimit);
  EXPECT_DOUBLE_EQ(f.overLimit->over, 4.0 / 7);
  EXPECT_DOUBLE_EQ(f.overLimit->over5, 3.0 / 7);
  EXPECT_DOUBLE_EQ(f.overLimit->over10, 1.0 / 7);
  EXPECT_EQ(f.commonLimit, 3500);
  // Bins of 5 from the slowest's to the fastest's, the empty 45-49 included.
  const std::vector<std::tuple<int, int, std::uint64_t>> bins{
      {30, 34, 1}, {35, 39, 2}, {40, 44, 3}, {45, 49, 0}, {50, 54, 1}};
  ASSERT_EQ(f.histogram.size(), bins.size());
  for (std::size_t i = 0; i < bins.size(); ++i) {
    EXPECT_EQ(f.histogram[i].from, std::get<0>(bins[i]));
    EXPECT_EQ(f.histogram[i].to, std::get<1>(bins[i]));
    EXPECT_EQ(f.histogram[i].count, std::get<2>(bins[i]));
  }
}

TEST(TrafficFigures, WithoutLimitOrVehiclesFiguresAreAbsentNotZero) {
  const TrafficFigures noLimit = FiguresOf({30, 40}, std::nullopt);
  EXPECT_FALSE(noLimit.overLimit);
  EXPECT_FALSE(noLimit.commonLimit);
  EXPECT_FALSE(noLimit.perHour);

  const TrafficFigures one = FiguresOf({30}, std::nullopt);
  EXPECT_TRUE(one.mean);
  EXPECT_FALSE(one.standardDeviation);  // a sample of one has none

  const TrafficFigures none = FiguresOf({}, 30);
  EXPECT_EQ(none.vehicles, 0u);
  EXPECT_FALSE(none.mean);
  EXPECT_FALSE(none.p85);
  EXPECT_FALSE(none.pace);
  EXPECT_TRUE(none.histogram.empty());
}

TEST(TrafficFigures, HistogramBinsAlignToMultiplesOfTheWidth) {
  // Width 10: 7 lies in 0-9, 10 in 10-19, 29.5 in 20-29.
  const std::vector<HistogramBin> bins = MakeHistogram(Centis({7, 10, 29.5}), 10);
  ASSERT_EQ(bins.size(), 3u);
  EXPECT_EQ(bins[0].from, 0);
  EXPECT_EQ(bins[0].to, 9);
  EXPECT_EQ(bins[2].from, 20);
  EXPECT_EQ(bins[2].count, 1u);
  // Width 1: one bin per whole unit.
  EXPECT_EQ(MakeHistogram(Centis({40, 44}), 1).size(), 5u);
}

}  // namespace
}  // namespace kestro
