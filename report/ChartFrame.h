#pragma once
// What the report's SVG charts draw the same way: numbers to a tenth, the <svg> element that
// names the chart for a screen reader, the plot inside its margins, the count gridlines and
// labels at its left, the ticks under its axis, the vertical markers (the limit, the 85th
// percentile) and the axis line with its label. Every text given here is escaped.

#include <functional>
#include <string>
#include <vector>

#include "report/BarChartSvg.h"

namespace kestro {

// The room around a plot, in SVG units.
struct ChartMargins {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
};

// The bar and line charts': the count axis on the left, two marker labels above, the bar
// labels and the axis label below.
inline constexpr ChartMargins kChartMargins{44, 8, 26, 34};

struct PlotArea {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

// The plot of a chart width by height wide and high inside margins.
PlotArea PlotInside(double width, double height, const ChartMargins& margins);

// "12.3": every coordinate is written to a tenth.
std::string SvgNumber(double value);

// The opening <svg> element: its view box (height as it is to stand there) and its title.
std::string SvgStart(int width, const std::string& height, const std::string& title);

// A count label at the plot's left, its baseline at y.
std::string CountLabel(const PlotArea& plot, double y, const std::string& label);

// A gridline across the plot at y with its count label, and a line end.
std::string GridLine(const PlotArea& plot, double y, const std::string& label);

// A label under the axis at x; AxisTick adds a short tick above it.
std::string TickLabel(double x, double baseline, const std::string& label);
std::string AxisTick(double x, double baseline, const std::string& label);

// Each marker a line from the top to the baseline at x(marker.at), its label to the right of
// the line; two markers side by side put their labels at two heights.
std::string MarkerLines(const std::vector<ChartMarker>& markers,
                        const std::function<double(double)>& x, double baseline);

// The axis line along the plot's bottom.
std::string AxisLine(const PlotArea& plot);

// The axis's label, under the middle of the plot at the chart's foot.
std::string AxisLabel(const PlotArea& plot, double chartHeight, const std::string& label);

}  // namespace kestro
