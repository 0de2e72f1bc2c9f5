#include "link/WindowsNameRules.h"

#include <algorithm>
#include <array>
#include <string>

namespace kestro {
namespace {

// The device names Windows keeps for itself, whatever extension follows ("CON.CSV" is CON).
bool IsReservedDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  // A blank before the dot still names the device ("NUL .CSV").
  const std::string_view trimmed = stem.substr(0, stem.find_last_not_of(' ') + 1);
  std::string upper(trimmed);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  static constexpr std::array<std::string_view, 6> kPlain{"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end()) return true;
  // COM1-COM9 and LPT1-LPT9, also with the superscript digits ¹²³ that Windows counts as such.
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string_view digit = std::string_view(upper).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

bool WindowsHoldsName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  if (name.find_first_of("<>:\"/\\|?*") != std::string::npos) return false;
  return !IsReservedDeviceName(name);
}

}  // namespace kestro
