/*
 * Builds the report page as one string and writes it to a file. ReportHtml joins the sections in
 * page order; each helper takes the whole report, only reads it, and returns markup ready to
 * append. The two charts are first described as BarChart values, which BarChartSvg turns into
 * markup, and the class names given there for bars and markers pick their colours from kStyle.
 * WriteReportHtml builds the whole page before the file is touched.
 */
#include "report/ReportHtml.h"

#include <cstdio>

#include "link/SafeWrite.h"
#include "report/BarChartSvg.h"
#include "report/ReportTables.h"
#include "report/StudyHtml.h"

namespace kestro {
namespace {

// A4 less its margins, at 96 px per inch: 186 mm.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 12mm; }
body { font: 9pt/1.3 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 0 auto; max-width: 186mm; }
h1 { font-size: 15pt; margin: 0 0 1mm; }
h2 { font-size: 10.5pt; margin: 3mm 0 1mm; }
p { margin: 0 0 1mm; }
.lead { color: #333; }
svg { width: 100%; height: auto; display: block; }
svg .bar { fill: #3b6fb6; }
svg .bar.hour { fill: #7f9cc4; }
svg .grid { stroke: #ddd; stroke-width: 0.6; }
svg .axis { stroke: #333; stroke-width: 0.8; }
svg text { font: 9px "DejaVu Sans", Arial, sans-serif; fill: #333; }
svg .count { text-anchor: end; }
svg .tick, svg .axislabel { text-anchor: middle; }
svg line.marker { stroke-width: 1.4; stroke-dasharray: 4 2; }
svg line.limit { stroke: #c0392b; } svg text.limit { fill: #c0392b; }
svg line.p85 { stroke: #1e8449; } svg text.p85 { fill: #1e8449; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.6mm 2mm; border-bottom: 1px solid #ddd; text-align: right; }
th:first-child, td:first-child { text-align: left; }
th { background: #f0f0f0; }
.small { font-size: 7.5pt; color: #333; }
.warn { color: #a04000; }
code { font-size: 7.5pt; }
)";

constexpr int kMaxTickLabels = 24;  // under the histogram; more would overlap

// Sentences are put together as plain text and escaped once, as a whole. Escaping a piece
// beforehand would show its entities literally on the page.
std::string E(const std::string& text) {
  return HtmlEscape(text);
}

// Bars are placed by speed, not by index, so that the limit and the 85th percentile can be marked
// on the same axis, also between two bin edges.
std::string HistogramSvg(const TrafficReport& report) {
  const TrafficFigures& all = report.all;
  const std::string unit = UnitLabel(report.options.unit);
  BarChart chart;
  chart.title =
      "Vehicles per speed, bins of " + std::to_string(report.options.binWidth) + " " + unit;
  chart.axisLabel = "speed (" + unit + ")";
  chart.labelsAtStart = true;
  // Rounded up, so that at most kMaxTickLabels bars get a label: 50 bins give (50 + 23) / 24 = 3,
  // hence labels on bars 0, 3, ... 48, 17 in all. With no bins this is 0, but the loop that
  // divides by it then never runs.
  const std::size_t every = (all.histogram.size() + kMaxTickLabels - 1) / kMaxTickLabels;
  for (std::size_t i = 0; i < all.histogram.size(); ++i) {
    const HistogramBin& bin = all.histogram[i];
    const std::string range = std::to_string(bin.from) + "-" + std::to_string(bin.to);
    // A bin includes both its ends, so the bar reaches to the next whole unit: the bin 30-34 is
    // drawn from 30 to 35 and touches the one starting at 35. The range in words keeps the
    // inclusive ends.
    chart.bars.push_back({static_cast<double>(bin.from), static_cast<double>(bin.to + 1), bin.count,
                          i % every == 0 ? std::to_string(bin.from) : std::string(),
                          range + " " + unit});
  }
  if (all.commonLimit) {
    // Divided as a double, so that a limit that is not a whole unit keeps its fraction on the
    // axis. When the data hold several limits only the common one is drawn, and the label says so.
    chart.markers.push_back(
        {static_cast<double>(*all.commonLimit) / kCentiPerUnit,
         "limit " + CentiText(*all.commonLimit) + (all.limitCount > 1 ? " (most vehicles)" : ""),
         "limit"});
  }
  if (all.p85) {
    chart.markers.push_back(
        {static_cast<double>(*all.p85) / kCentiPerUnit, "85% " + CentiText(*all.p85), "p85"});
  }
  return BarChartSvg(chart);
}

// Requires report.all.perHour to be set, as it is dereferenced unchecked; ReportHtml calls this
// only then.
std::string PerHourSvg(const TrafficReport& report) {
  BarChart chart;
  chart.title = "Vehicles per hour of the day";
  chart.axisLabel = "hour of the day";
  chart.height = 150;
  chart.barClass = "bar hour";
  for (int hour = 0; hour < 24; ++hour) {
    chart.bars.push_back({static_cast<double>(hour), hour + 1.0,
                          (*report.all.perHour)[static_cast<std::size_t>(hour)],
                          std::to_string(hour),
                          std::to_string(hour) + ":00-" + std::to_string(hour) + ":59"});
  }
  return BarChartSvg(chart);
}

std::string Lead(const TrafficReport& report) {
  std::string text = std::to_string(report.all.vehicles) + " vehicles from " +
                     std::to_string(report.files.size()) + " file" +
                     (report.files.size() == 1 ? "" : "s");
  if (!report.all.perDate.empty()) {
    text += ", " + DateText(report.all.perDate.front().first);
    // The first and last entries stand for the period, which relies on perDate being in date
    // order. A single date is given alone rather than as a range.
    if (report.all.perDate.size() > 1) text += " to " + DateText(report.all.perDate.back().first);
  }
  text += ". Speeds in " + std::string(UnitLabel(report.options.unit)) + ".";
  if (report.options.read.limit)
    text += " Limit " + CentiText(*report.options.read.limit) + " for every vehicle.";
  if (!report.all.overLimit) text += " No limit known: the shares over it are not given.";
  return "<p class=\"lead\">" + E(text) + "</p>\n";
}

std::string RecordsHtml(const TrafficReport& report) {
  if (report.records.empty()) return {};
  std::string html = "<h2>Sign</h2>\n";
  for (const DownloadRecordNote& record : report.records) {
    // A record without a time is named by its file instead, so each paragraph still tells which
    // download it is about.
    std::string text = "Downloaded " + (record.time.empty() ? record.file : record.time) + ": ";
    text += record.sign ? *record.sign : std::string("factory block not recorded");
    text += "; clock difference " + (record.clockDifferenceSeconds
                                         ? ClockDifferenceText(*record.clockDifferenceSeconds)
                                         : std::string("not recorded"));
    if (!record.problem.empty()) text += " (" + record.file + ": " + record.problem + ")";
    html += "<p class=\"small\">" + E(text) + "</p>\n";
  }
  return html;
}

std::string FilesHtml(const TrafficReport& report) {
  std::string html = "<h2>Files read</h2>\n<p class=\"small\">";
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    const FileSummary& file = report.files[i];
    std::string text =
        std::filesystem::path(file.file).filename().string() + " (" + std::to_string(file.vehicles);
    if (file.unread > 0) text += ", " + std::to_string(file.unread) + " unread";
    if (file.outsideDates > 0)
      text += ", " + std::to_string(file.outsideDates) + " outside the dates";
    html += (i ? ", " : "") + E(text + ")");
  }
  std::string folder =
      report.files.empty()
          ? std::string()
          : std::filesystem::path(report.files.front().file).parent_path().string();
  // The folder is named only when all files share it. One file from elsewhere clears the text, and
  // nothing sets it again, so the line is left out; so it is for files given by bare name, whose
  // parent is empty. Parents are compared as written: "data" and "./data" count as different.
  for (const FileSummary& file : report.files) {
    if (std::filesystem::path(file.file).parent_path().string() != folder) folder.clear();
  }
  if (!folder.empty()) html += "<br>in " + E(folder);
  return html + "</p>\n";
}

std::string UnreadHtml(const TrafficReport& report) {
  if (report.unreadCount == 0) return "<p class=\"small\">Every line was read.</p>\n";
  std::string html = "<h2 class=\"warn\">" + std::to_string(report.unreadCount) + " line" +
                     (report.unreadCount == 1 ? "" : "s") +
                     " could not be read</h2>\n<p class=\"small\">";
  for (const UnreadLine& line : report.unreadExamples) {
    html += E(std::filesystem::path(line.file).filename().string() + " line " +
              std::to_string(line.line) + ": " + line.reason) +
            " <code>" + E(line.text) + "</code><br>\n";
  }
  // The examples can be fewer than the lines counted: 25 unread lines with 20 examples end in "and
  // 5 more".
  if (report.unreadCount > report.unreadExamples.size()) {
    html += E("and " + std::to_string(report.unreadCount - report.unreadExamples.size()) + " more");
  }
  return html + "</p>\n";
}

}  // namespace

// Gives the general rules alone; the study tables' rules in kStudyStyle are added by ReportHtml
// and are not part of this.
const char* ReportStyle() {
  return kStyle;
}

std::string ReportHtml(const TrafficReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Traffic report</title>\n<style>" +
      std::string(kStyle) + kStudyStyle + "</style>\n</head>\n<body>\n<h1>Traffic report</h1>\n" +
      Lead(report);
  html += RecordsHtml(report);
  html += ComparisonHtml(report);
  html += "<section>\n<h2>Speeds</h2>\n" + HistogramSvg(report) + "</section>\n";
  if (report.all.perHour) html += "<h2>Volume per hour</h2>\n" + PerHourSvg(report);
  html += HoursHtml(report) + WeekdaysHtml(report);
  // Kept in a variable because the table and the note about few vehicles below it must rest on the
  // same marks.
  const ReportTable figures = FiguresTable(report);
  html += "<section>\n<h2>Figures</h2>\n" + MarkedTableHtml(figures) +
          FewVehiclesHtml(report, {figures}) + "</section>\n";
  html += FilesHtml(report) + UnreadHtml(report);
  return html + "</body>\n</html>\n";
}

std::string WriteReportHtml(const TrafficReport& report, const std::filesystem::path& file) {
  FileWriteError error;
  // An existing report is replaced, so running a report again to the same path is no error.
  // Callers tell success by the empty string.
  if (WriteFileSafely(file, ReportHtml(report), ExistingFile::kReplace, error)) return {};
  return "cannot write " + file.string() + ": " + error.reason;
}

}  // namespace kestro
