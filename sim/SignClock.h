#pragma once
// The sign's clock: seven bytes on the wire (year big-endian, month, day, hour, minute, second).
// The sign keeps it as an offset from the host's clock, so it runs on between requests and
// across restarts of the simulator.

#include <array>
#include <cstdint>
#include <optional>

namespace kestro {

using ClockBytes = std::array<std::uint8_t, 7>;

// Seconds since 1970-01-01 00:00:00 (no time zone: the sign's clock has none).
using SignSeconds = std::int64_t;

// The seven bytes for a point in time.
ClockBytes ClockBytesAt(SignSeconds seconds);

// The point in time the seven bytes name; nothing for a date or time that does not exist
// (month 13, 30 February, hour 24, ...) or a year before 1900.
std::optional<SignSeconds> SecondsFromClockBytes(const ClockBytes& bytes);

}  // namespace kestro
