#pragma once
// What the server asks of the desktop: where its data lives by default and opening its address
// in the browser. On Windows (windows/Desktop.cpp) %LOCALAPPDATA%\kestro and ShellExecute.

#include <filesystem>
#include <string>

namespace kestro::serve {

// $XDG_DATA_HOME/kestro, or ~/.local/share/kestro without it; "" when neither is known.
std::filesystem::path DefaultDataFolder();
// That folder as a help text names it: "$XDG_DATA_HOME/kestro, ~/.local/share/kestro without
// it"; on Windows "%LOCALAPPDATA%\kestro".
const char* DefaultDataFolderText();

// Opens url in the desktop's browser (xdg-open), without waiting for it; false when it could not
// be started.
bool OpenInBrowser(const std::string& url);

}  // namespace kestro::serve
