#pragma once
// The sign's data files kept in a folder (--data DIR). Every regular file with a plain name of
// at most 12 characters is on the list, except the sign's own state file. A name is only ever
// looked up among the folder's own entries, so a name from the wire never becomes a path.

#include <filesystem>

#include "sim/DataFiles.h"

namespace kestro {

class DirectoryFiles : public DataFiles {
 public:
  explicit DirectoryFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::vector<SignFile> List() const override;
  std::optional<Bytes> Read(const std::string& name, std::uint32_t offset,
                            std::uint32_t count) const override;
  bool Remove(const std::string& name) override;

 private:
  std::optional<std::filesystem::path> Find(const std::string& name) const;

  std::filesystem::path folder_;
};

}  // namespace kestro
