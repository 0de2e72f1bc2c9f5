/*
 * Decides which names count as plain sign file names and serves files held in memory. List leaves
 * out entries whose names fail that check, and Lookup searches what List returns, while Read goes
 * straight to the map.
 */
#include "sim/DataFiles.h"

#include <string_view>

namespace kestro {

bool IsPlainSignFileName(const std::string& name) {
  if (name.empty() || name.size() > kMaxSignFileName) return false;
  if (name == "." || name == "..") return false;
  constexpr std::string_view kForbidden = "/\\:*?\"<>|";
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned value makes byte 0xE9 compare as 233, so the upper bound refuses it.
    if (u <= 0x20 || u >= 0x7F || kForbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::optional<SignFile> DataFiles::Lookup(const std::string& name) const {
  for (auto& file : List()) {
    if (file.name == name) return file;
  }
  return std::nullopt;
}

std::vector<SignFile> MemoryFiles::List() const {
  std::vector<SignFile> list;
  for (const auto& [name, content] : files_) {
    if (IsPlainSignFileName(name))
      list.push_back({name, static_cast<std::uint32_t>(content.size())});
  }
  return list;
}

std::optional<Bytes> MemoryFiles::Read(const std::string& name, std::uint32_t offset,
                                       std::uint32_t count) const {
  const auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  const Bytes& content = it->second;
  // Subtracting avoids the wrap-around that offset + count could have. With 10 bytes, offset 8 and
  // count 3 are refused (3 > 2), while offset 10 and count 0 give empty bytes.
  if (offset > content.size() || count > content.size() - offset) return std::nullopt;
  return Bytes(content.begin() + offset, content.begin() + offset + count);
}

}  // namespace kestro
