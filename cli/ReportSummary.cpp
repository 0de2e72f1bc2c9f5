/*
 * Turns a finished traffic report into text on a stream and leaves the report unchanged.
 * PrintReportSummary writes the counts and dates, hands the figures table to PrintReportTable,
 * then adds the notes, unread lines and download records that apply. File names and texts from the
 * data go through ShownText, table cells before their widths are measured.
 */
#include "cli/ReportSummary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/ShownText.h"
#include "report/ReportTables.h"
#include "report/StudyTableRows.h"

namespace kestro::cli {
namespace {

constexpr const char* kAbsent = "-";
constexpr const char* kFewMark = "*";

std::string Name(const std::string& file) {
  return ShownText(std::filesystem::path(file).filename().string());
}

// A direction's name comes from the data file as it stands: each cell is shown escaped, then
// measured.
std::vector<std::string> Shown(std::vector<std::string> row) {
  for (std::string& cell : row) cell = ShownText(cell);
  return row;
}

}  // namespace

void PrintReportTable(std::ostream& out, const ReportTable& table) {
  // The header becomes row 0, so it is measured and aligned like the data; in the loop below
  // rows.back() is the shown copy of table.rows[r].
  std::vector<std::vector<std::string>> rows{Shown(table.header)};
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    rows.push_back(Shown(table.rows[r]));
    // marked may have fewer rows than the table, or none: such rows stay unmarked. The mark goes
    // on before the widths are measured, so "12*" counts as three.
    for (std::size_t c = 0; r < table.marked.size() && c < table.marked[r].size(); ++c) {
      if (table.marked[r][c]) rows.back()[c] += kFewMark;
    }
  }
  // There is one width for each header cell, so a row must not have more cells than the header.
  std::vector<std::size_t> widths(table.header.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const std::string cell = row[i].empty() ? kAbsent : row[i];
      // In a column whose header and cells are all empty the width is 0 but "-" is one long: the
      // min makes this 0 - 0, where 0 - 1 would wrap round to a huge pad.
      const std::string pad(widths[i] - std::min(widths[i], cell.size()), ' ');
      out << (i == 0 ? cell + pad : "  " + pad + cell);
    }
    out << "\n";
  }
}

void PrintReportSummary(std::ostream& out, const TrafficReport& report) {
  std::uint64_t outside = 0;
  for (const FileSummary& file : report.files) outside += file.outsideDates;
  out << "Read " << report.files.size() << " file" << (report.files.size() == 1 ? "" : "s") << ": "
      << report.all.vehicles << " vehicles";
  if (report.unreadCount > 0) out << ", " << report.unreadCount << " lines could not be read";
  if (outside > 0) out << ", " << outside << " outside --from/--to";
  out << "\n";
  if (!report.all.perDate.empty()) {
    // Taking front and back as the first and last date relies on perDate being in date order.
    out << "Dates " << DateText(report.all.perDate.front().first) << " to "
        << DateText(report.all.perDate.back().first) << "\n";
  }
  for (const std::string& folder : report.emptyFolders) {
    out << "No data files in " << ShownText(folder) << "\n";
  }
  out << "\n";
  const ReportTable figures = FiguresTable(report);
  PrintReportTable(out, figures);
  if (const std::string note = FewVehiclesNote(report, {figures}); !note.empty())
    out << note << "\n";
  if (!report.all.overLimit)
    out << "No limit known (no limit column, no --limit): no shares over it.\n";
  if (report.unreadCount > 0) {
    out << "\nLines that could not be read:\n";
    for (const UnreadLine& line : report.unreadExamples) {
      out << "  " << Name(line.file) << " line " << line.line << ": " << ShownText(line.reason)
          << ": " << ShownText(line.text) << "\n";
    }
    // The examples may be fewer than the lines counted: 25 unread with 10 examples gives "and 15
    // more". The test also keeps the unsigned subtraction from wrapping.
    if (report.unreadCount > report.unreadExamples.size()) {
      out << "  and " << report.unreadCount - report.unreadExamples.size() << " more\n";
    }
  }
  for (const DownloadRecordNote& record : report.records) {
    out << "\nDownload " << ShownText(record.time.empty() ? record.file : record.time) << ": "
        << (record.sign ? *record.sign : std::string("factory block not recorded"));
    // This tests whether a difference was recorded, not its value: a difference of 0 seconds is
    // printed too.
    if (record.clockDifferenceSeconds) {
      out << "; clock difference " << ClockDifferenceText(*record.clockDifferenceSeconds);
    }
    if (!record.problem.empty())
      out << " (" << ShownText(record.file) << ": " << record.problem << ")";
    out << "\n";
  }
}

}  // namespace kestro::cli
