// The download's reading of the sign's list: a reply to a list read, arbitrary bytes, taken
// apart into entries, each name judged and turned into a local name. Input: the reply as the
// link hands it over (length u16 LE, status, body).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "sign/FileList.h"

using kestro::fuzz::Check;

namespace {

// Each byte becomes one character: one UTF-8 byte below 0x80, two from 0x80 on.
bool IsLocalNameOf(const std::string& local, std::span<const std::uint8_t> name) {
  std::size_t expect = 0;
  for (const std::uint8_t b : name) expect += b < 0x80 ? 1 : 2;
  return local.size() == expect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  const auto entries = ListEntriesOfReply({data, size});
  Check(entries.size() * kListEntrySize + 3 <= std::max<std::size_t>(size, 3));
  for (const SignListEntry& entry : entries) {
    Check(entry.name.size() <= kListNameSize);
    for (const std::uint8_t b : entry.name) Check(b != 0);
    const std::string local = LocalNameOf(entry.name);
    Check(IsLocalNameOf(local, entry.name));
    if (ClassifyListedName(entry.name) == ListedName::kDownload) {
      // Whatever the sign lists, a name that is written is one plain path component.
      Check(local.find('/') == std::string::npos);
      Check(local != "." && local != "..");
      for (const char c : local) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
    Check(!ShownNameOf(entry.name).empty() || entry.name.empty());
  }
  return 0;
}
