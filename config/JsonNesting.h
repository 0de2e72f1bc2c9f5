#pragma once
// How deep arrays and objects nest in a JSON text, counted before parsing, so that a file of a
// million "[" is refused after one pass over its bytes instead of being built.

#include <string_view>

namespace kestro {

int JsonNestingDepth(std::string_view text);

}  // namespace kestro
