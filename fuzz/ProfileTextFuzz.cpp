// The settings file's reader and writer on any text at all. Every key reads without harm; a
// write reads back as written, keeps every line it does not own in order (it replaces at most
// one and adds at most two), and writing the same value again changes nothing.
// Input: byte 0 picks the key and the value; the rest is the file's text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/DecimalText.h"
#include "config/ProfileText.h"
#include "fuzz/FuzzCheck.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;

struct Key {
  const char* section;
  const char* key;
};
// What the Communication page reads and writes.
constexpr std::array<Key, 8> kKeys = {{{"Communications", "Type"},
                                       {"BlueTooth", "Host"},
                                       {"BlueTooth", "Device"},
                                       {"RS232", "Port"},
                                       {"RS232", "Delay"},
                                       {"NewWork", "IP"},
                                       {"NewWork", "Port"},
                                       {"newwork", "ip"}}};
// Values as written, and as they read back (blanks trimmed, one pair of quotes removed).
constexpr std::array<std::pair<const char*, const char*>, 8> kValues = {
    {{"3", "3"},
     {" ", ""},
     {"/dev/ttyUSB0", "/dev/ttyUSB0"},
     {"", ""},
     {"192.168.2.1", "192.168.2.1"},
     {"\"8000\"", "8000"},
     {"a=b;c", "a=b;c"},
     {"[x]", "[x]"}}};

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    lines.push_back(text.substr(0, newline));
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const Key& k : kKeys) {
    if (const auto value = ProfileValue(text, k.section, k.key)) (void)DecimalValue(*value);
  }

  const Key& k = kKeys[data[0] % kKeys.size()];
  const auto& [value, readBack] = kValues[(data[0] / kKeys.size()) % kValues.size()];
  Check(IsProfileWritable(value));
  const std::string written = WithProfileValue(text, k.section, k.key, value);
  Check(ProfileValue(written, k.section, k.key) == std::string(readBack));
  Check(WithProfileValue(written, k.section, k.key, value) == written);

  // The old lines, in order, within the new ones: one replaced in place, or one key line
  // inserted, or a section and its key appended; the old last line may gain the "\r" of a line
  // end that the addition after it needed. A byte-order mark stays in front.
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  const bool marked = text.substr(0, kMark.size()) == kMark;
  Check(std::string_view(written).substr(0, kMark.size()) == kMark || !marked);
  const auto before = LinesOf(marked ? text.substr(kMark.size()) : text);
  const auto after = LinesOf(marked ? std::string_view(written).substr(kMark.size()) : written);
  const auto same = [&](std::size_t i, std::string_view line) {
    const std::string_view old = before[i];
    return line == old || (i + 1 == before.size() && line.size() == old.size() + 1 &&
                           line.back() == '\r' && line.substr(0, old.size()) == old);
  };
  if (after.size() == before.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += !same(i, after[i]);
    Check(changed <= 1);
  } else if (after.size() == before.size() + 1) {
    std::size_t at = 0;
    while (at < before.size() && same(at, after[at])) ++at;
    for (std::size_t i = at; i < before.size(); ++i) Check(same(i, after[i + 1]));
  } else {
    Check(after.size() == before.size() + 2);
    for (std::size_t i = 0; i < before.size(); ++i) Check(same(i, after[i]));
  }
  return 0;
}
