/*
 * Turns computed figures into tables of text, with no markup, for several outputs to share. Small
 * helpers format one optional value each and give an empty cell when it is absent. The table
 * builders add a parallel grid of marks for cells resting on fewer vehicles than the report's
 * minimum, and the note function later scans those grids to decide whether a footnote is needed.
 * Rows and marks must therefore grow together, column for column.
 */
#include "report/StudyTableRows.h"

#include <cmath>
#include <cstdio>

namespace kestro {
namespace {

// Monday comes first, in the numbering of WeekdayOf, because WeekdaysTable pairs names and counts
// by index.
constexpr const char* kWeekdayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};

// The caller passes the formatter, so the same helper serves plain values, shares and signed
// changes.
std::string Optional(const std::optional<double>& value, std::string (*text)(double)) {
  return value ? text(*value) : std::string();
}

std::string SpeedCell(const std::optional<Centi>& value) {
  return value ? CentiText(*value) : std::string();
}

// The member pointer picks which share to show (over, over5 or over10), so the three rows share
// one test for a missing limit.
std::string ShareCell(const std::optional<OverLimit>& over, double OverLimit::*share) {
  return over ? PercentText((*over).*share) : std::string();
}

std::string PaceShareCell(const TrafficFigures& f) {
  return f.pace ? PercentText(f.pace->share) : std::string();
}

}  // namespace

// Rounds before looking at the sign, so the sign fits the number shown: -1.26 becomes -1.3, while
// 0.03 rounds to 0 and is given as "0.0". Zero needs its own case because the format puts a sign
// on every number.
std::string SignedText(double value) {
  char text[32];
  const double rounded = std::round(value * 10) / 10;
  std::snprintf(text, sizeof text, "%+.1f", rounded == 0 ? 0.0 : rounded);
  return rounded == 0 ? std::string("0.0") : std::string(text);
}

// Takes the first and last entries of perDate as the range, so they must be in date order, and
// days must be set whenever perDate is not empty. Without dates only the vehicle count is given.
std::string PeriodText(const PeriodFigures& period) {
  const auto& dates = period.figures.perDate;
  std::string text = std::to_string(period.figures.vehicles) + " vehicles";
  if (!dates.empty()) {
    text += ", " + DateText(dates.front().first) + " to " + DateText(dates.back().first) + " (" +
            std::to_string(*period.days) + (*period.days == 1 ? " day" : " days") + ")";
  }
  return text;
}

ReportTable ComparisonTable(const TrafficReport& report, const PeriodPair& periods) {
  const std::string unit = UnitLabel(report.options.unit);
  const int min = report.options.minVehicles;
  const TrafficFigures& b = periods.before.figures;
  const TrafficFigures& a = periods.after.figures;
  const FigureChange& change = periods.change;
  // A period without vehicles is not marked, as it has no figures to doubt. The shares have their
  // own test, so a period can have sound speeds and marked shares.
  const bool speedsFew[] = {b.vehicles > 0 && FiguresFewVehicles(b, min),
                            a.vehicles > 0 && FiguresFewVehicles(a, min)};
  const bool sharesFew[] = {b.overLimit && SharesFewVehicles(b, min),
                            a.overLimit && SharesFewVehicles(a, min)};
  ReportTable table;
  table.header = {"Figure", "Before", "After", "Change"};
  enum Mark { kNone, kSpeeds, kShares };
  // Appends a row and its marks together. The mark names the test that applies: kSpeeds, kShares,
  // or kNone for plain counts, which are never marked.
  const auto add = [&](std::string label, std::string before, std::string after,
                       std::string difference, Mark mark) {
    const bool few[] = {mark == kSpeeds ? speedsFew[0] : mark == kShares && sharesFew[0],
                        mark == kSpeeds ? speedsFew[1] : mark == kShares && sharesFew[1]};
    table.rows.push_back(
        {std::move(label), std::move(before), std::move(after), std::move(difference)});
    // A change is as weak as its weaker side, so it is marked when either period is: with few
    // vehicles only before, Before and Change are marked and After is not. The text is read back
    // from the stored row because difference has been moved from.
    table.marked.push_back(
        {false, few[0], few[1], !table.rows.back()[3].empty() && (few[0] || few[1])});
  };
  const auto days = [](const PeriodFigures& p) {
    return p.days ? std::to_string(*p.days) : std::string();
  };
  add("Vehicles", std::to_string(b.vehicles), std::to_string(a.vehicles), "", kNone);
  add("Days", days(periods.before), days(periods.after), "", kNone);
  add("Vehicles per day", Optional(periods.before.vehiclesPerDay, OneDecimalText),
      Optional(periods.after.vehiclesPerDay, OneDecimalText),
      Optional(change.vehiclesPerDay, SignedText), kNone);
  add("Mean (" + unit + ")", Optional(b.mean, OneDecimalText), Optional(a.mean, OneDecimalText),
      Optional(change.mean, SignedText), kSpeeds);
  add("50th percentile, median (" + unit + ")", SpeedCell(b.p50), SpeedCell(a.p50),
      Optional(change.p50, SignedText), kSpeeds);
  add("85th percentile (" + unit + ")", SpeedCell(b.p85), SpeedCell(a.p85),
      Optional(change.p85, SignedText), kSpeeds);
  add("95th percentile (" + unit + ")", SpeedCell(b.p95), SpeedCell(a.p95),
      Optional(change.p95, SignedText), kSpeeds);
  const auto pace = [](const TrafficFigures& f) {
    return f.pace ? std::to_string(f.pace->from) + "-" + std::to_string(f.pace->to) : std::string();
  };
  // A range has no single difference, so Change stays empty and is therefore never marked.
  add("10 " + unit + " pace", pace(b), pace(a), "", kSpeeds);
  add("Vehicles in the pace (%)", PaceShareCell(b), PaceShareCell(a),
      Optional(change.paceShare, SignedText), kSpeeds);
  add("Over the limit (%)", ShareCell(b.overLimit, &OverLimit::over),
      ShareCell(a.overLimit, &OverLimit::over), Optional(change.over, SignedText), kShares);
  add("Over the limit by more than 5 (%)", ShareCell(b.overLimit, &OverLimit::over5),
      ShareCell(a.overLimit, &OverLimit::over5), Optional(change.over5, SignedText), kShares);
  add("Over the limit by more than 10 (%)", ShareCell(b.overLimit, &OverLimit::over10),
      ShareCell(a.overLimit, &OverLimit::over10), Optional(change.over10, SignedText), kShares);
  return table;
}

ReportTable HoursTable(const TrafficReport& report, const StudyTables& tables) {
  const std::string unit = UnitLabel(report.options.unit);
  ReportTable table;
  table.header = {"Hour", "Vehicles", "Mean (" + unit + ")", "85th percentile (" + unit + ")",
                  "Over the limit (%)"};
  for (const HourFigures& hour : tables.hours) {
    const bool few = hour.vehicles > 0 && FewVehicles(hour.vehicles, report.options.minVehicles);
    // Judged by the vehicles with a limit, not by all in the hour, so a busy hour can have its
    // share marked while its mean and 85th percentile are not.
    const bool fewShares = hour.over && FewVehicles(hour.withLimit, report.options.minVehicles);
    table.rows.push_back({std::to_string(hour.hour), std::to_string(hour.vehicles),
                          Optional(hour.mean, OneDecimalText), SpeedCell(hour.p85),
                          Optional(hour.over, PercentText)});
    table.marked.push_back({false, false, few, few, fewShares});
  }
  return table;
}

ReportTable HourBinsTable(const StudyTables& tables) {
  ReportTable table;
  table.header = {"From", "To"};
  // One heading per hour after From and To; each bin's counts must hold 24 entries in hour order
  // to stay under them.
  for (int hour = 0; hour < 24; ++hour) table.header.push_back(std::to_string(hour));
  for (const HourBinRow& bin : tables.hourBins) {
    std::vector<std::string> row{std::to_string(bin.from), std::to_string(bin.to)};
    for (std::uint64_t count : bin.counts) row.push_back(std::to_string(count));
    table.rows.push_back(std::move(row));
  }
  return table;
}

ReportTable WeekdaysTable(const StudyTables& tables) {
  ReportTable table;
  table.header = {"Day", "Vehicles"};
  // Without dates the header is returned with no rows, so callers can loop over the result as
  // usual.
  if (!tables.perWeekday) return table;
  for (std::size_t day = 0; day < 7; ++day) {
    table.rows.push_back({kWeekdayNames[day], std::to_string((*tables.perWeekday)[day])});
  }
  return table;
}

// Needs both groups; if either is absent, only the header comes back. The pointers passed on
// borrow from tables for the length of the call.
ReportTable WeekdayWeekendTable(const TrafficReport& report, const StudyTables& tables) {
  if (!tables.weekday || !tables.weekend) return {{"Figure", "Weekdays", "Weekend"}, {}, {}};
  return FiguresTableOf(report, {"Weekdays", "Weekend"}, {&*tables.weekday, &*tables.weekend});
}

// The share is a fraction that PercentText scales, so hour 17 with 0.118 reads "17:00-17:59" and
// "11.8 %".
std::string PeakHourText(const StudyTables& tables) {
  if (!tables.peakHour) return {};
  const PeakHour& peak = *tables.peakHour;
  char text[128];
  std::snprintf(text, sizeof text, "Peak hour %02d:00-%02d:59: %llu vehicles, %s %% of the period",
                peak.hour, peak.hour, static_cast<unsigned long long>(peak.vehicles),
                PercentText(peak.share).c_str());
  return text;
}

// Stops at the first marked cell, since the wording depends only on the minimum. One note can thus
// serve several tables, and a table with an empty marked adds nothing.
std::string FewVehiclesNote(const TrafficReport& report, const std::vector<ReportTable>& tables) {
  for (const ReportTable& table : tables) {
    for (const auto& row : table.marked) {
      for (const bool marked : row) {
        if (marked) {
          return "* from fewer than " + std::to_string(report.options.minVehicles) +
                 " vehicles: given, but too few to go by";
        }
      }
    }
  }
  return {};
}

}  // namespace kestro
