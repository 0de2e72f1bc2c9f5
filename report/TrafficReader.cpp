/*
 * Cuts a stream of bytes into lines and turns each into a header, a counted vehicle or an unread
 * line. A file goes through BeginFile, any number of Feed calls and EndFile; Feed joins the
 * chunks, Line picks Header or Row, and CountRow either counts the vehicle or gives the reason
 * that Unread records. Tallies, rows and direction names run on across files, while the column
 * map, the line number and the pending text start afresh. A refusal is not reset: after it, Feed
 * ignores what it is given.
 */
#include "report/TrafficReader.h"

#include <algorithm>
#include <string>

#include "report/CsvFields.h"

namespace kestro {
namespace {

std::string Shown(std::string_view text) {
  std::string shown(text.substr(0, kUnreadTextBytes));
  for (char& c : shown) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the letters
    // of UTF-8 text would turn into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (text.size() > kUnreadTextBytes) shown += "...";
  return shown;
}

std::string Quoted(std::string_view value) {
  return "\"" + Shown(value) + "\"";
}

std::string JoinHeader(const std::vector<std::string>& header) {
  std::string text;
  for (const std::string& name : header) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

TrafficReader::TrafficReader(ReadOptions options) : options_(std::move(options)) {}

void TrafficReader::BeginFile(std::string file) {
  files_.push_back({std::move(file), {}, 0, 0, 0});
  // Without a column map, the next line that is not blank is taken as the header.
  columns_.reset();
  lineNumber_ = 0;
  pending_.clear();
  overlong_ = false;
}

void TrafficReader::Feed(std::string_view bytes) {
  while (!bytes.empty() && !Refused()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!overlong_) {
      if (pending_.size() + piece.size() > kMaxLineBytes) {
        overlong_ = true;  // keep what an example shows of it, no more
        // Tops pending_ up to 121 bytes, one more than Shown prints, so that Shown can tell the
        // text was cut and adds the dots. With 50 bytes pending it takes up to 71 more; with 121
        // or more it takes none.
        pending_.append(piece.substr(
            0, kUnreadTextBytes + 1 - std::min(pending_.size(), kUnreadTextBytes + 1)));
      } else if (end != std::string_view::npos && pending_.empty()) {
        Line(piece);  // the usual case: a whole line within one chunk, never copied
      } else {
        pending_.append(piece);
      }
    }
    // The line goes on in the next chunk; pending_ or overlong_ carries its state there.
    if (end == std::string_view::npos) return;
    if (overlong_) {
      // An overlong line does not pass through Line, so it is numbered here to keep later line
      // numbers right.
      ++lineNumber_;
      Unread(pending_, "longer than " + std::to_string(kMaxLineBytes) + " bytes");
      overlong_ = false;
    } else if (!pending_.empty()) {
      Line(pending_);
    }
    pending_.clear();
    bytes.remove_prefix(end + 1);
  }
}

bool TrafficReader::EndFile() {
  // The added newline sends the last line down the usual path, so it can still be counted, be
  // unread or, as a header, refuse the file.
  if (!Refused() && (overlong_ || !pending_.empty())) Feed("\n");  // a last line without its end
  return !Refused();
}

void TrafficReader::Line(std::string_view line) {
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A UTF-8 byte order mark would otherwise become part of the first column's name.
  if (lineNumber_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  if (TrimBlanks(line).empty()) return;
  if (!columns_) {
    Header(line);
  } else {
    Row(line);
  }
}

void TrafficReader::Header(std::string_view line) {
  FileSummary& file = files_.back();
  SplitCsvFields(line, fields_);
  for (std::string_view name : fields_) file.header.emplace_back(Shown(name));
  ColumnMatch match = MatchColumns(fields_, options_.columns);
  // CountRow reads the date without testing it when from, to or split is set, so a file without
  // dates has to be refused here.
  if (match.map && (options_.from || options_.to) && !match.map->HasDate()) {
    match = {std::nullopt, "no date column to select --from/--to by"};
  }
  if (match.map && options_.split && !match.map->HasDate()) {
    match = {std::nullopt, "no date column to split by"};
  }
  if (!match.map) {
    refusal_ = file.file + " has " + match.refusal + "; its header: " + JoinHeader(file.header);
    return;
  }
  columns_ = match.map;
  if (columns_->direction >= 0) hasDirections_ = true;
}

void TrafficReader::Row(std::string_view line) {
  if (const auto reason = CountRow(line)) Unread(line, *reason);
}

std::optional<std::string> TrafficReader::CountRow(std::string_view line) {
  SplitCsvFields(line, fields_);
  const ColumnMap& c = *columns_;
  // The column indexes are used unchecked below, so the field count has to match the header's
  // first.
  if (static_cast<int>(fields_.size()) != c.fieldCount) {
    return std::to_string(fields_.size()) + " fields where the header has " +
           std::to_string(c.fieldCount);
  }
  Vehicle vehicle;
  const auto speed = ParseSpeedText(fields_[c.speed]);
  if (!speed) return "speed " + Quoted(fields_[c.speed]) + " is no number from 0 to 999";
  vehicle.speed = *speed;
  if (options_.limit) {
    vehicle.limit = options_.limit;
  } else if (c.limit >= 0 && !fields_[c.limit].empty()) {
    vehicle.limit = ParseSpeedText(fields_[c.limit]);
    if (!vehicle.limit) return "limit " + Quoted(fields_[c.limit]) + " is no number from 0 to 999";
  }
  if (c.timestamp >= 0) {
    const auto stamp = ParseTimestampText(fields_[c.timestamp]);
    if (!stamp) return "timestamp " + Quoted(fields_[c.timestamp]) + " is not YYYY-MM-DD HH:MM:SS";
    vehicle.date = stamp->date;
    vehicle.hour = stamp->hour;
  }
  // Separate date and time columns come after the timestamp, so their values win where a file has
  // both.
  if (c.date >= 0) {
    vehicle.date = ParseDateText(fields_[c.date]);
    if (!vehicle.date) return "date " + Quoted(fields_[c.date]) + " is not YYYY-MM-DD";
  }
  if (c.time >= 0) {
    vehicle.hour = ParseTimeHour(fields_[c.time]);
    if (!vehicle.hour) return "time " + Quoted(fields_[c.time]) + " is not HH:MM:SS";
  }
  FileSummary& file = files_.back();
  // Tested after the parsing, so a malformed row is unread whatever its date, and before the
  // directions, so a row left out cannot add a direction name.
  if ((options_.from && *vehicle.date < *options_.from) ||
      (options_.to && *vehicle.date > *options_.to)) {
    ++file.outsideDates;
    return std::nullopt;
  }
  if (c.direction >= 0) {
    const std::string_view direction = fields_[c.direction];
    // The null test is for the first row: its direction may be blank and so equal the still empty
    // lastDirection_.
    if (lastGroup_ == nullptr || direction != lastDirection_) {
      auto group = byDirection_.find(std::string(direction));
      if (group == byDirection_.end()) {
        // Nothing has been added yet, so a row turned away here leaves the tallies and rows_
        // untouched.
        if (byDirection_.size() == kMaxDirections) {
          return "direction " + Quoted(direction) + " is one more than " +
                 std::to_string(kMaxDirections);
        }
        group = byDirection_.emplace(std::string(direction), TrafficTally{}).first;
        directionNames_.emplace_back(direction);
      }
      lastDirection_ = direction;
      lastGroup_ = &group->second;  // map nodes stay where they are
      // The index is the place in order of first appearance, not the map's alphabetical order,
      // because rows are looked up in directionNames_.
      lastDirectionIndex_ = static_cast<std::uint8_t>(
          std::find(directionNames_.begin(), directionNames_.end(), direction) -
          directionNames_.begin());
    }
    lastGroup_->Add(vehicle);
  }
  all_.Add(vehicle);
  StudyRow row;
  row.speed = vehicle.speed;
  if (vehicle.limit) row.limit = *vehicle.limit;
  if (vehicle.date) row.date = *vehicle.date;
  if (vehicle.hour) row.hour = static_cast<std::int8_t>(*vehicle.hour);
  row.direction = c.direction >= 0 ? lastDirectionIndex_ : kNoDirection;
  // A split date overrides the file's period, and a row dated on the split day itself is in period
  // 1.
  row.period = options_.split ? (*vehicle.date < *options_.split ? 0 : 1) : period_;
  rows_.push_back(row);
  ++file.vehicles;
  return std::nullopt;
}

void TrafficReader::Unread(std::string_view line, std::string reason) {
  ++unreadCount_;
  ++files_.back().unread;
  // The examples are the first ones over all files together, whereas the counts go on.
  if (unreadExamples_.size() < kUnreadExamples) {
    unreadExamples_.push_back({files_.back().file, lineNumber_, Shown(line), std::move(reason)});
  }
}

}  // namespace kestro
