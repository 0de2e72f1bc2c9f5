#pragma once
// What the download tells the user, exactly as the tool always said it ("Waring" included),
// and the few texts of its own.

#include <cstdint>
#include <string>

#include "sign/DownloadFolder.h"

namespace kestro {

inline constexpr const char* kSpecifyDirectoryText = "Please specify a directory";
inline constexpr const char* kDownloadErrorText = "Data DownLoad Error!";
inline constexpr const char* kNoDataText = "No Data!";
inline constexpr const char* kFileReadErrorText = "Read Config Error";
inline constexpr const char* kDeleteErrorText = "Delete File Error.";
inline constexpr const char* kDownloadOkText = "Data DownLoad OK";
inline constexpr const char* kSelectStorePathTitle = "Select Store Path";

// "start 1024 - read 512.error: step 1   :DAT00001.CSV": the offset after the failed stretch,
// its count, the stretches of the file already written, the name.
std::string ReadFailureText(std::uint32_t offsetAfter, std::uint32_t count, int stretches,
                            const std::string& name);

// "Cannot write /media/x/DAT00001.CSV.part: No space left on device"
std::string LocalFailureText(const LocalFileError& error);

// "Download cancelled: 2 of 5 files copied."
std::string CancelledText(std::size_t copied, std::size_t count);

}  // namespace kestro

namespace kestro {

struct DownloadOutcome;
struct DownloadMessage;

// The message's caption: kEchoCaption or kWarningCaption (Captions.h).
const char* CaptionOf(const DownloadMessage& message);

// What the closing message adds to the Part's words: copies saved under another name, data
// files skipped for their names, files left on the sign because a delete was refused or failed.
// Empty when there is nothing to add.
std::string DownloadNotesText(const DownloadOutcome& outcome);

}  // namespace kestro
