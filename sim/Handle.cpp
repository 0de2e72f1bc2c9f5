/*
 * Checks one parsed request, carries it out and builds the reply frame. Handle looks the command
 * up, compares kind and data length with its table entry, then asks the fault plan for a forced
 * status. Dispatch sends file commands to HandleFileCommand and the rest to HandleSetting, which
 * reads or writes SignState. The length check must come first, because the setting code indexes
 * the request's data without testing its size.
 */
#include "sim/Handle.h"

#include <algorithm>

#include "link/Crc16.h"
#include "link/ReplyFrame.h"
#include "sim/SignCommands.h"
#include "sim/SignStatus.h"

namespace kestro {
namespace {

Bytes StatusOnly(std::uint8_t status) {
  return MakeReplyFrame(status);
}

template <std::size_t N>
Bytes Body(const std::array<std::uint8_t, N>& bytes) {
  return MakeReplyFrame(kStatusOk, bytes);
}

// Compares both the declared length and the bytes present. "FR" adds 4 bytes of offset and 2 of
// count, so a 12-byte name comes with 18 bytes of data.
bool DataLengthFits(const SignCommand& command, const PayloadFields& request) {
  if (command.dataLength != kVariableData) {
    return request.dataLength == command.dataLength && request.data.size() == request.dataLength;
  }
  if (request.dataLength == 0) return false;  // a file command without a name
  // "FR" declares only its name although offset and count follow.
  const std::size_t extra = command.name == "FR" ? 6 : 0;
  return request.data.size() == request.dataLength + extra;
}

// The "WBS" record of 7 bytes keeps the section's field order; the block has 8 per section.
void WriteSections(SignState& state, std::span<const std::uint8_t> data) {
  constexpr std::size_t kRecordSize = 7;
  constexpr std::size_t kFieldsPerRecord = 6;  // the seventh byte is always 0x00
  for (std::size_t s = 0; s < work::kSectionCount; ++s) {
    const auto record = data.subspan(s * kRecordSize, kFieldsPerRecord);
    // Section 1 takes data bytes 7 to 12 and lands 8 bytes into the sections; the last two bytes
    // of each section in the block keep their values.
    std::copy(record.begin(), record.end(),
              state.work.begin() + work::kSections + s * work::kSectionSize);
  }
}

// "WBM" sends green first; the block keeps red first.
void WriteOutputs(SignState& state, std::span<const std::uint8_t> data) {
  state.work[work::kGreenMode] = data[0];
  state.work[work::kGreenTime] = data[1];
  state.work[work::kRedMode] = data[2];
  state.work[work::kRedTime] = data[3];
  state.work[work::kThirdTime] = data[5];
}

Bytes SetClock(SignState& state, std::span<const std::uint8_t> data, SignSeconds hostNow) {
  ClockBytes bytes{};
  std::copy(data.begin(), data.end(), bytes.begin());
  const auto seconds = SecondsFromClockBytes(bytes);
  if (!seconds) return StatusOnly(kStatusBadData);
  // The clock is kept as a distance from the host's time, so it runs on by itself: set to 4600 at
  // host second 1000, the offset is 3600, and ten seconds later "RBT" reports 4610.
  state.clockOffset = *seconds - hostNow;
  return StatusOnly(kStatusOk);
}

// Commands with an answer of their own return early; the others fall through to the shared OK at
// the end. A command without a branch gets that OK too, so a new table entry needs its branch
// here.
Bytes HandleSetting(SignState& state, const PayloadFields& request, HandleContext& context) {
  const std::string& c = request.command;
  const auto data = request.data;
  auto& w = state.work;
  auto& r = state.radar;
  if (c == "RF") return Body(state.factory);
  if (c == "RW") return Body(state.work);
  if (c == "RR") return Body(state.radar);
  if (c == "RBT") return Body(ClockBytesAt(context.hostNow + state.clockOffset));
  if (c == "WBT") return SetClock(state, data, context.hostNow);
  if (c == "OTP") {
    std::array<std::uint8_t, 2> reading{};
    WriteBe16(reading.data(), PhotoSensorReading(context.hostNow + state.clockOffset));
    return Body(reading);
  }
  if (c == "OTD") {
    ++state.displayTests;
  } else if (c == "WBS") {
    WriteSections(state, data);
  } else if (c == "WBD") {
    // The leading 0x00 stands where block byte 0 is; the sign keeps its own byte 0.
    std::copy(data.begin() + 1, data.end(), w.begin() + work::kWeekDays + 1);
  } else if (c == "WBB") {
    w[work::kBrightnessMode] = data[0];
    w[work::kBrightnessLevel] = data[1];
  } else if (c == "WBM") {
    WriteOutputs(state, data);
  } else if (c == "WAC") {
    w[work::kCutSpeed] = data[0];
  } else if (c == "WAL") {
    w[work::kLimitMode] = data[0];
  } else if (c == "WAR") {
    state.recordMode = data[0];
  } else if (c == "WAD") {
    // High byte first: 0x00 0x64 is 100. The distances go into neither block, so "RW" and "RR" do
    // not show them.
    state.nearDistance = ReadBe16(data.data());
    state.farDistance = ReadBe16(data.data() + 2);
  } else if (c == "WrR") {
    r[radar::kRange] = data[0];
  } else if (c == "WrT") {
    state.targetType = data[0];
  } else if (c == "WrH") {
    r[radar::kCosHorizontal] = data[0];
  } else if (c == "WrS") {
    r[radar::kSpeedUnit] = data[0];
  } else if (c == "WrD") {
    r[radar::kDirection] = data[0];
  } else if (c == "WrV") {
    r[radar::kCosVertical] = data[0];
  }
  return StatusOnly(kStatusOk);
}

Bytes Dispatch(SignState& state, const PayloadFields& request, HandleContext& context) {
  // HandleFileCommand takes any name but "FLA" and "FR" as a delete, so it relies on Handle having
  // matched name and kind.
  if (request.kind == kKindFile) return HandleFileCommand(request, context);
  return HandleSetting(state, request, context);
}

}  // namespace

Bytes Handle(SignState& state, const PayloadFields& request, HandleContext& context) {
  const SignCommand* command = FindSignCommand(request.command);
  if (!command) return StatusOnly(kStatusUnknownCommand);
  if (request.kind != command->kind || !DataLengthFits(*command, request)) {
    return StatusOnly(kStatusBadData);
  }
  const auto status = context.faults.StatusFor(request.command);
  if (!status) return Dispatch(state, request, context);
  // The sign answers in full but with a refusal, and changes nothing.
  if (request.command == "FD") return StatusOnly(*status);
  // The copy takes any setting change and is then thrown away. "FD" has to leave earlier because
  // it removes a file through context, which a copy of the state does not prevent.
  SignState untouched = state;
  Bytes reply = Dispatch(untouched, request, context);
  reply[kReplyStatusByte] = *status;
  const std::size_t n = reply.size() - 2;
  WriteBe16(reply.data() + n, Crc16(reply.data(), n));
  return reply;
}

}  // namespace kestro
