/*
 * Turns a tally gathered vehicle by vehicle into the figures of a study. ComputeFigures sorts the
 * tally's speeds in place first, and the percentiles, the pace and the histogram then read that
 * one ascending vector without sorting again. Speeds are whole hundredths of a unit while they are
 * counted and compared; the mean and the deviation become units only at their last step. Shares,
 * hours, dates and limits come from the counters that TrafficTally::Add kept.
 */
#include "report/TrafficFigures.h"

#include <algorithm>
#include <cmath>

namespace kestro {
namespace {

constexpr int kPaceWidth = 10;  // units
// Below this many speeds a comparison sort is quicker than a pass over every possible value.
constexpr std::size_t kCountingSortMin = 4096;

}  // namespace

void SortSpeeds(std::span<Centi> speeds) {
  if (speeds.size() < kCountingSortMin) {
    std::sort(speeds.begin(), speeds.end());
    return;
  }
  const auto [low, high] = std::minmax_element(speeds.begin(), speeds.end());
  const Centi from = *low;
  // One counter for each hundredth from the slowest to the fastest, so speeds from 3000 to 3004
  // need five. The size check above means the span is not empty here, which dereferencing low and
  // high relies on.
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(*high - from) + 1);
  for (Centi speed : speeds) ++counts[static_cast<std::size_t>(speed - from)];
  auto at = speeds.begin();
  for (std::size_t value = 0; value < counts.size(); ++value) {
    at = std::fill_n(at, counts[value], static_cast<Centi>(from + static_cast<Centi>(value)));
  }
}

void TrafficTally::Add(const Vehicle& vehicle) {
  speeds.push_back(vehicle.speed);
  if (vehicle.limit) {
    const Centi limit = *vehicle.limit;
    ++withLimit;
    limits.Add(limit);
    // The comparisons are strict: at a limit of 5000, a speed of 5500 counts in over but not in
    // over5, while 5501 counts in both.
    over += vehicle.speed > limit ? 1 : 0;
    over5 += vehicle.speed > limit + 5 * kCentiPerUnit ? 1 : 0;
    over10 += vehicle.speed > limit + 10 * kCentiPerUnit ? 1 : 0;
  }
  if (vehicle.hour) {
    ++withHour;
    // The hour indexes 24 slots without a check, so it must be 0..23.
    ++perHour[static_cast<std::size_t>(*vehicle.hour)];
  }
  if (vehicle.date) perDate.Add(*vehicle.date);
}

Centi PercentileSpeed(const std::vector<Centi>& sorted, int percent) {
  const std::uint64_t n = sorted.size();
  // ceil(percent x N / 100) in whole numbers, so 0.85 x 20 is 17 and not 17.000000000000004.
  const std::uint64_t rank = std::max<std::uint64_t>(1, (percent * n + 99) / 100);
  return sorted[rank - 1];
}

Pace FindPace(const std::vector<Centi>& sorted) {
  Pace best;
  const int top = sorted.back() / kCentiPerUnit;
  for (int s = 0; s <= top; ++s) {
    const auto low = std::lower_bound(sorted.begin(), sorted.end(), s * kCentiPerUnit);
    // The range is half open, so s = 40 takes 4000..4999. Searching from low is enough because the
    // speeds ascend.
    const auto high = std::lower_bound(low, sorted.end(), (s + kPaceWidth) * kCentiPerUnit);
    const auto count = static_cast<std::uint64_t>(high - low);
    // Only a strictly larger count replaces the best, which keeps the lowest s on a tie.
    if (count > best.count) best = {s, s + kPaceWidth - 1, count, 0};
  }
  best.share = static_cast<double>(best.count) / static_cast<double>(sorted.size());
  return best;
}

std::vector<HistogramBin> MakeHistogram(const std::vector<Centi>& sorted, int binWidth) {
  std::vector<HistogramBin> bins;
  if (sorted.empty()) return bins;
  const Centi width = binWidth * kCentiPerUnit;
  const int first = sorted.front() / width;
  const int last = sorted.back() / width;
  auto at = sorted.begin();
  for (int k = first; k <= last; ++k) {
    // Each bin starts where the last one ended. With a width of 5, k = 6 takes 3000..3499 and is
    // labelled 30..34.
    const auto end = std::lower_bound(at, sorted.end(), (k + 1) * width);
    bins.push_back(
        {k * binWidth, k * binWidth + binWidth - 1, static_cast<std::uint64_t>(end - at)});
    at = end;
  }
  return bins;
}

TrafficFigures ComputeFigures(TrafficTally& tally, int binWidth) {
  TrafficFigures figures;
  std::vector<Centi>& speeds = tally.speeds;
  SortSpeeds(speeds);
  figures.vehicles = speeds.size();
  if (!speeds.empty()) {
    double sum = 0;
    for (Centi speed : speeds) sum += speed;
    const double n = static_cast<double>(speeds.size());
    const double mean = sum / n;
    double squares = 0;
    for (Centi speed : speeds) squares += (speed - mean) * (speed - mean);
    figures.mean = mean / kCentiPerUnit;
    // One vehicle would divide by n - 1 = 0, so the deviation stays absent.
    if (speeds.size() > 1) figures.standardDeviation = std::sqrt(squares / (n - 1)) / kCentiPerUnit;
    figures.p50 = PercentileSpeed(speeds, 50);
    figures.p85 = PercentileSpeed(speeds, 85);
    figures.p95 = PercentileSpeed(speeds, 95);
    figures.max = speeds.back();
    figures.pace = FindPace(speeds);
  }
  if (tally.withLimit > 0) {
    const double known = static_cast<double>(tally.withLimit);
    figures.overLimit =
        OverLimit{tally.withLimit, tally.over / known, tally.over5 / known, tally.over10 / known};
  }
  std::uint64_t mostVehicles = 0;
  // Counts() first adds the run still open. The map goes up by limit, so the strict comparison
  // keeps the lowest limit on a tie.
  for (const auto& [limit, count] : tally.limits.Counts()) {
    if (count > mostVehicles) {
      figures.commonLimit = limit;
      mostVehicles = count;
    }
  }
  figures.limitCount = tally.limits.Counts().size();
  if (tally.withHour > 0) figures.perHour = tally.perHour;
  figures.perDate.assign(tally.perDate.Counts().begin(), tally.perDate.Counts().end());
  figures.histogram = MakeHistogram(speeds, binWidth);
  return figures;
}

}  // namespace kestro
