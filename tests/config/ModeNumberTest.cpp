/*
 * Checks which byte DecimalByteBeforeColon makes of a settings text: no digits before the colon or
 * no colon gives 0, and 258 wraps to 2.
 */
#include <gtest/gtest.h>

#include "config/DecimalText.h"

namespace kestro {
namespace {

TEST(DecimalText, ModeItemTravelsAsTheNumberBeforeItsFirstColon) {
  const struct {
    const char* text;
    std::uint8_t value;
  } cases[] = {
      {"2:Limit Down", 2}, {"12:x", 12}, {"Never", 0},   {"", 0},      {":Always", 0},
      {" 3:a:b", 3},       {"258:x", 2}, {"-1:x", 255}, {"7 :x", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalByteBeforeColon(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kestro
