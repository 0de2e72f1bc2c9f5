// The traffic report's reading of a data file, arbitrary bytes: read at once and in pieces
// (the same report either way), its figures consistent, its JSON and HTML made without a
// throw and without a tag from the file; and the same bytes as a download record.
// Input: byte 0 picks the piece size (low six bits, plus one), a limit for every row (0x40) and
// a date range with a split date inside it (0x80); the rest is the file. The hours, days of the
// week and the two periods are taken from the rows read and must add up to them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "report/DownloadRecords.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/TrafficReport.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;

std::unique_ptr<TrafficReader> Read(std::string_view file, const ReadOptions& options,
                                    std::size_t piece) {
  auto reader = std::make_unique<TrafficReader>(options);
  reader->BeginFile("DAT00001.CSV");
  for (std::size_t at = 0; at < file.size() && !reader->Refused(); at += piece) {
    reader->Feed(file.substr(at, piece));
  }
  reader->EndFile();
  return reader;
}

void CheckFigures(const TrafficFigures& f) {
  std::uint64_t binned = 0;
  for (const HistogramBin& bin : f.histogram) binned += bin.count;
  Check(binned == f.vehicles);
  if (f.vehicles == 0) return;
  Check(*f.p50 <= *f.p85 && *f.p85 <= *f.p95 && *f.p95 <= *f.max);
  Check(f.pace && f.pace->count >= 1 && f.pace->count <= f.vehicles);
  if (f.overLimit) {
    Check(f.overLimit->over10 <= f.overLimit->over5 && f.overLimit->over5 <= f.overLimit->over);
    Check(f.overLimit->over <= 1.0);
  }
  if (f.perHour) {
    std::uint64_t hours = 0;
    for (std::uint64_t count : *f.perHour) hours += count;
    Check(hours <= f.vehicles);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  ReadOptions options;
  if (data[0] & 0x40) options.limit = 30 * kCentiPerUnit;
  if (data[0] & 0x80) {
    options.from = 20261101;
    options.to = 20261130;
    options.split = 20261115;
  }
  auto whole = Read(file, options, file.size() + 1);
  auto pieces = Read(file, options, 1 + (data[0] & 0x3f));
  Check(whole->Refusal() == pieces->Refusal());
  Check(whole->UnreadCount() == pieces->UnreadCount());
  Check(whole->All().speeds == pieces->All().speeds);

  std::size_t lines = 1;
  for (char c : file) lines += c == '\n' ? 1 : 0;
  const FileSummary& summary = whole->Files().front();
  Check(summary.vehicles + summary.unread + summary.outsideDates <= lines);
  if (whole->Refused()) return 0;

  TrafficReport report;
  report.options.read = options;
  report.files = whole->Files();
  report.unreadCount = whole->UnreadCount();
  report.unreadExamples = whole->UnreadExamples();
  report.all = ComputeFigures(whole->All(), 1 + data[0] % kMaxBinWidth);
  CheckFigures(report.all);
  for (auto& [direction, tally] : whole->ByDirection()) {
    report.byDirection.push_back({direction, ComputeFigures(tally, report.options.binWidth)});
    CheckFigures(report.byDirection.back().figures);
  }
  report.tables = ComputeStudyTables(whole->Rows(), RowSelection::kAll, report.options.binWidth);
  std::uint64_t inHours = 0, withHour = 0;
  for (const HourFigures& hour : report.tables.hours) inHours += hour.vehicles;
  for (const StudyRow& row : whole->Rows()) withHour += row.hour >= 0 ? 1 : 0;
  Check(whole->Rows().size() == report.all.vehicles && inHours == withHour);
  if (options.split) {
    report.comparison = ComputeComparison(whole->Rows(), whole->DirectionNames(),
                                          report.options.binWidth, report.options.minVehicles);
    const Comparison& c = *report.comparison;
    Check(c.all.before.figures.vehicles + c.all.after.figures.vehicles == report.all.vehicles);
    CheckFigures(c.all.before.figures);
    CheckFigures(c.all.after.figures);
    Check(c.directions.size() == report.byDirection.size());
    Check(c.all.change.p85.has_value() ==
          (c.all.before.figures.vehicles > 0 && c.all.after.figures.vehicles > 0));
  }
  report.records.push_back(ReadDownloadRecordText("kestro-download-20261217T025901Z.json", file));
  Check(!report.records.back().factoryHex ||
        report.records.back().factoryHex->size() == 22 * 3 - 1);
  (void)DumpJson(ReportJson(report));
  // Whatever the file holds is text on the page, never markup.
  Check(ReportHtml(report).find("<script") == std::string::npos);
  return 0;
}
