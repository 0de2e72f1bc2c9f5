#pragma once
// The misbehaviours the simulated sign can be asked for, all listed here. On the command line
// each is one --fault argument: KIND[:VALUE][@TARGET], e.g. "silent:2", "bad-crc@RW",
// "latency:900:2@FR", "stray:3", "status:1@FLA", "read-fail:512@DAT00001.CSV",
// "refuse-delete@DAT00002.CSV". Content faults change what the sign answers (Handle asks StatusFor,
// ReadFails, DeleteRefused); wire faults change how the answer travels (Shape).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/Bytes.h"

namespace kestro {

enum class FaultKind {
  kSilent,        // no reply; with a count, only to the first N matching requests
  kBadCrc,        // the reply's CRC is wrong; with a count, only the first N replies
  kBadLength,     // the reply's length field is one too many (CRC matching the bytes sent)
  kStray,         // VALUE bytes 0xFF before the reply
  kSplit,         // the reply in two halves, VALUE ms apart
  kLatency,       // the reply VALUE ms late; with a count, only the first N matching replies
  kStatus,        // status byte VALUE in the reply to the target command, which is not carried out
  kReadFail,      // "FR" of the target file at offset VALUE is refused (nonzero status)
  kRefuseDelete,  // "FD" of the target file (of every file without a target) is refused
};

struct Fault {
  FaultKind kind = FaultKind::kSilent;
  std::optional<std::uint32_t> value;
  std::optional<std::uint32_t> count;  // latency's :N after its MS
  std::string target;  // a command ("RW", "WrR") or, for the file faults, a file name; "" = all
  std::uint32_t used = 0;
};

// Parses one --fault argument. On failure returns nothing and sets error to one line.
std::optional<Fault> ParseFault(const std::string& text, std::string& error);

// The syntax of every fault kind, one line each, for --help and the README.
std::string FaultHelp();

// How one reply goes on the wire.
struct Delivery {
  Bytes bytes;                // the reply as sent, faults applied
  std::uint32_t delayMs = 0;  // wait before the first byte
  std::size_t splitAt = 0;    // 0: one piece; else the first piece's size
  std::uint32_t pauseMs = 0;  // between the pieces
  std::string applied;        // the wire faults applied, for the log ("" when none)
};

class FaultPlan {
 public:
  FaultPlan() = default;
  explicit FaultPlan(std::vector<Fault> faults) : faults_(std::move(faults)) {}

  bool Empty() const { return faults_.empty(); }

  std::optional<std::uint8_t> StatusFor(const std::string& command) const;
  bool ReadFails(const std::string& file, std::uint32_t offset) const;
  bool DeleteRefused(const std::string& file) const;

  // The reply to a request of this command as it should travel; nothing when the sign keeps
  // silent. Counts the request against the counted faults.
  std::optional<Delivery> Shape(const std::string& command, Bytes reply);

 private:
  std::vector<Fault> faults_;
};

}  // namespace kestro
