#pragma once
// What names this system's files can have, beyond the rules every system shares (no separator,
// no control character, not "." or ".."): on Linux any other name; on Windows not the reserved
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension), no <>:"/\|?* and no
// trailing dot or blank.

#include <string>

namespace kestro {

// Whether a file in a local folder can be given this name (UTF-8).
bool LocalSystemHoldsName(const std::string& name);

}  // namespace kestro
