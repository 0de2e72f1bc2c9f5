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
//
// Every figures object carries "fewVehicles" (its vehicles fewer than the minimum), and
// "overLimit" its own (its vehicles with a known limit fewer). After "directions":
// "comparison" (null without two periods): "before" and "after" (each a figures object with
// "days", "vehiclesPerDay" and the tables below), "change" ("mean", "p50", "p85", "p95" in speed
// units; "over", "over5", "over10", "paceShare" in percentage points; "vehiclesPerDay"; null
// where either side has no value; "fewVehicles") and "directions" ([{"direction", "before",
// "after", "change"}]). Then the tables of all vehicles: "hours" (24 {"hour", "vehicles",
// "mean", "p85", "over", "fewVehicles"}, or null without a time), "hourBins" ([{"from", "to",
// "counts": 24}]), "perWeekday" (7 counts, Monday first, or null without a date), "weekday" and
// "weekend" (figures objects, or null), "peakHour" ({"hour", "vehicles", "share"} or null).
// Among the options: "split" (a date or null) and "minVehicles".

#include <nlohmann/json.hpp>

#include "report/TrafficReport.h"

namespace kestro {

nlohmann::ordered_json FiguresJson(const TrafficFigures& figures, int minVehicles);
nlohmann::ordered_json ReportJson(const TrafficReport& report);

// Text from files may be any bytes: invalid UTF-8 is replaced rather than thrown at.
std::string DumpJson(const nlohmann::ordered_json& json);

}  // namespace kestro
