#pragma once
// What a report shows of the download records beside the data: which sign the files came from
// (its factory block) and how far its clock was from the computer's. A record is read for these
// two keys alone, "factory" (the decoded block, of which its "hex" is taken) and
// "clockDifferenceSeconds"; either may be missing or null, and a record that cannot be read
// says so instead of stopping the report. The record is read by config/RecordRead, as kestro
// verify reads it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {

struct DownloadRecordNote {
  std::string file;                       // the record's name
  std::string time;                       // "2026-12-17 02:59:01 UTC", from the name
  std::optional<std::string> sign;        // "Led Panel, Two Color, max range 99, ..."
  std::optional<std::string> factoryHex;  // "02 02 63 01 ..."
  std::optional<double> clockDifferenceSeconds;
  std::string problem;  // why the record could not be read; else empty
};

// A recorded difference (the sign's clock less the computer's) as a reader takes it:
// "+3600 s, the sign's clock ahead of the computer's", "-4 s, ... behind ...", "0 s, in step".
std::string ClockDifferenceText(double seconds);

// The note of a record's text; name is the record's file name.
DownloadRecordNote ReadDownloadRecordText(const std::string& name, std::string_view text);

DownloadRecordNote ReadDownloadRecord(const std::filesystem::path& path);

}  // namespace kestro
