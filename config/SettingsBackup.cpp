/*
 * Writes a settings file into a backup folder under a name built from its saved time and its link,
 * creating the folder when needed. When a name is taken, numbered ones are tried in turn.
 */
#include <filesystem>
#include <string>

#include "config/SettingsFileIo.h"

namespace kestro {
namespace fs = std::filesystem;
namespace {

// A file name made of the link's letters, digits, dots and dashes only.
std::string NamePart(const std::string& text) {
  std::string part;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    // A run of other characters becomes one dash, and leading dots and dashes go afterwards:
    // "/dev/ttyS0" becomes "-dev-ttyS0", then "dev-ttyS0".
    if (!part.empty() && part.back() == '-' && !plain) continue;
    part += plain ? c : '-';
  }
  while (!part.empty() && (part.front() == '.' || part.front() == '-')) part.erase(0, 1);
  return part.substr(0, 60);
}

}  // namespace

std::optional<fs::path> WriteBackup(const fs::path& folder, const SettingsFile& file,
                                    std::string& error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::string stamp;
  for (const char c : file.saved) {
    if (c != '-' && c != ':') stamp += c;
  }
  const std::string base = stamp + "-" + NamePart(file.link);
  const std::string text = SettingsFileText(file);
  for (int number = 0; number < 1000; ++number) {
    const fs::path path =
        folder / (base + (number == 0 ? "" : "-" + std::to_string(number)) + ".json");
    std::string reason;
    if (WriteTextFileAtomically(path, text, false, reason)) return path;
    // If something stands at the path, a dangling link included, the next number is tried. If
    // nothing does, the name was not the obstacle, so the write's own reason is reported.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
      error = reason;
      return std::nullopt;
    }
  }
  error = "no free backup name in " + folder.string();
  return std::nullopt;
}

}  // namespace kestro
