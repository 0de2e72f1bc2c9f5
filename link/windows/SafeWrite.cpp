#include "link/SafeWrite.h"

#include <windows.h>

#include "link/windows/WinFiles.h"

namespace kestro {
namespace {

// Names tried for the temporary file before giving up: only a crashed run leaves one behind.
constexpr int kTemporaryAttempts = 100;

}  // namespace

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     FileWriteError& error) {
  error = {};
  if (RenameFile(from, to, false, error.reason, error.taken)) return true;
  if (error.taken) error.reason = "exists";
  return false;
}

bool WriteFileSafely(const std::filesystem::path& path, std::string_view content,
                     ExistingFile existing, FileWriteError& error) {
  error = {};
  const bool replace = existing == ExistingFile::kReplace;
  std::error_code ec;
  if (!replace &&
      std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    error = {true, "exists"};
    return false;
  }
  const std::string text(content);
  bool taken = true;
  std::filesystem::path temporary;
  for (int attempt = 0; taken && attempt < kTemporaryAttempts; ++attempt) {
    temporary = path;
    temporary +=
        L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
    // Written and flushed to the disk (FlushFileBuffers), or removed again.
    if (WriteNewFile(temporary, text, error.reason, taken)) break;
    if (!taken) return false;
  }
  if (taken) {
    error.reason = "no free temporary name";
    return false;
  }
  // MOVEFILE_WRITE_THROUGH: the rename is on the disk when it returns.
  if (!RenameFile(temporary, path, replace, error.reason, error.taken)) {
    ::DeleteFileW(temporary.c_str());
    if (error.taken) error.reason = "exists";
    return false;
  }
  return true;
}

}  // namespace kestro
