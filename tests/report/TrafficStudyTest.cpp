// Two periods, hour by hour and the days of the week, against figures worked out here apart from
// the report's code (a sort and a rank per figure, the weekday from the standard calendar), over a
// generated study with known traits: the periods of different lengths (4 and 6 days), an hour
// without a vehicle, a direction seen before only and on fewer than 30 vehicles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "report/TrafficReport.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Speeds and limits are whole hundredths, so the expected counts and ranks are worked out on
// integers without rounding.
struct Row {
  int speed;  // hundredths
  int limit;  // hundredths
  int date;   // YYYYMMDD
  int hour;
  std::string direction;
};

// Rows dated on or after this day belong to the second period. It lies in the gap between the two
// runs of days, which has no rows.
constexpr int kSplit = 20261112;
constexpr int kEmptyHour = 3;

// Before: Thursday 5 to Sunday 8 November; after: Monday 16 to Saturday 21, slower.
std::vector<Row> Study() {
  // The seed fixes the generator's sequence, but the standard leaves the distributions' algorithms
  // to each library, so the rows may differ between platforms. The tests therefore work out their
  // figures from the rows and hold no literal results for them.
  std::mt19937 random(7);
  std::vector<Row> rows;
  const auto add = [&](int date, int count, double mean, const std::string& direction) {
    std::normal_distribution<double> speed(mean, 7);
    // Draws 23 values for the 23 hours that are used; the line after the draw shifts those from
    // kEmptyHour up by one. 2 stays 2, 3 becomes 4 and 22 becomes 23, so hour 3 gets no vehicle
    // and the others stay equally likely.
    std::uniform_int_distribution<int> hour(0, 22);
    for (int i = 0; i < count; ++i) {
      int h = hour(random);
      h += h >= kEmptyHour ? 1 : 0;
      // The bounds keep each speed readable and within the ranges that Expect scans for the pace.
      const double s = std::clamp(speed(random), 5.0, 90.0);
      // Rounds to quarter units: 44.13 x 4 is 176.52, rounded to 177, and 177 x 25 gives 4425,
      // that is 44.25.
      rows.push_back({static_cast<int>(std::lround(s * 4)) * 25, 3000, date, h, direction});
    }
  };
  // 85, 86, 87 and 88 vehicles, 346 in all; with the 20 going S the first period has 366. The
  // second has 76 to 81 a day, 471 in all, and must stay the larger for the test of the minimum
  // below.
  for (int day = 5; day <= 8; ++day) add(20261100 + day, 80 + day, 44, "N");
  for (int day = 5; day <= 8; day += 3) add(20261100 + day, 10, 50, "S");  // 20 in all
  for (int day = 16; day <= 21; ++day) add(20261100 + day, 60 + day, 38, "N");
  return rows;
}

std::string Csv(const std::vector<Row>& rows) {
  std::string text = "Date,Time,Speed,Limit,Direction\r\n";
  for (const Row& row : rows) {
    char line[96];
    // 20261105 splits into 2026, 11 and 05. The minutes are only filler from the speed, 4425 % 60
    // = 45, since the figures go by the hour. 4425 is written as 44.25, with two decimals so that
    // the hundredths keep their place.
    std::snprintf(line, sizeof line, "%04d-%02d-%02d,%02d:%02d:00,%d.%02d,%d,%s\r\n",
                  row.date / 10000, row.date / 100 % 100, row.date % 100, row.hour, row.speed % 60,
                  row.speed / 100, row.speed % 100, row.limit / 100, row.direction.c_str());
    text += line;
  }
  return text;
}

// A file a day into folder.
void WriteDays(const fs::path& folder, const std::vector<Row>& rows) {
  fs::create_directories(folder);
  std::map<int, std::vector<Row>> days;
  for (const Row& row : rows) days[row.date].push_back(row);
  for (const auto& [date, dayRows] : days) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a report reads it. Binary mode keeps the CRLF from Csv as it is on Windows too.
    std::ofstream(folder / ("DAT" + std::to_string(date) + ".CSV"), std::ios::binary)
        << Csv(dayRows);
  }
}

// The figures as a study counts them, from the rows alone.
struct Expected {
  std::uint64_t vehicles = 0;
  std::size_t days = 0;
  // From here on speeds are in whole units, not hundredths, which is why the comparisons multiply
  // them by 100.
  double mean = 0;
  double p50 = 0, p85 = 0, p95 = 0;
  double over = 0, over5 = 0, over10 = 0;  // fractions
  double paceShare = 0;
};

// Takes its own copy because it sorts. The speeds must not be empty; Expect returns before calling
// it in that case.
double Rank(std::vector<int> speeds, double p) {
  std::sort(speeds.begin(), speeds.end());
  // The small subtraction undoes rounding error: 0.85 x 20 must give rank 17 even if the product
  // comes out a hair above 17. For 366 vehicles 0.85 gives 311.1, so rank 312.
  const auto rank = static_cast<std::size_t>(std::ceil(p * speeds.size() - 1e-9));
  // Ranks start at 1 and indices at 0; the max keeps the subtraction from wrapping around below
  // zero.
  return speeds[std::max<std::size_t>(rank, 1) - 1] / 100.0;
}

Expected Expect(const std::vector<Row>& rows) {
  Expected e;
  std::vector<int> speeds;
  std::set<int> dates;
  long double sum = 0;
  std::uint64_t over = 0, over5 = 0, over10 = 0;
  for (const Row& row : rows) {
    speeds.push_back(row.speed);
    dates.insert(row.date);
    sum += row.speed;
    // Each comparison adds 0 or 1. It is strict, so a vehicle at exactly the limit is not over it,
    // and one at 35.00 against a limit of 30 is not over by more than 5.
    over += row.speed > row.limit;
    over5 += row.speed > row.limit + 500;
    over10 += row.speed > row.limit + 1000;
  }
  e.vehicles = rows.size();
  e.days = dates.size();
  // Leaves the figures at 0 and avoids dividing by zero. The comparing functions look at vehicles
  // first, so these zeros are not taken for expected values.
  if (rows.empty()) return e;
  const double n = static_cast<double>(rows.size());
  e.mean = static_cast<double>(sum / n / 100);
  e.p50 = Rank(speeds, 0.50);
  e.p85 = Rank(speeds, 0.85);
  e.p95 = Rank(speeds, 0.95);
  e.over = over / n;
  e.over5 = over5 / n;
  e.over10 = over10 / n;
  std::uint64_t best = 0;
  // Tries each whole start, with the upper end excluded: from 33 the range holds 42.75 but not 43.
  // Starts up to 99 are enough as Study gives no speed above 90. Only the share is kept, so it
  // does not matter here which of several equal ranges wins.
  for (int s = 0; s < 100; ++s) {
    const auto in = std::count_if(speeds.begin(), speeds.end(),
                                  [s](int v) { return v >= s * 100 && v < (s + 10) * 100; });
    best = std::max<std::uint64_t>(best, static_cast<std::uint64_t>(in));
  }
  e.paceShare = best / n;
  return e;
}

template <typename Keep>
std::vector<Row> Where(const std::vector<Row>& rows, Keep keep) {
  std::vector<Row> kept;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), keep);
  return kept;
}

// The ISO numbers run from Monday 1 to Sunday 7, so one is taken off to give indices 0 to 6.
// Thursday 5 November 2026 gives 3.
int Weekday(int date) {  // Monday 0
  using namespace std::chrono;
  // The variable is called day too and hides the type of that name within its own initializer,
  // hence the full std::chrono::day.
  const year_month_day day{year{date / 10000}, month{static_cast<unsigned>(date / 100 % 100)},
                           std::chrono::day{static_cast<unsigned>(date % 100)}};
  return static_cast<int>(weekday{sys_days{day}}.iso_encoding()) - 1;
}

void ExpectFigures(const TrafficFigures& f, const Expected& e, const std::string& what) {
  // An ASSERT in a helper leaves only the helper, so the calling test goes on to its next
  // comparison.
  ASSERT_EQ(f.vehicles, e.vehicles) << what;
  if (e.vehicles == 0) {
    EXPECT_FALSE(f.mean || f.p85 || f.overLimit) << what;
    return;
  }
  EXPECT_NEAR(*f.mean, e.mean, 1e-9) << what;
  // Percentiles are speeds that occur in the rows, so they must agree exactly. lround turns the
  // double back into hundredths without losing one to truncation.
  EXPECT_EQ(*f.p50, std::lround(e.p50 * 100)) << what;
  EXPECT_EQ(*f.p85, std::lround(e.p85 * 100)) << what;
  EXPECT_EQ(*f.p95, std::lround(e.p95 * 100)) << what;
  EXPECT_NEAR(f.overLimit->over, e.over, 1e-12) << what;
  EXPECT_NEAR(f.overLimit->over5, e.over5, 1e-12) << what;
  EXPECT_NEAR(f.overLimit->over10, e.over10, 1e-12) << what;
  EXPECT_NEAR(f.pace->share, e.paceShare, 1e-12) << what;
}

void ExpectPeriod(const PeriodFigures& got, const Expected& e, const std::string& what) {
  ExpectFigures(got.figures, e, what);
  // A period without vehicles has no day count and no daily rate, instead of zeros.
  if (e.vehicles == 0) {
    EXPECT_FALSE(got.days || got.vehiclesPerDay) << what;
    return;
  }
  EXPECT_EQ(got.days, e.days) << what;
  // The days are those on which this group was seen, not the length of the period: S has 20
  // vehicles on 2 of the 4 days, which makes 10 a day, not 5.
  EXPECT_NEAR(*got.vehiclesPerDay, static_cast<double>(e.vehicles) / e.days, 1e-9) << what;
}

void ExpectChange(const FigureChange& c, const Expected& b, const Expected& a,
                  const std::string& what) {
  // With one side empty there is no change at all. S drops from 20 vehicles to none, and that must
  // not show as a fall of 10 a day.
  if (b.vehicles == 0 || a.vehicles == 0) {
    EXPECT_FALSE(c.mean || c.p50 || c.p85 || c.p95 || c.over || c.over5 || c.over10 ||
                 c.paceShare || c.vehiclesPerDay)
        << what;
    return;
  }
  EXPECT_NEAR(*c.mean, a.mean - b.mean, 1e-9) << what;
  EXPECT_NEAR(*c.p50, a.p50 - b.p50, 1e-9) << what;
  EXPECT_NEAR(*c.p85, a.p85 - b.p85, 1e-9) << what;
  EXPECT_NEAR(*c.p95, a.p95 - b.p95, 1e-9) << what;
  // Changes are after minus before, so slower traffic gives negative values. Shares change in
  // percentage points: 0.95 to 0.85 is -10.
  EXPECT_NEAR(*c.over, (a.over - b.over) * 100, 1e-9) << what;
  EXPECT_NEAR(*c.over5, (a.over5 - b.over5) * 100, 1e-9) << what;
  EXPECT_NEAR(*c.over10, (a.over10 - b.over10) * 100, 1e-9) << what;
  EXPECT_NEAR(*c.paceShare, (a.paceShare - b.paceShare) * 100, 1e-9) << what;
  EXPECT_NEAR(*c.vehiclesPerDay,
              static_cast<double>(a.vehicles) / a.days - static_cast<double>(b.vehicles) / b.days,
              1e-9)
      << what;
}

void ExpectTables(const StudyTables& got, const std::vector<Row>& rows, int bin,
                  const std::string& what) {
  ASSERT_EQ(got.hours.size(), 24u) << what;
  std::array<std::uint64_t, 24> perHour{};
  for (int hour = 0; hour < 24; ++hour) {
    const auto inHour = Where(rows, [hour](const Row& r) { return r.hour == hour; });
    const HourFigures& h = got.hours[static_cast<std::size_t>(hour)];
    perHour[static_cast<std::size_t>(hour)] = inHour.size();
    EXPECT_EQ(h.vehicles, inHour.size()) << what << " hour " << hour;
    // Only kEmptyHour may be empty, which also checks the generated rows: a smaller study or
    // another seed could leave a second hour without vehicles and fail here.
    if (inHour.empty()) {
      EXPECT_EQ(hour, kEmptyHour) << what;
      EXPECT_FALSE(h.mean || h.p85 || h.over) << what << " an empty hour has no figures";
      continue;
    }
    const Expected e = Expect(inHour);
    EXPECT_NEAR(*h.mean, e.mean, 1e-9) << what << " hour " << hour;
    EXPECT_EQ(*h.p85, std::lround(e.p85 * 100)) << what << " hour " << hour;
    EXPECT_NEAR(*h.over, e.over, 1e-12) << what << " hour " << hour;
  }
  // Hour by speed bin: every vehicle once, in its bin and hour; the bins run without a gap.
  std::map<std::pair<int, int>, std::uint64_t> cells;
  // Integer division finds the start of the bin: 4425 / 100 is 44, and 44 / 5 * 5 is 40, the bin
  // 40 to 44.
  for (const Row& r : rows) ++cells[{r.speed / 100 / bin * bin, r.hour}];
  std::uint64_t binned = 0;
  for (std::size_t i = 0; i < got.hourBins.size(); ++i) {
    const HourBinRow& row = got.hourBins[i];
    EXPECT_EQ(row.to, row.from + bin - 1) << what;
    if (i > 0) EXPECT_EQ(row.from, got.hourBins[i - 1].to + 1) << what;
    for (int hour = 0; hour < 24; ++hour) {
      const std::uint64_t count = row.counts[static_cast<std::size_t>(hour)];
      // Looking up a missing cell in the map creates it with 0, which is the count expected of a
      // bin and hour without vehicles.
      const std::uint64_t expected = cells[{row.from, hour}];
      EXPECT_EQ(count, expected) << what << " bin " << row.from << " hour " << hour;
      binned += count;
    }
  }
  // The loop sees only the bins the report gives. The total catches a vehicle whose bin is missing
  // from them.
  EXPECT_EQ(binned, rows.size()) << what;
  // The days of the week, and the figures of weekdays and weekends.
  std::array<std::uint64_t, 7> perWeekday{};
  for (const Row& r : rows) ++perWeekday[static_cast<std::size_t>(Weekday(r.date))];
  EXPECT_EQ(got.perWeekday, perWeekday) << what;
  // Saturday is 5 and Sunday 6. Both periods contain a Saturday and weekdays, so neither group is
  // empty in any of the tables checked.
  const auto weekend = Where(rows, [](const Row& r) { return Weekday(r.date) >= 5; });
  const auto weekday = Where(rows, [](const Row& r) { return Weekday(r.date) < 5; });
  ASSERT_TRUE(got.weekday && got.weekend) << what;
  ExpectFigures(*got.weekday, Expect(weekday), what + " weekdays");
  ExpectFigures(*got.weekend, Expect(weekend), what + " weekend");
  // The peak hour: the most vehicles, the earliest on a tie.
  const auto peak = std::max_element(perHour.begin(), perHour.end());
  ASSERT_TRUE(got.peakHour) << what;
  // max_element returns the first of equal maxima, which gives the earliest hour on a tie.
  EXPECT_EQ(got.peakHour->hour, peak - perHour.begin()) << what;
  EXPECT_EQ(got.peakHour->vehicles, *peak) << what;
  EXPECT_NEAR(got.peakHour->share, static_cast<double>(*peak) / rows.size(), 1e-12) << what;
}

TEST(TrafficStudy, TwoPeriodsAndTheirTablesMatchAnIndependentCount) {
  const std::vector<Row> rows = Study();
  const auto before = Where(rows, [](const Row& r) { return r.date < kSplit; });
  const auto after = Where(rows, [](const Row& r) { return r.date >= kSplit; });
  test::TempFolder folder("kestro-study");
  // The same rows are written as one set and as two, so splitting by date and comparing two
  // folders must lead to the same figures.
  WriteDays(folder / "all", rows);
  WriteDays(folder / "before", before);
  WriteDays(folder / "after", after);

  ReportOptions split;
  split.binWidth = 5;
  split.read.split = kSplit;
  const ReportResult bySplit = BuildTrafficReport({folder / "all"}, split);
  // Leaves the options at their defaults. The tables of both runs are checked with bins of 5, so
  // the default width has to be 5 as well.
  const ReportResult byCompare =
      BuildTrafficReport({folder / "before"}, ReportOptions{}, {folder / "after"});
  for (const ReportResult* result : {&bySplit, &byCompare}) {
    const std::string what = result == &bySplit ? "--split" : "--compare";
    ASSERT_TRUE(result->report && result->report->comparison) << what << result->refusal;
    const TrafficReport& report = *result->report;
    const Comparison& c = *report.comparison;
    ExpectPeriod(c.all.before, Expect(before), what + " before");
    ExpectPeriod(c.all.after, Expect(after), what + " after");
    ExpectChange(c.all.change, Expect(before), Expect(after), what + " change");
    // S must be listed although the second period has none of it; a list built from the later rows
    // alone would have one entry.
    ASSERT_EQ(c.directions.size(), 2u) << what;
    for (const DirectionPair& d : c.directions) {
      const auto mine = [&](const Row& r) { return r.direction == d.direction; };
      const Expected b = Expect(Where(before, mine));
      const Expected a = Expect(Where(after, mine));
      ExpectPeriod(d.periods.before, b, what + " before " + d.direction);
      ExpectPeriod(d.periods.after, a, what + " after " + d.direction);
      ExpectChange(d.periods.change, b, a, what + " change " + d.direction);
    }
    // S: 20 vehicles before and none after, so its figures and its (absent) change are marked.
    const DirectionPair& s = c.directions[1];
    // The directions are expected in the order N, S. This stops the test if the order changes,
    // before the checks on S are made against N.
    ASSERT_EQ(s.direction, "S");
    EXPECT_TRUE(FiguresFewVehicles(s.periods.before.figures, report.options.minVehicles));
    EXPECT_TRUE(s.periods.change.fewVehicles);
    EXPECT_FALSE(c.all.change.fewVehicles);
    // The report's own tables cover both periods together; each period has its tables in the
    // comparison.
    ExpectTables(report.tables, rows, 5, what + " all");
    ExpectTables(c.beforeTables, before, 5, what + " before");
    ExpectTables(c.afterTables, after, 5, what + " after");
  }
  // Without a split date or a second set there is nothing to compare, but the tables are there.
  const ReportResult plain = BuildTrafficReport({folder / "all"}, ReportOptions{});
  ASSERT_TRUE(plain.report);
  EXPECT_FALSE(plain.report->comparison);
  ExpectTables(plain.report->tables, rows, 5, "one period");
}

TEST(TrafficStudy, AChangeIsMarkedWhenEitherSideRestsOnTooFewVehicles) {
  const std::vector<Row> rows = Study();
  test::TempFolder folder("kestro-study");
  WriteDays(folder.Path(), rows);
  const auto before = Where(rows, [](const Row& r) { return r.date < kSplit; }).size();
  const auto after = rows.size() - before;
  // The second minimum is one more than the vehicles before. The after side must still reach it,
  // so that only the before side can cause the mark.
  ASSERT_LT(before, after);
  // A group with exactly the minimum is not marked, and one vehicle short of it is: 366 vehicles
  // pass a minimum of 366 but not 367.
  for (const auto& [minimum, marked] :
       std::vector<std::pair<std::uint64_t, bool>>{{before, false}, {before + 1, true}}) {
    ReportOptions options;
    options.read.split = kSplit;
    options.minVehicles = static_cast<int>(minimum);
    const ReportResult result = BuildTrafficReport({folder.Path()}, options);
    ASSERT_TRUE(result.report && result.report->comparison);
    const Comparison& c = *result.report->comparison;
    EXPECT_EQ(FiguresFewVehicles(c.all.before.figures, options.minVehicles), marked) << minimum;
    EXPECT_FALSE(FiguresFewVehicles(c.all.after.figures, options.minVehicles)) << minimum;
    EXPECT_EQ(c.all.change.fewVehicles, marked) << minimum;
    EXPECT_TRUE(c.all.change.p85) << "a marked change is still given";
  }
}

TEST(TrafficStudy, ASplitNeedsADateAndAFileIsNotBothBeforeAndAfter) {
  test::TempFolder folder("kestro-study");
  folder.Write("DAT00001.CSV", "Time,Speed\r\n08:00:00,31\r\n");
  folder.Write("DAT00002.CSV", "Date,Time,Speed\r\n2026-11-01,08:00:00,31\r\n");
  ReportOptions options;
  options.read.split = kSplit;
  const ReportResult noDate = BuildTrafficReport({folder / "DAT00001.CSV"}, options);
  // The refusal gives the file's whole path, so files of the same name in different folders can be
  // told apart.
  EXPECT_EQ(noDate.refusal, (folder / "DAT00001.CSV").string() +
                                " has no date column to split by; its header: Time,Speed");
  // The file is named directly on one side and found through its folder on the other, so the
  // overlap has to be detected among the files found, not among the arguments.
  const ReportResult twice = BuildTrafficReport({folder / "DAT00002.CSV"}, {}, {folder.Path()});
  EXPECT_EQ(twice.refusal, (folder / "DAT00002.CSV").string() + " is both before and after");
}

}  // namespace
}  // namespace kestro
