/*
 * Builds the request envelope around a command and its data, and takes one apart again using the
 * same nine-byte header layout.
 */
#include "link/CommandPayload.h"

namespace kestro {

Bytes MakeCommandPayload(std::string_view command, std::span<const std::uint8_t> data,
                         std::uint8_t kind, std::optional<std::uint16_t> declaredDataLength) {
  Bytes payload(kPayloadHeaderSize + data.size(), 0);
  WriteLe16(payload.data(), static_cast<std::uint16_t>(payload.size()));
  payload[2] = kind;
  // Letters past the fourth are dropped, since the data length starts at offset 7; a shorter
  // command keeps the zeros the buffer was created with.
  for (std::size_t i = 0; i < command.size() && i < 4; ++i) {
    payload[3 + i] = static_cast<std::uint8_t>(command[i]);
  }
  WriteLe16(payload.data() + 7,
            declaredDataLength.value_or(static_cast<std::uint16_t>(data.size())));
  std::copy(data.begin(), data.end(), payload.begin() + kPayloadHeaderSize);
  return payload;
}

std::optional<PayloadFields> ParseCommandPayload(std::span<const std::uint8_t> payload) {
  if (payload.size() < kPayloadHeaderSize) return std::nullopt;
  PayloadFields fields;
  fields.totalLength = ReadLe16(payload.data());
  // Bytes beyond the total length are allowed and ignored. The lower bound keeps the subtraction
  // for the data size below from wrapping.
  if (fields.totalLength < kPayloadHeaderSize || fields.totalLength > payload.size()) {
    return std::nullopt;
  }
  fields.kind = payload[2];
  for (std::size_t i = 3; i < 7 && payload[i] != 0; ++i) {
    fields.command.push_back(static_cast<char>(payload[i]));
  }
  fields.dataLength = ReadLe16(payload.data() + 7);
  // Sized by the total length, since the declared data length may be smaller: a total of 20 gives
  // 11 data bytes whatever dataLength says.
  fields.data = payload.subspan(kPayloadHeaderSize, fields.totalLength - kPayloadHeaderSize);
  return fields;
}

}  // namespace kestro
