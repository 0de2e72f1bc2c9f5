#pragma once
// The figures of a speed study, from the vehicles of one group (all directions, or one):
// how many, mean and standard deviation, percentile speeds, the 10-unit pace, the shares over
// the limit, the volume per hour and per date, and the speed histogram.
//
// Percentiles are counted, not interpolated: the p-th percentile speed is the speed of the
// vehicle at rank ceil(p/100 x N) among the speeds sorted ascending (rank 1 the slowest).
// The pace is the range s..s+9 (speeds v with s <= v < s+10, s a whole number from 0) that
// holds the most vehicles; on a tie the lowest s. Histogram bins are aligned to multiples of
// the bin width w: k*w .. k*w+w-1, every bin from the slowest vehicle's to the fastest's,
// empty ones included.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "report/TrafficValues.h"

namespace kestro {

struct Vehicle {
  Centi speed = 0;
  std::optional<Centi> limit;
  std::optional<std::int32_t> date;  // YYYYMMDD
  std::optional<int> hour;
};

// Counts per key for rows that come in runs of one key (a file holds a day, a road has one
// limit): a run is counted in the map when it ends, not a map look-up per row.
template <typename Key>
class RunCounts {
 public:
  void Add(Key key) {
    if (count_ > 0 && key != key_) Flush();
    key_ = key;
    ++count_;
  }
  const std::map<Key, std::uint64_t>& Counts() {
    Flush();
    return counts_;
  }

 private:
  void Flush() {
    if (count_ > 0) counts_[key_] += count_;
    count_ = 0;
  }

  std::map<Key, std::uint64_t> counts_;
  Key key_{};
  std::uint64_t count_ = 0;
};

// What the figures need of the vehicles, gathered row by row; only the speeds grow with them.
struct TrafficTally {
  std::vector<Centi> speeds;
  std::uint64_t withLimit = 0;  // vehicles whose limit is known
  std::uint64_t over = 0;       // speed > limit
  std::uint64_t over5 = 0;      // speed > limit + 5
  std::uint64_t over10 = 0;     // speed > limit + 10
  std::uint64_t withHour = 0;
  std::array<std::uint64_t, 24> perHour{};
  RunCounts<std::int32_t> perDate;
  RunCounts<Centi> limits;  // vehicles per limit

  void Add(const Vehicle& vehicle);
};

struct Pace {
  int from = 0;  // s, in whole units
  int to = 0;    // s + 9
  std::uint64_t count = 0;
  double share = 0;
};

struct OverLimit {
  std::uint64_t vehicles = 0;  // those whose limit is known
  double over = 0;             // fractions of those, 0..1
  double over5 = 0;
  double over10 = 0;
};

struct HistogramBin {
  int from = 0;  // whole units
  int to = 0;
  std::uint64_t count = 0;
};

struct TrafficFigures {
  std::uint64_t vehicles = 0;
  // Absent without vehicles; the standard deviation (of a sample, N - 1) also for one.
  std::optional<double> mean;
  std::optional<double> standardDeviation;
  std::optional<Centi> p50, p85, p95, max;
  std::optional<Pace> pace;
  std::optional<OverLimit> overLimit;  // absent when no vehicle's limit is known
  std::optional<Centi> commonLimit;    // the limit most vehicles had (the lowest on a tie)
  std::size_t limitCount = 0;          // how many different limits there were
  std::optional<std::array<std::uint64_t, 24>> perHour;  // absent without a time
  std::vector<std::pair<std::int32_t, std::uint64_t>> perDate;
  std::vector<HistogramBin> histogram;
};

// Sorts speeds ascending. Speeds lie in 0..kMaxSpeedCenti, so many of them are counted into
// their values and written back in order rather than compared.
void SortSpeeds(std::span<Centi> speeds);

// The speed at rank ceil(percent/100 x N) of sorted (ascending, not empty).
Centi PercentileSpeed(const std::vector<Centi>& sorted, int percent);
// The pace of sorted (ascending, not empty).
Pace FindPace(const std::vector<Centi>& sorted);
// The bins of width binWidth (whole units, >= 1) from sorted (ascending).
std::vector<HistogramBin> MakeHistogram(const std::vector<Centi>& sorted, int binWidth);

// The figures of a tally; sorts its speeds.
TrafficFigures ComputeFigures(TrafficTally& tally, int binWidth);

}  // namespace kestro
