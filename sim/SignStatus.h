#pragma once
// The status byte values the simulated sign puts in its replies. 0 is accepted; the others
// are this sign's own codes (the tool only tells 0 from not 0).

#include <cstdint>

namespace kestro {

inline constexpr std::uint8_t kStatusOk = 0x00;
inline constexpr std::uint8_t kStatusUnknownCommand = 0x01;
inline constexpr std::uint8_t kStatusBadData = 0x02;  // wrong kind byte, data length or value
inline constexpr std::uint8_t kStatusNoSuchFile = 0x03;
inline constexpr std::uint8_t kStatusReadError = 0x04;  // outside the file, or the read failed
inline constexpr std::uint8_t kStatusDeleteRefused = 0x05;

}  // namespace kestro
