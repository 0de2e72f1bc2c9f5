#pragma once
// The traffic report of a set of files and folders: what was read, what could not be, and the
// figures of all vehicles and of each direction. Front ends present it (text, JSON, CSV tables,
// HTML); none of them reads a file itself.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/DownloadRecords.h"
#include "report/TrafficReader.h"
#include "report/TrafficStudy.h"

namespace kestro {

enum class SpeedUnit { kKph, kMph };

inline constexpr int kDefaultBinWidth = 5;
inline constexpr int kMaxBinWidth = 100;

struct ReportOptions {
  ReadOptions read;
  SpeedUnit unit = SpeedUnit::kKph;
  int binWidth = kDefaultBinWidth;  // 1..kMaxBinWidth
  // A mean, percentile or share from fewer vehicles is marked.
  int minVehicles = kDefaultMinVehicles;
};

// "km/h", "mph": the unit as labels name it.
const char* UnitLabel(SpeedUnit unit);

struct DirectionFigures {
  std::string direction;  // as the files write it
  TrafficFigures figures;
};

struct TrafficReport {
  ReportOptions options;
  std::vector<FileSummary> files;
  std::vector<std::string> emptyFolders;  // named folders without a data file
  std::uint64_t unreadCount = 0;
  std::vector<UnreadLine> unreadExamples;  // the first few
  TrafficFigures all;
  std::vector<DirectionFigures> byDirection;  // empty without a direction column
  std::vector<DownloadRecordNote> records;
  StudyTables tables;                    // hour by hour and day of the week, of all vehicles
  std::optional<Comparison> comparison;  // with a split date or a second set of paths
};

struct ReportResult {
  std::optional<TrafficReport> report;
  // Why there is none: "no data files (names ending in CSV) in /x", a refused file, a path that
  // is not there, a file that cannot be read.
  std::string refusal;
};

// With comparePaths, the rows of paths are "before" and those of comparePaths "after"; with a
// split date (options.read.split) the rows are cut by their dates. Either gives a comparison.
ReportResult BuildTrafficReport(const std::vector<std::filesystem::path>& paths,
                                const ReportOptions& options,
                                const std::vector<std::filesystem::path>& comparePaths = {});

}  // namespace kestro
