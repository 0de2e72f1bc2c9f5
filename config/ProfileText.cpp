#include "config/ProfileText.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kestro {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// One line: its text and its own line end ("\r\n", "\n", or none for a last line without).
struct Line {
  std::string_view text;
  std::string_view end;
};

struct Split {
  std::string_view byteOrderMark;
  std::vector<Line> lines;
};

Split SplitLines(std::string_view text) {
  Split split;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    split.byteOrderMark = text.substr(0, kByteOrderMark.size());
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      split.lines.push_back({text, {}});
      break;
    }
    std::size_t length = newline;
    if (length > 0 && text[length - 1] == '\r') --length;
    split.lines.push_back({text.substr(0, length), text.substr(length, newline + 1 - length)});
    text.remove_prefix(newline + 1);
  }
  return split;
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// "key = value" gives the key; a comment or a line without '=' gives nothing.
std::optional<std::string_view> KeyName(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// Positions of the section's header and of the key's line, as far as they exist.
struct Place {
  std::optional<std::size_t> section;
  std::optional<std::size_t> key;
  std::size_t sectionEnd = 0;  // one past the section's last key line
};

Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i].text)) {
      if (inside) break;  // the first section of that name is the one that counts
      inside = SameName(*name, section);
      if (inside) {
        place.section = i;
        place.sectionEnd = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    if (auto name = KeyName(lines[i].text)) {
      place.sectionEnd = i + 1;
      if (!place.key && SameName(*name, key)) place.key = i;
    }
  }
  return place;
}

}  // namespace

std::optional<std::string> ProfileValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const Split split = SplitLines(text);
  const Place place = Find(split.lines, section, key);
  if (!place.key) return std::nullopt;
  return std::string(ValueOf(split.lines[*place.key].text));
}

bool IsProfileWritable(std::string_view text) {
  return text.find_first_of("\r\n") == std::string_view::npos;
}

std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
  Split split = SplitLines(text);
  // New lines end as the file's first line does; a new file's in "\n".
  const std::string_view newEnd =
      !split.lines.empty() && split.lines.front().end == "\r\n" ? "\r\n" : "\n";
  const std::string keyLine = std::string(key) + "=" + std::string(value);
  const std::string sectionLine = "[" + std::string(section) + "]";
  const Place place = Find(split.lines, section, key);

  std::vector<Line>& lines = split.lines;
  if (place.key) {
    lines[*place.key].text = keyLine;
  } else if (place.section) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), {keyLine, newEnd});
  } else {
    lines.push_back({sectionLine, newEnd});
    lines.push_back({keyLine, newEnd});
  }
  std::string out(split.byteOrderMark);
  out.reserve(text.size() + keyLine.size() + sectionLine.size() + 4);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += lines[i].text;
    // A line that had no end gets one when another follows it, or the two would join.
    out += lines[i].end.empty() && i + 1 < lines.size() ? newEnd : lines[i].end;
  }
  return out;
}

}  // namespace kestro
