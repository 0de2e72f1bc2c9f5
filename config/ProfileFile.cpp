/*
 * Reads and writes single values of a settings file. Nothing is cached: each call loads the whole
 * text, looks up or changes one key through the profile text functions and, for a write, replaces
 * the file with the full new text.
 */
#include "config/ProfileFile.h"

#include "config/DecimalText.h"
#include "config/ProfileFileIo.h"
#include "config/ProfileText.h"

namespace kestro {

std::string ProfileFile::GetString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  const ProfileContents contents = ReadProfileFile(path_);
  if (contents.found != ProfileFound::kText) return std::string(defaultValue);
  return ProfileValue(contents.text, section, key).value_or(std::string(defaultValue));
}

std::int32_t ProfileFile::GetInt(std::string_view section, std::string_view key,
                                 std::int32_t defaultValue) const {
  const ProfileContents contents = ReadProfileFile(path_);
  if (contents.found != ProfileFound::kText) return defaultValue;
  const auto value = ProfileValue(contents.text, section, key);
  // The default stands in only for a missing key; a value such as "12abc" gives 12.
  return value ? DecimalValue(*value) : defaultValue;
}

bool ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) const {
  if (!IsProfileWritable(section) || !IsProfileWritable(key) || !IsProfileWritable(value)) {
    return false;
  }
  const ProfileContents contents = ReadProfileFile(path_);
  // A missing file passes this test, so the write can create it.
  if (contents.found == ProfileFound::kUnusable) return false;
  const std::string text = WithProfileValue(contents.text, section, key, value);
  // Checked before anything is replaced, since a file over the limit could not be read back by the
  // next call.
  if (text.size() > kMaxProfileFileSize) return false;
  return ReplaceProfileFile(path_, text);
}

}  // namespace kestro
