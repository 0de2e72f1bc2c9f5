#include "report/LineChartSvg.h"

#include <cmath>
#include <cstdio>

#include "report/ChartFrame.h"

namespace kestro {
namespace {

std::string LineLabel(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(value * 100) / 100);
  return text;
}

}  // namespace

std::string LineChartSvg(const LineChart& chart) {
  // The top margin has room for the legend too.
  const PlotArea plot = PlotInside(chart.width, chart.height, kChartMargins);
  const double xSpan = chart.xTo > chart.xFrom ? chart.xTo - chart.xFrom : 1;
  const double ySpan = chart.yTo > chart.yFrom ? chart.yTo - chart.yFrom : 1;
  const auto x = [&](double at) { return plot.left + (at - chart.xFrom) / xSpan * plot.width; };
  const auto y = [&](double at) {
    return plot.Bottom() - (at - chart.yFrom) / ySpan * plot.height;
  };
  std::string svg = SvgStart(chart.width, std::to_string(chart.height), chart.title);
  const double yStep = chart.yStep > 0 ? chart.yStep : ySpan;
  for (double at = chart.yFrom; at <= chart.yTo + yStep / 1000; at += yStep) {
    svg += GridLine(plot, y(at), LineLabel(at));
  }
  const double xStep = chart.xStep > 0 ? chart.xStep : xSpan;
  for (double at = chart.xFrom; at <= chart.xTo + xStep / 1000; at += xStep) {
    svg += AxisTick(x(at), y(chart.yFrom), LineLabel(at));
  }
  svg += "\n";
  // The legend at the top left, where the markers' labels (to the right of their lines) are
  // least likely to be.
  double legendX = plot.left + 14;
  for (const LineSeries& series : chart.series) {
    svg += "<line class=\"line " + series.cssClass + "\" x1=\"" + SvgNumber(legendX) + "\" x2=\"" +
           SvgNumber(legendX + 12) + "\" y1=\"5\" y2=\"5\"/><text x=\"" + SvgNumber(legendX + 15) +
           "\" y=\"8\">" + HtmlEscape(series.name) + "</text>\n";
    legendX += 15 + 6.0 * static_cast<double>(series.name.size()) + 12;
  }
  for (const LineSeries& series : chart.series) {
    std::string points;
    std::string dots;
    double lastY = 0;
    const auto flush = [&] {
      if (!points.empty()) {
        svg += "<polyline class=\"line " + series.cssClass + "\" points=\"" + points + "\"/>\n";
      }
      points.clear();
    };
    for (const LinePoint& point : series.points) {
      if (!point.y) {
        flush();
        continue;
      }
      if (series.steps && !points.empty())
        points += SvgNumber(x(point.x)) + "," + SvgNumber(y(lastY)) + " ";
      points += SvgNumber(x(point.x)) + "," + SvgNumber(y(*point.y)) + " ";
      lastY = *point.y;
      if (!point.tip.empty()) {
        dots += "<circle class=\"dot " + series.cssClass + "\" cx=\"" + SvgNumber(x(point.x)) +
                "\" cy=\"" + SvgNumber(y(*point.y)) + "\" r=\"" + (series.steps ? "0.8" : "1.8") +
                "\"><title>" + HtmlEscape(series.name + ", " + point.tip) + "</title></circle>";
      }
    }
    flush();
    svg += dots + "\n";
  }
  svg += MarkerLines(chart.markers, x, y(chart.yFrom));
  svg += AxisLine(plot) + AxisLabel(plot, chart.height, chart.axisLabel) +
         CountLabel(plot, plot.top - 8, chart.valueLabel) + "\n</svg>\n";
  return svg;
}

}  // namespace kestro
