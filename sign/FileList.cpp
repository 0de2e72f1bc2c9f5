/*
 * Takes the sign's list apart into names and sizes, sorts out which names are data files, and
 * converts names for the disk and for display. Entries keep the raw bytes; the conversions return
 * new text and leave them unchanged.
 */
#include "sign/FileList.h"

#include <algorithm>
#include <cstdio>

#include "link/LocalNameRules.h"
#include "link/ReplyFrame.h"

namespace kestro {
namespace {

constexpr std::size_t kListSizeOffset = 12;
constexpr std::string_view kDataSuffix = "CSV";

bool IsControl(std::uint8_t b) {
  return b < 0x20 || (b >= 0x7F && b <= 0x9F);
}

void AppendUtf8(std::string& out, std::uint8_t b) {
  if (b < 0x80) {
    out.push_back(static_cast<char>(b));
  } else {
    // Two bytes are enough for codes up to FF: E9 gives C3 and A9.
    out.push_back(static_cast<char>(0xC0 | (b >> 6)));
    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
  }
}

}  // namespace

std::vector<SignListEntry> ListEntriesOfReply(std::span<const std::uint8_t> reply) {
  std::vector<SignListEntry> entries;
  if (reply.size() < kReplyHeaderSize) return entries;
  // The smaller of the stated and the received length counts. With 43 bytes the entries at 3 and
  // 23 fit; with 42 only the first does.
  const std::size_t length = std::min<std::size_t>(ReadLe16(reply.data()), reply.size());
  for (std::size_t at = kReplyHeaderSize; at + kListEntrySize <= length; at += kListEntrySize) {
    const std::uint8_t* entry = reply.data() + at;
    const auto end = std::find(entry, entry + kListNameSize, 0);
    entries.push_back({Bytes(entry, end), ReadLe32(entry + kListSizeOffset)});
  }
  return entries;
}

ListedName ClassifyListedName(std::span<const std::uint8_t> name) {
  // The size check must come first, or the iterator would start before the name. The comparison is
  // exact, so "csv" gives kOther.
  if (name.size() < kDataSuffix.size() ||
      !std::equal(kDataSuffix.begin(), kDataSuffix.end(), name.end() - kDataSuffix.size())) {
    return ListedName::kOther;
  }
  // The check is made on the converted name, since that is the one the local file gets.
  return IsPlainLocalName(LocalNameOf(name)) ? ListedName::kDownload : ListedName::kNotPlain;
}

std::string LocalNameOf(std::span<const std::uint8_t> name) {
  std::string out;
  for (const std::uint8_t b : name) AppendUtf8(out, b);
  return out;
}

std::string ShownNameOf(std::span<const std::uint8_t> name) {
  std::string out;
  for (const std::uint8_t b : name) {
    if (IsControl(b)) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

}  // namespace kestro
