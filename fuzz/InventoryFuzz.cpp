// A fleet's inventory file, any bytes: every sign it gives has a name that is one safe folder
// name, unique in the file, and a link its kind can open; every problem names a line of the file.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "fleet/Inventory.h"
#include "fuzz/FuzzCheck.h"

using kestro::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestro;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Inventory inventory = ReadInventory(text);
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  ++lines;
  std::set<std::string> names;
  int last = 0;
  for (const InventorySign& sign : inventory.signs) {
    Check(sign.line > last && static_cast<std::size_t>(sign.line) <= lines);
    last = sign.line;
    Check(!sign.name.empty() && sign.name.size() <= kMaxSignNameLength);
    Check(sign.name != "." && sign.name != "..");
    Check(sign.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                      "0123456789._-") == std::string::npos);
    Check(names.insert(sign.name).second);
    Check(sign.link.name == sign.name);
    switch (sign.link.kind) {
      case LinkKind::Tcp:
        Check(sign.link.port != 0);
        Check(sign.host.find_first_of(" \t\n#") == std::string::npos);
        break;
      case LinkKind::Serial:
        Check(!sign.link.device.empty());
        Check(sign.link.delayMs >= 0 && sign.link.delayMs <= kMaxSerialDelayMs);
        Check(!sign.link.fixedSchedule);
        break;
      case LinkKind::Bluetooth:
        Check(sign.link.bluetooth <= 0xFFFFFFFFFFFFull);
        break;
    }
  }
  for (const InventoryProblem& problem : inventory.problems) {
    Check(problem.line >= 1 && static_cast<std::size_t>(problem.line) <= lines);
    Check(!problem.reason.empty());
  }
  return 0;
}
