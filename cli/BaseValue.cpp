/*
 * Turns the words typed after a Base page command into typed values for the schedule, the week
 * days, the brightness and the outputs. The public parsers split their words at '=', ',' or ':'
 * and hand the pieces to the helpers above them, which convert one value at a time. A failure is
 * an empty optional beside an error text; the schedule and output parsers put the row or part in
 * front of it, so the final line says where the mistake was. No state is kept between calls, and
 * parsing stops at the first mistake.
 */
#include "cli/BaseValue.h"

#include <cctype>

#include "cli/ArgumentText.h"
#include "config/ListText.h"
#include "config/ValueNames.h"

namespace kestro::cli {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The inner cast is needed because std::tolower is undefined for a negative char, which a
  // non-ASCII byte gives where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// NumberInRange, its error naming what the number is ("level '7' is not a number from ...").
std::optional<std::uint8_t> NumberIn(std::string_view text, int min, int max, std::string_view what,
                                     std::string& error) {
  const auto value = NumberInRange(text, min, max, error);
  if (!value) error = std::string(what) + " " + error;
  return value;
}

// "HH:MM" or "HH:MM:SS" as a picker would hold it; "24:00" is the end of the day.
std::optional<SectionTime> TimeFromText(std::string_view text, std::string& error) {
  PickerTime time;
  // Call it only once shape holds: substr throws when its start lies past the end of the text, as
  // part(3) would on "8".
  const auto part = [&](std::size_t at) { return DigitsValue(text.substr(at, 2), 2); };
  // The length is tested before any character is indexed. "08:00" passes with 5 characters,
  // "08:00:30" with 8 and a second colon at position 5.
  const bool shape = (text.size() == 5 || (text.size() == 8 && text[5] == ':')) && text[2] == ':';
  const auto hour = shape ? part(0) : std::nullopt;
  const auto minute = shape ? part(3) : std::nullopt;
  // Without a seconds part the seconds count as 0. That also happens for a text of another length,
  // but there the empty hour already refuses it.
  const auto second = text.size() == 8 && shape ? part(6) : std::optional<int>(0);
  // The end of the day comes before the range check, which refuses hours above 23. "24:00:00" is
  // taken as well, while "24:00:01" falls through and is refused.
  if (hour && minute && second && *hour == 24 && *minute == 0 && *second == 0) {
    return SectionTime{TimeSection::kEndOfDayHour, 0};
  }
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
    error = "time '" + std::string(text) +
            "' is not HH:MM or HH:MM:SS from 00:00 to 23:59:59 (or 24:00)";
    return std::nullopt;
  }
  time = {*hour, *minute, *second};
  return SectionTimeOf(time);
}

// Gives the row's index from 0: "3" and "Item3" both give 2. "item" alone, "5" and "item12" give
// nothing.
std::optional<int> RowIndex(std::string_view name) {
  const std::string lower = Lower(name);
  if (lower == "other") return WorkBlock::kOtherSection;
  // number is a view into lower, so lower has to stay a named local; a view of a temporary would
  // dangle.
  const std::string_view number =
      lower.rfind("item", 0) == 0 ? std::string_view(lower).substr(4) : std::string_view(lower);
  if (number.size() == 1 && number[0] >= '1' && number[0] <= '4') return number[0] - '1';
  return std::nullopt;
}

// "off" gives a default row rather than nothing, so the caller can tell a row switched off from a
// row not named. For "08:00-24:00@30" the dash is at 5 and the '@' at 11, which cuts the text into
// "08:00", "24:00" and "30".
std::optional<ScheduleRow> RowFromText(int row, std::string_view text, std::string& error) {
  ScheduleRow values;
  if (Lower(text) == "off") return values;
  values.on = true;
  if (row == WorkBlock::kOtherSection) {
    // The row for other times has a speed and no times, so "60" and "@60" mean the same.
    if (!text.empty() && text.front() == '@') text.remove_prefix(1);
    const auto speed = NumberIn(text, kLimitSpeedMin, kLimitSpeedMax, "limit speed", error);
    if (!speed) return std::nullopt;
    values.limitSpeed = *speed;
    return values;
  }
  const std::size_t dash = text.find('-');
  const std::size_t at = text.find('@');
  // An '@' before the dash, as in "08:00@30-24:00", must be refused here: the length at - dash - 1
  // below is unsigned and would wrap around.
  if (dash == std::string_view::npos || at == std::string_view::npos || at < dash) {
    error = "'" + std::string(text) + "' is not off or START-END@SPEED (e.g. 08:00-24:00@30)";
    return std::nullopt;
  }
  const auto start = TimeFromText(text.substr(0, dash), error);
  if (!start) return std::nullopt;
  const auto end = TimeFromText(text.substr(dash + 1, at - dash - 1), error);
  if (!end) return std::nullopt;
  const auto speed =
      NumberIn(text.substr(at + 1), kLimitSpeedMin, kLimitSpeedMax, "limit speed", error);
  if (!speed) return std::nullopt;
  values.start = *start;
  values.end = *end;
  values.limitSpeed = *speed;
  return values;
}

// A mode as the mode list's text would carry it: its name or its number.
std::optional<std::uint8_t> ModeFromText(std::string_view text, std::string& error) {
  // Collects the names passed over while searching; only the error needs them, and by then the
  // loop has seen the whole list.
  std::string names;
  for (const ValueName& mode : ValueNames(NamedField::RedMode)) {
    const std::string item = OutputModeText(mode.value, mode.name);
    // The name matches in any case, the number only as its exact decimal text, so "01" is not 1.
    if (Lower(text) == Lower(mode.name) || text == std::to_string(mode.value)) {
      return OutputModeFromText(item);
    }
    names += (names.empty() ? "" : ", ") + Lower(mode.name);
  }
  error = "mode '" + std::string(text) + "' is not one of " + names + " (or 1, 2)";
  return std::nullopt;
}

// A time as the time list's text would carry it: "1.5", "1.5s" or "1.5 S" is the item "1.5 S".
std::optional<std::uint8_t> OutputTimeArgument(std::string_view text, std::string& error) {
  std::string item(text);
  if (!item.empty() && (item.back() == 's' || item.back() == 'S')) item.pop_back();
  while (!item.empty() && item.back() == ' ') item.pop_back();
  item += " S";
  // Compares with the text of each tenth the list offers instead of parsing a fraction. Nothing is
  // rounded: a time between two entries is refused.
  for (int tenths = kOutputTimeMin; tenths <= kOutputTimeMax; ++tenths) {
    if (item == OutputTimeText(tenths)) return OutputTimeFromText(item);
  }
  error = "time '" + std::string(text) + "' is not one of 0.4, 0.5, ... 4.9 (seconds)";
  return std::nullopt;
}

}  // namespace

// Rows may come in any order, and one bad row discards them all. With no rows the result is a
// schedule with every entry empty, which is not an error.
std::optional<ScheduleArguments> ScheduleFromText(const std::vector<std::string>& rows,
                                                  std::string& error) {
  ScheduleArguments schedule;
  for (const std::string& entry : rows) {
    const std::size_t equals = entry.find('=');
    const auto row = equals == std::string::npos ? std::nullopt : RowIndex(entry.substr(0, equals));
    if (!row) {
      error = "'" + entry + "' does not start with a row: 1, 2, 3, 4 or other, then '='";
      return std::nullopt;
    }
    // The check is on the index, not the word, so "1=off" followed by "item1=off" counts as given
    // twice. A row that is off also fills its entry.
    if (schedule[static_cast<std::size_t>(*row)]) {
      error = "row " + entry.substr(0, equals) + " is given twice";
      return std::nullopt;
    }
    std::string rowError;
    const auto values = RowFromText(*row, std::string_view(entry).substr(equals + 1), rowError);
    if (!values) {
      error = entry.substr(0, equals) + ": " + rowError;
      return std::nullopt;
    }
    schedule[static_cast<std::size_t>(*row)] = values;
  }
  return schedule;
}

// Splits at commas and sets one flag per day, Monday first. "all" and "none" count only as the
// whole text, so "all,mon" is refused.
std::optional<WeekDays> DaysFromText(std::string_view text, std::string& error) {
  static constexpr std::string_view kNames[] = {"monday", "tuesday",  "wednesday", "thursday",
                                                "friday", "saturday", "sunday"};
  WeekDays days{};
  const std::string lower = Lower(text);
  if (lower == "none") return days;
  if (lower == "all") {
    days.fill(true);
    return days;
  }
  std::size_t from = 0;
  // The test is <= so that a text ending in a comma gets one more pass with an empty day, which is
  // refused; an empty text is refused the same way. After the last day from is size + 1, which
  // ends the loop.
  while (from <= lower.size()) {
    const std::size_t comma = std::min(lower.find(',', from), lower.size());
    const std::string day = lower.substr(from, comma - from);
    bool found = false;
    for (std::size_t d = 0; d < days.size() && !found; ++d) {
      // Takes the full name or exactly its first three letters: "tue" and "tuesday" match, "tues"
      // does not. A day given twice just sets its flag again.
      if (day == kNames[d] || day == kNames[d].substr(0, 3)) days[d] = found = true;
    }
    if (!found) {
      error = "day '" + day + "' is not one of mon, tue, wed, thu, fri, sat, sun (or all, none)";
      return std::nullopt;
    }
    from = comma + 1;
  }
  return days;
}

std::optional<BrightnessArguments> BrightnessFromText(const std::vector<std::string>& words,
                                                      std::string& error) {
  const std::string mode = words.empty() ? "" : Lower(words[0]);
  // The word count is part of the match, so "auto 50" gets the usage error below instead of having
  // its level ignored.
  if (mode == "auto" && words.size() == 1) return BrightnessArguments{true, kAutoBrightnessLevel};
  if (mode == "fixed" && words.size() == 2) {
    const auto level = NumberIn(words[1], kBrightnessLevelMin, kBrightnessLevelMax, "level", error);
    if (!level) return std::nullopt;
    return BrightnessArguments{false, *level};
  }
  error = "give 'fixed LEVEL' (LEVEL 10 to 100) or 'auto'";
  return std::nullopt;
}

std::optional<OutputArguments> OutputFromText(const std::vector<std::string>& parts,
                                              std::string& error) {
  OutputArguments output;
  for (const std::string& part : parts) {
    const std::size_t equals = part.find('=');
    // Without an '=' the position is npos and substr gives the whole word; the tests below then
    // send it to the last branch.
    const std::string name = Lower(part.substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
    std::string partError;
    if (name == "third" && equals != std::string::npos) {
      if (output.thirdTime) {
        partError = "given twice";
      } else {
        output.thirdTime = OutputTimeArgument(value, partError);
      }
    } else if ((name == "green" || name == "red") && equals != std::string::npos) {
      auto& mode = name == "green" ? output.greenMode : output.redMode;
      auto& time = name == "green" ? output.greenTime : output.redTime;
      const std::size_t colon = value.find(':');
      // Looking at the mode alone is enough to find a repeat, since a time is stored only after
      // its mode.
      if (mode) {
        partError = "given twice";
      } else if (colon == std::string::npos) {
        // The assignment inside the condition is intended: it stores the mode and goes on to the
        // time only if there is one. "flash:1.5" is cut into "flash" and "1.5".
        partError = "'" + value + "' is not MODE:TIME (e.g. flash:1.5)";
      } else if ((mode = ModeFromText(value.substr(0, colon), partError))) {
        time = OutputTimeArgument(value.substr(colon + 1), partError);
      }
    } else {
      error = "'" + part + "' is not green=MODE:TIME, red=MODE:TIME or third=TIME";
      return std::nullopt;
    }
    // By now output may hold a mode without its time. Returning nothing here keeps such a
    // half-filled result from the caller.
    if (!partError.empty()) {
      error = name + ": " + partError;
      return std::nullopt;
    }
  }
  return output;
}

}  // namespace kestro::cli
