#pragma once
// Writing a whole file so that a crash, a full disk or a second program never leaves half of one
// under its name. The content goes to a temporary name beside the file
// ("NAME.<process id>-<n>.tmp", so two programs never share one), is flushed to the disk, and
// only then takes the file's name; the folder is flushed after, so the new name is on the disk
// too. On failure the temporary file is removed and the old file, if any, stays as it was.
// Every writer of a whole file uses it: the settings files and their backups, the profile file,
// the download's record, the report's page and tables. (Windows: FlushFileBuffers and
// MoveFileExW with MOVEFILE_WRITE_THROUGH.)

#include <filesystem>
#include <string>
#include <string_view>

namespace kestro {

enum class ExistingFile {
  kKeep,     // a taken name fails the write, and a file made meanwhile is never replaced
  kReplace,  // replaced in one step; through a link, the file it leads to is replaced; the old
             // file's permissions stay (on Linux)
};

struct FileWriteError {
  bool taken = false;  // kKeep, and the name was taken
  std::string reason;  // the system's reason ("No space left on device"), or "exists"
};

// True when path holds content; false with error set otherwise.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view content,
                     ExistingFile existing, FileWriteError& error);

// Gives from the name to without ever replacing what is there: false with error.taken set when
// to is taken, or with the system's reason. Both in one folder; the folder is not flushed.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     FileWriteError& error);

}  // namespace kestro
