#pragma once
// Where the download writes: the chosen folder, held open, and the files made in it. A copy is
// written under a temporary name and given its real name only once it is complete and on the
// disk, so the folder never holds a half file under a real name, and an earlier file of the
// same name is never replaced (the copy takes the next free name, DAT00001-1.CSV). The partial
// copy a failed or cancelled attempt left ("NAME.part") is this download's own: the file is still
// on the sign, so the next attempt at NAME writes over it instead of adding NAME-1.part.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "sign/DownloadFolderCalls.h"
#include "sign/Sha256.h"

namespace kestro {

// A local step that failed: the path it concerned and the system's reason.
struct LocalFileError {
  std::string path;
  std::string reason;
};

// name with a number before its extension: ("DAT00001.CSV", 1) -> "DAT00001-1.CSV"; 0 gives the
// name itself; a name without an extension gets the number at its end.
std::string NumberedName(const std::string& name, int number);

class PartFile;

class DownloadFolder {
 public:
  // Nothing, with error set, when folder cannot be opened as a folder.
  static std::optional<DownloadFolder> Open(const std::filesystem::path& folder,
                                            LocalFileError& error);
  DownloadFolder(DownloadFolder&& other) noexcept;
  DownloadFolder& operator=(DownloadFolder&&) = delete;
  ~DownloadFolder();

  const std::filesystem::path& Path() const { return folder_.path; }

  // A new, empty file for the copy of localName (a plain name, no separator): "NAME.part", an
  // earlier partial copy of that name removed first. Only when NAME.part is no regular file
  // (a folder, a link) the first of "NAME-1.part", ... that is free or a regular file.
  std::optional<PartFile> CreatePart(const std::string& localName, LocalFileError& error);

  // A whole small file under a name not taken yet: written under a temporary name, flushed,
  // renamed without replacing anything, the folder flushed. False with error set on failure;
  // taken is set when the name was taken (nothing is left behind then).
  bool SaveNew(const std::string& name, const std::string& content, LocalFileError& error,
               bool& taken);

  // True when the folder holds an entry of that name (of any kind).
  bool Holds(const std::string& name) const;

 private:
  friend class PartFile;
  explicit DownloadFolder(HeldFolder folder) : folder_(std::move(folder)) {}

  std::string PathOf(const std::string& name) const;

  HeldFolder folder_;
};

class PartFile {
 public:
  PartFile(PartFile&& other) noexcept;
  PartFile& operator=(PartFile&&) = delete;
  // Closes the file if Finish did not; it stays under its temporary name.
  ~PartFile();

  const std::string& TempName() const { return tempName_; }
  // The SHA-256 of every byte written so far, as written.
  std::string Sha256Hex() const { return hash_.Hex(); }

  // Appends all of the bytes, or fails with the system's reason (no space, file too large, ...).
  bool Write(const std::uint8_t* bytes, std::size_t length, LocalFileError& error);

  // Makes the copy final: flushes it to the disk, closes it, renames it to the first free of
  // localName, NumberedName(localName, 1), ... (never replacing a file) and flushes the folder.
  // Returns the name it got. On failure the file keeps whatever name it has.
  std::optional<std::string> Finish(LocalFileError& error);

 private:
  friend class DownloadFolder;
  PartFile(const DownloadFolder& folder, int file, std::string localName, std::string tempName)
      : folder_(&folder),
        file_(file),
        localName_(std::move(localName)),
        tempName_(std::move(tempName)) {}

  const DownloadFolder* folder_;
  int file_;
  std::string localName_;
  std::string tempName_;
  Sha256 hash_;
};

}  // namespace kestro
