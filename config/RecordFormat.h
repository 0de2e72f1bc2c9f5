#pragma once
// The download record's format, in one place for its writer (the download) and its readers
// (kestro verify, the traffic report). A record is two files in the download's folder, named
// for the run's start in UTC:
//
//   kestro-download-20261217T091500Z.sha256   the files copied, as coreutils sha256sum writes them
//   kestro-download-20261217T091500Z.json     what the run saw (its keys are the README's)
//
// A second run in the same second takes the next free stem (...091500Z-1).

#include <cstddef>
#include <string>
#include <string_view>

namespace kestro {

inline constexpr const char* kRecordPrefix = "kestro-download-";
inline constexpr const char* kRecordSha256Extension = ".sha256";
inline constexpr const char* kRecordJsonExtension = ".json";

// The .json's keys that its readers take.
inline constexpr const char* kRecordFilesKey = "files";      // [{localName, size, sha256}]
inline constexpr const char* kRecordPartialKey = "partial";  // [{localName}]
inline constexpr const char* kRecordSha256FileKey = "sha256File";
inline constexpr const char* kRecordFactoryKey = "factory";  // {hex, ...} or null
inline constexpr const char* kRecordClockKey = "clockDifferenceSeconds";
inline constexpr const char* kRecordLocalNameKey = "localName";
inline constexpr const char* kRecordSizeKey = "size";
inline constexpr const char* kRecordSha256Key = "sha256";

// A record file larger than this, or nested deeper, is no record of ours: a read stops there.
inline constexpr std::size_t kMaxRecordSize = 16 * 1024 * 1024;
inline constexpr int kMaxRecordDepth = 8;

// "kestro-download-...json" and "kestro-download-...sha256".
bool IsRecordJsonName(std::string_view name);
bool IsRecordSha256Name(std::string_view name);

// One line of the .sha256: 64 lower-case hex digits, two blanks, the name in the folder; a name
// with a backslash or a line end in sha256sum's escape ("\" before the line, "\\" and "\n").
std::string Sha256ListLine(const std::string& sha256, const std::string& name);

// "kestro-download-20261217T025901Z.json" -> "2026-12-17 02:59:01 UTC"; empty for another name.
std::string RecordTimeText(std::string_view name);

}  // namespace kestro
