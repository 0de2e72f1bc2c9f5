/*
 * Turns --fault arguments into Fault records and applies them to the sign's replies. ParseFault
 * checks an argument against kFaultTable, which also supplies the usage text for its errors and
 * for FaultHelp. A FaultPlan then works in two ways: StatusFor, ReadFails and DeleteRefused are
 * questions that change no counter, while Shape alters a finished reply and uses up counted
 * faults, so it must be called once per request.
 */
#include "sim/Faults.h"

#include <charconv>

#include "link/Crc16.h"
#include "sim/SignCommands.h"
#include "sim/SignStatus.h"

namespace kestro {
namespace {

enum class Need { kNo, kOptional, kRequired };

struct FaultSyntax {
  FaultKind kind;
  const char* name;
  Need value;
  Need target;
  const char* usage;
  const char* meaning;
};

// The one list of faults: name, what it takes, what it does.
constexpr FaultSyntax kFaultTable[] = {
    {FaultKind::kSilent, "silent", Need::kOptional, Need::kOptional, "silent[:N][@CMD]",
     "no reply (to the first N requests only, with :N)"},
    {FaultKind::kBadCrc, "bad-crc", Need::kOptional, Need::kOptional, "bad-crc[:N][@CMD]",
     "the reply's CRC is wrong (the first N replies only, with :N)"},
    {FaultKind::kBadLength, "bad-length", Need::kOptional, Need::kOptional, "bad-length[:N][@CMD]",
     "the reply's length field is one too many (the first N only, with :N)"},
    {FaultKind::kStray, "stray", Need::kRequired, Need::kOptional, "stray:K[@CMD]",
     "K bytes FF before the reply"},
    {FaultKind::kSplit, "split", Need::kRequired, Need::kOptional, "split:MS[@CMD]",
     "the reply in two halves, MS milliseconds apart"},
    {FaultKind::kLatency, "latency", Need::kRequired, Need::kOptional, "latency:MS[:N][@CMD]",
     "the reply MS milliseconds late (the first N replies only, with :N)"},
    {FaultKind::kStatus, "status", Need::kRequired, Need::kRequired, "status:S@CMD",
     "status byte S in the reply to CMD, which the sign does not carry out"},
    {FaultKind::kReadFail, "read-fail", Need::kRequired, Need::kRequired, "read-fail:OFFSET@FILE",
     "\"FR\" of FILE at OFFSET gets a status-only refusal (status 4)"},
    {FaultKind::kRefuseDelete, "refuse-delete", Need::kNo, Need::kOptional, "refuse-delete[@FILE]",
     "\"FD\" of FILE (of every file without @FILE) is refused (status 5), the file kept"},
};

constexpr std::uint8_t kStrayByte = 0xFF;
constexpr std::uint32_t kMaxStray = 1000;

// Takes decimal or 0x hexadecimal and must consume the whole text: "0x200" gives 512, while "",
// "-1", "12ms" and "4294967296" are refused. A bare "0x" is too short for the prefix test, so it
// is read as decimal and fails at the x.
bool ParseNumber(const std::string& text, std::uint32_t& value) {
  int base = 10;
  std::size_t skip = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    skip = 2;
  }
  const char* first = text.data() + skip;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, base);
  return first != last && ec == std::errc() && end == last;
}

// An empty target matches every name, which is why ParseFault rejects an @ with nothing after it.
bool Matches(const Fault& fault, const std::string& name) {
  return fault.target.empty() || fault.target == name;
}

// A counted fault applies while its count lasts; an uncounted one always. Latency's value is
// its delay, so its count comes after it.
bool TakeCount(Fault& fault) {
  // With "silent:2", two requests find used at 0 and 1 and are counted; the third finds 2 and is
  // not. A count of 0 never applies.
  const auto& limit = fault.kind == FaultKind::kLatency ? fault.count : fault.value;
  if (limit && fault.used >= *limit) return false;
  ++fault.used;
  return true;
}

std::string SignCommandNames() {
  std::string names;
  for (std::size_t i = 0; i < SignCommandCount(); ++i) {
    if (!names.empty()) names += ' ';
    names += SignCommandAt(i).name;
  }
  return names;
}

void AddApplied(std::string& applied, const char* name) {
  if (!applied.empty()) applied += ',';
  applied += name;
}

}  // namespace

// Splits at the first @, then splits the head at its colons, so a colon in a target stays part of
// it. "latency:900:2@FR" gives the value 900, the count 2 and the target "FR".
std::optional<Fault> ParseFault(const std::string& text, std::string& error) {
  const std::size_t at = text.find('@');
  const std::string head = text.substr(0, at);
  const std::size_t colon = head.find(':');
  const std::string name = head.substr(0, colon);
  const FaultSyntax* syntax = nullptr;
  for (const auto& candidate : kFaultTable) {
    if (name == candidate.name) syntax = &candidate;
  }
  if (!syntax) {
    error = "unknown fault \"" + name + "\" in \"" + text + "\" (see --help)";
    return std::nullopt;
  }
  Fault fault;
  fault.kind = syntax->kind;
  if (colon != std::string::npos) {
    std::string valueText = head.substr(colon + 1);
    const std::size_t countColon = valueText.find(':');
    std::uint32_t value = 0;
    std::uint32_t count = 0;
    // Only latency has a second number. In "silent:2:3" the text "2:3" stays whole and ParseNumber
    // refuses it.
    const bool counted = countColon != std::string::npos && fault.kind == FaultKind::kLatency;
    bool countOk = true;
    if (counted) {
      countOk = ParseNumber(valueText.substr(countColon + 1), count);
      valueText.resize(countColon);
    }
    if (syntax->value == Need::kNo || !countOk || !ParseNumber(valueText, value)) {
      error = "bad value in fault \"" + text + "\": expected " + syntax->usage;
      return std::nullopt;
    }
    fault.value = value;
    if (counted) fault.count = count;
  }
  if (at != std::string::npos) fault.target = text.substr(at + 1);
  const bool missingValue = syntax->value == Need::kRequired && !fault.value;
  const bool missingTarget = syntax->target == Need::kRequired && fault.target.empty();
  const bool emptyTarget = at != std::string::npos && fault.target.empty();
  if (missingValue || missingTarget || emptyTarget) {
    error = "incomplete fault \"" + text + "\": expected " + syntax->usage;
    return std::nullopt;
  }
  // A command the sign does not know would never match: the fault would be silently idle.
  const bool fileTarget =
      fault.kind == FaultKind::kReadFail || fault.kind == FaultKind::kRefuseDelete;
  if (!fileTarget && !fault.target.empty() && FindSignCommand(fault.target) == nullptr) {
    error = "unknown command \"" + fault.target + "\" in fault \"" + text + "\": the sign knows " +
            SignCommandNames();
    return std::nullopt;
  }
  if (fault.kind == FaultKind::kStray && *fault.value > kMaxStray) {
    error = "fault \"" + text + "\": at most " + std::to_string(kMaxStray) + " stray bytes";
    return std::nullopt;
  }
  // This range makes the narrowing to one byte in StatusFor lossless.
  if (fault.kind == FaultKind::kStatus && (*fault.value == 0 || *fault.value > 0xFF)) {
    error = "fault \"" + text + "\": the status must be 1 to 255";
    return std::nullopt;
  }
  return fault;
}

std::string FaultHelp() {
  std::string help;
  for (const auto& syntax : kFaultTable) {
    std::string usage = syntax.usage;
    // Pads to 24 characters so the meanings line up; a longer usage would still get one space. The
    // 16 characters of "silent[:N][@CMD]" get 8 spaces.
    usage.resize(std::max<std::size_t>(usage.size() + 1, 24), ' ');
    help += "  " + usage + syntax.meaning + "\n";
  }
  return help;
}

std::optional<std::uint8_t> FaultPlan::StatusFor(const std::string& command) const {
  for (const auto& fault : faults_) {
    if (fault.kind == FaultKind::kStatus && fault.target == command) {
      return static_cast<std::uint8_t>(*fault.value);
    }
  }
  return std::nullopt;
}

bool FaultPlan::ReadFails(const std::string& file, std::uint32_t offset) const {
  for (const auto& fault : faults_) {
    // Compares just the start of the read: a fault at 512 leaves a read of 1024 bytes from 0
    // untouched.
    if (fault.kind == FaultKind::kReadFail && fault.target == file && *fault.value == offset) {
      return true;
    }
  }
  return false;
}

bool FaultPlan::DeleteRefused(const std::string& file) const {
  for (const auto& fault : faults_) {
    if (fault.kind == FaultKind::kRefuseDelete && Matches(fault, file)) return true;
  }
  return false;
}

// Needs a whole reply frame, with the length field in the first two bytes and the CRC in the last
// two. The order of the passes matters: stray bytes put in front would shift the length field that
// the second pass edits.
std::optional<Delivery> FaultPlan::Shape(const std::string& command, Bytes reply) {
  Delivery delivery;
  bool silent = false;
  for (auto& fault : faults_) {
    // Kind and target are tested before TakeCount, so only matching requests use up a count. The
    // loop runs on after a hit: "silent:1" and "silent:2" count the same request and together
    // silence two, not three.
    if (fault.kind == FaultKind::kSilent && Matches(fault, command) && TakeCount(fault)) {
      silent = true;
    }
  }
  // Leaving here spares the other counts: with "silent:1" and "bad-crc:1", the first request gets
  // no reply and the second a wrong CRC.
  if (silent) return std::nullopt;
  // The reply's own bytes first, then what goes around them.
  for (auto& fault : faults_) {
    if (!Matches(fault, command)) continue;
    if (fault.kind == FaultKind::kBadLength && TakeCount(fault)) {
      const std::size_t n = reply.size() - 2;
      WriteLe16(reply.data(), static_cast<std::uint16_t>(ReadLe16(reply.data()) + 1));
      // The CRC is computed again over the altered bytes, so that this fault shows as a wrong
      // length and not as a CRC error.
      WriteBe16(reply.data() + n, Crc16(reply.data(), n));
      AddApplied(delivery.applied, "bad-length");
    } else if (fault.kind == FaultKind::kBadCrc && TakeCount(fault)) {
      reply.back() ^= 0xFF;
      AddApplied(delivery.applied, "bad-crc");
    }
  }
  for (auto& fault : faults_) {
    if (!Matches(fault, command)) continue;
    if (fault.kind == FaultKind::kStray) {
      reply.insert(reply.begin(), *fault.value, kStrayByte);
      AddApplied(delivery.applied, "stray");
    } else if (fault.kind == FaultKind::kLatency && TakeCount(fault)) {
      delivery.delayMs += *fault.value;
      AddApplied(delivery.applied, "latency");
    } else if (fault.kind == FaultKind::kSplit) {
      delivery.pauseMs += *fault.value;
      // Half of the reply as it is now, counting stray bytes that a fault earlier in the list put
      // in: 9 bytes and 3 stray ones split at 6.
      delivery.splitAt = reply.size() / 2;
      AddApplied(delivery.applied, "split");
    }
  }
  delivery.bytes = std::move(reply);
  return delivery;
}

}  // namespace kestro
