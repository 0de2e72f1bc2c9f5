/*
 * Recognises a download record's files by name, builds the checksum list's lines and turns the
 * stamp inside a name into a readable UTC time. The functions keep no state and share only the
 * header's prefix and extensions.
 */
#include "config/RecordFormat.h"

namespace kestro {

bool IsRecordJsonName(std::string_view name) {
  return name.starts_with(kRecordPrefix) && name.ends_with(kRecordJsonExtension);
}

bool IsRecordSha256Name(std::string_view name) {
  return name.starts_with(kRecordPrefix) && name.ends_with(kRecordSha256Extension);
}

std::string Sha256ListLine(const std::string& sha256, const std::string& name) {
  std::string shown;
  bool escaped = false;
  for (const char c : name) {
    if (c == '\\' || c == '\n') escaped = true;
    shown += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  }
  return (escaped ? "\\" : "") + sha256 + "  " + shown + "\n";
}

std::string RecordTimeText(std::string_view name) {
  const std::size_t at = std::string_view(kRecordPrefix).size();
  // The length test comes before the two indexed characters, so a short name is refused without
  // reading past it. Anything after the Z, such as "-1.json", is ignored.
  if (!name.starts_with(kRecordPrefix) || name.size() < at + 16 || name[at + 8] != 'T' ||
      name[at + 15] != 'Z') {
    return {};
  }
  const std::string stamp(name.substr(at, 16));
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
         stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + " UTC";
}

}  // namespace kestro
