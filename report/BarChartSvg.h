#pragma once
// A bar chart as inline SVG, for a page that needs no script and no network: bars over a
// numeric axis (speeds, hours), a count axis, and vertical markers (the limit, the 85th
// percentile). Each bar is one <rect class="bar">, so a reader (or a test) can count them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestro {

struct ChartBar {
  double from = 0;  // on the axis; the bar spans from..to
  double to = 0;
  std::uint64_t count = 0;
  std::string label;  // under the bar, "" for none
  std::string tip;    // its tooltip, before the count: "35-39 km/h"
};

struct ChartMarker {
  double at = 0;
  std::string label;     // "limit 30"
  std::string cssClass;  // "limit", "p85"
};

struct BarChart {
  std::string title;  // for screen readers and the tooltip
  std::string axisLabel;
  std::vector<ChartBar> bars;
  std::vector<ChartMarker> markers;
  std::string barClass = "bar";  // "bar hour": another fill; the histogram's rects are "bar" alone
  bool labelsAtStart = false;    // a label under its bar's start (speeds) or its middle (hours)
  int width = 700;
  int height = 200;
  // A common scale for charts shown side by side; else the bars' own.
  std::optional<double> axisFrom, axisTo;
  std::uint64_t countTop = 0;
};

std::string BarChartSvg(const BarChart& chart);

// "&", "<", ">", '"' and "'" as entities.
std::string HtmlEscape(const std::string& text);

}  // namespace kestro
