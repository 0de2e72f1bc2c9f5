#pragma once
// The application's title: the executable's file name without its extension ("KestroSetup").
// It is the caption of every message box that names none of its own.

#include <filesystem>
#include <string>

namespace kestro {

inline constexpr const char* kDefaultApplicationTitle = "KestroSetup";

inline std::string TitleFromExecutable(const std::filesystem::path& executable) {
  const std::string stem = executable.stem().string();
  return stem.empty() ? kDefaultApplicationTitle : stem;
}

}  // namespace kestro
