#pragma once
// Reads traffic files as a stream of bytes, a file at a time, into tallies: one of all vehicles
// and one per direction. A file is a header row, then a vehicle per line (CRLF or LF, the last
// line end optional). Memory stays flat whatever the size of a file: a line is held only until
// its end arrives (and not beyond kMaxLineBytes), a row only while it is read; the tallies keep
// the speeds, which the percentiles need.
//
// Nothing is dropped silently: a line that cannot be read (too few or too many fields, a speed
// that is no number, a date that is no date ...) is counted, and the first kUnreadExamples of
// them are kept with their file, line number and why. Blank lines hold nothing and are passed.
// A file whose header has no speed column (or a column the user named) is refused: the reader
// stops, and the refusal names the file and the header it has.
//
// Every vehicle counted is also kept as a StudyRow, tagged with its period: by its date against
// a split date, or by the period of the file it came from (SetPeriod before BeginFile).

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/StudyRow.h"
#include "report/TrafficColumns.h"
#include "report/TrafficFigures.h"

namespace kestro {

inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kUnreadExamples = 10;
inline constexpr std::size_t kUnreadTextBytes = 120;  // of a line, as an example shows it
// More directions than this are not a direction column but noise; further ones are unread.
inline constexpr std::size_t kMaxDirections = 8;

struct ReadOptions {
  ColumnNames columns;
  std::optional<Centi> limit;        // for every row, instead of a limit column
  std::optional<std::int32_t> from;  // YYYYMMDD, inclusive
  std::optional<std::int32_t> to;
  // Rows dated before this are "before", the rest "after"; it needs a date column.
  std::optional<std::int32_t> split;
};

struct UnreadLine {
  std::string file;
  std::uint64_t line = 0;  // 1 is the header
  std::string text;        // control bytes as "?", cut at kUnreadTextBytes
  std::string reason;      // "speed \"fast\" is no number"
};

struct FileSummary {
  std::string file;
  std::vector<std::string> header;  // empty for an empty file
  std::uint64_t vehicles = 0;
  std::uint64_t unread = 0;
  std::uint64_t outsideDates = 0;  // rows --from/--to left out
};

class TrafficReader {
 public:
  explicit TrafficReader(ReadOptions options);

  // The period of the files that follow (0 before, 1 after); without a split date.
  void SetPeriod(std::uint8_t period) { period_ = period; }
  void BeginFile(std::string file);
  void Feed(std::string_view bytes);
  // False when the file was refused.
  bool EndFile();

  bool Refused() const { return !refusal_.empty(); }
  // "DAT00001.CSV has no speed column; its header: Date,Time,Speed2"
  const std::string& Refusal() const { return refusal_; }

  TrafficTally& All() { return all_; }
  std::map<std::string, TrafficTally>& ByDirection() { return byDirection_; }
  bool HasDirections() const { return hasDirections_; }
  const std::vector<FileSummary>& Files() const { return files_; }
  // In the order read; chunks, not one block that must be copied whole as it grows.
  const std::deque<StudyRow>& Rows() const { return rows_; }
  // The direction of a row: DirectionNames()[row.direction].
  const std::vector<std::string>& DirectionNames() const { return directionNames_; }
  std::uint64_t UnreadCount() const { return unreadCount_; }
  const std::vector<UnreadLine>& UnreadExamples() const { return unreadExamples_; }

 private:
  void Line(std::string_view line);
  void Header(std::string_view line);
  void Row(std::string_view line);
  // The reason a row cannot be read, or nothing once its vehicle is counted.
  std::optional<std::string> CountRow(std::string_view line);
  void Unread(std::string_view line, std::string reason);

  ReadOptions options_;
  TrafficTally all_;
  std::map<std::string, TrafficTally> byDirection_;
  bool hasDirections_ = false;
  std::deque<StudyRow> rows_;
  std::vector<std::string> directionNames_;
  std::uint8_t period_ = 0;
  std::vector<FileSummary> files_;
  std::uint64_t unreadCount_ = 0;
  std::vector<UnreadLine> unreadExamples_;
  std::string refusal_;

  // The file being read.
  std::optional<ColumnMap> columns_;
  std::uint64_t lineNumber_ = 0;
  std::string pending_;    // the start of a line whose end has not arrived
  bool overlong_ = false;  // the current line passed kMaxLineBytes: skipped up to its end
  std::vector<std::string_view> fields_;
  // The group of the last row's direction: rows come in runs of one direction more often than not.
  std::string lastDirection_;
  TrafficTally* lastGroup_ = nullptr;
  std::uint8_t lastDirectionIndex_ = kNoDirection;
};

}  // namespace kestro
