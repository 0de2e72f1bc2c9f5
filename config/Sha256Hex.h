#pragma once
// A SHA-256 as the lower-case hex that coreutils sha256sum prints and a download record keeps.

#include <cstddef>
#include <string>

namespace kestro {

inline constexpr std::size_t kSha256HexSize = 64;

// 64 lower-case hex digits.
bool IsSha256Hex(const std::string& text);

}  // namespace kestro
