/*
 * Turns the computed report into JSON, converting values without working out new statistics.
 * FiguresJson makes the object for one group of vehicles, and the comparison, the directions and
 * the weekday and weekend parts all reuse it. ReportJson starts from the figures of all vehicles
 * and adds the other keys to that same object. The JSON type keeps insertion order, so the order
 * of the assignments is the order of the keys in the output. Missing values become null instead of
 * being left out, so a reader finds the same keys in each report.
 */
#include "report/ReportJson.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

// Speeds are held as whole counts of 1/kCentiPerUnit; the cast comes before the division so that
// the fraction is not cut off.
Json SpeedJson(const std::optional<Centi>& value) {
  if (!value) return nullptr;
  return static_cast<double>(*value) / kCentiPerUnit;
}

// For values that go out as they are. A value of zero stays 0, so it can be told from a missing
// one, which is null. Speeds and dates need converting and have their own helpers.
template <typename T>
Json Optional(const std::optional<T>& value) {
  if (!value) return nullptr;
  return *value;
}

Json DateJson(const std::optional<std::int32_t>& date) {
  if (!date) return nullptr;
  return DateText(*date);
}

}  // namespace

// The minimum is passed in because TrafficFigures does not carry the report's options; it affects
// the "fewVehicles" flags alone, and no figure is withheld for resting on too few.
Json FiguresJson(const TrafficFigures& f, int minVehicles) {
  Json json;
  json["vehicles"] = f.vehicles;
  json["fewVehicles"] = FiguresFewVehicles(f, minVehicles);
  json["mean"] = Optional(f.mean);
  json["standardDeviation"] = Optional(f.standardDeviation);
  json["p50"] = SpeedJson(f.p50);
  json["p85"] = SpeedJson(f.p85);
  json["p95"] = SpeedJson(f.p95);
  json["max"] = SpeedJson(f.max);
  // A list of pairs that each begin with a string becomes an object. The other branch, an empty
  // Json, is null; both branches must be Json for the conditional to compile.
  json["pace"] = f.pace ? Json{{"from", f.pace->from},
                               {"to", f.pace->to},
                               {"count", f.pace->count},
                               {"share", f.pace->share}}
                        : Json();
  json["overLimit"] = f.overLimit ? Json{{"vehicles", f.overLimit->vehicles},
                                         {"over", f.overLimit->over},
                                         {"over5", f.overLimit->over5},
                                         {"over10", f.overLimit->over10},
                                         {"fewVehicles", SharesFewVehicles(f, minVehicles)}}
                                  : Json();
  json["perHour"] = Optional(f.perHour);
  // Made an array before anything is added, so that no dates give [] and not null.
  json["perDate"] = Json::array();
  for (const auto& [date, count] : f.perDate) {
    json["perDate"].push_back({{"date", DateText(date)}, {"count", count}});
  }
  json["histogram"] = Json::array();
  for (const HistogramBin& bin : f.histogram) {
    json["histogram"].push_back({{"from", bin.from}, {"to", bin.to}, {"count", bin.count}});
  }
  return json;
}

// Takes an object already holding figures and returns it with the tables added, so the tables
// stand beside the figures and not under a key of their own. It is used for all vehicles and for
// each period of a comparison.
Json StudyTablesJson(const StudyTables& tables, int minVehicles, Json json) {
  // An empty list means no hours are known, which goes out as null; "hourBins" below stays an
  // empty array in that case.
  json["hours"] = nullptr;
  if (!tables.hours.empty()) {
    json["hours"] = Json::array();
    for (const HourFigures& hour : tables.hours) {
      json["hours"].push_back({{"hour", hour.hour},
                               {"vehicles", hour.vehicles},
                               {"mean", Optional(hour.mean)},
                               {"p85", SpeedJson(hour.p85)},
                               {"over", Optional(hour.over)},
                               {"fewVehicles", FewVehicles(hour.vehicles, minVehicles)}});
    }
  }
  json["hourBins"] = Json::array();
  for (const HourBinRow& bin : tables.hourBins) {
    json["hourBins"].push_back({{"from", bin.from}, {"to", bin.to}, {"counts", bin.counts}});
  }
  json["perWeekday"] = Optional(tables.perWeekday);
  // These are full figures objects with their own "fewVehicles", so half the week can be flagged
  // when the whole is not.
  json["weekday"] = tables.weekday ? FiguresJson(*tables.weekday, minVehicles) : Json();
  json["weekend"] = tables.weekend ? FiguresJson(*tables.weekend, minVehicles) : Json();
  json["peakHour"] = tables.peakHour ? Json{{"hour", tables.peakHour->hour},
                                            {"vehicles", tables.peakHour->vehicles},
                                            {"share", tables.peakHour->share}}
                                     : Json();
  return json;
}

// Adds the day count and the daily rate to the plain figures, as two periods of different length
// cannot be compared by their vehicle totals.
Json PeriodJson(const PeriodFigures& period, int minVehicles) {
  Json json = FiguresJson(period.figures, minVehicles);
  json["days"] = Optional(period.days);
  json["vehiclesPerDay"] = Optional(period.vehiclesPerDay);
  return json;
}

Json ChangeJson(const FigureChange& change) {
  return {{"mean", Optional(change.mean)},
          {"p50", Optional(change.p50)},
          {"p85", Optional(change.p85)},
          {"p95", Optional(change.p95)},
          {"over", Optional(change.over)},
          {"over5", Optional(change.over5)},
          {"over10", Optional(change.over10)},
          {"paceShare", Optional(change.paceShare)},
          {"vehiclesPerDay", Optional(change.vehiclesPerDay)},
          {"fewVehicles", change.fewVehicles}};
}

// The hour and weekday tables are given for the two periods as a whole; the directions carry
// figures and changes only.
Json ComparisonJson(const Comparison& comparison, int minVehicles) {
  Json json;
  json["before"] = StudyTablesJson(comparison.beforeTables, minVehicles,
                                   PeriodJson(comparison.all.before, minVehicles));
  json["after"] = StudyTablesJson(comparison.afterTables, minVehicles,
                                  PeriodJson(comparison.all.after, minVehicles));
  json["change"] = ChangeJson(comparison.all.change);
  json["directions"] = Json::array();
  for (const DirectionPair& direction : comparison.directions) {
    json["directions"].push_back({{"direction", direction.direction},
                                  {"before", PeriodJson(direction.periods.before, minVehicles)},
                                  {"after", PeriodJson(direction.periods.after, minVehicles)},
                                  {"change", ChangeJson(direction.periods.change)}});
  }
  return json;
}

Json ReportJson(const TrafficReport& report) {
  const int minVehicles = report.options.minVehicles;
  Json json = FiguresJson(report.all, minVehicles);
  json["directions"] = Json::array();
  for (const DirectionFigures& group : report.byDirection) {
    json["directions"].push_back(
        {{"direction", group.direction}, {"figures", FiguresJson(group.figures, minVehicles)}});
  }
  json["comparison"] = report.comparison ? ComparisonJson(*report.comparison, minVehicles) : Json();
  // The object is moved in and the extended one assigned back, so the keys set so far are kept and
  // the tables follow "comparison".
  json = StudyTablesJson(report.tables, minVehicles, std::move(json));
  const ReportOptions& options = report.options;
  json["unit"] = UnitLabel(options.unit);
  json["binWidth"] = options.binWidth;
  json["limit"] = SpeedJson(options.read.limit);
  json["from"] = DateJson(options.read.from);
  json["to"] = DateJson(options.read.to);
  json["split"] = DateJson(options.read.split);
  json["minVehicles"] = options.minVehicles;
  json["files"] = Json::array();
  for (const FileSummary& file : report.files) {
    json["files"].push_back({{"file", file.file},
                             {"vehicles", file.vehicles},
                             {"unreadLines", file.unread},
                             {"outsideDates", file.outsideDates}});
  }
  // The full count, which can be greater than the number of examples listed next.
  json["unreadLines"] = report.unreadCount;
  json["unreadExamples"] = Json::array();
  for (const UnreadLine& line : report.unreadExamples) {
    json["unreadExamples"].push_back(
        {{"file", line.file}, {"line", line.line}, {"text", line.text}, {"reason", line.reason}});
  }
  json["downloadRecords"] = Json::array();
  for (const DownloadRecordNote& record : report.records) {
    json["downloadRecords"].push_back(
        {{"file", record.file},
         {"time", record.time},
         {"sign", Optional(record.sign)},
         {"factoryHex", Optional(record.factoryHex)},
         {"clockDifferenceSeconds", Optional(record.clockDifferenceSeconds)},
         {"problem", record.problem}});
  }
  return json;
}

std::string DumpJson(const Json& json) {
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kestro
