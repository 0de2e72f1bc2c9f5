#pragma once
// The configuration blocks as a person reads them: a heading ("Factory", "Work", "Radar"), one
// line per named field with its value and, where the system names values, the name, then the
// block's bytes in hex, 16 to a line. The factory block's fields go by the system's display
// names, under their groups ("Display", "Photosensitive").

#include <ostream>

#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/WorkBlock.h"

namespace kestro::cli {

void PrintBlock(std::ostream& out, const FactoryBlock& block);
void PrintBlock(std::ostream& out, const WorkBlock& block);
void PrintBlock(std::ostream& out, const RadarBlock& block);

}  // namespace kestro::cli
