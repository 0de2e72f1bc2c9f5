#pragma once
// Which sign a download came from and how its clock stood: the factory block ("RF") and the
// sign's clock ("RBT"), each asked once before the download's own requests. A sign that does not
// answer them is downloaded all the same; what was not read says why.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "config/FactoryBlock.h"
#include "sign/ClockCommands.h"
#include "sign/SignRequest.h"

namespace kestro {

using SystemTime = std::chrono::system_clock::time_point;

// One request's failure: the link's result, or the sign's nonzero status.
struct ReadFailure {
  LinkResult result = kLinkOk;
  std::uint8_t status = 0;
};

// "Error 0X42: no complete reply arrived", "the sign answered with status 0x01".
std::string ReadFailureReason(const ReadFailure& failure);

struct SignIdentity {
  std::optional<FactoryBlock> factory;
  ReadFailure factoryFailure;  // when factory is none
  std::optional<ClockTime> signClock;
  ReadFailure clockFailure;  // when signClock is none
  SystemTime clockReadAt{};  // the computer's clock when the sign's answer arrived
};

// "RF" then "RBT", once each (the link's own attempts only).
SignIdentity ReadSignIdentity(RequestSender& sender);

// The sign's clock minus the computer's local time at `at` (the time kestro clock set now
// sends), in whole seconds; none for a sign clock that names no calendar time.
std::optional<std::int64_t> ClockDifferenceSeconds(const ClockTime& signClock, SystemTime at);

// "2026-12-17T09:15:02.123Z" and "2026-12-17T10:15:02" (local, as the sign's clock is shown).
std::string UtcText(SystemTime at);
std::string LocalText(SystemTime at);
// "20261217T091500Z": the UTC second, for file names.
std::string CompactUtcText(SystemTime at);

}  // namespace kestro
