/*
 * Prints saved settings, differences, outcomes and planned requests as text tables. Each table
 * function builds rows of strings with the heading first and leaves the alignment to PrintColumns;
 * PrintFileHeader writes a single line instead. Nothing is sent to a sign from here.
 */
#include "cli/SettingsTable.h"

#include <algorithm>
#include <ostream>

#include "config/FactoryFields.h"
#include "link/Bytes.h"

namespace kestro::cli {
namespace {

using Row = std::vector<std::string>;

// An empty cell would look like a gap in the columns, so a dash stands in for it.
std::string Shown(const std::string& text) {
  return text.empty() ? "-" : text;
}

// Columns padded to their widest cell, two blanks apart; the last column unpadded.
void PrintColumns(std::ostream& out, const std::vector<Row>& rows) {
  std::vector<std::size_t> widths;
  for (const Row& row : rows) {
    // The widths grow with the longest row seen, so rows may differ in length.
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // The 2 is the gap between columns: a cell of 5 in a column 8 wide gets 3 + 2 blanks. The
      // last cell gets none.
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

}  // namespace

void PrintFileHeader(std::ostream& out, const SettingsFile& file) {
  out << "saved " << file.saved << " over " << Shown(file.link) << " from a sign:";
  const char* separator = " ";
  for (const FactoryField& field : FactoryFields()) {
    const int value = field.value(file.factory);
    // Four of the factory fields are enough to tell which sign the file came from; the others are
    // skipped. They appear in the order FactoryFields gives, not in the order tested here.
    if (field.key != "deviceType" && field.key != "deviceColor" && field.key != "maxRange" &&
        field.key != "radarType") {
      continue;
    }
    out << separator << field.label << " ";
    // A field without a table of names, or a value its table does not have, is printed as the
    // number.
    const auto name = field.names ? ValueNameOf(*field.names, value) : std::nullopt;
    if (name) {
      out << *name;
    } else {
      out << value;
    }
    // Changed after the first field printed, not the first one looped over, so skipped fields
    // leave no stray comma.
    separator = ", ";
  }
  out << "\n";
}

void PrintSettings(std::ostream& out, const SignSettings& settings) {
  std::vector<Row> rows{{"Setting", "Value"}};
  for (const SettingEntry& entry : SettingEntries(settings)) {
    rows.push_back({entry.key, Shown(entry.text)});
  }
  PrintColumns(out, rows);
}

void PrintDifferences(std::ostream& out, const std::vector<SettingDifference>& differences) {
  std::vector<Row> rows{{"Setting", "Sign", "File"}};
  for (const SettingDifference& d : differences) {
    rows.push_back({d.key, Shown(d.signText), Shown(d.fileText)});
  }
  PrintColumns(out, rows);
}

void PrintNotTaken(std::ostream& out, const std::vector<NotTakenRow>& rows) {
  std::vector<Row> table{{"Setting", "Outcome", "File"}};
  for (const NotTakenRow& row : rows)
    table.push_back({row.setting, row.reason, Shown(row.fileText)});
  PrintColumns(out, table);
}

void PrintPlan(std::ostream& out, const std::vector<SettingGroup>& planned,
               const SignSettings& settings) {
  std::vector<Row> rows{{"Group", "Command", "Bytes"}};
  for (const SettingGroup group : planned) {
    const ApplyStep& step = ApplyStepOf(group);
    // The request is built from the settings just as for sending, but its payload is turned into
    // hex text and goes no further.
    rows.push_back(
        {std::string(SettingGroupKey(group)), step.command, ToHex(step.request(settings).payload)});
  }
  PrintColumns(out, rows);
}

}  // namespace kestro::cli
