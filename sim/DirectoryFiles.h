#pragma once
// The sign's data files kept in a folder (--data DIR). Every regular file with a plain name of
// at most 12 characters is on the list, except the sign's own state file. A name is only ever
// looked up among the folder's own entries, so a name from the wire never becomes a path.
// A symbolic link is listed only when it leads to a file inside the folder; one that leads
// out of it is never served. The last listing is kept as an index by name, so "FR" and "FD"
// of one file among thousands do not scan the folder again.

#include <filesystem>
#include <map>

#include "sim/DataFiles.h"

namespace kestro {

class DirectoryFiles : public DataFiles {
 public:
  explicit DirectoryFiles(std::filesystem::path folder);

  std::vector<SignFile> List() const override;
  std::optional<SignFile> Lookup(const std::string& name) const override;
  std::optional<Bytes> Read(const std::string& name, std::uint32_t offset,
                            std::uint32_t count) const override;
  bool Remove(const std::string& name) override;

 private:
  // Where the entry's content really is, when that is a regular file inside the folder.
  std::optional<std::filesystem::path> Resolve(const std::filesystem::path& entry) const;

  std::filesystem::path folder_;
  std::filesystem::path realFolder_;  // the folder with every link resolved
  mutable std::map<std::string, SignFile> index_;
};

}  // namespace kestro
