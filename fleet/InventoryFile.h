#pragma once
// The inventory as a file, read the same way by kestro fleet and kestro serve --inventory: every
// bad line said ("inventory.txt line 4: unknown link kind 'udp' (tcp:, serial: or bluetooth:)"),
// and a file without a sign refused. The lines are for the caller to print after "kestro: ".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fleet/Inventory.h"

namespace kestro {

struct InventoryFileRead {
  std::optional<std::vector<InventorySign>> signs;  // nothing when the file cannot be used
  std::vector<std::string> problems;                // one line each
};

// shownAs is the file as the user named it, for the lines.
InventoryFileRead ReadInventoryFile(const std::filesystem::path& path, const std::string& shownAs);

// The signs of names, in inventory order; the names no sign has go to missing.
std::vector<InventorySign> SelectSigns(const std::vector<InventorySign>& signs,
                                       const std::vector<std::string>& names,
                                       std::vector<std::string>& missing);

}  // namespace kestro
