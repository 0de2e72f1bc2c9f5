/*
 * Builds the payloads for the Advanced Setup commands and decodes the photo sensor's reply;
 * nothing is sent here. Each builder pairs its payload with the reply length to expect: 3 bytes
 * for a status alone, 5 for the photo test.
 */
#include "sign/AdvancedCommands.h"

#include <string_view>

#include "link/Bytes.h"
#include "link/CommandPayload.h"

namespace kestro {
namespace {

SignRequest OneByteSetting(std::string_view command, std::uint8_t value) {
  const std::uint8_t data[] = {value};
  return {MakeCommandPayload(command, data), 3};
}

}  // namespace

SignRequest CutSpeedRequest(std::uint8_t speed) {
  return OneByteSetting("WAC", speed);
}

SignRequest LimitModeRequest(std::uint8_t mode) {
  return OneByteSetting("WAL", mode);
}

SignRequest RecordModeRequest(std::uint8_t mode) {
  return OneByteSetting("WAR", mode);
}

SignRequest DistanceRequest(std::uint16_t nearMetres, std::uint16_t farMetres) {
  std::uint8_t data[4];
  // High byte first: 300 metres (0x012C) travels as 01 2C.
  WriteBe16(data, nearMetres);
  WriteBe16(data + 2, farMetres);
  return {MakeCommandPayload("WAD", data), 3};
}

SignRequest DisplayTestRequest() {
  return {MakeCommandPayload("OTD"), 3};
}

SignRequest PhotoTestRequest() {
  return {MakeCommandPayload("OTP"), kPhotoTestReplyLength};
}

std::uint16_t PhotoReadingOf(const std::uint8_t* reply) {
  // The reading follows the 3-byte reply header.
  return ReadBe16(reply + 3);
}

}  // namespace kestro
