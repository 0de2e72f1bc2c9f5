#pragma once
// A folder a request names, confined to the data folder. The name is relative: one or more parts
// joined by "/", each a name Windows can hold too (link/WindowsNameRules.h) and no ".", ".." or
// control character; an absolute path, a backslash or a drive letter is refused before anything
// is looked at. The parts that exist are then followed one by one: a symbolic link is allowed
// only while where it leads stays under the data folder, compared part by part after making
// both canonical, never as a string prefix. Nothing is made for a refused name.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestro::serve {

struct FolderRefusal {
  int status = 400;  // 400 a name refused, 404 not there, 500 the system's failure
  std::string text;
};

// The folder under root (canonical) that name names; made when make is set. Nothing, with the
// refusal, otherwise.
std::optional<std::filesystem::path> DataSubfolder(const std::filesystem::path& root,
                                                   std::string_view name, bool make,
                                                   FolderRefusal& refusal);

// Whether path lies under root (or is root), part by part; both canonical.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace kestro::serve
