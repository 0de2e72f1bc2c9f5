// The download's progress line fitted to the terminal: never wider than it, the file always
// named, what matters least dropped first.
#include <gtest/gtest.h>

#include <string>

#include "cli/ProgressLine.h"

namespace kestro::cli {
namespace {

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "ä" is two
// bytes and counts once.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

TEST(ProgressLine, FitsTheWidthAndKeepsTheFile) {
  const ProgressLine dat{"DAT00001.CSV", 42, 14468, 2};
  const ProgressLine last{"DAT00003.CSV", 100, 900, 1};
  const ProgressLine longName{"TRAFFIC-NORTHBOUND-2024-03-15.CSV", 7, 5120, 0};
  const ProgressLine umlaut{"Zählung-Süd-März.CSV", 50, 100, 3};
  // The full line of dat is 17 characters for name and percentage, 15 for the rate and 14 for the
  // files left, 46 together. The percentage always takes five, so width 20 leaves 15 for the long
  // name: 7, the tilde and 7. The umlaut line with its rate is 38 characters but 41 bytes, so
  // counting bytes would drop the rate at width 40.
  struct Case {
    const char* name;
    ProgressLine line;
    std::size_t width;
    std::string expected;
  } cases[] = {
      {"roomForAll", dat, 80, "DAT00001.CSV  42%  14468 bytes/s  2 files left"},
      {"exactlyFull", dat, 46, "DAT00001.CSV  42%  14468 bytes/s  2 files left"},
      {"filesLeftGoFirst", dat, 43, "DAT00001.CSV  42%  14468 bytes/s"},
      {"thenTheRate", dat, 30, "DAT00001.CSV  42%"},
      {"oneFileLeft", last, 80, "DAT00003.CSV 100%  900 bytes/s  1 file left"},
      {"thenTheNameLosesItsMiddle", longName, 20, "TRAFFIC~-15.CSV   7%"},
      {"longNameOnAWideTerminal", longName, 80,
       "TRAFFIC-NORTHBOUND-2024-03-15.CSV   7%  5120 bytes/s  0 files left"},
      {"charactersNotBytes", umlaut, 40, "Zählung-Süd-März.CSV  50%  100 bytes/s"},
      {"cutBetweenCharacters", umlaut, 14, "Zähl~.CSV  50%"},
      {"tooNarrowForAnything", dat, 4, "D~V  42%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = FitProgressLine(c.line, c.width);
    EXPECT_EQ(fitted, c.expected);
    // The name shrinks no further than three characters, which with the five of the percentage
    // makes 8; below that the line may be wider than asked.
    if (c.width >= 8) {
      EXPECT_LE(Characters(fitted), c.width);
    }
  }
}

}  // namespace
}  // namespace kestro::cli
