/*
 * Pins the byte layout of the factory, work and radar blocks and the names and times shown for
 * their values. The layout tests start from a block of counted-up bytes, so a one-byte field must
 * return its offset plus the base, and they overwrite single bytes where a value needs its own
 * pattern. The work block hands out time sections, which are checked first as raw bytes, then for
 * their on and end-of-day rules, and last as text. Moving a field in a block means changing the
 * expected numbers here.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/TimeSection.h"
#include "config/ValueNames.h"
#include "config/WorkBlock.h"

namespace kestro {
namespace {

// Every byte holds its own position plus a base, so a field read from the wrong offset shows.
template <typename Block>
Block Numbered(std::uint8_t base) {
  Block block;
  // The count wraps after 255, so base plus block size must stay within 256 for each byte to be
  // unique.
  std::iota(block.bytes.begin(), block.bytes.end(), base);
  return block;
}

TEST(FactoryBlockTest, FieldsReadFromTheirBytesAndSixteenBitFieldsAreLittleEndian) {
  // With base 0x10 the field at byte 0 must read 0x10, which a byte left at zero cannot imitate.
  FactoryBlock block = Numbered<FactoryBlock>(0x10);
  // Low byte first: 0x2C + 0x01 * 256 = 300, whereas the other order would give 11265. The pair FF
  // 00 must read 255, which fails if the low byte is taken as signed.
  block.bytes[8] = 0x2C;
  block.bytes[9] = 0x01;
  block.bytes[10] = 0xFF;
  block.bytes[11] = 0x00;
  EXPECT_EQ(block.deviceType(), 0x10);
  EXPECT_EQ(block.deviceColor(), 0x11);
  EXPECT_EQ(block.maxRange(), 0x12);
  EXPECT_EQ(block.symbol(), 0x13);
  EXPECT_EQ(block.radarType(), 0x15);
  EXPECT_EQ(block.enviLow(), 300);
  EXPECT_EQ(block.enviHigh(), 255);
  EXPECT_EQ(sizeof(block.bytes), 22u);
}

TEST(WorkBlockTest, FieldsReadFromTheirBytes) {
  WorkBlock block = Numbered<WorkBlock>(0);
  // Only redLow gets a round number; the other three limits keep their counted bytes, so redHigh
  // is 68 + 69 * 256 = 17732.
  block.bytes[66] = 0x2C;
  block.bytes[67] = 0x01;
  EXPECT_EQ(block.weekDays(0), 1);  // Monday is byte 1
  EXPECT_EQ(block.weekDays(6), 7);  // Sunday is byte 7
  EXPECT_EQ(block.cutSpeed(), 48);
  EXPECT_EQ(block.limitMode(), 52);
  EXPECT_EQ(block.redMode(), 54);
  EXPECT_EQ(block.greenMode(), 55);
  EXPECT_EQ(block.redTime(), 56);
  EXPECT_EQ(block.greenTime(), 57);
  EXPECT_EQ(block.thirdTime(), 59);
  EXPECT_EQ(block.brightnessMode(), 61);
  EXPECT_EQ(block.brightnessLevel(), 62);
  EXPECT_EQ(block.redLow(), 300);
  EXPECT_EQ(block.redHigh(), 68 | (69 << 8));
  EXPECT_EQ(block.greenLow(), 70 | (71 << 8));
  EXPECT_EQ(block.greenHigh(), 72 | (73 << 8));
}

TEST(WorkBlockTest, FiveSectionsOfEightBytesFromByteEight) {
  const WorkBlock block = Numbered<WorkBlock>(0);
  for (int i = 0; i < WorkBlock::kSections; ++i) {
    const TimeSection section = block.sections(i);
    // Section 0 starts at byte 8 and section 4 at byte 40, so the last one ends at byte 47, right
    // before cutSpeed at 48.
    const int first = 8 + 8 * i;
    EXPECT_EQ(section.enabled(), first) << i;
    EXPECT_EQ(section.startHour(), first + 1) << i;
    EXPECT_EQ(section.startMinute(), first + 2) << i;
    EXPECT_EQ(section.endHour(), first + 3) << i;
    EXPECT_EQ(section.endMinute(), first + 4) << i;
    EXPECT_EQ(section.limitSpeed(), first + 5) << i;
    EXPECT_EQ(section.bytes[7], first + 7) << i;  // uninterpreted bytes travel along
  }
}

TEST(WorkBlockTest, AnyNonzeroDayOrEnabledByteIsOnAndHour24IsTheEndOfTheDay) {
  // Only the bytes under test are set; section 0 reading as off relies on a new block being
  // zeroed.
  WorkBlock block;
  block.bytes[2] = 2;    // Tuesday
  block.bytes[3] = 0;    // Wednesday
  block.bytes[16] = 7;   // Item2 enabled
  block.bytes[19] = 24;  // Item2 endHour
  // Days count from 0 for Monday and lie one byte further on, so day 1 is byte 2. Section 1 starts
  // at byte 16, which puts its endHour at 19.
  EXPECT_TRUE(block.IsDayOn(1));
  EXPECT_FALSE(block.IsDayOn(2));
  EXPECT_TRUE(block.sections(1).IsOn());
  EXPECT_FALSE(block.sections(0).IsOn());
  EXPECT_EQ(block.sections(1).endHour(), 24);
  EXPECT_TRUE(block.sections(1).EndsAtEndOfDay());
  EXPECT_FALSE(block.sections(1).StartsAtEndOfDay());
}

TEST(RadarBlockTest, FieldsReadFromTheirBytes) {
  RadarBlock block = Numbered<RadarBlock>(0);
  block.bytes[0] = 's';
  EXPECT_EQ(block.direction(), 's');  // kept as sent: the match on the page is case-sensitive
  EXPECT_EQ(block.range(), 1);
  EXPECT_EQ(block.speedUnit(), 2);
  EXPECT_EQ(block.cosHorizontal(), 4);
  EXPECT_EQ(block.cosVertical(), 5);
}

TEST(ValueNamesTest, NamesByFieldAndValue) {
  struct Case {
    NamedField field;
    int value;
    const char* name;  // nullptr: no name
  };
  // Names are compared exactly, including the trailing blank of "Waring ". The key is the raw byte
  // of the field: MaxRange is looked up by 199 itself, and the radar fields by upper-case letter
  // only.
  const Case cases[] = {
      {NamedField::DeviceType, 1, "7 Segment Digit"},
      {NamedField::DeviceType, 3, "Led 9 Module"},
      {NamedField::DeviceType, 4, nullptr},
      {NamedField::DeviceColor, 2, "Two Color"},
      {NamedField::MaxRange, 199, "Max 199"},
      {NamedField::MaxRange, 2, nullptr},
      {NamedField::Symbol, 1, "Waring "},
      {NamedField::Symbol, 2, "Waring+Safe"},
      {NamedField::LimitMode, 3, "Limit Middle"},
      {NamedField::RedMode, 2, "Flash"},
      {NamedField::GreenMode, 1, "Static"},
      {NamedField::Direction, 'O', "Opposite"},
      {NamedField::Direction, 's', nullptr},
      {NamedField::SpeedUnit, 'M', "MPH"},
      {NamedField::TargetType, 'S', "Strongnest"},
      {NamedField::TargetType, 'L', nullptr},
  };
  for (const Case& c : cases) {
    const auto name = ValueNameOf(c.field, c.value);
    if (c.name == nullptr) {
      EXPECT_FALSE(name.has_value()) << c.value;
    } else {
      // Stops the test before an empty name is dereferenced.
      ASSERT_TRUE(name.has_value()) << c.name;
      EXPECT_EQ(*name, c.name);
    }
  }
}

TEST(TimeSectionTest, TimeTextsShowTheEndOfDayAsTheLastSecond) {
  struct Case {
    std::uint8_t hour;
    std::uint8_t minute;
    const char* text;
  };
  const Case cases[] = {{8, 0, "08:00"},
                        {23, 59, "23:59"},
                        {0, 5, "00:05"},
                        {24, 0, "23:59:59"},
                        {24, 30, "23:59:59"}};  // the minute of hour 24 is ignored
  for (const Case& c : cases) EXPECT_EQ(TimeOfDayText(c.hour, c.minute), c.text);
  TimeSection section;
  // In byte order: enabled, start 07:30, end 24:00, limit speed 50 and two uninterpreted bytes.
  section.bytes = {1, 7, 30, 24, 0, 50, 0, 0};
  EXPECT_EQ(section.StartText(), "07:30");
  EXPECT_EQ(section.EndText(), "23:59:59");
}

}  // namespace
}  // namespace kestro
