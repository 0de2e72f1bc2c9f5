#include "shell/Registration.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kestro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAutomationSwitch = "-Automation";

bool WriteReplacing(const fs::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot create " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      error = "cannot write " + temporary.string();
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// A desktop entry's string values escape the backslash once more, and Exec doubles '%'.
std::string DesktopExecValue(const std::string& quoted) {
  std::string out;
  for (char c : quoted) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out;
}

bool RemoveIfThere(const fs::path& path, std::string& error) {
  std::error_code ec;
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

std::string QuoteExecArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

bool RegisterApplication(const RegistrationPaths& paths, const fs::path& executable,
                         std::string& error) {
  // A line break in the path would end the Exec line and start a key of its own.
  if (executable.string().find_first_of("\r\n") != std::string::npos) {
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
      DesktopExecValue(quoted) +
      "\n"
      "Terminal=false\n"
      "Categories=Utility;\n";
  const std::string service = std::string("[D-BUS Service]\nName=") + kAutomationBusName +
                              "\nExec=" + quoted + " " + kAutomationSwitch + "\n";
  return WriteReplacing(paths.desktopEntry, desktop, error) &&
         WriteReplacing(paths.dbusService, service, error);
}

bool UnregisterApplication(const RegistrationPaths& paths, std::string& error) {
  const bool desktopGone = RemoveIfThere(paths.desktopEntry, error);
  const bool serviceGone = RemoveIfThere(paths.dbusService, error);
  return desktopGone && serviceGone;
}

}  // namespace kestro
