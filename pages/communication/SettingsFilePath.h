#pragma once
// Where the link settings live: "DunlinSetup.INI" beside the executable, as the tool always
// kept it, when that folder is writable (a copy unpacked into a home folder); otherwise, for an
// installed copy in a system folder, in the user's configuration folder:
// $XDG_CONFIG_HOME/KestroSetup/, or ~/.config/KestroSetup/ without it.

#include <filesystem>
#include <string>

namespace kestro {

inline constexpr const char* kSettingsFileName = "DunlinSetup.INI";
inline constexpr const char* kSettingsFolderName = "KestroSetup";

// The choice itself. xdgConfigHome and home are the environment's values (nullptr or empty when
// unset; a relative XDG_CONFIG_HOME is ignored, as the XDG rules say). Empty when the executable's
// folder is not writable and neither variable helps.
std::filesystem::path ChooseSettingsFilePath(const std::filesystem::path& executableFolder,
                                             bool executableFolderWritable,
                                             const char* xdgConfigHome, const char* home);

// The full path for the running program.
std::string SettingsFilePath();

}  // namespace kestro
