#pragma once
// The sign's data files as the request handler sees them. The handler only ever names a file
// that List() returned, so an implementation never meets a name from the wire that it did not
// list itself. DirectoryFiles keeps them in a folder; MemoryFiles in memory (for tests).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

// The longest name a list entry holds (12 bytes, 0-padded).
inline constexpr std::size_t kMaxSignFileName = 12;

// The list file the tool reads with "FR": a backslash and "DirList.Tmp".
inline constexpr const char* kListFileName = "\\DirList.Tmp";

struct SignFile {
  std::string name;
  std::uint32_t size = 0;
};

class DataFiles {
 public:
  virtual ~DataFiles() = default;
  // Every file the sign offers, sorted by name; names are plain (IsPlainSignFileName).
  virtual std::vector<SignFile> List() const = 0;
  // The listed file of that name, nothing when there is none; by default a search of List().
  virtual std::optional<SignFile> Lookup(const std::string& name) const;
  // count bytes from offset of a listed file; nothing when it cannot be read.
  virtual std::optional<Bytes> Read(const std::string& name, std::uint32_t offset,
                                    std::uint32_t count) const = 0;
  virtual bool Remove(const std::string& name) = 0;
};

// 1 to 12 printable characters, none of / \ : * ? " < > | and not "." or "..".
bool IsPlainSignFileName(const std::string& name);

class MemoryFiles : public DataFiles {
 public:
  void Put(const std::string& name, Bytes content) { files_[name] = std::move(content); }
  bool Has(const std::string& name) const { return files_.count(name) != 0; }

  std::vector<SignFile> List() const override;
  std::optional<Bytes> Read(const std::string& name, std::uint32_t offset,
                            std::uint32_t count) const override;
  bool Remove(const std::string& name) override { return files_.erase(name) != 0; }

 private:
  std::map<std::string, Bytes> files_;
};

}  // namespace kestro
