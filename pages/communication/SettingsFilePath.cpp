#include "pages/communication/SettingsFilePath.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kestro {

namespace fs = std::filesystem;

fs::path ChooseSettingsFilePath(const fs::path& executableFolder, bool executableFolderWritable,
                                const char* xdgConfigHome, const char* home) {
  if (executableFolderWritable) return executableFolder / kSettingsFileName;
  fs::path configHome;
  if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute()) {
    configHome = xdgConfigHome;
  } else if (home != nullptr && *home != '\0') {
    configHome = fs::path(home) / ".config";
  } else {
    return {};
  }
  return configHome / kSettingsFolderName / kSettingsFileName;
}

std::string SettingsFilePath() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  const fs::path folder = ec ? fs::current_path(ec) : executable.parent_path();
  const bool writable = ::access(folder.c_str(), W_OK) == 0;
  const fs::path chosen =
      ChooseSettingsFilePath(folder, writable, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // With nowhere better, the executable's folder still names the file; writing it then fails
  // quietly, as a failed write of the settings always does.
  return (chosen.empty() ? folder / kSettingsFileName : chosen).string();
}

}  // namespace kestro
