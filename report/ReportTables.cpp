/*
 * Lays the report's figures out as tables of finished text, with one column per group of vehicles.
 * GroupNames gives the headings and Groups the figures beneath them, both with all vehicles first
 * and then the directions in report order; the columns are right only while these two agree. A
 * statistic without a value gives an empty cell, while a count that was not found gives "0".
 */
#include "report/ReportTables.h"

#include <cstdio>
#include <functional>

namespace kestro {
namespace {

// The pointers lead into the report, so they hold only while it lives and its directions are not
// changed.
std::vector<const TrafficFigures*> Groups(const TrafficReport& report) {
  std::vector<const TrafficFigures*> groups{&report.all};
  for (const DirectionFigures& direction : report.byDirection) groups.push_back(&direction.figures);
  return groups;
}

using Cell = std::function<std::string(const TrafficFigures&)>;

std::string Speed(const std::optional<Centi>& value) {
  return value ? CentiText(*value) : std::string();
}

// The member pointer chooses which of the three shares to show, so that one helper handles the
// missing limit for all of them.
std::string Share(const std::optional<OverLimit>& over, double OverLimit::*share) {
  return over ? PercentText((*over).*share) : std::string();
}

}  // namespace

// Takes a fraction, not a percentage: 0.125 gives "12.5", without a percent sign, since the row
// labels carry it.
std::string PercentText(double fraction) {
  return OneDecimalText(fraction * 100);
}

std::string OneDecimalText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::vector<std::string> GroupNames(const TrafficReport& report) {
  std::vector<std::string> names{"All"};
  for (const DirectionFigures& group : report.byDirection) {
    // A direction left empty in the data still gets a visible heading.
    names.push_back("Direction " + (group.direction.empty() ? "(blank)" : group.direction));
  }
  return names;
}

ReportTable FiguresTable(const TrafficReport& report) {
  return FiguresTableOf(report, GroupNames(report), Groups(report));
}

// Names and groups must be of the same length and order, as they are joined by position only.
// Taking them as arguments lets the same rows be used for groups other than the directions.
ReportTable FiguresTableOf(const TrafficReport& report, const std::vector<std::string>& names,
                           const std::vector<const TrafficFigures*>& groups) {
  const std::string unit = UnitLabel(report.options.unit);
  // The position of a row matters: the marking below goes by index, so a row added, removed or
  // moved here needs the numbers there changed as well.
  const std::vector<std::pair<std::string, Cell>> rows{
      {"Vehicles", [](const TrafficFigures& f) { return std::to_string(f.vehicles); }},
      {"Mean (" + unit + ")",
       [](const TrafficFigures& f) { return f.mean ? OneDecimalText(*f.mean) : std::string(); }},
      {"Standard deviation (" + unit + ")",
       [](const TrafficFigures& f) {
         return f.standardDeviation ? OneDecimalText(*f.standardDeviation) : std::string();
       }},
      {"50th percentile, median (" + unit + ")",
       [](const TrafficFigures& f) { return Speed(f.p50); }},
      {"85th percentile (" + unit + ")", [](const TrafficFigures& f) { return Speed(f.p85); }},
      {"95th percentile (" + unit + ")", [](const TrafficFigures& f) { return Speed(f.p95); }},
      {"Maximum (" + unit + ")", [](const TrafficFigures& f) { return Speed(f.max); }},
      {"10 " + unit + " pace",
       [](const TrafficFigures& f) {
         return f.pace ? std::to_string(f.pace->from) + "-" + std::to_string(f.pace->to)
                       : std::string();
       }},
      {"Vehicles in the pace (%)",
       [](const TrafficFigures& f) { return f.pace ? PercentText(f.pace->share) : std::string(); }},
      {"Vehicles with a known limit",
       [](const TrafficFigures& f) {
         return f.overLimit ? std::to_string(f.overLimit->vehicles) : std::string();
       }},
      {"Over the limit (%)",
       [](const TrafficFigures& f) { return Share(f.overLimit, &OverLimit::over); }},
      {"Over the limit by more than 5 (%)",
       [](const TrafficFigures& f) { return Share(f.overLimit, &OverLimit::over5); }},
      {"Over the limit by more than 10 (%)",
       [](const TrafficFigures& f) { return Share(f.overLimit, &OverLimit::over10); }},
  };
  // The counts are exact whatever their size; the shares rest on the vehicles with a limit.
  const auto marks = [&](std::size_t index, const TrafficFigures& f) {
    const int min = report.options.minVehicles;
    // Rows 0 and 9 are the two counts. Rows 10 to 12 are the shares over the limit; rows 1 to 8
    // rest on all vehicles of the group. With a minimum of 30, a group of 200 vehicles of which 12
    // have a limit gets marks on rows 10 to 12 only. A group without vehicles, or without limits,
    // has empty cells there, and these are not marked.
    if (index == 0 || index == 9) return false;
    return index >= 10 ? f.overLimit && SharesFewVehicles(f, min)
                       : f.vehicles > 0 && FiguresFewVehicles(f, min);
  };
  ReportTable table;
  table.header = names;
  table.header.insert(table.header.begin(), "Figure");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> row{rows[i].first};
    // The label cell gets an entry too, so that marked[i][j] belongs to rows[i][j].
    std::vector<bool> marked{false};
    for (const TrafficFigures* group : groups) {
      row.push_back(rows[i].second(*group));
      marked.push_back(marks(i, *group));
    }
    table.rows.push_back(std::move(row));
    table.marked.push_back(std::move(marked));
  }
  return table;
}

ReportTable PerHourTable(const TrafficReport& report) {
  ReportTable table;
  table.header = GroupNames(report);
  table.header.insert(table.header.begin(), "Hour");
  // Without times the table has its header and no rows, which differs from 24 rows of zeros.
  if (!report.all.perHour) return table;
  for (std::size_t hour = 0; hour < 24; ++hour) {
    std::vector<std::string> row{std::to_string(hour)};
    for (const TrafficFigures* group : Groups(report)) {
      // A direction may lack times though others have them; none of its vehicles is then counted
      // in an hour.
      row.push_back(group->perHour ? std::to_string((*group->perHour)[hour]) : "0");
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

ReportTable PerDateTable(const TrafficReport& report) {
  ReportTable table;
  table.header = GroupNames(report);
  table.header.insert(table.header.begin(), "Date");
  for (const auto& [date, count] : report.all.perDate) {
    std::vector<std::string> row{DateText(date)};
    for (const TrafficFigures* group : Groups(report)) {
      std::uint64_t found = 0;
      // A direction lists only its own dates, so its entry is looked up by date and not by
      // position; a date it lacks stays 0.
      for (const auto& [other, n] : group->perDate) found = other == date ? n : found;
      row.push_back(std::to_string(found));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

ReportTable HistogramTable(const TrafficReport& report) {
  ReportTable table;
  table.header = GroupNames(report);
  // Two leading columns here, so the groups start at the third.
  table.header.insert(table.header.begin(), {"From", "To"});
  // Every direction's bins lie within those of all vehicles.
  for (const HistogramBin& bin : report.all.histogram) {
    std::vector<std::string> row{std::to_string(bin.from), std::to_string(bin.to)};
    for (const TrafficFigures* group : Groups(report)) {
      std::uint64_t found = 0;
      for (const HistogramBin& other : group->histogram)
        found = other.from == bin.from ? other.count : found;
      row.push_back(std::to_string(found));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace kestro
