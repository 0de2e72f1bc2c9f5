/*
 * Refuses a wrong length first, then any character outside 0-9 and a-f.
 */
#include "config/Sha256Hex.h"

namespace kestro {

bool IsSha256Hex(const std::string& text) {
  if (text.size() != kSha256HexSize) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace kestro
