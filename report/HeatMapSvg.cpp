#include "report/HeatMapSvg.h"

#include <algorithm>
#include <cstdio>

#include "report/ChartFrame.h"

namespace kestro {
namespace {

// The count axis's room on the left as in the other charts; hour labels and the axis label
// below.
constexpr ChartMargins kMapMargins{44, 8, 6, 30};
constexpr double kMaxCellHeight = 12;
constexpr double kMaxHeight = 220;
constexpr int kMaxSpeedLabels = 12;

// From white to a dark teal as the share of the largest count grows.
std::string Shade(double share) {
  const auto channel = [share](int from, int to) {
    return static_cast<int>(from + (to - from) * share + 0.5);
  };
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(255, 11), channel(255, 83),
                channel(255, 69));
  return text;
}

}  // namespace

std::string HeatMapSvg(const std::vector<HourBinRow>& bins, const std::string& title,
                       const std::string& unit, int width) {
  const double rows = static_cast<double>(std::max<std::size_t>(bins.size(), 1));
  const double cellHeight =
      std::min(kMaxCellHeight, (kMaxHeight - kMapMargins.top - kMapMargins.bottom) / rows);
  const double height = kMapMargins.top + kMapMargins.bottom + cellHeight * rows;
  const PlotArea plot{kMapMargins.left, kMapMargins.top,
                      width - kMapMargins.left - kMapMargins.right, cellHeight * rows};
  const double cellWidth = plot.width / 24;
  std::uint64_t top = 1;
  for (const HourBinRow& bin : bins) {
    for (std::uint64_t count : bin.counts) top = std::max(top, count);
  }
  std::string svg = SvgStart(width, SvgNumber(height), title);
  const std::size_t every = (bins.size() + kMaxSpeedLabels - 1) / kMaxSpeedLabels;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    const HourBinRow& bin = bins[i];
    const double y = plot.top + cellHeight * (rows - 1 - static_cast<double>(i));
    for (std::size_t hour = 0; hour < 24; ++hour) {
      const std::uint64_t count = bin.counts[hour];
      char tip[96];
      std::snprintf(tip, sizeof tip, "%02zu:00-%02zu:59, %d-%d %s: %llu", hour, hour, bin.from,
                    bin.to, unit.c_str(), static_cast<unsigned long long>(count));
      svg += "<rect class=\"cell\" x=\"" +
             SvgNumber(plot.left + cellWidth * static_cast<double>(hour)) + "\" y=\"" +
             SvgNumber(y) + "\" width=\"" + SvgNumber(cellWidth) + "\" height=\"" +
             SvgNumber(cellHeight) + "\" fill=\"" +
             Shade(static_cast<double>(count) / static_cast<double>(top)) + "\"><title>" +
             HtmlEscape(tip) + "</title></rect>";
    }
    if (i % std::max<std::size_t>(every, 1) == 0) {
      svg += CountLabel(plot, y + cellHeight / 2 + 3, std::to_string(bin.from));
    }
    svg += "\n";
  }
  for (int hour = 0; hour < 24; hour += 3) {
    svg += TickLabel(plot.left + cellWidth * (hour + 0.5), plot.Bottom(), std::to_string(hour));
  }
  svg +=
      AxisLabel(plot, height, "hour of the day; speed (" + unit + ") up the side") + "\n</svg>\n";
  return svg;
}

}  // namespace kestro
