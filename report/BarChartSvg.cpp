#include "report/BarChartSvg.h"

#include <algorithm>
#include <cmath>

#include "report/ChartFrame.h"

namespace kestro {
namespace {

constexpr double kBarGap = 1;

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

  const PlotArea plot = PlotInside(chart.width, chart.height, kChartMargins);
  const auto x = [&](double at) { return plot.left + (at - low) / (high - low) * plot.width; };
  const auto y = [&](double count) { return plot.Bottom() - count / top * plot.height; };

  std::string svg = SvgStart(chart.width, std::to_string(chart.height), chart.title);
  for (std::uint64_t count = 0; count <= top; count += step) {
    svg += GridLine(plot, y(count), std::to_string(count));
  }
  for (const ChartBar& bar : chart.bars) {
    const double left = x(bar.from) + kBarGap / 2;
    const double width = std::max(0.5, x(bar.to) - x(bar.from) - kBarGap);
    svg += "<rect class=\"" + chart.barClass + "\" x=\"" + SvgNumber(left) + "\" y=\"" +
           SvgNumber(y(bar.count)) + "\" width=\"" + SvgNumber(width) + "\" height=\"" +
           SvgNumber(y(0) - y(bar.count)) + "\"><title>" + HtmlEscape(bar.tip) + ": " +
           std::to_string(bar.count) + "</title></rect>";
    if (!bar.label.empty()) {
      svg += AxisTick(chart.labelsAtStart ? x(bar.from) : left + width / 2, y(0), bar.label);
    }
    svg += "\n";
  }
  svg += MarkerLines(chart.markers, x, y(0));
  svg += AxisLine(plot) + AxisLabel(plot, chart.height, chart.axisLabel) + "\n</svg>\n";
  return svg;
}

}  // namespace kestro
