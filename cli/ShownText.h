#pragma once
// Text from outside (a data file's column, an unread line) as a terminal may show it: a control
// character becomes \xNN, so "ESC ] 0 ; ... BEL" cannot retitle the terminal, nor "ESC [ 31 m"
// recolour it. The download shows a name on the sign the same way.

#include <string>
#include <string_view>

namespace kestro::cli {

// Each of 00-1F and 7F as \xNN; U+0080-009F (C2 80 to C2 9F) as \xC2\xNN; a byte 80-9F that
// is no part of a UTF-8 character as \xNN. Everything else as it stands.
std::string ShownText(std::string_view text);

}  // namespace kestro::cli
