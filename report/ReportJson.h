#pragma once
// The report as one JSON object (kestro report --json). For all vehicles together, at the top:
// "vehicles", "mean", "standardDeviation", "p50", "p85", "p95", "max" (numbers in the data's
// unit, null without vehicles), "pace" ({"from", "to", "count", "share"} or null), "overLimit"
// ({"vehicles", "over", "over5", "over10"}, the shares fractions 0..1, or null when no limit is
// known), "perHour" (24 counts, hour 0 first, or null without a time), "perDate" ([{"date",
// "count"}]), "histogram" ([{"from", "to", "count"}] in order); then "directions" (the same
// figures under "figures", with "direction", for each direction), "unit", "binWidth", "limit",
// "from", "to", "files" ([{"file", "vehicles", "unreadLines", "outsideDates"}]), "unreadLines"
// (a count), "unreadExamples" ([{"file", "line", "text", "reason"}]) and "downloadRecords"
// ([{"file", "time", "sign", "factoryHex", "clockDifferenceSeconds", "problem"}]).

#include <nlohmann/json.hpp>

#include "report/TrafficReport.h"

namespace kestro {

nlohmann::ordered_json FiguresJson(const TrafficFigures& figures);
nlohmann::ordered_json ReportJson(const TrafficReport& report);

// Text from files may be any bytes: invalid UTF-8 is replaced rather than thrown at.
std::string DumpJson(const nlohmann::ordered_json& json);

}  // namespace kestro
