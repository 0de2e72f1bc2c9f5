/*
 * Carries a client's bytes through to finished replies. Receive strips the greeting, lets the
 * finder cut out frames, and for each frame with a good CRC parses the payload, calls Handle and
 * shapes the reply by the fault plan. The greeting progress and the finder's partial data live
 * between calls, so a request may arrive in pieces. Connected must run before a new client's first
 * bytes, since it resets both.
 */
#include "sim/SignSim.h"

#include <array>

#include "link/CommandFrame.h"
#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"
#include "sim/Handle.h"
#include "sim/SignStatus.h"

namespace kestro {
namespace {

constexpr std::array<std::uint8_t, 6> kGreeting = {'h', 'e', 'l', 'l', 'o', 0x00};

// Rebuilds the frame for the log from its parts, with the CRC as received, high byte first, so a
// mismatch stays visible.
Bytes FrameBytes(const FoundFrame& frame) {
  Bytes bytes;
  bytes.reserve(kFrameMagic.size() + frame.payload.size() + 2);
  bytes.insert(bytes.end(), kFrameMagic.begin(), kFrameMagic.end());
  bytes.insert(bytes.end(), frame.payload.begin(), frame.payload.end());
  bytes.push_back(static_cast<std::uint8_t>(frame.receivedCrc >> 8));
  bytes.push_back(static_cast<std::uint8_t>(frame.receivedCrc));
  return bytes;
}

}  // namespace

SignSim::SignSim(SignState state, DataFiles& files, FaultPlan faults, SignLog& log, Persist persist)
    : state_(state),
      files_(files),
      faults_(std::move(faults)),
      log_(log),
      persist_(std::move(persist)) {}

// Only the wire side starts anew: the sign's state and the last list file outlive the client.
void SignSim::Connected(bool expectGreeting) {
  finder_.Clear();
  greetingPending_ = expectGreeting;
  greetingMatched_ = 0;
  if (expectGreeting) log_.Line("connect");
}

void SignSim::Disconnected() {
  finder_.Clear();
  greetingPending_ = false;
  log_.Line("disconnect");
}

std::span<const std::uint8_t> SignSim::SkipGreeting(std::span<const std::uint8_t> bytes) {
  std::size_t used = 0;
  // greetingMatched_ carries over between calls, so "hel" in one read and "lo" with its zero byte
  // in the next still count as one greeting.
  while (greetingPending_ && used < bytes.size()) {
    if (bytes[used] != kGreeting[greetingMatched_]) {
      greetingPending_ = false;  // no greeting: the bytes are the finder's
      break;
    }
    ++used;
    if (++greetingMatched_ == kGreeting.size()) {
      greetingPending_ = false;
      log_.Line("hello");
    }
  }
  return bytes.subspan(used);
}

std::vector<Delivery> SignSim::Receive(std::span<const std::uint8_t> bytes, SignSeconds hostNow) {
  std::vector<Delivery> deliveries;
  for (const FoundFrame& frame : finder_.Feed(SkipGreeting(bytes))) {
    const std::string command = CommandName(frame.payload);
    if (!frame.crcOk) {
      log_.Bytes("rx-bad-crc", command, FrameBytes(frame));
      continue;
    }
    log_.Bytes("rx", command, FrameBytes(frame));
    // This reply stands when the payload cannot be parsed; Handle is then not called.
    Bytes reply = MakeReplyFrame(kStatusBadData);
    if (const auto request = ParseCommandPayload(frame.payload)) {
      // The list file is moved into the context and back after Handle, so a later request can read
      // what an earlier one built.
      HandleContext context{files_, faults_, hostNow, std::move(listFile_)};
      const SignState before = state_;
      reply = Handle(state_, *request, context);
      listFile_ = std::move(context.listFile);
      // Saving comes before the reply is returned, and a request that left the state equal to the
      // copy saves nothing.
      if (state_ != before && persist_) persist_(state_);
    }
    // Shaping follows handling, so a request answered with silence has still changed the state.
    auto delivery = faults_.Shape(command, std::move(reply));
    if (!delivery) {
      log_.Line("silent " + command);
      continue;
    }
    const std::string tag = delivery->applied.empty() ? command : command + "+" + delivery->applied;
    log_.Bytes("tx", tag, delivery->bytes);
    deliveries.push_back(std::move(*delivery));
  }
  return deliveries;
}

}  // namespace kestro
