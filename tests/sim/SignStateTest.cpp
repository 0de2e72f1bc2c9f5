/*
 * Pins the sign's clock encoding and the defaults a new sign starts with. Each clock case is
 * converted to bytes and then back from those bytes, so both directions must agree with the table
 * and with each other. The second test reads the fresh state only by offset into its raw blocks.
 */
#include "sim/SignClock.h"
#include "sim/SignState.h"
#include "tests/sim/SimTestUtil.h"

namespace kestro {
namespace {

TEST(SignClock, BytesAndSecondsAgree) {
  const struct {
    SignSeconds seconds;
    // Year with the high byte first, then month, day, hour, minute and second in plain binary: 07
    // E8 is 2024 and 0E 05 09 is 14:05:09.
    const char* bytes;
  } cases[] = {
      {0, "07 B2 01 01 00 00 00"},               // 1970-01-01
      {1'710'511'509, "07 E8 03 0F 0E 05 09"},   // 2024-03-15 14:05:09
      {951'782'400, "07 D0 02 1D 00 00 00"},     // 2000-02-29
      {-2'208'988'800, "07 6C 01 01 00 00 00"},  // 1900-01-01
      {4'102'444'799, "08 33 0C 1F 17 3B 3B"},   // 2099-12-31 23:59:59
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const ClockBytes bytes = ClockBytesAt(c.seconds);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Hex(c.bytes));
    EXPECT_EQ(SecondsFromClockBytes(bytes), c.seconds);
  }
}

TEST(SignState, AFreshSignHasPlausibleBlocks) {
  const SignState state = FreshSignState();
  EXPECT_EQ(Bytes(state.radar.begin(), state.radar.end()), Hex("4F 08 4B 00 19 19 00 00 00 00"));
  EXPECT_TRUE(state.factory[0] >= 1 && state.factory[0] <= 3);           // device type
  EXPECT_TRUE(state.factory[2] == 99 || state.factory[2] == 199);        // max range
  EXPECT_LT(ReadLe16(&state.factory[8]), ReadLe16(&state.factory[10]));  // photosensor levels
  for (std::size_t s = 0; s < 5; ++s) {
    // Five sections of eight bytes start at byte 8; the last covers 40 to 47, just before the cut
    // speed at 48.
    const std::uint8_t* section = &state.work[8 + 8 * s];
    EXPECT_LE(section[1], 24);
    EXPECT_LE(section[3], 24);
    EXPECT_LE(section[2], 59);
    EXPECT_TRUE(section[5] >= 10 && section[5] <= 199);
  }
  EXPECT_TRUE(state.work[48] >= 10 && state.work[48] <= 199);  // cut speed
  EXPECT_TRUE(state.work[56] >= 4 && state.work[56] <= 49);    // red time
  EXPECT_TRUE(state.work[61] == 1 || state.work[61] == 2);     // brightness mode
}

}  // namespace
}  // namespace kestro
