#pragma once
// What kestro download prints at the end: a few lines of text, or one JSON object.

#include <ostream>

#include "sign/DownloadRun.h"

namespace kestro::cli {

// "3 of 3 files, 2400 bytes in 0.4 s (6000 bytes/s)", then the partial copy left behind and the
// record's path. The names changed were said just before, in the closing message.
void PrintDownloadSummary(std::ostream& out, const DownloadRun& run);

}  // namespace kestro::cli
