#pragma once
// The few file calls the core's Windows twins share: whole small files written through the wide
// API (names are UTF-16 there), flushed with FlushFileBuffers, and a rename that never replaces
// an existing name. (Reading a whole file is link/LocalFile.h's, on every platform.)

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestro {

// Writes text as a new file (never an existing one) and flushes it to the disk. False with the
// system's reason; taken is set when the name was taken.
bool WriteNewFile(const std::filesystem::path& path, const std::string& text, std::string& reason,
                  bool& taken);

// Gives from the name to; never replaces a file already there unless replace is set. False with
// the system's reason; taken is set when to was taken.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace,
                std::string& reason, bool& taken);

// The path as the core's texts show it (UTF-8).
std::string PathText(const std::filesystem::path& path);

}  // namespace kestro
