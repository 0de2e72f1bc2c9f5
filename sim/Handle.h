#pragma once
// The heart of the simulated sign: one request in, one ReplyFrame out.
//
//   Bytes reply = Handle(state, request, context);
//
// Handle never touches a socket, a terminal or the clock: the host's time comes in the context,
// the data files through the DataFiles interface. Every request gets exactly one reply of the
// length the tool expects, a refusal included (nonzero status byte, SignStatus.h, body zeros);
// only an unknown command or malformed data, whose expected length cannot be known, gets a
// status-only reply. Wire faults (silence, bad CRC, ...) are applied
// afterwards by FaultPlan::Shape; the content faults (status, read-fail, refuse-delete) here.

#include "link/Bytes.h"
#include "link/CommandPayload.h"
#include "sim/DataFiles.h"
#include "sim/Faults.h"
#include "sim/SignClock.h"
#include "sim/SignState.h"

namespace kestro {

// The longest stretch "FR" serves: its reply (stretch + 3) stays within the CRC's 560 bytes.
inline constexpr std::uint32_t kMaxStretch = 557;

// What Handle sees beside the sign's state: its data files, the faults, the host's clock.
struct HandleContext {
  DataFiles& files;
  const FaultPlan& faults;
  SignSeconds hostNow = 0;  // the host's clock, seconds since 1970 (UTC)
  Bytes listFile;           // the list as the last "FLA" made it; "FR" of the list reads this
};

Bytes Handle(SignState& state, const PayloadFields& request, HandleContext& context);

// The list file for these files: 20-byte entries, 12-byte name 0-padded, u32 LE size, 4 unused.
Bytes MakeListFile(const std::vector<SignFile>& files);

// The file commands ("FLA", "FR", "FD"); request already checked for kind and data length.
Bytes HandleFileCommand(const PayloadFields& request, HandleContext& context);

}  // namespace kestro
