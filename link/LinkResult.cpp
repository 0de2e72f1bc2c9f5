/*
 * Turns link result codes into text in layers: the number and the meaning are made separately, the
 * status is added to the meaning, and the full line joins them.
 */
#include "link/LinkResult.h"

#include <cstdio>

namespace kestro {

std::string LinkErrorText(LinkResult code) {
  char text[32];
  // The cast suits %x; a negative code would print as eight digits, which still fit.
  std::snprintf(text, sizeof text, "Error 0X%x", static_cast<unsigned>(code));
  return text;
}

std::string LinkResultMeaning(LinkResult code) {
  switch (code) {
    case kLinkOk:
      return "success";
    case kLinkSendFailed:
      return "the request could not be sent: the connection is closed or broken";
    case kLinkNoReply:
      return "no complete reply arrived";
    case kLinkShortWrite:
      return "the port took fewer bytes than the request holds";
    case kLinkReadTooLong:
      return "a read returned too much data or failed";
    case kLinkBadCrc:
      return "a reply arrived with a wrong checksum";
    case kLinkBadLength:
      return "a reply arrived with an unexpected length";
    case kLinkRequestRefused:
      return "the request is too long for the link's buffers; nothing was sent";
    case kLinkNotAccepted:
      return "the sign answered with a nonzero status";
    case kLinkPortGone:
      return "the serial device has gone away (it hung up or was unplugged)";
    // LinkResult is a plain integer, so a value without a constant can arrive here.
    default:
      return "unknown link result";
  }
}

std::string LinkFailureMeaning(LinkResult code, std::optional<std::uint8_t> status) {
  std::string meaning = LinkResultMeaning(code);
  // Added for whatever code comes with a status, not just kLinkNotAccepted.
  if (status) {
    // " (status 0x01)" takes 14 characters and the terminator.
    char value[16];
    std::snprintf(value, sizeof value, " (status 0x%02x)", static_cast<unsigned>(*status));
    meaning += value;
  }
  return meaning;
}

std::string LinkFailureText(LinkResult code, std::optional<std::uint8_t> status) {
  return LinkErrorText(code) + ": " + LinkFailureMeaning(code, status);
}

}  // namespace kestro
