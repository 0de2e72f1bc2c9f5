#include "report/ReportJson.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

Json SpeedJson(const std::optional<Centi>& value) {
  if (!value) return nullptr;
  return static_cast<double>(*value) / kCentiPerUnit;
}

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

Json FiguresJson(const TrafficFigures& f) {
  Json json;
  json["vehicles"] = f.vehicles;
  json["mean"] = Optional(f.mean);
  json["standardDeviation"] = Optional(f.standardDeviation);
  json["p50"] = SpeedJson(f.p50);
  json["p85"] = SpeedJson(f.p85);
  json["p95"] = SpeedJson(f.p95);
  json["max"] = SpeedJson(f.max);
  json["pace"] = f.pace ? Json{{"from", f.pace->from},
                               {"to", f.pace->to},
                               {"count", f.pace->count},
                               {"share", f.pace->share}}
                        : Json();
  json["overLimit"] = f.overLimit ? Json{{"vehicles", f.overLimit->vehicles},
                                         {"over", f.overLimit->over},
                                         {"over5", f.overLimit->over5},
                                         {"over10", f.overLimit->over10}}
                                  : Json();
  json["perHour"] = Optional(f.perHour);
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

Json ReportJson(const TrafficReport& report) {
  Json json = FiguresJson(report.all);
  json["directions"] = Json::array();
  for (const DirectionFigures& group : report.byDirection) {
    json["directions"].push_back(
        {{"direction", group.direction}, {"figures", FiguresJson(group.figures)}});
  }
  const ReportOptions& options = report.options;
  json["unit"] = UnitLabel(options.unit);
  json["binWidth"] = options.binWidth;
  json["limit"] = SpeedJson(options.read.limit);
  json["from"] = DateJson(options.read.from);
  json["to"] = DateJson(options.read.to);
  json["files"] = Json::array();
  for (const FileSummary& file : report.files) {
    json["files"].push_back({{"file", file.file},
                             {"vehicles", file.vehicles},
                             {"unreadLines", file.unread},
                             {"outsideDates", file.outsideDates}});
  }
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
