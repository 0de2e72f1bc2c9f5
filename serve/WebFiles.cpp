/*
 * Looks up the compiled-in page files, chooses a content type by a name's ending, and decides
 * which requested names may be looked up at all. Names are compared exactly, including case.
 */
#include "serve/WebFiles.h"

namespace kestro::serve {

const WebFile* FindWebFile(std::string_view name) {
  if (name.empty()) name = "index.html";
  for (const WebFile& file : WebFiles()) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

std::string_view WebFileType(std::string_view name) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
  };
  for (const Type& type : kTypes) {
    // The length is tested first, as the subtraction would wrap around for a name shorter than the
    // extension.
    if (name.size() >= type.extension.size() &&
        name.substr(name.size() - type.extension.size()) == type.extension) {
      return type.type;
    }
  }
  return "application/octet-stream";
}

bool IsWebFileName(std::string_view name) {
  if (name.empty()) return true;  // index.html
  bool partStart = true;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (c == '/') {
      // An empty part: a leading '/' or a double one.
      if (partStart) return false;
      partStart = true;
      continue;
    }
    // This refuses "." and "..", so a name cannot climb out of a folder.
    if (c == '.' && partStart) return false;
    if (!plain && c != '.') return false;
    partStart = false;
  }
  // False after a trailing '/': "css/" names no file.
  return !partStart;
}

}  // namespace kestro::serve
