#include "report/BarChartSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestro {
namespace {

constexpr double kLeft = 44;  // room for the count axis
constexpr double kRight = 8;
constexpr double kTop = 26;     // room for two marker labels
constexpr double kBottom = 34;  // room for bar labels and the axis label
constexpr double kBarGap = 1;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// A round step for about four count gridlines: 1, 2, 5, 10, 20, 50 ...
std::uint64_t GridStep(std::uint64_t top) {
  std::uint64_t step = 1;
  for (;;) {
    for (std::uint64_t factor : {1, 2, 5}) {
      if (top / (step * factor) <= 4) return step * factor;
    }
    step *= 10;
  }
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string BarChartSvg(const BarChart& chart) {
  double low = chart.bars.empty() ? 0 : chart.bars.front().from;
  double high = chart.bars.empty() ? 1 : chart.bars.back().to;
  for (const ChartMarker& marker : chart.markers) {
    low = std::min(low, marker.at);
    high = std::max(high, marker.at);
  }
  if (chart.axisFrom) low = *chart.axisFrom;
  if (chart.axisTo) high = *chart.axisTo;
  if (high <= low) high = low + 1;
  std::uint64_t top = std::max<std::uint64_t>(1, chart.countTop);
  for (const ChartBar& bar : chart.bars) top = std::max(top, bar.count);
  const std::uint64_t step = GridStep(top);
  top = (top + step - 1) / step * step;

  const double plotWidth = chart.width - kLeft - kRight;
  const double plotHeight = chart.height - kTop - kBottom;
  const auto x = [&](double at) { return kLeft + (at - low) / (high - low) * plotWidth; };
  const auto y = [&](double count) { return kTop + plotHeight - count / top * plotHeight; };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(chart.width) + " " + std::to_string(chart.height) +
                    "\" role=\"img\" aria-label=\"" + HtmlEscape(chart.title) + "\">\n";
  for (std::uint64_t count = 0; count <= top; count += step) {
    svg += "<line class=\"grid\" x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kLeft + plotWidth) +
           "\" y1=\"" + Number(y(count)) + "\" y2=\"" + Number(y(count)) + "\"/>";
    svg += "<text class=\"count\" x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(y(count) + 3) +
           "\">" + std::to_string(count) + "</text>\n";
  }
  for (const ChartBar& bar : chart.bars) {
    const double left = x(bar.from) + kBarGap / 2;
    const double width = std::max(0.5, x(bar.to) - x(bar.from) - kBarGap);
    svg += "<rect class=\"" + chart.barClass + "\" x=\"" + Number(left) + "\" y=\"" +
           Number(y(bar.count)) + "\" width=\"" + Number(width) + "\" height=\"" +
           Number(y(0) - y(bar.count)) + "\"><title>" + HtmlEscape(bar.tip) + ": " +
           std::to_string(bar.count) + "</title></rect>";
    if (!bar.label.empty()) {
      const double at = chart.labelsAtStart ? x(bar.from) : left + width / 2;
      svg += "<line class=\"axis\" x1=\"" + Number(at) + "\" x2=\"" + Number(at) + "\" y1=\"" +
             Number(y(0)) + "\" y2=\"" + Number(y(0) + 3) + "\"/>";
      svg += "<text class=\"tick\" x=\"" + Number(at) + "\" y=\"" + Number(y(0) + 11) + "\">" +
             HtmlEscape(bar.label) + "</text>";
    }
    svg += "\n";
  }
  for (std::size_t i = 0; i < chart.markers.size(); ++i) {
    const ChartMarker& marker = chart.markers[i];
    const double labelY = 9 + 10 * static_cast<double>(i % 2);  // two markers side by side
    svg += "<line class=\"marker " + marker.cssClass + "\" x1=\"" + Number(x(marker.at)) +
           "\" x2=\"" + Number(x(marker.at)) + "\" y1=\"" + Number(labelY - 8) + "\" y2=\"" +
           Number(y(0)) + "\"/><text class=\"marker " + marker.cssClass + "\" x=\"" +
           Number(x(marker.at) + 3) + "\" y=\"" + Number(labelY) + "\">" +
           HtmlEscape(marker.label) + "</text>\n";
  }
  svg += "<line class=\"axis\" x1=\"" + Number(kLeft) + "\" x2=\"" + Number(kLeft + plotWidth) +
         "\" y1=\"" + Number(y(0)) + "\" y2=\"" + Number(y(0)) + "\"/>";
  svg += "<text class=\"axislabel\" x=\"" + Number(kLeft + plotWidth / 2) + "\" y=\"" +
         Number(chart.height - 4.0) + "\">" + HtmlEscape(chart.axisLabel) + "</text>\n</svg>\n";
  return svg;
}

}  // namespace kestro
