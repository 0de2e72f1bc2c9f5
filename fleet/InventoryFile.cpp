/*
 * Loads an inventory as all or nothing, and picks signs out of a loaded one by name. A single bad
 * line withholds every sign, while the problems of all lines are still gathered so they can be
 * mended in one go.
 */
#include "fleet/InventoryFile.h"

#include <fstream>
#include <set>
#include <sstream>

namespace kestro {

InventoryFileRead ReadInventoryFile(const std::filesystem::path& path, const std::string& shownAs) {
  InventoryFileRead read;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    read.problems.push_back("cannot read the inventory " + shownAs);
    return read;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Inventory inventory = ReadInventory(text.str());
  for (const InventoryProblem& problem : inventory.problems) {
    read.problems.push_back(shownAs + " line " + std::to_string(problem.line) + ": " +
                            problem.reason);
  }
  if (!read.problems.empty()) return read;
  // A file of blanks and comments parses without a problem, so it needs its own refusal.
  if (inventory.signs.empty()) {
    read.problems.push_back("the inventory " + shownAs + " names no sign");
    return read;
  }
  read.signs = std::move(inventory.signs);
  return read;
}

std::vector<InventorySign> SelectSigns(const std::vector<InventorySign>& signs,
                                       const std::vector<std::string>& names,
                                       std::vector<std::string>& missing) {
  // The set makes a name asked for twice count once. Erasing a match both tests it and crosses it
  // off; what remains is missing, in sorted order.
  std::set<std::string> wanted(names.begin(), names.end());
  std::vector<InventorySign> chosen;
  for (const InventorySign& sign : signs) {
    if (wanted.erase(sign.name) > 0) chosen.push_back(sign);
  }
  missing.assign(wanted.begin(), wanted.end());
  return chosen;
}

}  // namespace kestro
