#include "link/LocalNameRules.h"

namespace kestro {

bool LocalSystemHoldsName(const std::string&) {
  return true;  // a Linux file name is any bytes but "/" and zero, which the shared rules refuse
}

}  // namespace kestro
