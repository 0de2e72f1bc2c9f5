#pragma once
// Result codes of every link operation. 0 is success; the others are what the sign's
// settings pages show as "Error 0X%x".

#include <cstdint>
#include <optional>
#include <string>

namespace kestro {

using LinkResult = std::int32_t;

inline constexpr LinkResult kLinkOk = 0;
inline constexpr LinkResult kLinkSendFailed = 1;  // socket: the send of a frame or its fill failed
inline constexpr LinkResult kLinkNoReply = 66;    // no complete reply in any attempt
inline constexpr LinkResult kLinkShortWrite =
    67;  // serial: fewer bytes written than the frame holds
inline constexpr LinkResult kLinkReadTooLong =
    68;                                           // one read returned too much, or a receive error
inline constexpr LinkResult kLinkBadCrc = 69;     // a candidate of the right length failed its CRC
inline constexpr LinkResult kLinkBadLength = 70;  // a candidate began with another length
// Our own: a request that cannot fit the frame or reply buffers is refused before anything is sent.
inline constexpr LinkResult kLinkRequestRefused = 71;
// Our own: WaitOk got a status-only reply whose status byte is not 0.
inline constexpr LinkResult kLinkNotAccepted = 72;
// Our own: the serial device went away (hang-up, unplugged), which is no short write.
inline constexpr LinkResult kLinkPortGone = 73;

// "Error 0X42" for 66: the text the settings pages show (lower-case hex digits after "0X").
std::string LinkErrorText(LinkResult code);

// One line saying what the code means, for the command-line tool.
std::string LinkResultMeaning(LinkResult code);

// The meaning, and for a refusal the sign's status value as well: "the sign answered with a
// nonzero status (status 0x01)". The same words in the window and on the command line.
std::string LinkFailureMeaning(LinkResult code, std::optional<std::uint8_t> status);

// Both in one line, for a fleet's table, its JSON Lines and the server's fleet rows:
// "Error 0X42: no complete reply arrived".
std::string LinkFailureText(LinkResult code, std::optional<std::uint8_t> status = std::nullopt);

}  // namespace kestro
