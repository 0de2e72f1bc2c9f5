#pragma once
// Whether the sheet's link has something to talk through: a failed Connection still installs a
// link (with no socket or port), and Disconnect leaves it in place with its socket closed.

#include "link/CMyConnect.h"

namespace kestro {

// False for no link, a socket link without a socket, or a serial link without a port.
bool LinkIsOpen(const CMyConnect* link);

}  // namespace kestro
