#include "config/ProfileFileIo.h"

#include <windows.h>

#include <filesystem>

#include "config/ProfileFile.h"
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
      contents.text.clear();
  }
  return contents;
}

bool ReplaceProfileFile(const std::string& path, std::string_view text) {
  const std::filesystem::path target = Utf16Of(path);
  std::string reason;
  bool taken = true;
  std::filesystem::path temporary;
  for (int attempt = 0; taken && attempt < 100; ++attempt) {
    temporary = Utf16Of(path + "." + std::to_string(::GetCurrentProcessId()) + "-" +
                        std::to_string(attempt) + ".tmp");
    if (WriteNewFile(temporary, std::string(text), reason, taken)) {
      if (RenameFile(temporary, target, true, reason, taken)) return true;
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  return false;
}

}  // namespace kestro
