#pragma once
// A table of counts as a heat map in inline SVG: the hours of the day across, the speed bins up
// the side (the fastest at the top), each cell one <rect class="cell"> shaded by its count
// against the largest, with its tooltip; no script.

#include <string>

#include "report/TrafficStudy.h"

namespace kestro {

// title for screen readers; unit as the labels name it ("km/h").
std::string HeatMapSvg(const std::vector<HourBinRow>& bins, const std::string& title,
                       const std::string& unit, int width = 700);

}  // namespace kestro
