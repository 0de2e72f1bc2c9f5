#include "report/LineChartSvg.h"

#include <cmath>
#include <cstdio>

namespace kestro {
namespace {

constexpr double kLineLeft = 44;
constexpr double kLineRight = 8;
constexpr double kLineTop = 26;  // room for two marker labels and the legend
constexpr double kLineBottom = 34;

std::string LineCoordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string LineLabel(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", std::round(value * 100) / 100);
  return text;
}

}  // namespace

std::string LineChartSvg(const LineChart& chart) {
  const double plotWidth = chart.width - kLineLeft - kLineRight;
  const double plotHeight = chart.height - kLineTop - kLineBottom;
  const double xSpan = chart.xTo > chart.xFrom ? chart.xTo - chart.xFrom : 1;
  const double ySpan = chart.yTo > chart.yFrom ? chart.yTo - chart.yFrom : 1;
  const auto x = [&](double at) { return kLineLeft + (at - chart.xFrom) / xSpan * plotWidth; };
  const auto y = [&](double at) {
    return kLineTop + plotHeight - (at - chart.yFrom) / ySpan * plotHeight;
  };
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(chart.width) + " " + std::to_string(chart.height) +
                    "\" role=\"img\" aria-label=\"" + HtmlEscape(chart.title) + "\">\n";
  const double yStep = chart.yStep > 0 ? chart.yStep : ySpan;
  for (double at = chart.yFrom; at <= chart.yTo + yStep / 1000; at += yStep) {
    svg += "<line class=\"grid\" x1=\"" + LineCoordinate(kLineLeft) + "\" x2=\"" +
           LineCoordinate(kLineLeft + plotWidth) + "\" y1=\"" + LineCoordinate(y(at)) + "\" y2=\"" +
           LineCoordinate(y(at)) + "\"/><text class=\"count\" x=\"" +
           LineCoordinate(kLineLeft - 4) + "\" y=\"" + LineCoordinate(y(at) + 3) + "\">" +
           LineLabel(at) + "</text>\n";
  }
  const double xStep = chart.xStep > 0 ? chart.xStep : xSpan;
  for (double at = chart.xFrom; at <= chart.xTo + xStep / 1000; at += xStep) {
    svg += "<line class=\"axis\" x1=\"" + LineCoordinate(x(at)) + "\" x2=\"" +
           LineCoordinate(x(at)) + "\" y1=\"" + LineCoordinate(y(chart.yFrom)) + "\" y2=\"" +
           LineCoordinate(y(chart.yFrom) + 3) + "\"/><text class=\"tick\" x=\"" +
           LineCoordinate(x(at)) + "\" y=\"" + LineCoordinate(y(chart.yFrom) + 11) + "\">" +
           LineLabel(at) + "</text>";
  }
  svg += "\n";
  // The legend at the top left, where the markers' labels (to the right of their lines) are
  // least likely to be.
  double legendX = kLineLeft + 14;
  for (const LineSeries& series : chart.series) {
    svg += "<line class=\"line " + series.cssClass + "\" x1=\"" + LineCoordinate(legendX) +
           "\" x2=\"" + LineCoordinate(legendX + 12) + "\" y1=\"5\" y2=\"5\"/><text x=\"" +
           LineCoordinate(legendX + 15) + "\" y=\"8\">" + HtmlEscape(series.name) + "</text>\n";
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
        points += LineCoordinate(x(point.x)) + "," + LineCoordinate(y(lastY)) + " ";
      points += LineCoordinate(x(point.x)) + "," + LineCoordinate(y(*point.y)) + " ";
      lastY = *point.y;
      if (!point.tip.empty()) {
        dots += "<circle class=\"dot " + series.cssClass + "\" cx=\"" + LineCoordinate(x(point.x)) +
                "\" cy=\"" + LineCoordinate(y(*point.y)) + "\" r=\"" +
                (series.steps ? "0.8" : "1.8") + "\"><title>" +
                HtmlEscape(series.name + ", " + point.tip) + "</title></circle>";
      }
    }
    flush();
    svg += dots + "\n";
  }
  for (std::size_t i = 0; i < chart.markers.size(); ++i) {
    const ChartMarker& marker = chart.markers[i];
    const double labelY = 9 + 10 * static_cast<double>(i % 2);
    svg += "<line class=\"marker " + marker.cssClass + "\" x1=\"" + LineCoordinate(x(marker.at)) +
           "\" x2=\"" + LineCoordinate(x(marker.at)) + "\" y1=\"" + LineCoordinate(labelY - 8) +
           "\" y2=\"" + LineCoordinate(y(chart.yFrom)) + "\"/><text class=\"marker " +
           marker.cssClass + "\" x=\"" + LineCoordinate(x(marker.at) + 3) + "\" y=\"" +
           LineCoordinate(labelY) + "\">" + HtmlEscape(marker.label) + "</text>\n";
  }
  svg += "<line class=\"axis\" x1=\"" + LineCoordinate(kLineLeft) + "\" x2=\"" +
         LineCoordinate(kLineLeft + plotWidth) + "\" y1=\"" + LineCoordinate(y(chart.yFrom)) +
         "\" y2=\"" + LineCoordinate(y(chart.yFrom)) + "\"/><text class=\"axislabel\" x=\"" +
         LineCoordinate(kLineLeft + plotWidth / 2) + "\" y=\"" +
         LineCoordinate(chart.height - 4.0) + "\">" + HtmlEscape(chart.axisLabel) +
         "</text><text class=\"count\" x=\"" + LineCoordinate(kLineLeft - 4) + "\" y=\"" +
         LineCoordinate(kLineTop - 8) + "\">" + HtmlEscape(chart.valueLabel) + "</text>\n</svg>\n";
  return svg;
}

}  // namespace kestro
