#pragma once
// The settings file: INI text read and written with the rules of the Windows profile
// functions (ProfileText.h), so a file copied from a Windows PC reads the same here.
// Every call reads the file afresh. A write replaces the file in one step (temporary file beside
// it, flushed to disk, then renamed; a link is followed, so a linked file stays linked) and
// keeps every line it does not change, byte for byte.
// A file that is no regular file, cannot be read or is over kMaxProfileFileSize is not ours to
// judge: reads give the defaults and writes leave it alone and report false, so whatever the
// user keeps there is never lost.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestro {

// Far beyond any settings file; a larger one is not read into memory at all.
inline constexpr std::uintmax_t kMaxProfileFileSize = 16 * 1024 * 1024;

class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view defaultValue) const;

  // The value's leading decimal number (optional sign, then digits; none gives 0), or the
  // default when the key is missing.
  std::int32_t GetInt(std::string_view section, std::string_view key,
                      std::int32_t defaultValue) const;

  // Creates the file or section when missing and replaces the key's value when present.
  // False when the file cannot be read or written, or when a name or the value holds a line
  // end (it would become a line of its own).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::string path_;
};

}  // namespace kestro
