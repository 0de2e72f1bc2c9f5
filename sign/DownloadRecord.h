#pragma once
// The record a download leaves in its folder, so that weeks later anyone can prove which sign
// the files came from and that they are the bytes it gave. Two files, each written whole under
// a temporary name, flushed and renamed, named for the run's start in UTC:
//
//   kestro-download-20261217T091500Z.sha256   the files copied, as coreutils sha256sum writes
//                                              them: sha256sum -c checks them in the folder
//   kestro-download-20261217T091500Z.json     what the run saw: the program, the link, the
//                                              sign's factory block and clock against the
//                                              computer's, start and end, the outcome, each
//                                              file with its name on the sign, size, SHA-256
//                                              and delete, the names skipped and why
//
// A second run in the same second takes the next free stem (...091500Z-1). The keys of the
// .json are the README's; scripts read them. The names, keys and limits are config/RecordFormat's.

#include <nlohmann/json.hpp>
#include <string>

#include "config/RecordFormat.h"
#include "link/LinkOpener.h"
#include "sign/Download.h"

namespace kestro {

// "kestro-download-20261217T091500Z".
std::string RecordStem(SystemTime started);

// The link as the record names it: {"tcp", "192.168.2.1:8000"}, {"serial", "/dev/ttyUSB0"},
// {"bluetooth", "00:12:6f:0a:bc:de"}.
RecordLink RecordLinkOf(const LinkDescription& description);

// "complete", "cancelled" or "failed".
const char* RecordOutcomeText(const DownloadOutcome& outcome);

// One line per file copied: 64 lower-case hex digits, two blanks, the name in the folder.
std::string RecordSha256Text(const DownloadOutcome& outcome);

nlohmann::ordered_json RecordJson(const DownloadOutcome& outcome, const DownloadOptions& options);

// Writes the two files under the first free stem; on failure the error says which and why.
RecordFiles WriteRecord(DownloadFolder& folder, const DownloadOutcome& outcome,
                        const DownloadOptions& options);

// What the last message of a run says under its text: the partial copy left behind and the
// record ("Record: kestro-download-20261217T091500Z.json, .sha256").
std::string ClosingDetail(const DownloadOutcome& outcome);

}  // namespace kestro
