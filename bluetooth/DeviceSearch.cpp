/*
 * Lists the radios and searches for devices through one of them, then turns the results into JSON.
 * A search checks the request, picks the radio, lets the session run the discovery while a
 * callback collects addresses, and only afterwards reads the radio's known devices and sorts them
 * into two lists. The callback and the sorting share the set of seen addresses. A refusal returns
 * early with its end and a line of text, so a caller looks at end before the lists.
 */
#include "bluetooth/DeviceSearch.h"

#include <set>

#include "bluetooth/BluetoothLists.h"

namespace kestro {
namespace {

DeviceSearch Failed(SearchEnd end, std::string failure) {
  DeviceSearch search;
  search.end = end;
  search.failure = std::move(failure);
  return search;
}

// "no Bluetooth radio: BlueZ is not running", or "no Bluetooth radio is switched on" when the
// stack answered with none.
std::string NoRadioText(const BluetoothPlatform& platform) {
  const std::string cause = NoRadioCause(platform);
  return platform.LastError().empty() ? cause : "no Bluetooth radio: " + cause;
}

nlohmann::ordered_json DevicesJson(const std::vector<RemoteDevice>& devices) {
  // Made as an array so that no devices give [] and not null.
  auto list = nlohmann::ordered_json::array();
  for (const RemoteDevice& device : devices) {
    list.push_back({{"name", device.name},
                    {"address", FormatBthAddress(device.address)},
                    {"paired", device.paired},
                    {"bonded", device.bonded},
                    {"trusted", device.trusted},
                    {"text", DeviceItemText(device)}});
  }
  return list;
}

}  // namespace

RadioList ListRadios(BluetoothPlatform& platform) {
  RadioList list;
  list.radios = platform.FindRadios();
  if (list.radios.empty()) list.failure = platform.LastError();
  return list;
}

DeviceSearch SearchDevices(BluetoothSession& session, const SearchRequest& request) {
  BluetoothPlatform& platform = session.Platform();
  BthAddress wanted = 0;
  // Parsed before the radios are asked for, so a malformed address is reported as such even on a
  // computer with no radio.
  if (!request.radio.empty() && !ParseBthAddress(request.radio, wanted)) {
    return Failed(SearchEnd::kBadRadio, "bad address '" + request.radio + "'");
  }
  const std::vector<LocalRadio> radios = platform.FindRadios();
  if (radios.empty()) return Failed(SearchEnd::kNoRadio, NoRadioText(platform));
  const LocalRadio* radio = &radios.front();
  if (!request.radio.empty()) {
    // Null marks that no radio has matched yet; without it an unknown address would search through
    // the first radio.
    radio = nullptr;
    for (const LocalRadio& r : radios) {
      if (r.address == wanted) radio = &r;
    }
    if (radio == nullptr) {
      return Failed(SearchEnd::kNoSuchRadio, "no Bluetooth radio " + FormatBthAddress(wanted));
    }
  }
  DeviceSearch search;
  search.radio = *radio;
  std::set<BthAddress> seen;
  if (request.seconds > 0) {
    const bool started = platform.StartDiscovery(
        radio->handle, [&seen](const RemoteDevice& device) { seen.insert(device.address); });
    if (!started) return Failed(SearchEnd::kCannotSearch, "cannot search: " + platform.LastError());
    session.Search(request.seconds, request.stop);
    // The callback writes to the local set by reference, so the discovery has to be stopped before
    // this method returns.
    platform.StopDiscovery(radio->handle);
  }
  const std::vector<RemoteDevice> known = platform.KnownDevices(radio->handle);
  search.devices = ListableDevices(known);
  // With seconds at 0 nothing fills seen, so seenNotPaired stays empty.
  for (const RemoteDevice& device : known) {
    if (!IsPairedOrRemembered(device) && seen.count(device.address) != 0) {
      search.seenNotPaired.push_back(device);
      search.seenNotPaired.back().name = CutToCharacters(device.name, kMaxDeviceNameLength);
    }
  }
  return search;
}

nlohmann::ordered_json RadiosJson(const std::vector<LocalRadio>& radios) {
  auto list = nlohmann::ordered_json::array();
  for (const LocalRadio& radio : radios) {
    list.push_back({{"name", radio.name},
                    {"address", FormatBthAddress(radio.address)},
                    {"handle", radio.handle},
                    {"text", RadioItemText(radio)}});
  }
  return list;
}

nlohmann::ordered_json DeviceSearchJson(const DeviceSearch& search) {
  return {{"radio", RadioItemText(search.radio)},
          {"devices", DevicesJson(search.devices)},
          {"seenNotPaired", DevicesJson(search.seenNotPaired)}};
}

}  // namespace kestro
