#pragma once
// The study after the report's summary: with two periods, each group's before, after and change;
// then hour by hour and the days of the week, for all vehicles and for each period.

#include <ostream>

#include "report/TrafficReport.h"

namespace kestro::cli {

void PrintStudySummary(std::ostream& out, const TrafficReport& report);

}  // namespace kestro::cli
