#pragma once
// One simulated sign between the wire and Handle: finds the frames in the bytes a client sends,
// answers each good one, shapes the reply by the fault plan, and logs both directions.
// The transports (TCP, pseudo-terminal) only move bytes and wait as the deliveries say.

#include <functional>
#include <span>
#include <vector>

#include "sim/DataFiles.h"
#include "sim/Faults.h"
#include "sim/FrameFinder.h"
#include "sim/SignLog.h"
#include "sim/SignState.h"

namespace kestro {

class SignSim {
 public:
  using Persist = std::function<void(const SignState&)>;

  // persist runs after every request that changed the state (may be empty).
  SignSim(SignState state, DataFiles& files, FaultPlan faults, SignLog& log, Persist persist);

  // A new client: forget half-received frames; a TCP client starts with "hello" and 0x00.
  void Connected(bool expectGreeting);
  void Disconnected();

  // The replies to every request completed by these bytes, in order.
  std::vector<Delivery> Receive(std::span<const std::uint8_t> bytes, SignSeconds hostNow);

  const SignState& State() const { return state_; }

 private:
  std::span<const std::uint8_t> SkipGreeting(std::span<const std::uint8_t> bytes);

  SignState state_;
  DataFiles& files_;
  FaultPlan faults_;
  SignLog& log_;
  Persist persist_;
  FrameFinder finder_;
  Bytes listFile_;
  bool greetingPending_ = false;
  std::size_t greetingMatched_ = 0;
};

}  // namespace kestro
