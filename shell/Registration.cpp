/*
 * Makes the program known to the user's desktop through two files: a desktop entry, and a D-Bus
 * service file that starts it with the automation switch. RegistrationPathsUnder places both below
 * a data folder such as the one UserDataHome finds, RegisterApplication composes and writes them,
 * and UnregisterApplication removes them. InstalledIcon and SearchedDataFolders settle whether the
 * entry can name its icon or needs the full path. Writing and removing report failure as false
 * with the reason in error.
 */
#include "shell/Registration.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "link/SafeWrite.h"

namespace kestro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAutomationSwitch = "-Automation";
constexpr const char* kIconName = "KestroSetup";
// The largest size the install puts up; the file named when the theme will not find the name.
constexpr const char* kInstalledIconFile = "icons/hicolor/256x256/apps/KestroSetup.png";

bool WriteReplacing(const fs::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  // Folders that already exist are no error here, so repeated registration passes this step.
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  FileWriteError failure;
  if (!WriteFileSafely(path, text, ExistingFile::kReplace, failure)) {
    error = "cannot write " + path.string() + ": " + failure.reason;
    return false;
  }
  return true;
}

// A desktop entry's string values escape the backslash once more, and Exec doubles '%'.
std::string DesktopValue(const std::string& text, bool exec) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '%' && exec) {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out;
}

// Two spellings of one folder compare equal: links resolved, no ".." and no final slash.
fs::path Normal(const fs::path& path) {
  std::error_code ec;
  fs::path normal = fs::weakly_canonical(path, ec);
  // weakly_canonical accepts a path whose last parts do not exist; if it fails for another reason,
  // the path is tidied as text alone, with links left unresolved.
  if (ec) normal = path.lexically_normal();
  // A final slash leaves an empty file name, and parent_path drops it: "/usr/share/" becomes
  // "/usr/share". The second test leaves the root "/" alone.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool RemoveIfThere(const fs::path& path, std::string& error) {
  std::error_code ec;
  // A file that is not there sets no error, so removing twice succeeds.
  fs::remove(path, ec);
  if (ec) {
    error = "cannot remove " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

RegistrationPaths RegistrationPathsUnder(const fs::path& dataHome) {
  return {dataHome / "applications" / "KestroSetup.desktop",
          dataHome / "dbus-1" / "services" / (std::string(kAutomationBusName) + ".service")};
}

// An absolute XDG_DATA_HOME wins. Unset, empty or relative values are passed over, and a HOME of
// "/home/u" then gives "/home/u/.local/share"; with neither usable there is no data folder.
std::optional<fs::path> UserDataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
    const fs::path path(xdg);
    if (path.is_absolute()) return path;
  }
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    const fs::path path(home);
    if (path.is_absolute()) return path / ".local" / "share";
  }
  return std::nullopt;
}

// Wraps the argument in double quotes and puts a backslash before the characters that stay special
// inside them: /opt/a$b becomes "/opt/a\$b". For the desktop entry DesktopValue then doubles that
// backslash, so the two steps must run in this order.
std::string QuoteExecArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

fs::path InstalledDataFolder(const fs::path& executable) {
  // Normalized so that InstalledIcon can compare it with the searched folders by plain equality.
  return Normal(executable.parent_path() / KESTRO_BIN_TO_DATA);
}

std::optional<std::string> InstalledIcon(const fs::path& executable,
                                         const std::vector<fs::path>& dataFolders) {
  const fs::path data = InstalledDataFolder(executable);
  const fs::path icon = data / kInstalledIconFile;
  std::error_code ec;
  // Without an installed icon file the desktop entry gets no Icon line at all.
  if (!fs::is_regular_file(icon, ec)) return std::nullopt;
  for (const fs::path& folder : dataFolders) {
    // The theme lookup searches these folders, so the bare name is enough there; an install
    // elsewhere needs the full path of the file.
    if (Normal(folder) == data) return std::string(kIconName);
  }
  return icon.string();
}

std::vector<fs::path> SearchedDataFolders() {
  std::vector<fs::path> folders;
  // The user's own folder comes first, ahead of the system-wide ones.
  if (const auto home = UserDataHome()) folders.push_back(*home);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share/:/usr/share/";
  std::size_t start = 0;
  while (start <= list.size()) {
    // With no further colon, find gives npos, which is cut down to the list's size. For "/a:/b"
    // the pieces start at 0 and 3, then start becomes 6, past the size of 5, and the loop ends.
    const std::size_t end = std::min(list.find(':', start), list.size());
    const fs::path folder = list.substr(start, end - start);
    // Drops empty pieces, as from "::", together with relative ones.
    if (folder.is_absolute()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

bool RegisterApplication(const RegistrationPaths& paths, const fs::path& executable,
                         std::string& error, const std::optional<std::string>& icon) {
  // A line break in the path would end the Exec line and start a key of its own.
  if (executable.string().find_first_of("\r\n") != std::string::npos ||
      (icon && icon->find_first_of("\r\n") != std::string::npos)) {
    error = "the executable's path holds a line break; not registered";
    return false;
  }
  const std::string quoted = QuoteExecArgument(executable.string());
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=KestroSetup\n"
      "Comment=Setup And Analyse\n"
      "Exec=" +
      DesktopValue(quoted, true) + "\n" +
      (icon ? "Icon=" + DesktopValue(*icon, false) + "\n" : "") +
      "Terminal=false\n"
      "Categories=Utility;\n";
  const std::string service = std::string("[D-BUS Service]\nName=") + kAutomationBusName +
                              "\nExec=" + quoted + " " + kAutomationSwitch + "\n";
  // The service file is not attempted when the desktop entry fails; if only the service file
  // fails, the new desktop entry stays in place.
  return WriteReplacing(paths.desktopEntry, desktop, error) &&
         WriteReplacing(paths.dbusService, service, error);
}

bool UnregisterApplication(const RegistrationPaths& paths, std::string& error) {
  // Both removals run before their results are combined, so a failure of the first does not spare
  // the second file. If both fail, error describes the service file.
  const bool desktopGone = RemoveIfThere(paths.desktopEntry, error);
  const bool serviceGone = RemoveIfThere(paths.dbusService, error);
  return desktopGone && serviceGone;
}

}  // namespace kestro
