/*
 * Builds the texts a download shows, from plain values or from the whole outcome. The functions
 * keep no state and only return text; DownloadNotesText gathers its lines in one pass over the
 * outcomes and then joins the sections that are not empty.
 */
#include "sign/DownloadTexts.h"

#include <cstdio>

#include "sign/Captions.h"
#include "sign/Download.h"

namespace kestro {

std::string ReadFailureText(std::uint32_t offsetAfter, std::uint32_t count, int stretches,
                            const std::string& name) {
  // The fixed words take 31 characters and the three numbers at most 31, so 96 is enough. The name
  // is added outside the buffer, so a long one is not cut.
  char text[96];
  std::snprintf(text, sizeof text, "start %u - read %u.error: step %d   :", offsetAfter, count,
                stretches);
  return text + name;
}

std::string LocalFailureText(const LocalFileError& error) {
  return "Cannot write " + error.path + ": " + error.reason;
}

std::string CancelledText(std::size_t copied, std::size_t count) {
  return "Download cancelled: " + std::to_string(copied) + " of " + std::to_string(count) +
         " files copied.";
}

std::string DownloadNotesText(const DownloadOutcome& outcome) {
  std::string renamed;
  std::string left;
  // Runs over outcomes, not files, since files that were never started have no outcome to read.
  for (std::size_t i = 0; i < outcome.outcomes.size(); ++i) {
    const DownloadFile& file = outcome.files[i];
    const FileOutcome& done = outcome.outcomes[i];
    if (IsCopied(done.end) && done.savedAs != file.localName) {
      renamed += "\n" + file.localName + " -> " + done.savedAs;
    }
    if (done.end == FileEnd::kDeleteFailed || done.end == FileEnd::kDeleteRefused) {
      left += "\n" + file.localName;
    }
  }
  std::string notes;
  const auto add = [&notes](const char* heading, const std::string& lines) {
    // An empty section drops its heading too. Each line brings its own leading line break, so the
    // notes end without one.
    if (lines.empty()) return;
    if (!notes.empty()) notes += "\n";
    notes += heading + lines;
  };
  add("Saved under a new name (the folder already had the name):", renamed);
  std::string skipped;
  for (const std::string& name : outcome.skipped) skipped += "\n" + name;
  add("Not copied (not a plain file name):", skipped);
  add("Copied but still on the sign (not deleted):", left);
  return notes;
}

const char* CaptionOf(const DownloadMessage& message) {
  // Any caption other than kEcho is shown as a warning.
  return message.caption == DownloadMessage::Caption::kEcho ? kEchoCaption : kWarningCaption;
}

}  // namespace kestro
