#include "cli/ColumnText.h"

namespace kestro::cli {

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace kestro::cli
