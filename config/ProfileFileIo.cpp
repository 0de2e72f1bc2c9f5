/*
 * Loads and replaces a whole settings file, reducing the detailed file results to the few outcomes
 * ProfileFile acts on.
 */
#include "config/ProfileFileIo.h"

#include "config/ProfileFile.h"
#include "link/LocalFile.h"
#include "link/SafeWrite.h"

namespace kestro {

ProfileContents ReadProfileFile(const std::string& path) {
  ProfileContents contents;
  std::string reason;
  switch (ReadWholeFile(LocalPath(path), kMaxProfileFileSize, contents.text, reason)) {
    case WholeFile::kRead:
      contents.found = ProfileFound::kText;
      break;
    case WholeFile::kMissing:
      contents.found = ProfileFound::kMissing;
      break;
    // Any other result becomes kUnusable, which makes ProfileFile refuse to write; the reason text
    // is dropped.
    default:
      contents.found = ProfileFound::kUnusable;
  }
  return contents;
}

bool ReplaceProfileFile(const std::string& path, std::string_view text) {
  // Filled by the write but not passed on; the caller learns only true or false.
  FileWriteError error;
  return WriteFileSafely(LocalPath(path), text, ExistingFile::kReplace, error);
}

}  // namespace kestro
