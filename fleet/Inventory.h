#pragma once
// A fleet's inventory: one sign per line, read from a text file.
//   # depot north
//   north-01  tcp:10.20.0.11            # port 8000
//   north-02  tcp:router-02.depot:8001 fixed-schedule
//   bench     serial:/dev/ttyUSB0 delay=200
//   mast      bluetooth:00:12:6f:0a:bc:de
// NAME LINK [OPTION...], separated by blanks; "#" starts a comment, blank lines are skipped.
// NAME: letters, digits, ".", "_" and "-", at most kMaxSignNameLength, not "." or ".." (it
// becomes a folder name); unique in the file. LINK: "tcp:HOST[:PORT]", "serial:DEVICE",
// "bluetooth:ADDRESS". OPTION: "delay=MS" (serial, 0..10000) and "fixed-schedule" (tcp,
// bluetooth), as kestro's --delay and --fixed-schedule take them.
//
// Reading is pure: no file, no port, no name lookup. A TCP host given by name keeps its name
// (InventorySign::host) and is looked up when its sign's turn comes, so a name that cannot be
// found fails that sign alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkOpener.h"

namespace kestro {

inline constexpr std::size_t kMaxSignNameLength = 64;

struct InventorySign {
  int line = 0;          // from 1
  std::string name;      // "north-01"
  std::string linkText;  // LINK as written: "tcp:10.20.0.11"
  LinkDescription link;  // its name is the sign's name
  std::string host;      // Tcp: a host name still to be looked up; empty for a dotted quad
};

struct InventoryProblem {
  int line = 0;
  std::string reason;  // "duplicate name 'north-01' (first on line 2)"
};

struct Inventory {
  std::vector<InventorySign> signs;        // in file order
  std::vector<InventoryProblem> problems;  // every bad line; none when the file is good
};

// One line. Nothing, with reason empty, for a blank or comment line; nothing with reason set
// ("unknown link kind 'udp' (tcp:, serial: or bluetooth:)") for a bad one.
std::optional<InventorySign> ParseInventoryLine(std::string_view line, std::string& reason);

// The whole text, each line numbered from 1; names checked for duplicates.
Inventory ReadInventory(std::string_view text);

}  // namespace kestro
