/*
 * Carries settings files between disk and memory: reading hands the whole text to
 * ParseSettingsFile, writing hands finished text to WriteFileSafely, and both turn a failure into
 * one line that names the path.
 */
#include "config/SettingsFileIo.h"

#include "link/LocalFile.h"
#include "link/SafeWrite.h"

namespace kestro {
namespace fs = std::filesystem;

std::optional<SettingsFile> ReadSettingsFile(const fs::path& path, std::string& error) {
  std::string text;
  std::string reason;
  switch (ReadWholeFile(path, kMaxSettingsFileSize, text, reason)) {
    case WholeFile::kRead:
      break;
    case WholeFile::kMissing:
    case WholeFile::kFailed:
      error = "cannot read " + ShownPath(path) + ": " + reason;
      return std::nullopt;
    case WholeFile::kNotAFile:
      error = ShownPath(path) + ": not a file";
      return std::nullopt;
    case WholeFile::kTooLarge:
      error = ShownPath(path) + ": larger than " + std::to_string(kMaxSettingsFileSize) + " bytes";
      return std::nullopt;
  }
  // The parser's message names just the key, so the path is put in front of it here.
  auto file = ParseSettingsFile(text, reason);
  if (!file) error = ShownPath(path) + ": " + reason;
  return file;
}

bool WriteTextFileAtomically(const fs::path& path, const std::string& text, bool replace,
                             std::string& error) {
  FileWriteError failure;
  if (WriteFileSafely(path, text, replace ? ExistingFile::kReplace : ExistingFile::kKeep,
                      failure)) {
    return true;
  }
  // taken sets a file that was there and kept apart from a write that failed, as only the first is
  // helped by --force.
  error = failure.taken ? ShownPath(path) + " exists (--force replaces it)"
                        : "cannot write " + ShownPath(path) + ": " + failure.reason;
  return false;
}

}  // namespace kestro
