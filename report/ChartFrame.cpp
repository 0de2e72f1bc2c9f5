#include "report/ChartFrame.h"

#include <cstdio>

namespace kestro {

PlotArea PlotInside(double width, double height, const ChartMargins& margins) {
  return {margins.left, margins.top, width - margins.left - margins.right,
          height - margins.top - margins.bottom};
}

std::string SvgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string SvgStart(int width, const std::string& height, const std::string& title) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
         height + "\" role=\"img\" aria-label=\"" + HtmlEscape(title) + "\">\n";
}

std::string CountLabel(const PlotArea& plot, double y, const std::string& label) {
  return "<text class=\"count\" x=\"" + SvgNumber(plot.left - 4) + "\" y=\"" + SvgNumber(y) +
         "\">" + HtmlEscape(label) + "</text>";
}

std::string GridLine(const PlotArea& plot, double y, const std::string& label) {
  return "<line class=\"grid\" x1=\"" + SvgNumber(plot.left) + "\" x2=\"" +
         SvgNumber(plot.Right()) + "\" y1=\"" + SvgNumber(y) + "\" y2=\"" + SvgNumber(y) + "\"/>" +
         CountLabel(plot, y + 3, label) + "\n";
}

std::string TickLabel(double x, double baseline, const std::string& label) {
  return "<text class=\"tick\" x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(baseline + 11) + "\">" +
         HtmlEscape(label) + "</text>";
}

std::string AxisTick(double x, double baseline, const std::string& label) {
  return "<line class=\"axis\" x1=\"" + SvgNumber(x) + "\" x2=\"" + SvgNumber(x) + "\" y1=\"" +
         SvgNumber(baseline) + "\" y2=\"" + SvgNumber(baseline + 3) + "\"/>" +
         TickLabel(x, baseline, label);
}

std::string MarkerLines(const std::vector<ChartMarker>& markers,
                        const std::function<double(double)>& x, double baseline) {
  std::string svg;
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const ChartMarker& marker = markers[i];
    const double labelY = 9 + 10 * static_cast<double>(i % 2);
    const double at = x(marker.at);
    svg += "<line class=\"marker " + marker.cssClass + "\" x1=\"" + SvgNumber(at) + "\" x2=\"" +
           SvgNumber(at) + "\" y1=\"" + SvgNumber(labelY - 8) + "\" y2=\"" + SvgNumber(baseline) +
           "\"/><text class=\"marker " + marker.cssClass + "\" x=\"" + SvgNumber(at + 3) +
           "\" y=\"" + SvgNumber(labelY) + "\">" + HtmlEscape(marker.label) + "</text>\n";
  }
  return svg;
}

std::string AxisLine(const PlotArea& plot) {
  return "<line class=\"axis\" x1=\"" + SvgNumber(plot.left) + "\" x2=\"" +
         SvgNumber(plot.Right()) + "\" y1=\"" + SvgNumber(plot.Bottom()) + "\" y2=\"" +
         SvgNumber(plot.Bottom()) + "\"/>";
}

std::string AxisLabel(const PlotArea& plot, double chartHeight, const std::string& label) {
  return "<text class=\"axislabel\" x=\"" + SvgNumber(plot.left + plot.width / 2) + "\" y=\"" +
         SvgNumber(chartHeight - 4) + "\">" + HtmlEscape(label) + "</text>";
}

}  // namespace kestro
