#include "report/FleetReport.h"

#include <cstdio>

#include "report/BarChartSvg.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/ReportTables.h"
#include "report/StudyTableRows.h"
#include "report/TrafficValues.h"

namespace kestro {
namespace {

using Json = nlohmann::ordered_json;

std::string BusiestHourText(const StudyTables& tables) {
  if (!tables.peakHour) return {};
  const PeakHour& peak = *tables.peakHour;
  char text[96];
  std::snprintf(text, sizeof text, "%02d:00-%02d:59, %llu vehicles", peak.hour, peak.hour,
                static_cast<unsigned long long>(peak.vehicles));
  return text;
}

}  // namespace

Json FleetReportJson(const std::string& folder, const std::vector<FleetReportSign>& signs) {
  Json rows = Json::array();
  for (const FleetReportSign& sign : signs) {
    Json row = {{"name", sign.name},   {"folder", sign.folder}, {"report", false},
                {"vehicles", nullptr}, {"p85", nullptr},        {"over", nullptr},
                {"peakHour", nullptr}, {"unit", nullptr},       {"problem", nullptr}};
    if (!sign.report) {
      row["problem"] = sign.problem;
      rows.push_back(row);
      continue;
    }
    const Json report = ReportJson(*sign.report);
    row["report"] = true;
    row["vehicles"] = report["vehicles"];
    row["p85"] = report["p85"];
    const Json& over = report["overLimit"];
    row["over"] = over.is_object() ? over["over"] : Json(nullptr);
    row["peakHour"] = report["peakHour"];
    row["unit"] = report["unit"];
    rows.push_back(row);
  }
  return {{"folder", folder}, {"signs", rows}};
}

std::string FleetReportHtml(const std::string& folder, const std::vector<FleetReportSign>& signs,
                            std::string (*reportLink)(const std::string& folder)) {
  std::string unit = "km/h";
  for (const FleetReportSign& sign : signs) {
    if (sign.report) unit = UnitLabel(sign.report->options.unit);
  }
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Fleet traffic report</title>\n<style>" +
      std::string(ReportStyle()) +
      "</style>\n</head>\n<body>\n<h1>Fleet traffic report</h1>\n<p class=\"lead\">" +
      HtmlEscape("Each sign's data files under " + folder + "/NAME, its figures as its own " +
                 "report gives them. Speeds in " + unit + ".") +
      "</p>\n<table>\n<thead><tr><th scope=\"col\">Sign</th><th scope=\"col\">Vehicles</th>"
      "<th scope=\"col\">85th percentile (" +
      HtmlEscape(unit) +
      ")</th><th scope=\"col\">Over the limit (%)</th><th scope=\"col\">Busiest hour</th>"
      "</tr></thead>\n<tbody>\n";
  for (const FleetReportSign& sign : signs) {
    html += "<tr><th scope=\"row\">";
    if (sign.report) {
      html += "<a href=\"" + HtmlEscape(reportLink(sign.folder)) + "\">" + HtmlEscape(sign.name) +
              "</a></th>";
      const TrafficReport& report = *sign.report;
      html += "<td>" + std::to_string(report.all.vehicles) + "</td>";
      html += "<td>" + (report.all.p85 ? CentiText(*report.all.p85) : std::string()) + "</td>";
      html += "<td>" +
              (report.all.overLimit ? PercentText(report.all.overLimit->over) : std::string()) +
              "</td>";
      html += "<td>" + HtmlEscape(BusiestHourText(report.tables)) + "</td></tr>\n";
    } else {
      html += HtmlEscape(sign.name) + "</th><td colspan=\"4\" class=\"warn\">" +
              HtmlEscape(sign.problem) + "</td></tr>\n";
    }
  }
  return html + "</tbody>\n</table>\n</body>\n</html>\n";
}

}  // namespace kestro
