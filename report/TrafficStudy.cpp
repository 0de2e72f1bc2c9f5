/*
 * Works out the hour and weekday tables and the before and after comparison from the kept rows.
 * Each pass goes over the rows again and picks by period, and by direction where needed, instead
 * of keeping a tally for every combination. Most picked rows go through a TrafficTally into
 * ComputeFigures, so a subset is measured by the same rules as the whole. PairOf then subtracts
 * the two periods, and a figure that one of them lacks leaves the change absent rather than zero.
 */
#include "report/TrafficStudy.h"

#include <algorithm>
#include <functional>

namespace kestro {
namespace {

bool Selected(const StudyRow& row, RowSelection selection) {
  // The bool compares as 0 or 1, the same numbers that row.period holds for before and after.
  return selection == RowSelection::kAll || row.period == (selection == RowSelection::kAfter);
}

// The figures of the selected rows that pass keep; a pass over the rows, then the speeds go.
TrafficFigures FiguresOf(const std::deque<StudyRow>& rows, RowSelection selection,
                         const std::function<bool(const StudyRow&)>& keep, int binWidth) {
  TrafficTally tally;
  for (const StudyRow& row : rows) {
    if (Selected(row, selection) && keep(row)) tally.Add(row.AsVehicle());
  }
  return ComputeFigures(tally, binWidth);
}

std::vector<HourFigures> HoursOf(const std::deque<StudyRow>& rows, RowSelection selection) {
  std::array<std::vector<Centi>, 24> speeds;
  std::array<std::uint64_t, 24> withLimit{}, over{};
  bool anyHour = false;
  for (const StudyRow& row : rows) {
    // A negative hour marks a row without a time.
    if (!Selected(row, selection) || row.hour < 0) continue;
    anyHour = true;
    const auto hour = static_cast<std::size_t>(row.hour);
    speeds[hour].push_back(row.speed);
    if (row.limit != kNoLimit) {
      ++withLimit[hour];
      over[hour] += row.speed > row.limit ? 1 : 0;
    }
  }
  std::vector<HourFigures> hours;
  // The result is either empty or has all 24 hours. ComputeStudyTables relies on that: an empty
  // one means there is no peak hour to look for.
  if (!anyHour) return hours;
  for (std::size_t hour = 0; hour < 24; ++hour) {
    std::vector<Centi>& sorted = speeds[hour];
    HourFigures figures;
    figures.hour = static_cast<int>(hour);
    figures.vehicles = sorted.size();
    figures.withLimit = withLimit[hour];
    // An hour without vehicles keeps its place with a count of 0, and its mean and p85 stay
    // absent.
    if (!sorted.empty()) {
      SortSpeeds(sorted);
      double sum = 0;
      for (Centi speed : sorted) sum += speed;
      figures.mean = sum / static_cast<double>(sorted.size()) / kCentiPerUnit;
      figures.p85 = PercentileSpeed(sorted, 85);
    }
    if (withLimit[hour] > 0)
      figures.over = static_cast<double>(over[hour]) / static_cast<double>(withLimit[hour]);
    hours.push_back(figures);
    // Frees the hour's speeds, which are not needed again.
    sorted = {};
  }
  return hours;
}

std::vector<HourBinRow> HourBinsOf(const std::deque<StudyRow>& rows, RowSelection selection,
                                   int binWidth) {
  const Centi width = binWidth * kCentiPerUnit;
  std::vector<HourBinRow> bins;
  int first = 0;
  for (const StudyRow& row : rows) {
    if (!Selected(row, selection) || row.hour < 0) continue;
    // The bins grow at either end as speeds turn up. With a width of 5, speeds of 42, 33 and 51
    // units give k = 8, 6 and 10: one bin, then two put in front so that first is 6, then a resize
    // to five bins covering 30..54.
    const int k = row.speed / width;
    if (bins.empty()) {
      first = k;
      bins.resize(1);
    } else if (k < first) {
      bins.insert(bins.begin(), static_cast<std::size_t>(first - k), HourBinRow{});
      first = k;
    } else if (k - first >= static_cast<int>(bins.size())) {
      bins.resize(static_cast<std::size_t>(k - first + 1));
    }
    ++bins[static_cast<std::size_t>(k - first)].counts[static_cast<std::size_t>(row.hour)];
  }
  // The labels wait until all rows are in, because first may move down until then.
  for (std::size_t i = 0; i < bins.size(); ++i) {
    bins[i].from = (first + static_cast<int>(i)) * binWidth;
    bins[i].to = bins[i].from + binWidth - 1;
  }
  return bins;
}

PeriodFigures PeriodOf(TrafficFigures figures) {
  PeriodFigures period;
  if (!figures.perDate.empty()) {
    // Days are the different dates that have vehicles, so a date with no traffic does not lower
    // the average: 300 vehicles on 3 dates are 100 a day.
    period.days = figures.perDate.size();
    period.vehiclesPerDay =
        static_cast<double>(figures.vehicles) / static_cast<double>(*period.days);
  }
  // Moved last, since the lines above still read figures.
  period.figures = std::move(figures);
  return period;
}

std::optional<double> Difference(const std::optional<double>& before,
                                 const std::optional<double>& after, double scale = 1) {
  // After minus before, so a rise is positive.
  if (!before || !after) return std::nullopt;
  return (*after - *before) * scale;
}

// Brings percentile speeds from hundredths to units, the scale the mean already has, so that all
// speed changes can be read alike.
std::optional<double> UnitsOf(const std::optional<Centi>& speed) {
  if (!speed) return std::nullopt;
  return static_cast<double>(*speed) / kCentiPerUnit;
}

// The member pointer lets one function serve over, over5 and over10.
std::optional<double> ShareOf(const std::optional<OverLimit>& over, double OverLimit::*share) {
  if (!over) return std::nullopt;
  return (*over).*share;
}

std::optional<double> PaceShareOf(const TrafficFigures& figures) {
  if (!figures.pace) return std::nullopt;
  return figures.pace->share;
}

bool Marked(const TrafficFigures& figures, int minVehicles) {
  // Shares rest on the vehicles with a known limit, who may be far fewer than all. With no known
  // limit there is no share to mark, so that test is left out.
  return FiguresFewVehicles(figures, minVehicles) ||
         (figures.overLimit && SharesFewVehicles(figures, minVehicles));
}

PeriodPair PairOf(TrafficFigures before, TrafficFigures after, int minVehicles) {
  PeriodPair pair{PeriodOf(std::move(before)), PeriodOf(std::move(after)), {}};
  // Taken from pair because the parameters have been moved from by now.
  const TrafficFigures& b = pair.before.figures;
  const TrafficFigures& a = pair.after.figures;
  FigureChange& change = pair.change;
  constexpr double kPoints = 100;  // shares are fractions, their changes percentage points
  change.mean = Difference(b.mean, a.mean);
  change.p50 = Difference(UnitsOf(b.p50), UnitsOf(a.p50));
  change.p85 = Difference(UnitsOf(b.p85), UnitsOf(a.p85));
  change.p95 = Difference(UnitsOf(b.p95), UnitsOf(a.p95));
  // A share going from 0.40 to 0.25 gives a change of -15 points.
  change.over = Difference(ShareOf(b.overLimit, &OverLimit::over),
                           ShareOf(a.overLimit, &OverLimit::over), kPoints);
  change.over5 = Difference(ShareOf(b.overLimit, &OverLimit::over5),
                            ShareOf(a.overLimit, &OverLimit::over5), kPoints);
  change.over10 = Difference(ShareOf(b.overLimit, &OverLimit::over10),
                             ShareOf(a.overLimit, &OverLimit::over10), kPoints);
  change.paceShare = Difference(PaceShareOf(b), PaceShareOf(a), kPoints);
  change.vehiclesPerDay = Difference(pair.before.vehiclesPerDay, pair.after.vehiclesPerDay);
  // One flag covers the whole pair: few vehicles on either side mark every change in it.
  change.fewVehicles = Marked(b, minVehicles) || Marked(a, minVehicles);
  return pair;
}

}  // namespace

bool FiguresFewVehicles(const TrafficFigures& figures, int minVehicles) {
  return FewVehicles(figures.vehicles, minVehicles);
}

bool SharesFewVehicles(const TrafficFigures& figures, int minVehicles) {
  // Without any known limit the count is 0, not the number of all vehicles.
  return FewVehicles(figures.overLimit ? figures.overLimit->vehicles : 0, minVehicles);
}

StudyTables ComputeStudyTables(const std::deque<StudyRow>& rows, RowSelection selection,
                               int binWidth) {
  StudyTables tables;
  tables.hours = HoursOf(rows, selection);
  tables.hourBins = HourBinsOf(rows, selection, binWidth);
  // One pass: the weekdays' and the weekends' tallies together. Rows come in runs of one date,
  // so the day of the week is worked out once a run.
  std::array<std::uint64_t, 7> perWeekday{};
  TrafficTally parts[2];  // weekdays, weekends
  bool anyDate = false;
  std::int32_t lastDate = 0;
  int lastWeekday = 0;
  for (const StudyRow& row : rows) {
    // A date of 0 marks a row without one. Skipping it also means the starting lastDate of 0
    // matches no row, so the first dated row does get its weekday worked out.
    if (!Selected(row, selection) || row.date == 0) continue;
    anyDate = true;
    if (row.date != lastDate) {
      lastDate = row.date;
      lastWeekday = WeekdayOf(row.date);
    }
    ++perWeekday[static_cast<std::size_t>(lastWeekday)];
    parts[IsWeekend(lastWeekday) ? 1 : 0].Add(row.AsVehicle());
  }
  if (anyDate) {
    tables.perWeekday = perWeekday;
    tables.weekday = ComputeFigures(parts[0], binWidth);
    // Drops the weekday speeds before the weekend figures are computed, which keeps less in memory
    // at once.
    parts[0] = {};
    tables.weekend = ComputeFigures(parts[1], binWidth);
  }
  if (!tables.hours.empty()) {
    std::uint64_t known = 0;
    PeakHour peak;
    for (const HourFigures& hour : tables.hours) {
      known += hour.vehicles;
      // The strict comparison keeps the earliest hour on a tie.
      if (hour.vehicles > peak.vehicles) peak = {hour.hour, hour.vehicles, 0};
    }
    // The share is of the vehicles with a known hour. Hours are present only if at least one row
    // had a time, so known is not 0.
    peak.share = static_cast<double>(peak.vehicles) / static_cast<double>(known);
    tables.peakHour = peak;
  }
  return tables;
}

Comparison ComputeComparison(const std::deque<StudyRow>& rows,
                             const std::vector<std::string>& directionNames, int binWidth,
                             int minVehicles) {
  const auto any = [](const StudyRow&) { return true; };
  Comparison comparison;
  comparison.all = PairOf(FiguresOf(rows, RowSelection::kBefore, any, binWidth),
                          FiguresOf(rows, RowSelection::kAfter, any, binWidth), minVehicles);
  // At or under a whole speed s: the hundredths up to s x 100, so a row counts at ceil(speed).
  std::vector<std::uint64_t> counts[2];
  for (const StudyRow& row : rows) {
    // Rounds up to the whole unit: 5000 gives 50, while 5001 gives 51 because it is already over
    // 50.
    const auto unit = static_cast<std::size_t>((row.speed + kCentiPerUnit - 1) / kCentiPerUnit);
    // The period is used as an index, so it must be 0 or 1.
    std::vector<std::uint64_t>& mine = counts[row.period];
    if (mine.size() <= unit) mine.resize(unit + 1);
    ++mine[unit];
  }
  for (PeriodFigures* period : {&comparison.all.before, &comparison.all.after}) {
    // The pointer comparison picks index 1 for the after period and 0 for the before period.
    const std::vector<std::uint64_t>& mine = counts[period == &comparison.all.after];
    std::uint64_t sum = 0;
    for (std::uint64_t count : mine) {
      sum += count;
      // Entry s is the share of the period's vehicles at or under s units, and the last entry
      // reaches 1. A period without rows has no counts, so the loop does not run and nothing is
      // divided by 0.
      period->atOrUnder.push_back(static_cast<double>(sum) /
                                  static_cast<double>(period->figures.vehicles));
    }
  }
  // Sorts indexes rather than the names, because row.direction refers to places in the unsorted
  // list. The result has the same order by name as the map behind the report's own direction
  // figures.
  std::vector<std::size_t> order(directionNames.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return directionNames[a] < directionNames[b]; });
  for (const std::size_t index : order) {
    const auto inDirection = [index](const StudyRow& row) { return row.direction == index; };
    // Each direction costs two more passes over all rows, one for each period.
    comparison.directions.push_back(
        {directionNames[index],
         PairOf(FiguresOf(rows, RowSelection::kBefore, inDirection, binWidth),
                FiguresOf(rows, RowSelection::kAfter, inDirection, binWidth), minVehicles)});
  }
  comparison.beforeTables = ComputeStudyTables(rows, RowSelection::kBefore, binWidth);
  comparison.afterTables = ComputeStudyTables(rows, RowSelection::kAfter, binWidth);
  return comparison;
}

}  // namespace kestro
