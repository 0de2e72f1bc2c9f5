/*
 * Checks how numbers are read from the start of a text, and how they are cut down to a byte.
 */
#include <gtest/gtest.h>

#include "config/DecimalText.h"

namespace kestro {
namespace {

TEST(DecimalText, ReadsLeadingNumber) {
  // Reading stops at the first character that is no digit, and no number at all gives 0; in "- 5"
  // the blank after the sign already ends it.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"165", 165},    {"  42", 42}, {"-7", -7}, {"+9", 9},  {"1:Limit Up", 1},
      {"100 ms", 100}, {"", 0},      {"abc", 0}, {"- 5", 0}, {"12abc34", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << c.text;
}

TEST(DecimalText, ByteFieldsTakeTheLowEightBits) {
  // 300 - 256 = 44, so large values wrap instead of being capped.
  EXPECT_EQ(DecimalByte("300"), 44);
  EXPECT_EQ(DecimalByte("256"), 0);
  EXPECT_EQ(DecimalByte("-1"), 0xFF);
}

}  // namespace
}  // namespace kestro
