#pragma once
// The study's tables as rows of text, as the report's own tables are (report/ReportTables.h):
// two periods and their change, hour by hour, hour by speed bin, and the days of the week. The
// summary, the CSV files and the page show these, so a figure reads the same everywhere.

#include <string>
#include <vector>

#include "report/ReportTables.h"

namespace kestro {

// "Vehicles", "Days", "Vehicles per day", the figures ...: "Before", "After", "Change".
ReportTable ComparisonTable(const TrafficReport& report, const PeriodPair& periods);
// Hour 0..23: vehicles, mean, 85th percentile, share over the limit (none without a time).
ReportTable HoursTable(const TrafficReport& report, const StudyTables& tables);
// "From", "To", then the vehicles of each hour 0..23.
ReportTable HourBinsTable(const StudyTables& tables);
// "Monday" ... "Sunday" and their vehicles (none without a date).
ReportTable WeekdaysTable(const StudyTables& tables);
// The figures of weekdays and of weekends (none without a date).
ReportTable WeekdayWeekendTable(const TrafficReport& report, const StudyTables& tables);
// "Peak hour 17:00-17:59: 120 vehicles, 11.8 % of those with a time"; empty without a time.
std::string PeakHourText(const StudyTables& tables);

// "2000 vehicles, 2026-11-01 to 2026-11-10 (10 days)".
std::string PeriodText(const PeriodFigures& period);

// 2.46 -> "+2.5", -0.04 -> "-0.0" is "0.0".
std::string SignedText(double value);

// "* fewer than 30 vehicles: the figure is given, but rests on too few to go by"; empty when
// no cell of the tables is marked.
std::string FewVehiclesNote(const TrafficReport& report, const std::vector<ReportTable>& tables);

}  // namespace kestro
