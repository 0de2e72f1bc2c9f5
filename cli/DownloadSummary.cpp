/*
 * Prints the closing text of a download: totals first, then partial copies left in the folder,
 * then the record's files if they were written.
 */
#include "cli/DownloadSummary.h"

#include <cstdio>

namespace kestro::cli {

void PrintDownloadSummary(std::ostream& out, const DownloadRun& run) {
  const DownloadOutcome& o = run.outcome;
  char line[160];
  // The casts make the arguments match %llu whatever integer type the counters have.
  std::snprintf(line, sizeof line, "%zu of %zu files, %llu bytes in %.1f s (%llu bytes/s)",
                o.FilesCopied(), o.files.size(), static_cast<unsigned long long>(o.bytesWritten),
                run.seconds, static_cast<unsigned long long>(BytesPerSecond(run)));
  out << line << "\n";
  const std::filesystem::path folder = run.folder;
  for (const std::string& part : o.PartialCopies()) {
    out << "partial copy left: " << (folder / part).string()
        << " (the file is still on the sign)\n";
  }
  // Without a written record the line is left out, so no path is shown for a file that may not
  // exist.
  if (o.record && o.record->Written()) {
    out << "record: " << (folder / o.record->sha256Name).string() << " and " << o.record->jsonName
        << "\n";
  }
}

}  // namespace kestro::cli
