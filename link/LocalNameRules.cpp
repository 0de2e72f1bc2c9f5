/*
 * Vets a name by the shared rules first and asks the system's own rule only about names that pass.
 */
#include "link/LocalNameRules.h"

namespace kestro {

bool IsPlainLocalName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\:") != std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // As signed char, UTF-8 bytes from 0x80 up would count as below 0x20 and be refused.
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x20 || b == 0x7F) return false;
    // U+0080-009F: C2 80 to C2 9F in UTF-8.
    if (b == 0xC2 && i + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
  }
  return LocalSystemHoldsName(std::string(name));
}

}  // namespace kestro
