/*
 * Builds the study's sections as HTML strings with inline SVG charts. Each section function
 * returns an empty string when its data is absent; otherwise it fills chart structs or text tables
 * from the report, hands them to the renderers and joins the results. The comparison charts read
 * both periods' figures directly, while the hour and weekday sections loop over a list of one or
 * two periods, so the same code serves a report with or without a comparison. Class names set
 * along the way select the colours in the style constant, and tables with marked cells end in a
 * footnote.
 */
#include "report/StudyHtml.h"

#include <algorithm>
#include <cstdio>

#include "report/BarChartSvg.h"
#include "report/HeatMapSvg.h"
#include "report/LineChartSvg.h"
#include "report/StudyTableRows.h"

namespace kestro {

// The before, after and all classes match Period::cssClass and the class strings given to the
// charts, so renaming one on either side loses its colour. sup.few styles the star from
// MarkedTableHtml, and the .pair rules put its children side by side.
const char* const kStudyStyle = R"(
.pair { display: flex; gap: 4mm; }
.pair > div { flex: 1; min-width: 0; }
.caption { font-size: 7.5pt; color: #333; margin: 0; }
section { break-inside: avoid; }
sup.few { color: #a04000; }
svg .line { fill: none; stroke-width: 1.4; }
svg .line.all { stroke: #34495e; } svg .dot.all { fill: #34495e; }
svg .line.before { stroke: #d35400; } svg .dot.before { fill: #d35400; }
svg .line.after { stroke: #1f618d; } svg .dot.after { fill: #1f618d; }
svg .bar.before { fill: #e59866; } svg .bar.after { fill: #5d8fbf; }
svg line.marker.before { stroke: #d35400; } svg text.marker.before { fill: #d35400; }
svg line.marker.after { stroke: #1f618d; } svg text.marker.after { fill: #1f618d; }
)";

namespace {

constexpr int kHalfWidth = 340;  // a chart beside another

// One line, map or group of columns in a section. The tables pointer borrows from the report given
// to Periods, so a Period must not outlive that report.
struct Period {
  std::string name;      // "Before", "After", "All vehicles"
  std::string cssClass;  // "before", "after", "all"
  const StudyTables* tables;
};

// Gives one entry without a comparison and two with it, Before first. HoursHtml and WeekdaysHtml
// read the size to tell the cases apart: more than one means half-width maps and headings that
// name the period.
std::vector<Period> Periods(const TrafficReport& report) {
  if (!report.comparison) return {{"All vehicles", "all", &report.tables}};
  return {{"Before", "before", &report.comparison->beforeTables},
          {"After", "after", &report.comparison->afterTables}};
}

std::string StudyE(const std::string& text) {
  return HtmlEscape(text);
}

// Works in double so that a chart position keeps the fraction of a unit, which whole-number
// division would drop.
double CentiUnits(Centi speed) {
  return static_cast<double>(speed) / kCentiPerUnit;
}

// Needs report.comparison to be set, which ComparisonHtml checks before it calls. atOrUnder is
// indexed by whole speed and holds fractions, so each period becomes a line of percentages over
// one shared speed axis.
std::string CumulativeSvg(const TrafficReport& report) {
  const Comparison& comparison = *report.comparison;
  const std::string unit = UnitLabel(report.options.unit);
  LineChart chart;
  chart.title = "Share of vehicles at or under each speed, before and after";
  chart.axisLabel = "speed (" + unit + ")";
  chart.valueLabel = "%";
  chart.yTo = 100;
  chart.yStep = 25;
  // Starting at 1 keeps the axis from collapsing when neither period has speeds: it then runs from
  // 0 to 10.
  std::size_t top = 1;
  const PeriodFigures* periods[] = {&comparison.all.before, &comparison.all.after};
  for (const PeriodFigures* period : periods) top = std::max(top, period->atOrUnder.size());
  // From the ten below the slowest vehicle of either period, where the lines begin to rise.
  std::size_t first = top;
  for (const PeriodFigures* period : periods) {
    for (std::size_t speed = 0; speed < period->atOrUnder.size(); ++speed) {
      if (period->atOrUnder[speed] > 0) {
        first = std::min(first, speed);
        break;
      }
    }
  }
  // The subtraction puts the start below the first speed with a share, so the line begins at 0 %:
  // 34 gives 33 / 10 * 10 = 30, and 30 gives 29 / 10 * 10 = 20. Testing for 0 first keeps the
  // unsigned subtraction from wrapping.
  chart.xFrom = static_cast<double>(first > 0 ? (first - 1) / 10 * 10 : 0);
  // top is one past the highest index, so a highest speed of 87 gives top 88 and an axis end of 97
  // / 10 * 10 = 90.
  chart.xTo = static_cast<double>((top + 9) / 10 * 10);
  chart.xStep = chart.xTo - chart.xFrom > 100 ? 20 : 10;
  const char* names[] = {"Before", "After"};
  const char* classes[] = {"before", "after"};
  for (int i = 0; i < 2; ++i) {
    LineSeries series{names[i], classes[i], {}, true};
    // Each line ends at its own period's last speed; the shorter one is not filled up to xTo.
    for (auto speed = static_cast<std::size_t>(chart.xFrom); speed < periods[i]->atOrUnder.size();
         ++speed) {
      char tip[64];
      std::snprintf(tip, sizeof tip, "%zu %s or under: %s %%", speed, unit.c_str(),
                    PercentText(periods[i]->atOrUnder[speed]).c_str());
      series.points.push_back(
          {static_cast<double>(speed), periods[i]->atOrUnder[speed] * 100, tip});
    }
    chart.series.push_back(std::move(series));
    // A period without an 85th percentile keeps its line and gets no marker. The marker sits at
    // the exact value, whereas the points lie on whole speeds.
    if (periods[i]->figures.p85) {
      chart.markers.push_back(
          {CentiUnits(*periods[i]->figures.p85),
           std::string("85% ") + (i ? "after " : "before ") + CentiText(*periods[i]->figures.p85),
           std::string("p85 ") + classes[i]});
    }
  }
  return LineChartSvg(chart);
}

// Draws one chart per period but gives both the same axis range and count top, so positions and
// bar heights compare across them. Like CumulativeSvg, it needs the comparison to be set.
std::string HistogramsSvg(const TrafficReport& report) {
  const Comparison& comparison = *report.comparison;
  const std::string unit = UnitLabel(report.options.unit);
  const TrafficFigures* figures[] = {&comparison.all.before.figures, &comparison.all.after.figures};
  double from = 1e9, to = 0;
  std::uint64_t top = 1;
  for (const TrafficFigures* f : figures) {
    if (f->histogram.empty()) continue;
    from = std::min(from, static_cast<double>(f->histogram.front().from));
    // A bin's to is inclusive, so its right edge lies one further: the bin 45-49 covers the axis
    // from 45 to 50.
    to = std::max(to, static_cast<double>(f->histogram.back().to + 1));
    for (const HistogramBin& bin : f->histogram) top = std::max(top, bin.count);
  }
  // from still holds its large start value when both histograms are empty.
  if (from > to) from = 0;
  std::string html = "<div class=\"pair\">";
  const char* names[] = {"Before", "After"};
  const char* classes[] = {"bar before", "bar after"};
  for (int i = 0; i < 2; ++i) {
    BarChart chart;
    chart.title = std::string(names[i]) + ": vehicles per speed, bins of " +
                  std::to_string(report.options.binWidth) + " " + unit;
    chart.axisLabel = std::string(names[i]) + ", speed (" + unit + ")";
    chart.labelsAtStart = true;
    chart.barClass = classes[i];
    chart.width = kHalfWidth;
    chart.height = 170;
    chart.axisFrom = from;
    chart.axisTo = to;
    chart.countTop = top;
    // Rounded up so that at most 8 bars carry a label: 20 bins give 27 / 8 = 3, which labels bars
    // 0, 3, 6 and so on to 18. An empty histogram gives 0, but then the loop that takes the
    // remainder by it does not run.
    const std::size_t every = (figures[i]->histogram.size() + 7) / 8;
    for (std::size_t b = 0; b < figures[i]->histogram.size(); ++b) {
      const HistogramBin& bin = figures[i]->histogram[b];
      chart.bars.push_back({static_cast<double>(bin.from), static_cast<double>(bin.to + 1),
                            bin.count, b % every == 0 ? std::to_string(bin.from) : std::string(),
                            std::to_string(bin.from) + "-" + std::to_string(bin.to) + " " + unit});
    }
    if (figures[i]->p85) {
      chart.markers.push_back({CentiUnits(*figures[i]->p85), "85% " + CentiText(*figures[i]->p85),
                               std::string("p85 ") + (i ? "after" : "before")});
    }
    html += "<div>" + BarChartSvg(chart) + "</div>";
  }
  return html + "</div>\n";
}

// One figure of the hours per period, as lines over the hours of the day.
std::string PerHourSvg(const TrafficReport& report, const std::string& title,
                       const std::string& valueLabel, bool share) {
  LineChart chart;
  chart.title = title;
  chart.axisLabel = "hour of the day";
  chart.valueLabel = valueLabel;
  chart.xTo = 23;
  chart.xStep = 3;
  chart.width = kHalfWidth;
  chart.height = 160;
  // Shared by the periods, so both lines fit one value axis. With no figures at all it stays 1 and
  // a speed axis still runs to 10.
  double top = 1;
  for (const Period& period : Periods(report)) {
    LineSeries series{period.name, period.cssClass, {}, false};
    for (const HourFigures& hour : period.tables->hours) {
      // Stays empty when the hour lacks the chosen figure. The point is added all the same, and
      // its tip still gives the vehicle count.
      std::optional<double> value;
      if (share && hour.over) value = *hour.over * 100;
      if (!share && hour.p85) value = CentiUnits(*hour.p85);
      char tip[96];
      // The temporary strings behind the c_str() calls live until the end of this full expression,
      // so they outlast the snprintf call. Taking the pointers in an earlier statement would leave
      // them dangling.
      std::snprintf(
          tip, sizeof tip, "%02d:00-%02d:59: %s%s (%llu vehicles)", hour.hour, hour.hour,
          value ? (share ? PercentText(*hour.over) + " %" : CentiText(*hour.p85)).c_str() : "",
          share ? "" : (" " + valueLabel).c_str(), static_cast<unsigned long long>(hour.vehicles));
      series.points.push_back({static_cast<double>(hour.hour), value, tip});
      if (value) top = std::max(top, *value);
    }
    chart.series.push_back(std::move(series));
  }
  chart.yTo = share ? 100 : (static_cast<int>(top) + 9) / 10 * 10;
  chart.yStep = share ? 25 : (chart.yTo > 60 ? 20 : 10);
  return LineChartSvg(chart);
}

}  // namespace

std::string MarkedTableHtml(const ReportTable& table) {
  std::string html = "<table>\n<tr>";
  for (const std::string& cell : table.header) html += "<th>" + StudyE(cell) + "</th>";
  html += "</tr>\n";
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    html += "<tr>";
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      const std::string& cell = table.rows[r][c];
      // marked may be empty or shorter than rows, so both indexes are tested before the lookup. An
      // empty cell shows a dash and never a star.
      const bool marked = r < table.marked.size() && c < table.marked[r].size() &&
                          table.marked[r][c] && !cell.empty();
      html += "<td>" + (cell.empty() ? "&ndash;" : StudyE(cell)) +
              (marked ? "<sup class=\"few\">*</sup>" : "") + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

// The tables are only scanned for marks here; rendering them is left to MarkedTableHtml.
std::string FewVehiclesHtml(const TrafficReport& report, const std::vector<ReportTable>& tables) {
  const std::string note = FewVehiclesNote(report, tables);
  return note.empty() ? std::string() : "<p class=\"small warn\">" + StudyE(note) + "</p>\n";
}

std::string ComparisonHtml(const TrafficReport& report) {
  if (!report.comparison) return {};
  const Comparison& comparison = *report.comparison;
  // The sentence is put together as plain text and escaped once as a whole, so the tags have to
  // stay outside the StudyE call.
  std::string html =
      "<section>\n<h2>Before and after</h2>\n<p class=\"small\">" +
      StudyE("Before: " + PeriodText(comparison.all.before) +
             (report.options.read.split ? ", dated before " + DateText(*report.options.read.split)
                                        : std::string()) +
             ". After: " + PeriodText(comparison.all.after) +
             ". Changes are after minus before; shares in percentage points.") +
      "</p>\n";
  html += CumulativeSvg(report) + HistogramsSvg(report) + "</section>\n";
  // Collects each change table as it is rendered, so that one footnote at the end covers all of
  // them.
  std::vector<ReportTable> tables{ComparisonTable(report, comparison.all)};
  html += "<section>\n<h2>The change, all vehicles</h2>\n" + MarkedTableHtml(tables.back());
  for (const DirectionPair& direction : comparison.directions) {
    tables.push_back(ComparisonTable(report, direction.periods));
    html += "<h2>The change, direction " +
            StudyE(direction.direction.empty() ? "(blank)" : direction.direction) + "</h2>\n" +
            MarkedTableHtml(tables.back());
  }
  return html + FewVehiclesHtml(report, tables) + "</section>\n";
}

std::string HoursHtml(const TrafficReport& report) {
  if (report.tables.hours.empty()) return {};
  const std::string unit = UnitLabel(report.options.unit);
  std::string html = "<section>\n<h2>Hour by hour</h2>\n<div class=\"pair\"><div>" +
                     PerHourSvg(report, "85th percentile speed per hour", unit, false) +
                     "</div><div>";
  // Decided on the whole report, not per period, so the right half holds either one chart for all
  // periods or the sentence in its place.
  const bool anyLimit = report.all.overLimit.has_value();
  html += anyLimit ? PerHourSvg(report, "Share over the limit per hour", "%", true)
                   : "<p class=\"small\">No limit known: no shares over it.</p>";
  html += "</div></div>\n<div class=\"pair\">";
  const std::vector<Period> periods = Periods(report);
  // The periods' maps on one speed scale: each padded with empty bins to the other's range.
  int from = 1 << 30, to = -1;
  // If no period has bins, from stays above to, the loop below adds no rows and each map gets an
  // empty list.
  for (const Period& period : periods) {
    if (period.tables->hourBins.empty()) continue;
    from = std::min(from, period.tables->hourBins.front().from);
    to = std::max(to, period.tables->hourBins.back().from);
  }
  const int width = report.options.binWidth;
  for (const Period& period : periods) {
    std::vector<HourBinRow> bins;
    // The width must be at least 1 for the loop to advance. A period's bin is found by its exact
    // start, so both periods' bins have to lie on the same grid. With width 5 and bins starting at
    // 30 to 65 before and 40 to 80 after, both maps get rows from 30 to 80.
    for (int at = from; at <= to; at += width) {
      HourBinRow row{at, at + width - 1, {}};
      for (const HourBinRow& bin : period.tables->hourBins) {
        if (bin.from == at) row.counts = bin.counts;
      }
      bins.push_back(row);
    }
    html += "<div><p class=\"caption\">" + StudyE(period.name) +
            ": vehicles per hour and speed</p>" +
            HeatMapSvg(bins, period.name + ": vehicles per hour and speed", unit,
                       periods.size() > 1 ? kHalfWidth : 700) +
            "</div>";
  }
  return html + "</div>\n</section>\n";
}

std::string WeekdaysHtml(const TrafficReport& report) {
  if (!report.tables.perWeekday) return {};
  const std::vector<Period> periods = Periods(report);
  ReportTable days{{"Day"}, {}, {}};
  for (const Period& period : periods) days.header.push_back(period.name);
  std::vector<ReportTable> figures;
  for (const Period& period : periods) {
    const ReportTable one = WeekdaysTable(*period.tables);
    for (std::size_t r = 0; r < one.rows.size(); ++r) {
      // The day's name is taken once, when its row is first needed; after that a period only
      // appends its count. Rows line up by index because WeekdaysTable lists the days in a fixed
      // order.
      if (days.rows.size() <= r) days.rows.push_back({one.rows[r][0]});
      days.rows[r].push_back(one.rows[r][1]);
    }
    figures.push_back(WeekdayWeekendTable(report, *period.tables));
  }
  // Weekdays and weekends side by side for each period: the speeds and shares, without the
  // rows that say less (standard deviation, maximum, pace range, vehicles with a limit).
  ReportTable split{{"Figure"}, {}, {}};
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const ReportTable& one = figures[i];
    const bool named = periods.size() > 1;
    split.header.push_back(named ? periods[i].name + ", weekdays" : "Weekdays");
    split.header.push_back(named ? periods[i].name + ", weekend" : "Weekend");
    std::size_t kept = 0;
    for (std::size_t r = 0; r < one.rows.size(); ++r) {
      // These are row positions in the table from FiguresTableOf, so adding or moving a row there
      // changes what is dropped here. kept counts the rows that stay: source row 3 becomes row 2,
      // and source row 8 becomes row 5.
      if (r == 2 || r == 6 || r == 7 || r == 9) continue;
      if (split.rows.size() <= kept) {
        split.rows.push_back({one.rows[r][0]});
        // The label cell gets an unmarked entry so that marked keeps the same column indexes as
        // rows.
        split.marked.push_back({false});
      }
      for (std::size_t c = 1; c < one.rows[r].size(); ++c) {
        split.rows[kept].push_back(one.rows[r][c]);
        split.marked[kept].push_back(!one.marked.empty() && one.marked[r][c]);
      }
      ++kept;
    }
  }
  std::string html = "<section>\n<h2>Days of the week</h2>\n<div class=\"pair\"><div>" +
                     MarkedTableHtml(days) + "<p class=\"small\">";
  for (const Period& period : periods) {
    const std::string peak = PeakHourText(*period.tables);
    if (!peak.empty()) html += StudyE(period.name + ": " + peak) + "<br>";
  }
  html += "</p></div><div style=\"flex: 2\">" + MarkedTableHtml(split) + "</div></div>\n";
  return html + FewVehiclesHtml(report, figures) + "</section>\n";
}

}  // namespace kestro
