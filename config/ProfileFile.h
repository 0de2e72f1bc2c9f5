#pragma once
// The settings file: INI text read and written with the rules of the Windows profile
// functions, so a file copied from a Windows PC reads the same here.
//  - section and key names compare without regard to case; the first match wins;
//  - blanks around names and values are trimmed, and one pair of matching quotes around a
//    value is removed;
//  - lines that are neither "[section]" nor "key=value" (comments, blanks) are kept as they
//    are when the file is written;
//  - a missing file, section or key gives the default.
// Every call reads the file afresh; a write replaces the file in one step (temporary file and
// rename) so an interrupted write never leaves half a file.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestro {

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
  // False when the file cannot be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::string path_;
};

}  // namespace kestro
