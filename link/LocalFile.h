#pragma once
// A local file's name and whole contents, the platform's way: here a name is its bytes and the
// system's reasons come from strerror; on Windows (windows/LocalFile.cpp) a name goes to the
// wide API as UTF-16 and the system words its reasons itself. What a caller makes of a file
// that is missing, too large or no file at all is its own, the same on every platform.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestro {

// The path of a name given as UTF-8 (a file name from the sign, a path from an INI file).
std::filesystem::path LocalPath(const std::string& utf8);

// A path as the messages show it (UTF-8).
std::string ShownPath(const std::filesystem::path& path);

enum class WholeFile { kRead, kMissing, kNotAFile, kTooLarge, kFailed };

// A regular file of at most maxSize bytes, read whole into text, without blocking on a pipe or
// reading past the limit (a file that grew past it since it was measured is kTooLarge);
// otherwise why not, with the system's reason for kMissing and kFailed.
WholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t maxSize, std::string& text,
                        std::string& reason);

}  // namespace kestro
