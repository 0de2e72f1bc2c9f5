/*
 * Answers the local name question on Windows by asking WindowsHoldsName.
 */
#include "sign/LocalNameRules.h"

#include "sign/WindowsNameRules.h"

namespace kestro {

bool LocalSystemHoldsName(const std::string& name) {
  return WindowsHoldsName(name);
}

}  // namespace kestro
