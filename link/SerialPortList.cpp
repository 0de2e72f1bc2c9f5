#include "link/SerialPortList.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <tuple>

namespace kestro {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kKinds{"ttyS", "ttyUSB", "ttyACM", "rfcomm"};
constexpr std::size_t kUartKind = 0;  // ttyS: reserved ports exist without hardware

struct Found {
  std::size_t kind;
  unsigned long number;
  std::string path;
};

// The kind of a device name and its number; false for any other name.
bool Classify(std::string_view name, std::size_t& kind, unsigned long& number) {
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    if (!name.starts_with(kKinds[k])) continue;
    const std::string_view digits = name.substr(kKinds[k].size());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;  // "ttyS" is also the start of "ttySAC0"; try the longer kinds
    }
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (parsed.ec != std::errc()) return false;
    kind = k;
    return true;
  }
  return false;
}

// A ttyS port whose sysfs type reads 0 has no UART. Without the file we cannot tell: keep it.
bool HasUart(const SerialPortFolders& folders, const std::string& name) {
  std::ifstream type(fs::path(folders.ttyClass) / name / "type");
  int value = -1;
  if (!(type >> value)) return true;
  return value != 0;
}

}  // namespace

std::vector<std::string> ListSerialPorts(const SerialPortFolders& folders) {
  std::vector<Found> found;
  std::error_code ec;
  for (fs::directory_iterator it(folders.devices, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::size_t kind = 0;
    unsigned long number = 0;
    if (!Classify(name, kind, number)) continue;
    if (kind == kUartKind && !HasUart(folders, name)) continue;
    found.push_back({kind, number, it->path().string()});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.kind, a.number, a.path) < std::tie(b.kind, b.number, b.path);
  });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

}  // namespace kestro
