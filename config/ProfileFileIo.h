#pragma once
// The profile file's own reads and writes, the platform's: the whole file read at once, and a
// replacement in one step (a temporary file beside it, flushed, renamed over it).

#include <string>
#include <string_view>

namespace kestro {

enum class ProfileFound { kText, kMissing, kUnusable };

struct ProfileContents {
  ProfileFound found = ProfileFound::kMissing;
  std::string text;
};

// The whole file, or why not: missing, or unusable (no regular file, unreadable, over
// kMaxProfileFileSize). Never blocks on a pipe or reads past the limit.
ProfileContents ReadProfileFile(const std::string& path);

// Replaces the file at path with text, keeping the old file's permissions; a link is followed,
// so the file it leads to is replaced. False when that fails (the old file is then kept).
bool ReplaceProfileFile(const std::string& path, std::string_view text);

}  // namespace kestro
