#pragma once
// What to check when a sign gave no reply at all. The link cannot tell a sign that is switched
// off from a wrong address or a link set to another speed; all three look the same on the wire,
// so the advice names each, once, with the link the user chose:
//   "Nothing answered on 192.168.2.1 port 8000: check that it is the sign's address, that the
//    sign is powered, and that its link is set to the same speed (57600 baud, 8E1)"

#include <string>

#include "link/LinkOpener.h"

namespace kestro {

std::string SilentSignAdvice(const LinkDescription& description);

}  // namespace kestro
