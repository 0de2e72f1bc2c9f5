#pragma once
// The Communication page's link parameters in the settings file "DunlinSetup.INI": what page
// creation reads and what a Connection writes, in that order and format. The section name
// "NewWork" is the one the tool has always written; files from earlier installations use it.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ProfileFile.h"
#include "link/LinkOpener.h"
#include "pages/communication/HostType.h"

namespace kestro {

inline constexpr const char* kCommunicationsSection = "Communications";
inline constexpr const char* kBlueToothSection = "BlueTooth";
inline constexpr const char* kRs232Section = "RS232";
inline constexpr const char* kNetWorkSection = "NewWork";

inline constexpr std::int32_t kDefaultHostTypeValue = 2;  // Rs232
inline constexpr const char* kDefaultIpText = "192.168.2.1";
inline constexpr std::size_t kIpTextLimit = 255;  // characters of "IP" that are read
inline constexpr const char* kDefaultNetworkPort = "8000";
// Our own key in [NewWork]: 1 puts a socket link on the fixed schedule (sleep the reply delay,
// then poll) for a sign that needs the pause; 0 or missing keeps the readiness wait.
inline constexpr const char* kFixedScheduleKey = "FixedSchedule";

// The values page creation reads, in its order.
struct StoredLinkSettings {
  std::int32_t type = kDefaultHostTypeValue;  // any value; only 1, 2 and 3 choose a host type
  Ipv4Address address{};
  std::string networkPort;
  std::string serialPort;
  std::int32_t delay = kDefaultSerialDelayMs;
  bool fixedSchedule = false;
};

// Reads the five values, and the fixed-schedule key (never written). defaultSerialPort stands in
// for a missing RS232 "Port" (the first device of the port list).
StoredLinkSettings ReadLinkSettings(const ProfileFile& file, const std::string& defaultSerialPort);

// The values a Connection writes, as the controls hold them.
struct LinkSettingsToSave {
  HostType hostType = HostType::BlueTooth;
  std::string serialPort;  // the port list's text, empty when nothing is selected
  std::string delayText;   // the delay list's text ("200 ms", or what was typed)
  Ipv4Address address{};
  std::string networkPort;  // the port edit's text as typed
};

// Writes, in this order: Communications/Type, BlueTooth/Host and /Device (a single blank; never
// read), RS232/Port and /Delay (the delay text up to its first blank), NewWork/IP ("%i.%i.%i.%i")
// and /Port. Failures are ignored, as the tool always did.
void WriteLinkSettings(const ProfileFile& file, const LinkSettingsToSave& settings);

// The delay-list text up to its first blank; empty when the text holds no blank ("75").
std::string_view DelayTextBeforeBlank(std::string_view text);
// Its decimal value: "100 ms" gives 100, "75" gives 0.
std::int32_t DelayFromText(std::string_view text);

// Splits a stored "IP" into four octets: for each of the first three, the decimal value of the
// text before the next "." (0, and the text kept whole, when there is none); the fourth is the
// value of what remains; each cut to 8 bits. "10.1" gives 10.0.0.1, "300.1.2.3" 44.1.2.3.
Ipv4Address OctetsFromText(std::string_view text);

}  // namespace kestro
