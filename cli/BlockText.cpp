/*
 * Writes the configuration blocks as aligned text. Each PrintBlock overload prints a heading, then
 * its fields, then the raw bytes through HexLines. The factory fields come from the FactoryFields
 * table, while the Work and Radar fields are listed here one by one, so a new field there needs a
 * line of its own.
 */
#include "cli/BlockText.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <string>

#include "cli/FieldText.h"
#include "config/FactoryFields.h"
#include "config/ListText.h"
#include "link/Bytes.h"
#include "sign/BaseCommands.h"

namespace kestro::cli {
namespace {

// With the two blanks of indent, values start after 20 characters.
constexpr int kNameWidth = 18;
constexpr std::size_t kHexBytesPerLine = 16;

void Line(std::ostream& out, std::string_view name, const std::string& value) {
  // setw holds for the next item only and is set again on each line, while left stays set on the
  // stream. A name longer than the width is not cut; it pushes its value to the right.
  out << "  " << std::left << std::setw(kNameWidth) << name << value << "\n";
}

// The size comes from the array type, so one template serves blocks of different lengths. A block
// of 20 bytes would give a line of 16 and a line of 4, the second with a blank name.
template <std::size_t N>
void HexLines(std::ostream& out, const std::array<std::uint8_t, N>& bytes) {
  for (std::size_t at = 0; at < N; at += kHexBytesPerLine) {
    const std::size_t count = std::min(kHexBytesPerLine, N - at);
    Line(out, at == 0 ? "bytes" : "", ToHex(bytes.data() + at, count));
  }
}

// Taking unsigned makes a std::uint8_t print as a number; streamed directly it would come out as a
// character.
std::string Number(unsigned value) {
  return std::to_string(value);
}

// "15 (1.5 S)": tenths of a second, with the Base page's list text when the list has one.
std::string OutputTime(unsigned tenths) {
  if (tenths < kOutputTimeMin || tenths > kOutputTimeMax) return Number(tenths);
  return Number(tenths) + " (" + OutputTimeText(static_cast<int>(tenths)) + ")";
}

std::string SectionText(const TimeSection& section, bool withTimes) {
  // Both words are padded to five characters so that what follows lines up.
  std::string text = section.IsOn() ? "on   " : "off  ";
  if (withTimes) text += section.StartText() + " - " + section.EndText() + "  ";
  return text + "limit " + Number(section.limitSpeed());
}

}  // namespace

void PrintBlock(std::ostream& out, const FactoryBlock& block) {
  out << "Factory\n";
  std::string_view group;
  for (const FactoryField& field : FactoryFields()) {
    // A heading is printed whenever the group changes, so the fields of a group must stand
    // together in the table or its heading repeats. Fields before the first group have an empty
    // one and get no heading.
    if (field.group != group) {
      group = field.group;
      if (!group.empty()) out << "  " << group << "\n";
    }
    const std::uint16_t value = field.value(block);
    const std::string text = field.names
                                 ? NamedNumberText(*field.names, static_cast<std::uint8_t>(value))
                                 : Number(value);
    // A grouped field stands two further in, its value in the same column as the others.
    if (group.empty()) {
      Line(out, field.label, text);
    } else {
      // Four blanks and a width of 16 make the same 20 characters as the two blanks and 18 in
      // Line.
      out << "    " << std::left << std::setw(kNameWidth - 2) << field.label << text << "\n";
    }
  }
  HexLines(out, block.bytes);
}

void PrintBlock(std::ostream& out, const WorkBlock& block) {
  out << "Work\n";
  std::string days;
  for (int day = 0; day < WorkBlock::kDays; ++day) {
    if (day > 0) days += "  ";
    days += std::string(DayShortName(day)) + (block.IsDayOn(day) ? " on" : " off");
  }
  Line(out, "weekDays", days);
  for (int s = 0; s < WorkBlock::kSections; ++s) {
    // The row for other times is printed with its limit only.
    Line(out, TimeSectionName(s), SectionText(block.sections(s), s != WorkBlock::kOtherSection));
  }
  Line(out, "cutSpeed", Number(block.cutSpeed()));
  Line(out, "limitMode", NamedNumberText(NamedField::LimitMode, block.limitMode()));
  Line(out, "redMode", NamedNumberText(NamedField::RedMode, block.redMode()));
  Line(out, "greenMode", NamedNumberText(NamedField::GreenMode, block.greenMode()));
  Line(out, "redTime", OutputTime(block.redTime()));
  Line(out, "greenTime", OutputTime(block.greenTime()));
  Line(out, "thirdTime", OutputTime(block.thirdTime()));
  Line(out, "brightnessMode", NamedNumberText(NamedField::BrightnessMode, block.brightnessMode()));
  Line(out, "brightnessLevel", Number(block.brightnessLevel()));
  Line(out, "redLow", Number(block.redLow()));
  Line(out, "redHigh", Number(block.redHigh()));
  Line(out, "greenLow", Number(block.greenLow()));
  Line(out, "greenHigh", Number(block.greenHigh()));
  HexLines(out, block.bytes);
}

void PrintBlock(std::ostream& out, const RadarBlock& block) {
  out << "Radar\n";
  Line(out, "direction", NamedLetterText(NamedField::Direction, block.direction()));
  Line(out, "range", Number(block.range()));
  Line(out, "speedUnit", NamedLetterText(NamedField::SpeedUnit, block.speedUnit()));
  Line(out, "cosHorizontal", Number(block.cosHorizontal()));
  Line(out, "cosVertical", Number(block.cosVertical()));
  HexLines(out, block.bytes);
}

}  // namespace kestro::cli
