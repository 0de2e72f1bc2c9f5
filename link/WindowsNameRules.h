#pragma once
// The names Windows can give a file, on every platform: not the reserved device names (CON, PRN,
// AUX, NUL, COM1-9, LPT1-9, with any extension), no <>:"/\|?* and no trailing dot or blank.
// The Windows build holds its local names to it (LocalNameRules.h); the server holds every
// folder a request names to it on every platform, so that a name works on both.

#include <string_view>

namespace kestro {

bool WindowsHoldsName(std::string_view name);

}  // namespace kestro
