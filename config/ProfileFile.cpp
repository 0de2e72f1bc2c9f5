#include "config/ProfileFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "config/DecimalText.h"


namespace kestro {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The file as lines, without their line ends; remembers whether it used CRLF.
struct Lines {
  std::vector<std::string> lines;
  bool crlf = false;
};

std::optional<Lines> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Lines result;
  result.crlf = text.find("\r\n") != std::string::npos;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(std::move(line));
    start = end + 1;
  }
  return result;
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

Place Find(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i])) {
      if (inside) break;  // the first section of that name is the one that counts
      inside = SameName(*name, section);
      if (inside) {
        place.section = i;
        place.sectionEnd = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    if (auto name = KeyName(lines[i])) {
      place.sectionEnd = i + 1;
      if (!place.key && SameName(*name, key)) place.key = i;
    }
  }
  return place;
}

bool WriteWhole(const std::string& path, const Lines& content) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const char* end = content.crlf ? "\r\n" : "\n";
    for (const std::string& line : content.lines) out << line << end;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const auto content = ReadLines(path_);
  if (!content) return std::string(defaultValue);
  const Place place = Find(content->lines, section, key);
  if (!place.key) return std::string(defaultValue);
  return std::string(ValueOf(content->lines[*place.key]));
}

std::int32_t ProfileFile::GetInt(std::string_view section, std::string_view key,
                                 std::int32_t defaultValue) const {
  const auto content = ReadLines(path_);
  if (!content) return defaultValue;
  const Place place = Find(content->lines, section, key);
  if (!place.key) return defaultValue;
  return DecimalValue(ValueOf(content->lines[*place.key]));
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
  Lines content = ReadLines(path_).value_or(Lines{});
  const std::string line = std::string(key) + "=" + std::string(value);
  const Place place = Find(content.lines, section, key);
  if (place.key) {
    content.lines[*place.key] = line;
  } else if (place.section) {
    content.lines.insert(content.lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd),
                         line);
  } else {
    content.lines.push_back("[" + std::string(section) + "]");
    content.lines.push_back(line);
  }
  return WriteWhole(path_, content);
}

}  // namespace kestro
