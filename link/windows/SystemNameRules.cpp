/*
 * Answers the local name question with the Windows rules.
 */
#include "link/LocalNameRules.h"
#include "link/WindowsNameRules.h"

namespace kestro {

bool LocalSystemHoldsName(const std::string& name) {
  return WindowsHoldsName(name);
}

}  // namespace kestro
