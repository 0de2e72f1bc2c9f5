#include "sim/DirectoryFiles.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace kestro {

namespace fs = std::filesystem;

std::vector<SignFile> DirectoryFiles::List() const {
  std::vector<SignFile> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code statError;
    if (!entry.is_regular_file(statError) || !IsPlainSignFileName(name)) continue;
    const auto size = entry.file_size(statError);
    if (statError || size > UINT32_MAX) continue;
    files.push_back({name, static_cast<std::uint32_t>(size)});
  }
  std::sort(files.begin(), files.end(),
            [](const SignFile& a, const SignFile& b) { return a.name < b.name; });
  return files;
}

std::optional<fs::path> DirectoryFiles::Find(const std::string& name) const {
  for (const auto& file : List()) {
    if (file.name == name) return folder_ / file.name;
  }
  return std::nullopt;
}

std::optional<Bytes> DirectoryFiles::Read(const std::string& name, std::uint32_t offset,
                                          std::uint32_t count) const {
  const auto path = Find(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<std::uint64_t>(in.tellg());
  if (offset > size || count > size - offset) return std::nullopt;
  Bytes bytes(count);
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(bytes.data()), count);
  if (static_cast<std::uint32_t>(in.gcount()) != count) return std::nullopt;
  return bytes;
}

bool DirectoryFiles::Remove(const std::string& name) {
  const auto path = Find(name);
  std::error_code ec;
  return path && fs::remove(*path, ec) && !ec;
}

}  // namespace kestro
