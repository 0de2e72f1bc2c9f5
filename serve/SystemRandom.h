#pragma once
// Bytes from the system's random source (getrandom on Linux, BCryptGenRandom on Windows, in
// windows/), for secrets such as the server's token.

#include <cstddef>
#include <cstdint>

namespace kestro::serve {

// Fills count bytes; false when the system's source failed (nothing is made up then).
bool SystemRandomBytes(std::uint8_t* out, std::size_t count);

}  // namespace kestro::serve
