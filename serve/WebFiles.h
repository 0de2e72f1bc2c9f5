#pragma once
// The page's files (web/), compiled into the program: served under kWebPrefix, which no /api
// path can fall under. A development folder given to the server is read instead, file by file.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestro::serve {

inline constexpr std::string_view kWebPrefix = "/ui/";

struct WebFile {
  std::string_view name;  // "index.html", "css/page.css"
  std::string_view bytes;
};

std::span<const WebFile> WebFiles();  // generated from web/ by the build

// The compiled-in file of name; "" names index.html.
const WebFile* FindWebFile(std::string_view name);

// "text/html; charset=utf-8" for .html, and so on; "application/octet-stream" for the unknown.
std::string_view WebFileType(std::string_view name);

// A name from a request that may be looked up: parts of letters, digits, '-', '_' and '.', none
// starting with '.', separated by single '/'. Anything else is no file of the page.
bool IsWebFileName(std::string_view name);

}  // namespace kestro::serve
