/*
 * Fills a buffer from the system's preferred random generator; the algorithm handle may be null
 * only because of that flag, and status 0 means success.
 */
#include "serve/SystemRandom.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

namespace kestro::serve {

bool SystemRandomBytes(std::uint8_t* out, std::size_t count) {
  return BCryptGenRandom(nullptr, out, static_cast<ULONG>(count),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace kestro::serve
