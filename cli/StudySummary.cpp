/*
 * Prints a study's tables to a stream, each under its own heading. With a comparison, the two
 * periods and their tables come first; PrintTables then runs for all vehicles and, again only with
 * a comparison, for before and after. Both functions add to one list of tables that lives for a
 * single call, and the closing note is made from that list, so it has to come after the last
 * table.
 */
#include "cli/StudySummary.h"

#include "cli/ReportSummary.h"
#include "report/StudyTableRows.h"

namespace kestro::cli {
namespace {

void PrintTables(std::ostream& out, const TrafficReport& report, const std::string& name,
                 const StudyTables& tables, std::vector<ReportTable>& shown) {
  if (!tables.hours.empty()) {
    out << "\nHour by hour, " << name << ":\n";
    shown.push_back(HoursTable(report, tables));
    PrintReportTable(out, shown.back());
    out << PeakHourText(tables) << "\n";
  }
  if (tables.perWeekday) {
    out << "\nDays of the week, " << name << ":\n";
    // Printed from a temporary and left out of shown, so FewVehiclesNote does not get this table;
    // the weekday and weekend one below does go in.
    PrintReportTable(out, WeekdaysTable(tables));
    out << "\n";
    shown.push_back(WeekdayWeekendTable(report, tables));
    PrintReportTable(out, shown.back());
  }
}

}  // namespace

void PrintStudySummary(std::ostream& out, const TrafficReport& report) {
  std::vector<ReportTable> shown;
  if (report.comparison) {
    const Comparison& comparison = *report.comparison;
    out << "\nBefore: " << PeriodText(comparison.all.before);
    if (report.options.read.split) out << ", dated before " << DateText(*report.options.read.split);
    out << "\nAfter: " << PeriodText(comparison.all.after) << "\n\nAll vehicles:\n";
    shown.push_back(ComparisonTable(report, comparison.all));
    PrintReportTable(out, shown.back());
    for (const DirectionPair& direction : comparison.directions) {
      out << "\nDirection " << (direction.direction.empty() ? "(blank)" : direction.direction)
          << ":\n";
      shown.push_back(ComparisonTable(report, direction.periods));
      PrintReportTable(out, shown.back());
    }
  }
  PrintTables(out, report, "all vehicles", report.tables, shown);
  if (report.comparison) {
    PrintTables(out, report, "before", report.comparison->beforeTables, shown);
    PrintTables(out, report, "after", report.comparison->afterTables, shown);
  }
  // An empty note prints nothing, not even the line break before it.
  if (const std::string note = FewVehiclesNote(report, shown); !note.empty())
    out << "\n" << note << "\n";
}

}  // namespace kestro::cli
