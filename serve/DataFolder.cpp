/*
 * Maps a folder name from a request to a real directory under the data folder, making it if asked.
 * SplitName first judges the text alone; DataSubfolder then walks the parts on disk, following
 * links and checking with IsWithin where each one leads. Creation comes only after that walk, and
 * the result is resolved and checked once more. A refusal carries an HTTP status and a text for
 * the caller.
 */
#include "serve/DataFolder.h"

#include <vector>

#include "link/WindowsNameRules.h"

namespace kestro::serve {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPartLength = 255;
constexpr std::size_t kMaxParts = 16;

// Returns false so that SplitName can refuse in one statement; DataSubfolder ignores the result
// and returns nullopt itself.
bool Refuse(FolderRefusal& refusal, int status, std::string text) {
  refusal = {status, std::move(text)};
  return false;
}

bool SplitName(std::string_view name, std::vector<std::string>& parts, FolderRefusal& refusal) {
  const std::string quoted = "folder '" + std::string(name) + "'";
  if (name.empty()) return Refuse(refusal, 400, "folder: empty");
  if (name.front() == '/') return Refuse(refusal, 400, quoted + ": an absolute path");
  if (name.find('\\') != std::string_view::npos) {
    return Refuse(refusal, 400, quoted + ": a backslash");
  }
  if (name.size() >= 2 && name[1] == ':') return Refuse(refusal, 400, quoted + ": a drive letter");
  std::size_t at = 0;
  // "<=" gives a trailing slash its own turn: for "a/" at reaches 2, the size, and the empty part
  // is refused.
  while (at <= name.size()) {
    std::size_t end = name.find('/', at);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(at, end - at);
    if (part.empty()) return Refuse(refusal, 400, quoted + ": an empty part");
    if (part == "." || part == "..")
      return Refuse(refusal, 400, quoted + ": '" + std::string(part) + "'");
    for (const char c : part) {
      // Without the cast, bytes of UTF-8 letters would be negative where char is signed and pass
      // for control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return Refuse(refusal, 400, quoted + ": a control character");
      }
    }
    if (part.size() > kMaxPartLength || !WindowsHoldsName(part)) {
      return Refuse(refusal, 400,
                    quoted + ": '" + std::string(part) + "' is not a name Windows can hold");
    }
    parts.emplace_back(part);
    at = end + 1;
  }
  if (parts.size() > kMaxParts) return Refuse(refusal, 400, quoted + ": too deep");
  return true;
}

}  // namespace

// Compares whole path elements, so "/data2" is not within "/data", while root itself is. Links are
// not followed: both paths must already be resolved.
bool IsWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::optional<fs::path> DataSubfolder(const fs::path& root, std::string_view name, bool make,
                                      FolderRefusal& refusal) {
  std::vector<std::string> parts;
  if (!SplitName(name, parts, refusal)) return std::nullopt;
  std::error_code ec;
  fs::path at = root;
  // Every part that exists is judged where it really leads before anything is made.
  for (const std::string& part : parts) {
    fs::path next = at / fs::u8path(part);
    const fs::file_status status = fs::symlink_status(next, ec);
    // A missing part is only appended, and those after it follow the same way. A dangling link
    // does exist here, and is refused when canonical fails.
    if (ec || !fs::exists(status)) {
      at = next;
      continue;
    }
    const fs::path real = fs::canonical(next, ec);
    if (ec || !IsWithin(real, root)) {
      Refuse(refusal, 400, "folder '" + std::string(name) + "': leaves the data folder");
      return std::nullopt;
    }
    if (!fs::is_directory(real, ec)) {
      Refuse(refusal, 400, "folder '" + std::string(name) + "': '" + part + "' is not a folder");
      return std::nullopt;
    }
    // Going on from the resolved path means the next part is looked up where a link really leads.
    at = real;
  }
  if (!fs::is_directory(at, ec)) {
    if (!make) {
      Refuse(refusal, 404, "folder '" + std::string(name) + "': not there");
      return std::nullopt;
    }
    // Makes all the missing parts at once; a folder that another request made meanwhile is no
    // error.
    fs::create_directories(at, ec);
    if (ec) {
      Refuse(refusal, 500, at.string() + ": " + ec.message());
      return std::nullopt;
    }
  }
  // Made or found: where it ends up must still be inside (a link swapped in meanwhile is not).
  const fs::path real = fs::canonical(at, ec);
  if (ec || !IsWithin(real, root)) {
    Refuse(refusal, 400, "folder '" + std::string(name) + "': leaves the data folder");
    return std::nullopt;
  }
  return real;
}

}  // namespace kestro::serve
