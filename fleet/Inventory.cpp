/*
 * Turns inventory text into sign descriptions and a list of problems. ReadInventory cuts the text
 * into lines and hands each to ParseInventoryLine, which splits it into words, then checks the
 * name, the link and the options in that order. The link must come first, because ParseOption
 * judges an option by the link kind ParseLink has set. A helper that refuses its word leaves one
 * reason, which ends that line but not the reading.
 */
#include "fleet/Inventory.h"

#include <map>
#include <vector>

namespace kestro {
namespace {

// The cut at '#' comes first and applies even inside a word: "tcp:depot#2" yields "tcp:depot". A
// carriage return counts as a blank, so a line ending in CR LF leaves no stray character on its
// last word.
std::vector<std::string> Words(std::string_view line) {
  const auto hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    // Trailing blanks bring i to the end of the line with end equal to i; without this test they
    // would add an empty word.
    if (end > i) words.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// An empty name would pass both tests; Words never yields one.
bool CheckName(const std::string& name, std::string& reason) {
  for (const char c : name) {
    if (!IsNameChar(c)) {
      reason = "bad name '" + name + "' (letters, digits, '.', '_' and '-')";
      return false;
    }
  }
  if (name == "." || name == ".." || name.size() > kMaxSignNameLength) {
    reason = "bad name '" + name + "' (not '.' or '..', at most " +
             std::to_string(kMaxSignNameLength) + " characters)";
    return false;
  }
  return true;
}

// Only the first colon splits, so "tcp:router-02.depot:8001" gives kind "tcp" and target
// "router-02.depot:8001", and a Bluetooth address keeps its own colons. Without a colon the target
// is empty.
bool ParseLink(const std::string& text, InventorySign& sign, std::string& reason) {
  const auto colon = text.find(':');
  const std::string kind = colon == std::string::npos ? text : text.substr(0, colon);
  const std::string target = colon == std::string::npos ? "" : text.substr(colon + 1);
  LinkDescription& link = sign.link;
  if (kind == "tcp") {
    link.kind = LinkKind::Tcp;
    std::string host;
    if (!SplitTcpTarget(target, host, link.port, reason)) return false;
    // A dotted quad fills link.address and leaves sign.host empty; the worker takes a host that is
    // not empty as the order to look it up.
    if (!ParseIpv4(host, link.address)) sign.host = host;
    return true;
  }
  if (kind == "serial") {
    link.kind = LinkKind::Serial;
    link.device = target;
    if (!target.empty()) return true;
    reason = "no device in '" + text + "'";
    return false;
  }
  if (kind == "bluetooth") {
    link.kind = LinkKind::Bluetooth;
    if (ParseBthAddress(target, link.bluetooth)) return true;
    reason = "bad Bluetooth address '" + target + "' (six hex pairs, 00:12:6f:0a:bc:de)";
    return false;
  }
  reason = "unknown link kind '" + kind + "' (tcp:, serial: or bluetooth:)";
  return false;
}

bool ParseOption(const std::string& option, LinkDescription& link, std::string& reason) {
  const bool serial = link.kind == LinkKind::Serial;
  // The flag is set before the kind is checked; on a refusal the caller drops the whole sign, so
  // it goes nowhere.
  if (option == "fixed-schedule") {
    link.fixedSchedule = true;
    if (!serial) return true;
    reason = "fixed-schedule is for tcp: and bluetooth: links";
    return false;
  }
  if (option.rfind("delay=", 0) == 0) {
    if (!serial) {
      reason = "delay= is for serial: links";
      return false;
    }
    return ParseSerialDelay(option.substr(6), link.delayMs, reason);
  }
  reason = "unknown option '" + option + "' (delay=MS, fixed-schedule)";
  return false;
}

}  // namespace

std::optional<InventorySign> ParseInventoryLine(std::string_view line, std::string& reason) {
  // The caller tells a blank line from a bad one by reason alone, so text left from an earlier
  // call must go.
  reason.clear();
  const std::vector<std::string> words = Words(line);
  if (words.empty()) return std::nullopt;
  if (words.size() < 2) {
    reason = "no link after '" + words[0] + "' (NAME LINK [OPTION...])";
    return std::nullopt;
  }
  InventorySign sign;
  sign.name = words[0];
  sign.linkText = words[1];
  if (!CheckName(sign.name, reason) || !ParseLink(words[1], sign, reason)) return std::nullopt;
  for (std::size_t i = 2; i < words.size(); ++i) {
    if (!ParseOption(words[i], sign.link, reason)) return std::nullopt;
  }
  sign.link.name = sign.name;
  return sign;
}

// A last line without a newline is still read, and a newline at the very end adds no further line,
// since start then equals the size.
Inventory ReadInventory(std::string_view text) {
  Inventory inventory;
  std::map<std::string, int> firstLine;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    ++number;
    const auto newline = text.find('\n', start);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    std::string reason;
    auto sign = ParseInventoryLine(line, reason);
    if (!sign) {
      if (!reason.empty()) inventory.problems.push_back({number, reason});
      continue;
    }
    sign->line = number;
    const auto [first, fresh] = firstLine.emplace(sign->name, number);
    if (!fresh) {
      inventory.problems.push_back({number, "duplicate name '" + sign->name + "' (first on line " +
                                                std::to_string(first->second) + ")"});
      continue;
    }
    inventory.signs.push_back(std::move(*sign));
  }
  return inventory;
}

}  // namespace kestro
