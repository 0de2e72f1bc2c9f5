/*
 * Copies one schedule row out of the work block.
 */
#include "config/WorkBlock.h"

#include <algorithm>

namespace kestro {

namespace {
constexpr int kFirstSectionByte = 8;
}  // namespace

TimeSection WorkBlock::sections(int index) const {
  TimeSection section;
  // Index 4 gives 8 + 4 * 8 = 40, ending just before cutSpeed at 48.
  const auto first = bytes.begin() + kFirstSectionByte + index * TimeSection::kSize;
  std::copy(first, first + TimeSection::kSize, section.bytes.begin());
  return section;
}

}  // namespace kestro
