/*
 * Reads and replaces the profile file, reducing the file layer's outcomes to text, missing or
 * unusable for a read and to true or false for a write.
 */
#include "config/ProfileFileIo.h"

#include <windows.h>

#include <filesystem>

#include "config/ProfileFile.h"
#include "link/SafeWrite.h"
#include "link/windows/WinFiles.h"
#include "link/windows/WinText.h"

namespace kestro {

ProfileContents ReadProfileFile(const std::string& path) {
  ProfileContents contents;
  std::string reason;
  switch (ReadWholeFile(Utf16Of(path), kMaxProfileFileSize, contents.text, reason)) {
    case WholeFile::kRead:
      contents.found = ProfileFound::kText;
      break;
    case WholeFile::kMissing:
      contents.found = ProfileFound::kMissing;
      break;
    default:
      contents.found = ProfileFound::kUnusable;
      // Drops whatever was read before the failure, so an unusable file hands on no text.
      contents.text.clear();
  }
  return contents;
}

bool ReplaceProfileFile(const std::string& path, std::string_view text) {
  FileWriteError error;
  return WriteFileSafely(Utf16Of(path), text, ExistingFile::kReplace, error);
}

}  // namespace kestro
