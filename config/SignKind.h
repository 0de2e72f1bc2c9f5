#pragma once
// Whether a settings file fits a sign: a file saved from a sign of another kind (another display
// type, colour count, maximum range or radar type) may ask for what this sign cannot show.

#include <string>
#include <vector>

#include "config/FactoryBlock.h"

namespace kestro {

// One line per factory field that differs: "deviceType: the sign 2 (Led Panel), the file 1
// (7 Segment Digit)". Empty when the kinds agree.
std::vector<std::string> SignKindDifferences(const FactoryBlock& sign, const FactoryBlock& file);

}  // namespace kestro
