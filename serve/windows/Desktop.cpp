/*
 * Finds the per-user data folder through the environment and hands a URL to the Windows shell to
 * open.
 */
#include "serve/Desktop.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <cstdlib>

#include "link/windows/WinText.h"

namespace kestro::serve {

std::filesystem::path DefaultDataFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  // A relative value would tie the folder to the current directory, so it gives an empty path,
  // just as an unset variable does.
  if (local == nullptr || local[0] == L'\0' || !std::filesystem::path(local).is_absolute())
    return {};
  return std::filesystem::path(local) / L"kestro";
}

const char* DefaultDataFolderText() {
  return "%LOCALAPPDATA%\\kestro";
}

bool OpenInBrowser(const std::string& url) {
  const std::wstring wide = Utf16Of(url);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW signals success with a value above 32; 32 and below are error codes.
  return result > 32;
}

}  // namespace kestro::serve
