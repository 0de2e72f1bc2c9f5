#pragma once
// The request envelope every command travels in:
//   u16 LE total length (counting itself) | kind byte | command, 4 ASCII bytes 0-padded |
//   u16 LE data length | data
// Total length = 9 + data bytes. "WAC" with one data byte: 0A 00 10 57 41 43 00 01 00 xx.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "link/Bytes.h"

namespace kestro {

inline constexpr std::size_t kPayloadHeaderSize = 9;
inline constexpr std::uint8_t kKindSetting = 0x10;  // settings, configuration and test commands
inline constexpr std::uint8_t kKindFile = 0x00;     // the download's file commands

// Builds a payload. The data length field normally counts the data; the file read declares
// only its name there although offset and count follow, so it may be given explicitly.
Bytes MakeCommandPayload(std::string_view command, std::span<const std::uint8_t> data = {},
                         std::uint8_t kind = kKindSetting,
                         std::optional<std::uint16_t> declaredDataLength = std::nullopt);

// A payload taken apart, as the sign reads it. The views point into the parsed bytes.
struct PayloadFields {
  std::uint16_t totalLength = 0;
  std::uint8_t kind = 0;
  std::string command;  // the command letters without their 0x00 padding
  std::uint16_t dataLength = 0;
  std::span<const std::uint8_t> data;  // everything after the header, up to totalLength
};

// Nothing when the bytes are shorter than the header or than the length field says,
// or when the length field is below the header size.
std::optional<PayloadFields> ParseCommandPayload(std::span<const std::uint8_t> payload);

}  // namespace kestro
