/*
 * Builds the requests for the list size, for reading a stretch and for deleting a file, each with
 * the reply length to expect, and reads the list size from its reply. The stretch functions choose
 * the count that goes into a read request.
 */
#include "sign/FileCommands.h"

#include <cstring>

#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"

namespace kestro {
namespace {

constexpr std::uint8_t kListDirectory = '/';
constexpr std::int32_t kListSizeReplyLength = 7;
constexpr std::int32_t kDeleteReplyLength = 3;

}  // namespace

Bytes SignListName() {
  // The terminating zero is left out, as it is not part of the name sent.
  return Bytes(kSignListName, kSignListName + std::strlen(kSignListName));
}

std::uint32_t ListStretchCount(std::uint32_t remaining) {
  // The last stretch may be longer than 500: with 512 remaining all are asked for at once, with
  // 513 it is 500 and then 13.
  return remaining > kFileStretch ? kListStretch : remaining;
}

std::uint32_t FileStretchCount(std::uint32_t remaining) {
  return remaining > kFileStretch ? kFileStretch : remaining;
}

SignRequest ListSizeRequest() {
  const std::uint8_t data[] = {kListDirectory};
  return {MakeCommandPayload("FLA", data, kKindFile), kListSizeReplyLength};
}

SignRequest FileReadRequest(std::span<const std::uint8_t> name, std::uint32_t offset,
                            std::uint16_t count) {
  Bytes data(name.begin(), name.end());
  data.resize(name.size() + 6);
  WriteLe32(data.data() + name.size(), offset);
  WriteLe16(data.data() + name.size() + 4, count);
  // The name's length is passed on its own because data is 6 bytes longer: a 12-byte name gives 18
  // bytes of data but a length of 12.
  return {MakeCommandPayload("FR", data, kKindFile, static_cast<std::uint16_t>(name.size())),
          static_cast<std::int32_t>(count + kReplyHeaderSize)};
}

SignRequest FileDeleteRequest(std::span<const std::uint8_t> name) {
  return {MakeCommandPayload("FD", name, kKindFile), kDeleteReplyLength};
}

std::uint32_t ListSizeFromReply(const std::uint8_t* reply) {
  // Nothing is checked here, so reply must hold all 7 bytes.
  return ReadLe32(reply + kReplyHeaderSize);
}

}  // namespace kestro
