#pragma once
// What names a file in a local folder may have. Every name this system writes or looks up from
// outside bytes (a name on the sign, a name in a download record) passes IsPlainLocalName, so it
// stays in its folder on every system: no separator of any system ("/", "\", ":"), no control
// character, not "." or "..". LocalSystemHoldsName adds this system's own rules: on Linux none;
// on Windows not the reserved device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any
// extension), no <>"|?* and no trailing dot or blank.

#include <string>
#include <string_view>

namespace kestro {

// Whether a file in a local folder can be given this name (UTF-8).
bool LocalSystemHoldsName(const std::string& name);

// The shared rules and LocalSystemHoldsName: a name (UTF-8) that names a file in its folder and
// nothing else. Control characters are U+0000-001F and U+007F-009F.
bool IsPlainLocalName(std::string_view name);

}  // namespace kestro
