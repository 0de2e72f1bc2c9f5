#pragma once
// The sign's list of files and what the download makes of its names.
//
// The list is a sequence of 20-byte entries: bytes 0-11 the name in single-byte characters
// (ending at the first zero byte, or filling all 12), 12-15 the size u32 LE, 16-19 unused.
// A name stays the sign's bytes from the list to the read and delete requests; only the name of
// the local copy is a conversion: each byte becomes the character of that code, so byte E9 is
// "é" in a UTF-8 file name.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

inline constexpr std::size_t kListEntrySize = 20;
inline constexpr std::size_t kListNameSize = 12;

struct SignListEntry {
  Bytes name;  // as listed, without the zero padding
  std::uint32_t size = 0;
};

// The entries of one reply to a list read. reply holds the reply as the link gave it (length
// u16 LE, status, body); an entry is taken at reply bytes 3 + 20j while 23 + 20j is within the
// reply's length field and the bytes given, so a trailing part entry is ignored.
std::vector<SignListEntry> ListEntriesOfReply(std::span<const std::uint8_t> reply);

enum class ListedName {
  kOther,     // does not end in "CSV" (upper case): not the download's business
  kDownload,  // a data file to copy
  kNotPlain,  // ends in "CSV" but is no plain file name here: skipped and named, never written
};

// kNotPlain: a local name (LocalNameOf) that is no plain name here (IsPlainLocalName): a
// backslash, slash or colon, a control byte (00-1F, 7F, 80-9F), "." or "..", or a name this
// system cannot give a file.
ListedName ClassifyListedName(std::span<const std::uint8_t> name);

// The local file name: each byte as the character of that code, in UTF-8.
std::string LocalNameOf(std::span<const std::uint8_t> name);

// The name for a message or a terminal: as LocalNameOf, with control characters as \xNN.
std::string ShownNameOf(std::span<const std::uint8_t> name);

}  // namespace kestro
