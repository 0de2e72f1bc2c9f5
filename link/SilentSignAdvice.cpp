/*
 * Words the advice by link kind, anything but serial being called an address; the speed comes from
 * kSerialBaud, so it follows the port's setting.
 */
#include "link/SilentSignAdvice.h"

#include "link/SerialPort.h"

namespace kestro {

std::string SilentSignAdvice(const LinkDescription& description) {
  const char* what =
      description.kind == LinkKind::Serial ? "the port the sign is on" : "the sign's address";
  return "Nothing answered on " + LinkTargetText(description) + ": check that it is " + what +
         ", that the sign is powered, and that its link is set to the same speed (" +
         std::to_string(kSerialBaud) + " baud, 8E1)";
}

}  // namespace kestro
