#pragma once
// What a study of the sign asks beyond one period's figures: the hour of the day (vehicles, mean,
// 85th percentile and share over the limit per hour, and vehicles per hour and speed bin), the day
// of the week (vehicles per weekday, Monday first; the figures of weekdays and of weekends apart;
// the peak hour), and two periods compared (before the sign and after, each with its days and
// vehicles per day, and the change after minus before).
//
// Days are the dates the rows carry: a period's days are the different dates among its rows, so
// a day without a vehicle is no day of the study. Volumes are compared per day, never as totals.
// A figure from fewer vehicles than the report's minimum is still given; front ends mark it
// (FewVehicles), and a change is marked when either of its sides is.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "report/StudyRow.h"
#include "report/TrafficFigures.h"

namespace kestro {

inline constexpr int kDefaultMinVehicles = 30;

struct HourFigures {
  int hour = 0;
  std::uint64_t vehicles = 0;
  std::optional<double> mean;  // absent for an empty hour
  std::optional<Centi> p85;
  std::uint64_t withLimit = 0;  // vehicles of the hour whose limit is known
  std::optional<double> over;   // fraction 0..1; absent when no limit is known
};

struct HourBinRow {
  int from = 0;  // whole units, as the histogram's bins
  int to = 0;
  std::array<std::uint64_t, 24> counts{};
};

struct PeakHour {
  int hour = 0;
  std::uint64_t vehicles = 0;
  double share = 0;  // of the period's vehicles with a known hour
};

// The hour and day-of-week tables of one period (or of all rows).
struct StudyTables {
  std::vector<HourFigures> hours;    // 24, or none when no row has a time
  std::vector<HourBinRow> hourBins;  // from the slowest hour-known vehicle's bin to the fastest's
  std::optional<std::array<std::uint64_t, 7>> perWeekday;  // absent when no row has a date
  std::optional<TrafficFigures> weekday;                   // Monday to Friday
  std::optional<TrafficFigures> weekend;                   // Saturday and Sunday
  std::optional<PeakHour> peakHour;
};

struct PeriodFigures {
  TrafficFigures figures;
  std::optional<std::uint64_t> days;  // absent when no row has a date
  std::optional<double> vehiclesPerDay;
  // The share of vehicles at or under each whole speed 0, 1, 2 ... up to the fastest (all
  // vehicles of a period only; the page draws it).
  std::vector<double> atOrUnder;
};

// After minus before: speeds in the data's unit, shares in percentage points; absent where
// either side has no value.
struct FigureChange {
  std::optional<double> mean, p50, p85, p95;
  std::optional<double> over, over5, over10, paceShare;
  std::optional<double> vehiclesPerDay;
  bool fewVehicles = false;  // either side rests on too few vehicles
};

struct PeriodPair {
  PeriodFigures before;
  PeriodFigures after;
  FigureChange change;
};

struct DirectionPair {
  std::string direction;
  PeriodPair periods;  // a direction seen in one period only has no vehicles in the other
};

struct Comparison {
  PeriodPair all;
  std::vector<DirectionPair> directions;  // by name, as the report's directions
  StudyTables beforeTables;
  StudyTables afterTables;
};

// Which rows: all of them, or one period's.
enum class RowSelection { kAll, kBefore, kAfter };

StudyTables ComputeStudyTables(const std::deque<StudyRow>& rows, RowSelection selection,
                               int binWidth);

// directionNames: the reader's, indexed by StudyRow::direction.
Comparison ComputeComparison(const std::deque<StudyRow>& rows,
                             const std::vector<std::string>& directionNames, int binWidth,
                             int minVehicles);

// True when a figure from this many vehicles is to be marked.
inline bool FewVehicles(std::uint64_t vehicles, int minVehicles) {
  return vehicles < static_cast<std::uint64_t>(minVehicles);
}
// Whether the figures' speeds (mean, percentiles, pace) or their shares over the limit rest on
// too few vehicles.
bool FiguresFewVehicles(const TrafficFigures& figures, int minVehicles);
bool SharesFewVehicles(const TrafficFigures& figures, int minVehicles);

}  // namespace kestro
