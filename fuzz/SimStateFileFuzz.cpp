// The simulator's state file, any text at all: refused with one line, or read into a state
// that it writes back and reads again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "sim/StateFile.h"

using kestro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  if (size > kMaxStateFileSize) return 0;  // the loader refuses these before parsing
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto state = ParseSignState(text, error);
  if (!state) {
    Check(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  const auto again = ParseSignState(SignStateText(*state), error);
  Check(again.has_value() && *again == *state);
  return 0;
}
