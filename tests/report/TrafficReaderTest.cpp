// The reader against the forms a sign's files may take: other names and orders of the columns,
// one timestamp column, no limit column, a missing speed column, lines it cannot read, an empty
// file, CRLF and LF, and bytes arriving in any pieces.
#include <gtest/gtest.h>

#include <string>

#include "report/TrafficReader.h"

namespace kestro {
namespace {

// Reads one file's text, given in pieces of piece bytes (0: all at once).
std::unique_ptr<TrafficReader> ReadText(const std::string& text, ReadOptions options = {},
                                        std::size_t piece = 0) {
  // The calls follow the order a reader needs for one file: BeginFile, Feed for each piece, then
  // EndFile. The caller owns the reader and can ask it for its results afterwards.
  auto reader = std::make_unique<TrafficReader>(options);
  reader->BeginFile("DAT00001.CSV");
  // One more than the length makes a single Feed take the whole text, and keeps the step above
  // zero for an empty text, where the loop does not run and Feed is not called at all.
  if (piece == 0) piece = text.size() + 1;
  // Feeding stops once the reader has refused the file. substr shortens the last piece to what is
  // left: 10 bytes in pieces of 7 arrive as 7 and 3.
  for (std::size_t at = 0; at < text.size() && !reader->Refused(); at += piece) {
    reader->Feed(std::string_view(text).substr(at, piece));
  }
  // Needed even when all the text has been fed, because a last line without a line end is only
  // known to be complete here.
  reader->EndFile();
  return reader;
}

// Empty names leave the reader to find the columns by itself; a name that is filled in must match
// a header field, whatever its case.
struct ColumnCase {
  const char* what;
  std::string text;
  ColumnNames names;
  std::uint64_t vehicles;
  Centi firstSpeed;  // of the sorted speeds
  bool hasHour;      // the vehicles have an hour of the day
  bool hasLimit;
  std::size_t directions;
};

TEST(TrafficReader, FindsColumnsByNameWhateverTheirOrderCaseAndBlanks) {
  // The hour of the day is expected from 08:00:00, 23:59, a blank or a T between date and time,
  // and a trailing Z. The quoted case has a date but no time, so its vehicles have no hour. The
  // byte-order mark must not become part of the first column's name.
  const std::vector<ColumnCase> cases{
      {"the simulator's own",
       "Date,Time,Speed,Limit,Direction\n2026-11-01,08:00:00,31,30,O\n",
       {},
       1,
       3100,
       true,
       true,
       1},
      {"another order, case and blanks",
       " DIRECTION , speed ,TIME, date, Speed Limit\r\nS,44,23:59,2026/11/02,50\r\n",
       {},
       1,
       4400,
       true,
       true,
       1},
      {"one timestamp column",
       "Timestamp,Speed\n2026-11-01 08:15:00,40\n2026-11-01T09:00Z,41\n",
       {},
       2,
       4000,
       true,
       false,
       0},
      {"no limit, no direction",
       "Date,Time,Speed\n2026-11-01,08:00:00,31\n",
       {},
       1,
       3100,
       true,
       false,
       0},
      {"speed alone", "Speed\n31\n32.5\n", {}, 2, 3100, false, false, 0},
      {"columns named by the user", "When,Km/h,Max\n2026-11-01 08:00,55,50\n",
       ColumnNames{"km/h", "", "", "when", "max", ""}, 1, 5500, true, true, 0},
      {"quoted fields",
       "\"Date\",\"Speed\"\n\"2026-11-01\",\"31\"\n",
       {},
       1,
       3100,
       false,
       false,
       0},
      {"a byte-order mark", "\xEF\xBB\xBFSpeed\n31\n", {}, 1, 3100, false, false, 0},
  };
  for (const ColumnCase& c : cases) {
    ReadOptions options;
    options.columns = c.names;
    auto reader = ReadText(c.text, options);
    ASSERT_FALSE(reader->Refused()) << c.what << ": " << reader->Refusal();
    TrafficFigures all = ComputeFigures(reader->All(), 5);
    EXPECT_EQ(all.vehicles, c.vehicles) << c.what;
    EXPECT_EQ(reader->UnreadCount(), 0u) << c.what;
    // front() on an empty vector is undefined, so a case that read nothing fails at the count
    // above instead of crashing here.
    if (all.vehicles > 0) {
      EXPECT_EQ(reader->All().speeds.front(), c.firstSpeed) << c.what;
    }
    EXPECT_EQ(all.perHour.has_value(), c.hasHour) << c.what;
    EXPECT_EQ(all.overLimit.has_value(), c.hasLimit) << c.what;
    // Without a direction column there are no groups at all, not one group with a blank name.
    EXPECT_EQ(reader->ByDirection().size(), c.directions) << c.what;
  }
}

struct RefusalCase {
  const char* what;
  std::string text;
  ReadOptions options;
  std::string refusal;
};

TEST(TrafficReader, RefusesAFileItCannotMapWithItsNameAndHeader) {
  ReadOptions named;
  // The refusal quotes this name as the user wrote it, with its capital.
  named.columns.speed = "Velocity";
  ReadOptions dated;
  // Only the lower bound is set: one bound is enough to make a date column necessary.
  dated.from = 20261101;
  // Some of these texts end after the header, so the refusal cannot wait for a first row. Speed2
  // is not accepted as a speed column although it begins like one, and Speed and speed collide
  // because case is ignored.
  const std::vector<RefusalCase> cases{
      {"no speed column",
       "Date,Time,Speed2,Limit\n2026-11-01,08:00,31,30\n",
       {},
       "DAT00001.CSV has no speed column; its header: Date,Time,Speed2,Limit"},
      {"a named column not there", "Date,Speed\n", named,
       "DAT00001.CSV has no column named \"Velocity\" for the speed; its header: Date,Speed"},
      {"two speed columns",
       "Speed,speed\n1,2\n",
       {},
       "DAT00001.CSV has two columns for the speed; its header: Speed,speed"},
      {"both timestamp and date",
       "Timestamp,Date,Speed\n",
       {},
       "DAT00001.CSV has both a timestamp column and a date or time column; its header: "
       "Timestamp,Date,Speed"},
      {"dates asked of a file without", "Speed\n31\n", dated,
       "DAT00001.CSV has no date column to select --from/--to by; its header: Speed"},
  };
  for (const RefusalCase& c : cases) {
    auto reader = ReadText(c.text, c.options);
    EXPECT_TRUE(reader->Refused()) << c.what;
    EXPECT_EQ(reader->Refusal(), c.refusal) << c.what;
  }
}

TEST(TrafficReader, CountsAndNamesEveryLineItCannotRead) {
  const std::string text =
      "Date,Time,Speed,Limit,Direction\n"  // 1
      "2026-11-01,08:00:00,31,30,O\n"      // 2
      "2026-11-01,08:00:05,fast,30,O\n"    // 3 speed is no number
      "2026-11-01,08:00:09,40,30\n"        // 4 a field short
      "\n"                                 // 5 blank: nothing, not unread
      "2026-13-01,08:01:00,40,30,S\n"      // 6 no such month
      "01/11/2026,08:01:00,40,30,S\n"      // 7 day or month first: not guessed
      "2026-11-01,25:00:00,40,30,S\n"      // 8 no such hour
      "2026-11-01,08:02:00,-5,30,S\n"      // 9 a negative speed
      "2026-11-01,08:02:00,40,thirty,S\n"  // 10 limit is no number
      "2026-11-01,08:03:00,1000,30,S\n"    // 11 beyond any vehicle
      "2026-11-01,08:04:00,44,,S\n";       // 12 a blank limit: read, limit unknown
  auto reader = ReadText(text);
  ASSERT_FALSE(reader->Refused());
  EXPECT_EQ(reader->UnreadCount(), 8u);
  EXPECT_EQ(reader->Files().front().unread, 8u);
  EXPECT_EQ(reader->Files().front().vehicles, 2u);
  // Lines are numbered from 1 with the header and blank lines counted, so the numbers match what
  // an editor shows. That is why 5 is skipped and the next is 6.
  const std::vector<std::pair<std::uint64_t, std::string>> expected{
      {3, "speed \"fast\" is no number from 0 to 999"},
      {4, "4 fields where the header has 5"},
      {6, "date \"2026-13-01\" is not YYYY-MM-DD"},
      {7, "date \"01/11/2026\" is not YYYY-MM-DD"},
      {8, "time \"25:00:00\" is not HH:MM:SS"},
      {9, "speed \"-5\" is no number from 0 to 999"},
      {10, "limit \"thirty\" is no number from 0 to 999"},
      {11, "speed \"1000\" is no number from 0 to 999"},
  };
  // Stops the test on a wrong size, as the loop below indexes both lists. It also means
  // kUnreadExamples has to be at least 8.
  ASSERT_EQ(reader->UnreadExamples().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const UnreadLine& line = reader->UnreadExamples()[i];
    EXPECT_EQ(line.file, "DAT00001.CSV");
    EXPECT_EQ(line.line, expected[i].first);
    EXPECT_EQ(line.reason, expected[i].second);
  }
  EXPECT_EQ(reader->UnreadExamples().front().text, "2026-11-01,08:00:05,fast,30,O");
  // Only one of the two vehicles had a limit.
  EXPECT_EQ(ComputeFigures(reader->All(), 5).overLimit->vehicles, 1u);
}

TEST(TrafficReader, KeepsTheFirstFewUnreadLinesAndCountsTheRest) {
  std::string text = "Speed\n";
  // 25 has to stay above kUnreadExamples; otherwise all the lines would be kept and the limit
  // would go untested.
  for (int i = 0; i < 25; ++i) text += "x\n";
  auto reader = ReadText(text);
  EXPECT_EQ(reader->UnreadCount(), 25u);
  EXPECT_EQ(reader->UnreadExamples().size(), kUnreadExamples);
}

TEST(TrafficReader, AnEmptyFileOrAHeaderAloneGivesNoVehiclesAndNoRefusal) {
  // In the last text the blank lines must not be taken for a header, or the file would be refused
  // for having no speed column.
  for (const std::string text : {"", "Date,Time,Speed\r\n", "\n\n"}) {
    auto reader = ReadText(text);
    EXPECT_FALSE(reader->Refused()) << text;
    EXPECT_EQ(reader->All().speeds.size(), 0u) << text;
    EXPECT_EQ(reader->UnreadCount(), 0u) << text;
  }
}

TEST(TrafficReader, LineEndsAndPiecesDoNotChangeWhatIsRead) {
  const std::string lf =
      "Date,Time,Speed,Limit,Direction\n2026-11-01,08:00:00,31,30,O\n2026-11-02,17:30:00,45.5,30,"
      "S\n"
      "bad\n2026-11-02,17:31:00,52,30,S";  // no line end after the last
  std::string crlf;
  // Doubles as a check on line numbers: a carriage return must neither count as a line of its own
  // nor stay in the text kept of an unread line.
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {lf, crlf}) {
    // Pieces of 1 byte part each carriage return from its line feed and cut through every field; 0
    // gives the whole text at once as the reference.
    for (std::size_t piece : {0, 1, 2, 7, 64}) {
      auto reader = ReadText(text, {}, piece);
      ASSERT_FALSE(reader->Refused());
      TrafficFigures all = ComputeFigures(reader->All(), 5);
      EXPECT_EQ(all.vehicles, 3u) << piece;
      EXPECT_EQ(all.max, 5200) << piece;
      // 17:30 and 17:31 both fall in hour 17. The second is the last line, so this also fails if
      // the unfinished line is lost.
      EXPECT_EQ((*all.perHour)[17], 2u) << piece;
      EXPECT_EQ(all.perDate.size(), 2u) << piece;
      ASSERT_EQ(reader->UnreadExamples().size(), 1u) << piece;
      EXPECT_EQ(reader->UnreadExamples()[0].line, 4u) << piece;
      EXPECT_EQ(reader->UnreadExamples()[0].text, "bad") << piece;
    }
  }
}

TEST(TrafficReader, ALineTooLongIsUnreadWithoutBeingKept) {
  // The long line stands between two good ones: reading 32 as well shows that the reader picks up
  // again at the next line end.
  const std::string text = "Speed\n31\n" + std::string(kMaxLineBytes * 3, '9') + "\n32\n";
  for (std::size_t piece : {0, 100, 5000}) {
    auto reader = ReadText(text, {}, piece);
    EXPECT_EQ(reader->All().speeds.size(), 2u) << piece;
    ASSERT_EQ(reader->UnreadCount(), 1u) << piece;
    EXPECT_EQ(reader->UnreadExamples()[0].line, 3u) << piece;
    // The example holds only the first kUnreadTextBytes of the line, with dots to show the cut.
    EXPECT_EQ(reader->UnreadExamples()[0].text, std::string(kUnreadTextBytes, '9') + "...");
  }
}

TEST(TrafficReader, DatesSelectRowsAndALimitForAllReplacesTheColumn) {
  ReadOptions options;
  // The same day at both ends selects that day, so both bounds are inclusive.
  options.from = 20261102;
  options.to = 20261102;
  // In hundredths, so 40. With the column's 30 still in force both selected vehicles would be over
  // and the share 1.0 instead of 0.5.
  options.limit = 4000;
  auto reader = ReadText(
      "Date,Speed,Limit\n2026-11-01,50,30\n2026-11-02,41,30\n2026-11-02,39,30\n2026-11-03,60,30\n",
      options);
  TrafficFigures all = ComputeFigures(reader->All(), 5);
  EXPECT_EQ(all.vehicles, 2u);
  // The rows of 1 and 3 November are counted as outside the dates, apart from the unread lines.
  EXPECT_EQ(reader->Files().front().outsideDates, 2u);
  EXPECT_DOUBLE_EQ(all.overLimit->over, 0.5);  // 41 > 40; 39 is not
}

TEST(TrafficReader, ManyDirectionsBeyondTheFirstFewAreUnread) {
  std::string text = "Speed,Direction\n";
  // The <= writes one direction more than kMaxDirections, so exactly one row is beyond the limit.
  for (std::size_t i = 0; i <= kMaxDirections; ++i) text += "30,D" + std::to_string(i) + "\n";
  auto reader = ReadText(text);
  EXPECT_EQ(reader->ByDirection().size(), kMaxDirections);
  EXPECT_EQ(reader->UnreadCount(), 1u);
}

}  // namespace
}  // namespace kestro
