/*
 * Turns the text of a settings file into a SettingsFile, or into one line saying why not.
 * ParseSettingsFile tests size, encoding and nesting on the raw text, parses it, then walks the
 * tree from the top: header, sign, settings. Each JSON object on the way is wrapped in a Members,
 * which knows its path and shares the caller's error string. The first failure fills that string
 * and the readers return false up the chain, so values already stored in the half-filled
 * SettingsFile are dropped with it.
 */
#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "config/JsonNesting.h"
#include "config/ListLimits.h"
#include "config/ListText.h"
#include "config/SettingEntries.h"
#include "config/SettingsFile.h"
#include "config/ValueNames.h"
#include "link/Bytes.h"

namespace kestro {
namespace {

using ParsedJson = nlohmann::json;

// Checks one JSON object's members, naming each by its path from the top.
class Members {
 public:
  // Holds references to the object and the error string, so both must outlive it. An empty path
  // marks the top object, whose keys are then named without a leading dot.
  Members(const ParsedJson& object, std::string path, std::string& error)
      : object_(object), path_(std::move(path)), error_(error) {}

  std::string PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

  // Returns false whatever happens, so a check can end in "return Fail(...)". A message already
  // present is kept, which is why error has to be empty when the walk starts.
  bool Fail(std::string_view key, const std::string& reason) const {
    if (error_.empty()) error_ = PathOf(key) + ": " + reason;
    return false;
  }

  // Rules out unknown keys but does not ask for the known ones; an absent key is found later, by
  // Need.
  bool OnlyKeys(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : object_.items()) {
      bool found = false;
      for (std::string_view name : known) found = found || key == name;
      if (!found) return Fail(key, "unknown key");
    }
    return true;
  }

  bool Has(std::string_view key) const { return object_.contains(std::string(key)); }

  // The pointer leads into the parsed tree and is good only as long as that tree. On nullptr the
  // error is already set, so callers just return.
  const ParsedJson* Need(std::string_view key) const {
    const auto it = object_.find(std::string(key));
    if (it == object_.end()) {
      Fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  std::optional<Members> Object(std::string_view key) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_object()) {
      Fail(key, "not an object");
      return std::nullopt;
    }
    // The child gets the longer path and the same error string: a fault in "range" under
    // "settings" and "radar" is reported as "settings.radar.range".
    return Members(*value, PathOf(key), error_);
  }

  bool Bool(std::string_view key, bool& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    if (!value->is_boolean()) return Fail(key, "not true or false");
    out = value->get<bool>();
    return true;
  }

  bool Text(std::string_view key, std::string& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    if (!value->is_string()) return Fail(key, "not a text");
    out = value->get<std::string>();
    return true;
  }

  // The result is stored in one byte, so min and max must lie within 0..255.
  bool Number(std::string_view key, int min, int max, std::uint8_t& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    const std::string list = std::to_string(min) + ".." + std::to_string(max);
    // A number written with a fraction or exponent, such as 80.0, is a float to the parser and is
    // refused even when its value is whole.
    if (!value->is_number_integer()) return Fail(key, value->dump() + " is not a whole number");
    // A number past the signed range is unsigned in the parse: out of every list.
    const bool inRange = !value->is_number_unsigned() || value->get<std::uint64_t>() <= 255;
    // The parser holds whole numbers without a minus sign as unsigned. So 80 passes the 255 test
    // and goes on to min and max, 300 fails it and becomes -1, and -5, held as signed, skips it
    // and is caught by min unless the list reaches that low.
    const auto number = inRange ? value->get<std::int64_t>() : std::int64_t{-1};
    if (!inRange || number < min || number > max) {
      return Fail(key, value->dump() + " is not in the list " + list);
    }
    out = static_cast<std::uint8_t>(number);
    return true;
  }

  // The names are gathered for the message while searching; the list is complete only when nothing
  // matched, the one case that uses it. The match is exact, so case and spaces count.
  bool Name(std::string_view key, NamedField field, std::uint8_t& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    std::string names;
    for (const ValueName& entry : ValueNames(field)) {
      if (value->is_string() && value->get<std::string>() == entry.name) {
        out = static_cast<std::uint8_t>(entry.value);
        return true;
      }
      names += (names.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
    }
    return Fail(key, value->dump() + " is not one of " + names);
  }

  // Compares with the text OutputTimeText makes for each step, the same function the writer uses,
  // so what is written for a listed time reads back as the same number. Another spelling of the
  // same time is refused.
  bool OutputTime(std::string_view key, std::uint8_t& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    for (int tenths = kOutputTimeMin; tenths <= kOutputTimeMax; ++tenths) {
      if (value->is_string() && value->get<std::string>() == OutputTimeText(tenths)) {
        out = static_cast<std::uint8_t>(tenths);
        return true;
      }
    }
    return Fail(key, value->dump() + " is not in the list \"" + OutputTimeText(kOutputTimeMin) +
                         "\"..\"" + OutputTimeText(kOutputTimeMax) + "\"");
  }

  // "HH:MM:SS", as a picker holds it; it travels as a picker's time does (23:59:59 is the end
  // of the day, the seconds are dropped).
  bool Time(std::string_view key, SectionTime& out) const {
    const ParsedJson* value = Need(key);
    if (value == nullptr) return false;
    const std::string reason = value->dump() + " is not a time of day 00:00:00..23:59:59";
    if (!value->is_string()) return Fail(key, reason);
    const std::string text = value->get<std::string>();
    // The length and both colons are tested first, so the loop below can index up to text[7]
    // without a check of its own.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return Fail(key, reason);
    int parts[3] = {};
    // Part p has its digits at p * 3 and p * 3 + 1: in "07:30:00" they start at 0, 3 and 6 and
    // give 7, 30 and 0. The digits are tested by hand, so signs and spaces are refused.
    for (int p = 0; p < 3; ++p) {
      const char high = text[static_cast<std::size_t>(p * 3)];
      const char low = text[static_cast<std::size_t>(p * 3 + 1)];
      if (high < '0' || high > '9' || low < '0' || low > '9') return Fail(key, reason);
      parts[p] = (high - '0') * 10 + (low - '0');
    }
    // 24:00:00 is refused here; the last time of a day is 23:59:59.
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return Fail(key, reason);
    out = SectionTimeOf({parts[0], parts[1], parts[2]});
    return true;
  }

 private:
  const ParsedJson& object_;
  std::string path_;
  std::string& error_;
};

// Reads one row of the schedule into out. "on" has to be read before the rest, since it decides
// whether the other keys are required or may be left out.
bool ReadRow(const Members& schedule, int row, ScheduleSetting& out) {
  const std::string_view name = TimeSectionName(row);
  const auto members = schedule.Object(name);
  if (!members) return false;
  const bool timed = row != WorkBlock::kOtherSection;
  // The Other row has no times, so "start" or "end" given there is refused as an unknown key.
  if (timed ? !members->OnlyKeys({"on", "start", "end", "limitSpeed"})
            : !members->OnlyKeys({"on", "limitSpeed"})) {
    return false;
  }
  if (!members->Bool("on", out.on)) return false;
  // Of a row that is off only "on" travels; what else it gives must still be valid.
  const auto optional = [&](std::string_view key) { return out.on || members->Has(key); };
  if (timed && optional("start") && !members->Time("start", out.start)) return false;
  if (timed && optional("end") && !members->Time("end", out.end)) return false;
  // For a row that is off and gives no "limitSpeed" this is true at once, and out keeps the value
  // it came with.
  return !optional("limitSpeed") ||
         members->Number("limitSpeed", kLimitSpeedMin, kLimitSpeedMax, out.limitSpeed);
}

bool ReadBase(const Members& settings, SignSettings& s) {
  const auto schedule = settings.Object("schedule");
  if (!schedule || !schedule->OnlyKeys({"Item1", "Item2", "Item3", "Item4", "Other"})) return false;
  for (int row = 0; row < WorkBlock::kSections; ++row) {
    if (!ReadRow(*schedule, row, s.schedule[static_cast<std::size_t>(row)])) return false;
  }
  const auto days = settings.Object("days");
  if (!days || !days->OnlyKeys({"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                                "Sunday"})) {
    return false;
  }
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    if (!days->Bool(SettingDayKey(day), s.days[static_cast<std::size_t>(day)])) return false;
  }
  const auto brightness = settings.Object("brightness");
  if (!brightness || !brightness->OnlyKeys({"mode", "level"}) ||
      !brightness->Name("mode", NamedField::BrightnessMode, s.brightnessMode)) {
    return false;
  }
  // A mode other than Auto needs a level, and Number reports it as missing when it is not there.
  // With Auto the level may be left out, and s then keeps the one it started with; a level given
  // anyway is tested and stored.
  if ((s.brightnessMode != kBrightnessAuto || brightness->Has("level")) &&
      !brightness->Number("level", kBrightnessLevelMin, kBrightnessLevelMax, s.brightnessLevel)) {
    return false;
  }
  const auto output = settings.Object("mainOutput");
  // The chain runs left to right and stops at the first failure, so the order here decides which
  // of several faults is reported.
  return output &&
         output->OnlyKeys({"greenMode", "greenTime", "redMode", "redTime", "thirdTime"}) &&
         output->Name("greenMode", NamedField::GreenMode, s.greenMode) &&
         output->OutputTime("greenTime", s.greenTime) &&
         output->Name("redMode", NamedField::RedMode, s.redMode) &&
         output->OutputTime("redTime", s.redTime) && output->OutputTime("thirdTime", s.thirdTime);
}

bool ReadSettings(const Members& top, SignSettings& s) {
  const auto settings = top.Object("settings");
  if (!settings || !settings->OnlyKeys({"schedule", "days", "brightness", "mainOutput", "radar",
                                        "cutSpeed", "limitMode"})) {
    return false;
  }
  if (!ReadBase(*settings, s)) return false;
  const auto radar = settings->Object("radar");
  return radar && radar->OnlyKeys({"range", "cosHorizontal", "speedUnit", "cosVertical"}) &&
         radar->Number("range", kRadarRangeMin, kRadarRangeMax, s.range) &&
         radar->Number("cosHorizontal", kRadarCosineMin, kRadarCosineMax, s.cosHorizontal) &&
         radar->Name("speedUnit", NamedField::SpeedUnit, s.speedUnit) &&
         radar->Number("cosVertical", kRadarCosineMin, kRadarCosineMax, s.cosVertical) &&
         settings->Number("cutSpeed", kCutSpeedMin, kCutSpeedMax, s.cutSpeed) &&
         settings->Name("limitMode", NamedField::LimitMode, s.limitMode);
}

bool ReadSign(const Members& top, SettingsFile& file) {
  const auto sign = top.Object("sign");
  if (!sign || !sign->OnlyKeys({"link", "factory"}) || !sign->Text("link", file.link)) return false;
  // The decoded fields beside "hex" are for the reader; the bytes are what counts.
  const auto factory = sign->Object("factory");
  std::string hex;
  if (!factory || !factory->Text("hex", hex)) return false;
  Bytes bytes;
  // The count must match before the copy below, which writes as many bytes as the text gave into
  // the block's fixed room. Going through factory->Fail makes the message name "sign.factory.hex".
  if (!ParseHex(hex, bytes) || bytes.size() != file.factory.bytes.size()) {
    return factory->Fail("hex", "not the factory block's " +
                                    std::to_string(file.factory.bytes.size()) + " bytes in hex");
  }
  std::copy(bytes.begin(), bytes.end(), file.factory.bytes.begin());
  return true;
}

// Format and version are tested before the key names, so a file of version 2 with new top keys is
// refused for its version and not for an unknown key.
bool ReadHeader(const Members& top) {
  const ParsedJson* format = top.Need("format");
  if (format == nullptr) return false;
  if (!format->is_string() || format->get<std::string>() != kSettingsFormat) {
    return top.Fail("format", format->dump() + " is not \"" + std::string(kSettingsFormat) + "\"");
  }
  const ParsedJson* version = top.Need("version");
  if (version == nullptr) return false;
  if (!version->is_number_integer() || version->get<std::int64_t>() != kSettingsVersion) {
    return top.Fail("version", version->dump() + " is not a version this tool reads (" +
                                   std::to_string(kSettingsVersion) + ")");
  }
  return top.OnlyKeys({"format", "version", "saved", "sign", "settings"});
}

// Decodes each character to its code and tests that too, as the bit patterns alone would let wrong
// forms through. For the bytes C3 A9 the lead gives more = 1 and code 3, and the next byte makes
// it 3 * 64 + 41 = 233, which is U+00E9.
bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      more = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3, code = lead & 0x07;
    } else {
      return false;
    }
    // i + more is the place of the character's last byte, so a text that ends in the middle of a
    // character is refused before anything past its end is read.
    if (i + more >= text.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the number of following bytes: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach, and is refused. Entry 0 just fills the place of single bytes, which
    // never get here.
    if (code < kLeast[more] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::optional<SettingsFile> ParseSettingsFile(std::string_view text, std::string& error) {
  error.clear();
  if (text.size() > kMaxSettingsFileSize) {
    error = "larger than " + std::to_string(kMaxSettingsFileSize) + " bytes";
    return std::nullopt;
  }
  if (!IsUtf8(text)) {
    error = "not UTF-8 text";
    return std::nullopt;
  }
  // Counted on the raw text, so a deeper tree is never built. It also bounds dump, which the
  // refusals call on values from the file and which descends one call per level.
  if (JsonNestingDepth(text) > kMaxSettingsDepth) {
    error = "nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels";
    return std::nullopt;
  }
  ParsedJson json;
  try {
    json = ParsedJson::parse(text.begin(), text.end());
  } catch (const ParsedJson::parse_error& e) {
    error = "not JSON (byte " + std::to_string(e.byte) + ")";
    return std::nullopt;
  } catch (const ParsedJson::exception&) {
    // A number no double can hold (1e400) is out_of_range, not a parse_error.
    error = "not JSON (a number out of range)";
    return std::nullopt;
  }
  if (!json.is_object()) {
    error = "not a settings file: the top is not an object";
    return std::nullopt;
  }
  // top refers to json and error, and so do the Members made from it; json must stay in place
  // until the reading is done.
  const Members top(json, "", error);
  SettingsFile file;
  if (!ReadHeader(top) || !top.Text("saved", file.saved) || !ReadSign(top, file) ||
      !ReadSettings(top, file.settings)) {
    return std::nullopt;
  }
  return file;
}

}  // namespace kestro
