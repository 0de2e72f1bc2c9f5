/*
 * Translates between the settings file's text and the link values the page works with. Reading
 * gives each key its own default and parses the address into octets; writing formats the same
 * values back. The parsing helpers accept any text and yield 0 or an empty view where a part is
 * absent, so neither direction reports an error.
 */
#include "pages/communication/LinkSettings.h"

#include <cstdio>

#include "config/DecimalText.h"

namespace kestro {

StoredLinkSettings ReadLinkSettings(const ProfileFile& file, const std::string& defaultSerialPort) {
  StoredLinkSettings stored;
  stored.type = file.GetInt(kCommunicationsSection, "Type", kDefaultHostTypeValue);
  std::string ip = file.GetString(kNetWorkSection, "IP", kDefaultIpText);
  if (ip.size() > kIpTextLimit) ip.resize(kIpTextLimit);
  stored.address = OctetsFromText(ip);
  stored.networkPort = file.GetString(kNetWorkSection, "Port", kDefaultNetworkPort);
  stored.serialPort = file.GetString(kRs232Section, "Port", defaultSerialPort);
  stored.delay = file.GetInt(kRs232Section, "Delay", kDefaultSerialDelayMs);
  // Any nonzero number switches the fixed schedule on.
  stored.fixedSchedule = file.GetInt(kNetWorkSection, kFixedScheduleKey, 0) != 0;
  return stored;
}

void WriteLinkSettings(const ProfileFile& file, const LinkSettingsToSave& settings) {
  char type[16];
  std::snprintf(type, sizeof type, "%i", static_cast<int>(settings.hostType));
  const Ipv4Address& a = settings.address;
  char ip[20];
  std::snprintf(ip, sizeof ip, "%i.%i.%i.%i", a[0], a[1], a[2], a[3]);

  file.WriteString(kCommunicationsSection, "Type", type);
  file.WriteString(kBlueToothSection, "Host", " ");
  file.WriteString(kBlueToothSection, "Device", " ");
  file.WriteString(kRs232Section, "Port", settings.serialPort);
  // "200 ms" is stored as "200"; text without a blank is stored as an empty value.
  file.WriteString(kRs232Section, "Delay", DelayTextBeforeBlank(settings.delayText));
  file.WriteString(kNetWorkSection, "IP", ip);
  file.WriteString(kNetWorkSection, "Port", settings.networkPort);
}

// The result points into the caller's text, which must outlive it. A leading blank gives an empty
// view.
std::string_view DelayTextBeforeBlank(std::string_view text) {
  const std::size_t blank = text.find(' ');
  return blank == std::string_view::npos ? std::string_view() : text.substr(0, blank);
}

std::int32_t DelayFromText(std::string_view text) {
  return DecimalValue(DelayTextBeforeBlank(text));
}

Ipv4Address OctetsFromText(std::string_view text) {
  Ipv4Address octets{};
  std::string_view remaining = text;
  // For "10.1" the first pass takes 10 and leaves "1"; the next two find no dot and leave their
  // octets 0, and the last octet takes the 1.
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = remaining.find('.');
    if (dot == std::string_view::npos) continue;  // the octet is 0; the text stays whole
    // The mask keeps the low 8 bits: 300 is 256 + 44, so it becomes 44.
    octets[i] = static_cast<std::uint8_t>(DecimalValue(remaining.substr(0, dot)) & 0xFF);
    remaining = remaining.substr(dot + 1);
  }
  octets[3] = static_cast<std::uint8_t>(DecimalValue(remaining) & 0xFF);
  return octets;
}

}  // namespace kestro
