#pragma once
// Lines over a numeric axis as inline SVG, for a page without script: the cumulative share of
// vehicles at each speed for two periods drawn over each other, or a figure per hour of the day.
// Each series is one <polyline class="line CLASS"> (a gap where a point has no value starts a
// new one) with a dot per point carrying its tooltip; markers are vertical lines as in
// report/BarChartSvg.h, and a legend names the series.

#include <optional>
#include <string>
#include <vector>

#include "report/BarChartSvg.h"

namespace kestro {

struct LinePoint {
  double x = 0;
  std::optional<double> y;  // none: a gap (an hour without vehicles)
  std::string tip;          // "17:00-17:59: 48 km/h"
};

struct LineSeries {
  std::string name;      // in the legend: "Before", "After"
  std::string cssClass;  // "before", "after", "all"
  std::vector<LinePoint> points;
  bool steps = false;  // drawn as steps (a cumulative share), not straight joins
};

struct LineChart {
  std::string title;
  std::string axisLabel;
  std::string valueLabel;  // beside the value axis: "%", "km/h"
  double xFrom = 0, xTo = 1;
  double yFrom = 0, yTo = 1;
  double yStep = 0.25;  // between gridlines
  double xStep = 1;     // between axis labels
  std::vector<LineSeries> series;
  std::vector<ChartMarker> markers;
  int width = 700;
  int height = 200;
};

std::string LineChartSvg(const LineChart& chart);

}  // namespace kestro
