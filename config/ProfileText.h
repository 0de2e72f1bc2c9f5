#pragma once
// The settings file's text, read and changed in memory with the rules of the Windows profile
// functions (ProfileFile does the file around it):
//  - section and key names compare without regard to case; the first match wins;
//  - blanks around names and values are trimmed, and one pair of matching quotes around a
//    value is removed;
//  - a change replaces the key's line, or adds it at the end of its section, or adds the
//    section at the end of the text; every other byte stays as it was: comments, blank and
//    unreadable lines, binary bytes, each line's own line end, a byte-order mark, a last line
//    without a line end (which gets one only when a line is added after it).

#include <optional>
#include <string>
#include <string_view>

namespace kestro {

// The key's value in the section, nothing when the section or key is missing.
std::optional<std::string> ProfileValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// True when a name or value can be written without changing other lines: a line end in it
// would start a line of its own.
bool IsProfileWritable(std::string_view text);

// The text with key=value set in the section (names and value writable).
std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value);

}  // namespace kestro
