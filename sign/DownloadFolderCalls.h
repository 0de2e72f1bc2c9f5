#pragma once
// The calls on the download's folder that each platform makes its own way; the Windows twin is
// windows/DownloadFolderCalls.cpp. Here a folder and its files are descriptors and names are
// bytes; on Windows they are HANDLEs carried in an int and names go to the wide API as UTF-16.
// Which names are tried, what is removed and what is kept is DownloadFolder.cpp's, the same on
// every platform.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "link/LocalFile.h"

namespace kestro {

constexpr int kNoHandle = -1;

// A folder held open while the download writes into it.
struct HeldFolder {
  std::filesystem::path path;
  int handle = kNoHandle;
};

// folder held open, or kNoHandle with the system's reason (it is missing, or no folder).
int OpenFolderHandle(const std::filesystem::path& folder, std::string& reason);
void CloseFolderHandle(int handle);

enum class EntryKind {
  kNone,   // nothing of that name
  kFile,   // a regular file
  kOther,  // a folder, a link, a device: never written over
};
EntryKind KindOfEntry(const HeldFolder& folder, const std::string& name);

// Removes the regular file name; true when the name is free after it.
bool RemoveFileEntry(const HeldFolder& folder, const std::string& name);

// A new, empty file for writing, never an existing one: its handle, or kNoHandle with taken set
// when the name was taken, or with the system's reason.
int CreateNewEntry(const HeldFolder& folder, const std::string& name, bool& taken,
                   std::string& reason);

// All of the bytes, or false with the system's reason (no space, file too large, ...).
bool WriteAllTo(int file, const std::uint8_t* bytes, std::size_t length, std::string& reason);

// Flushes the file to the disk and closes it (closed either way). False with the system's
// reason when the bytes may not all be on the disk.
bool FlushAndClose(int file, std::string& reason);
void CloseFile(int file);

// After a rename in the folder: the new name on the disk too.
bool FlushFolder(const HeldFolder& folder, std::string& reason);

}  // namespace kestro
