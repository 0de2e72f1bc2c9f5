#pragma once
// Which column of a traffic file holds what. A sign's files begin with a header row; columns are
// found by their names there, compared without regard to case and blanks ("Speed", " SPEED ",
// "Speed Limit" = "speedlimit"). The user can name a column the header calls otherwise. Only
// the speed is required; the date and time come as two columns or as one timestamp column.
// Nothing is guessed: a name that fits two columns, or a named column that is not there, is a
// refusal that says which.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// Column names the user gave (--speed-column NAME ...); empty: the usual names.
struct ColumnNames {
  std::string speed;
  std::string date;
  std::string time;
  std::string timestamp;
  std::string limit;
  std::string direction;
};

// Field indexes in a row; -1 for a column the file does not have.
struct ColumnMap {
  int speed = -1;
  int date = -1;
  int time = -1;
  int timestamp = -1;
  int limit = -1;
  int direction = -1;
  int fieldCount = 0;  // the header's

  bool HasDate() const { return date >= 0 || timestamp >= 0; }
  bool HasTime() const { return time >= 0 || timestamp >= 0; }
};

struct ColumnMatch {
  std::optional<ColumnMap> map;
  std::string refusal;  // when there is no map: "no speed column", "two columns named date"
};

// "Speed Limit" -> "speedlimit".
std::string ColumnKey(std::string_view name);

ColumnMatch MatchColumns(const std::vector<std::string_view>& header, const ColumnNames& names);

}  // namespace kestro
