#include "report/HeatMapSvg.h"

#include <algorithm>
#include <cstdio>

#include "report/BarChartSvg.h"

namespace kestro {
namespace {

constexpr double kMapLeft = 44;
constexpr double kMapRight = 8;
constexpr double kMapTop = 6;
constexpr double kMapBottom = 30;
constexpr double kMaxCellHeight = 12;
constexpr double kMaxHeight = 220;
constexpr int kMaxSpeedLabels = 12;

std::string MapPoint(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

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
  const double plotWidth = width - kMapLeft - kMapRight;
  const double rows = static_cast<double>(std::max<std::size_t>(bins.size(), 1));
  const double cellHeight = std::min(kMaxCellHeight, (kMaxHeight - kMapTop - kMapBottom) / rows);
  const double height = kMapTop + kMapBottom + cellHeight * rows;
  const double cellWidth = plotWidth / 24;
  std::uint64_t top = 1;
  for (const HourBinRow& bin : bins) {
    for (std::uint64_t count : bin.counts) top = std::max(top, count);
  }
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + MapPoint(height) +
                    "\" role=\"img\" aria-label=\"" + HtmlEscape(title) + "\">\n";
  const std::size_t every = (bins.size() + kMaxSpeedLabels - 1) / kMaxSpeedLabels;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    const HourBinRow& bin = bins[i];
    const double y = kMapTop + cellHeight * (rows - 1 - static_cast<double>(i));
    for (std::size_t hour = 0; hour < 24; ++hour) {
      const std::uint64_t count = bin.counts[hour];
      char tip[96];
      std::snprintf(tip, sizeof tip, "%02zu:00-%02zu:59, %d-%d %s: %llu", hour, hour, bin.from,
                    bin.to, unit.c_str(), static_cast<unsigned long long>(count));
      svg += "<rect class=\"cell\" x=\"" +
             MapPoint(kMapLeft + cellWidth * static_cast<double>(hour)) + "\" y=\"" + MapPoint(y) +
             "\" width=\"" + MapPoint(cellWidth) + "\" height=\"" + MapPoint(cellHeight) +
             "\" fill=\"" + Shade(static_cast<double>(count) / static_cast<double>(top)) +
             "\"><title>" + HtmlEscape(tip) + "</title></rect>";
    }
    if (i % std::max<std::size_t>(every, 1) == 0) {
      svg += "<text class=\"count\" x=\"" + MapPoint(kMapLeft - 4) + "\" y=\"" +
             MapPoint(y + cellHeight / 2 + 3) + "\">" + std::to_string(bin.from) + "</text>";
    }
    svg += "\n";
  }
  const double base = kMapTop + cellHeight * rows;
  for (int hour = 0; hour < 24; hour += 3) {
    svg += "<text class=\"tick\" x=\"" + MapPoint(kMapLeft + cellWidth * (hour + 0.5)) + "\" y=\"" +
           MapPoint(base + 11) + "\">" + std::to_string(hour) + "</text>";
  }
  svg += "<text class=\"axislabel\" x=\"" + MapPoint(kMapLeft + plotWidth / 2) + "\" y=\"" +
         MapPoint(height - 4) + "\">hour of the day; speed (" + HtmlEscape(unit) +
         ") up the side</text>\n</svg>\n";
  return svg;
}

}  // namespace kestro
