#pragma once
// The settings file on disk. Reading refuses what is not a regular file or is over
// kMaxSettingsFileSize before reading it whole; writing goes to a temporary name beside the
// file, is flushed to the disk, and only then takes the file's name, so a crash leaves the old
// file or the new one, never half of one.

#include <filesystem>
#include <optional>
#include <string>

#include "config/SettingsFile.h"

namespace kestro {

// The file read and validated (ParseSettingsFile); nothing, with error set to one line, on
// failure ("cannot read x.json: No such file or directory", "settings.cutSpeed: missing").
std::optional<SettingsFile> ReadSettingsFile(const std::filesystem::path& path, std::string& error);

// Writes text as the file at path. An existing file is replaced only when replace is set;
// otherwise it is kept and the write fails ("x.json exists"). False, with error set, on failure.
bool WriteTextFileAtomically(const std::filesystem::path& path, const std::string& text,
                             bool replace, std::string& error);

// The folder backups go to: $XDG_STATE_HOME/kestro/backups, ~/.local/state/kestro/backups
// without it (a relative XDG_STATE_HOME counts as none). Nothing when neither can be named.
std::optional<std::filesystem::path> BackupFolder();
// What to set when BackupFolder names none: "XDG_STATE_HOME or HOME" (on Windows "LOCALAPPDATA").
const char* BackupFolderVariables();
// Where backups go, for a help text: "$XDG_STATE_HOME/kestro/backups
// (~/.local/state/kestro/backups)"; on Windows "%LOCALAPPDATA%\kestro\backups".
const char* BackupFolderText();

// Writes the file into folder (made when missing) under a name of the UTC time of its saving
// and its link: "20261217T093000Z-tcp-192.168.2.1-8000.json", "-1", "-2" ... added when taken.
// The path written, or nothing with error set.
std::optional<std::filesystem::path> WriteBackup(const std::filesystem::path& folder,
                                                 const SettingsFile& file, std::string& error);

}  // namespace kestro
