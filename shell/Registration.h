#pragma once
// Keeping the tool registered for the user: a desktop entry (so menus list it) and a D-Bus
// activation file (so a client asking for KestroSetup.Application starts it in automation
// mode). Both live under the user's XDG data folder; nothing here needs Qt or a display, so
// "-Register" and "-Unregister" run without a window.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestro {

inline constexpr const char* kAutomationBusName = "KestroSetup.Application";

struct RegistrationPaths {
  std::filesystem::path desktopEntry;  // <data>/applications/KestroSetup.desktop
  std::filesystem::path dbusService;   // <data>/dbus-1/services/KestroSetup.Application.service
};

// The paths under dataHome.
RegistrationPaths RegistrationPathsUnder(const std::filesystem::path& dataHome);

// The user's data folder: $XDG_DATA_HOME when set and absolute, else $HOME/.local/share;
// none when neither gives an absolute folder.
std::optional<std::filesystem::path> UserDataHome();

// Writes both files (each replaced in one step), pointing at executable, the desktop entry with
// the icon when one is given. False with a reason in error when a file cannot be written or the
// path holds a line break.
bool RegisterApplication(const RegistrationPaths& paths, const std::filesystem::path& executable,
                         std::string& error, const std::optional<std::string>& icon = std::nullopt);

// The desktop entry's icon for the executable. An installed copy (cmake --install) has its icon
// in the data folder beside its bin folder: then the theme name "KestroSetup" when that data
// folder is one the desktop searches (dataFolders), else the icon's own file. None for a copy run
// where it was built.
std::optional<std::string> InstalledIcon(const std::filesystem::path& executable,
                                         const std::vector<std::filesystem::path>& dataFolders);

// The data folder of an installed copy whose program is executable: <prefix>/share for
// <prefix>/bin/KestroSetup, as cmake --install lays them out.
std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable);

// The folders the desktop searches for icons and entries: the user's data folder, then
// $XDG_DATA_DIRS (/usr/local/share and /usr/share without it).
std::vector<std::filesystem::path> SearchedDataFolders();

// Deletes both files; files already gone are fine. False with a reason when one stays.
bool UnregisterApplication(const RegistrationPaths& paths, std::string& error);

// The executable as one argument of an Exec line: double-quoted, with ", `, $ and \ escaped.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace kestro
