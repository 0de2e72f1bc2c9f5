#pragma once
// A fuzz target's own checks: a failed one aborts, which the fuzzer records as a crash with the
// input, and the replay test of kept inputs fails.

#include <cstdlib>

namespace kestro::fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace kestro::fuzz
