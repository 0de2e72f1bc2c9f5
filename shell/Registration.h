#pragma once
// Keeping the tool registered for the user: a desktop entry (so menus list it) and a D-Bus
// activation file (so a client asking for KestroSetup.Application starts it in automation
// mode). Both live under the user's XDG data folder; nothing here needs Qt or a display, so
// "-Register" and "-Unregister" run without a window.

#include <filesystem>
#include <optional>
#include <string>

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

// Writes both files (each replaced in one step), pointing at executable. False with a reason
// in error when a file cannot be written or the path holds a line break.
bool RegisterApplication(const RegistrationPaths& paths, const std::filesystem::path& executable,
                         std::string& error);

// Deletes both files; files already gone are fine. False with a reason when one stays.
bool UnregisterApplication(const RegistrationPaths& paths, std::string& error);

// The executable as one argument of an Exec line: double-quoted, with ", `, $ and \ escaped.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace kestro
