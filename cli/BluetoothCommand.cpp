#include "cli/BluetoothCommand.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "bluetooth/BluetoothLists.h"
#include "cli/BluetoothSession.h"
#include "cli/ExitCodes.h"

namespace kestro::cli {
namespace {

constexpr int kMaxScanSeconds = 300;

struct BluetoothArguments {
  std::string radio;  // empty: the first
  int scanSeconds = 0;
  bool json = false;
};

int NoRadio(const BluetoothPlatform& platform) {
  const std::string cause = NoRadioCause(platform);
  std::cerr << "kestro: " << (platform.LastError().empty() ? "" : "no Bluetooth radio: ") << cause
            << "\n";
  return kExitUsage;
}

int RunRadios(const BluetoothArguments& args) {
  const std::unique_ptr<BluetoothSession> session = OpenBluetoothSession();
  BluetoothPlatform& platform = session->Platform();
  const auto radios = platform.FindRadios();
  if (radios.empty() && !platform.LastError().empty()) return NoRadio(platform);
  if (args.json) {
    auto list = nlohmann::ordered_json::array();
    for (const LocalRadio& radio : radios) {
      list.push_back({{"name", radio.name},
                      {"address", FormatBthAddress(radio.address)},
                      {"handle", radio.handle}});
    }
    std::cout << list.dump(2) << "\n";
  } else {
    for (const LocalRadio& radio : radios) std::cout << RadioItemText(radio) << "\n";
  }
  return kExitOk;
}

// The radio --radio names, or the first; nothing, with the exit status set, when there is none.
const LocalRadio* ChooseRadio(const BluetoothArguments& args, const BluetoothPlatform& platform,
                              const std::vector<LocalRadio>& radios, int& status) {
  const LocalRadio* radio = radios.empty() ? nullptr : &radios.front();
  if (!args.radio.empty()) {
    BthAddress wanted = 0;
    if (!ParseBthAddress(args.radio, wanted)) {
      std::cerr << "kestro: --radio: bad address '" << args.radio << "'\n";
      status = kExitUsage;
      return nullptr;
    }
    radio = nullptr;
    for (const LocalRadio& r : radios) {
      if (r.address == wanted) radio = &r;
    }
    if (radio == nullptr && !radios.empty()) {
      std::cerr << "kestro: no Bluetooth radio " << FormatBthAddress(wanted)
                << " (kestro bluetooth radios lists them)\n";
      status = kExitUsage;
      return nullptr;
    }
  }
  if (radio == nullptr) status = NoRadio(platform);
  return radio;
}

// Searches for devices in range for the seconds given; the addresses seen. False when the
// search cannot start.
bool Scan(BluetoothSession& session, const LocalRadio& radio, int seconds,
          std::set<BthAddress>& seen) {
  BluetoothPlatform& platform = session.Platform();
  const bool started = platform.StartDiscovery(
      radio.handle, [&seen](const RemoteDevice& device) { seen.insert(device.address); });
  if (!started) {
    std::cerr << "kestro: cannot search: " << platform.LastError() << "\n";
    return false;
  }
  session.Search(seconds);
  platform.StopDiscovery(radio.handle);
  return true;
}

void PrintDevices(const LocalRadio& radio, const std::vector<RemoteDevice>& devices, bool json) {
  if (!json) {
    for (const RemoteDevice& device : devices) std::cout << DeviceItemText(device) << "\n";
    return;
  }
  auto list = nlohmann::ordered_json::array();
  for (const RemoteDevice& device : devices) {
    list.push_back({{"name", device.name},
                    {"address", FormatBthAddress(device.address)},
                    {"paired", device.paired},
                    {"bonded", device.bonded},
                    {"trusted", device.trusted}});
  }
  std::cout << nlohmann::ordered_json{{"radio", RadioItemText(radio)}, {"devices", list}}.dump(2)
            << "\n";
}

int RunDevices(const BluetoothArguments& args) {
  const std::unique_ptr<BluetoothSession> session = OpenBluetoothSession();
  BluetoothPlatform& platform = session->Platform();
  const auto radios = platform.FindRadios();
  int status = kExitOk;
  const LocalRadio* radio = ChooseRadio(args, platform, radios, status);
  if (radio == nullptr) return status;
  std::set<BthAddress> seen;
  if (args.scanSeconds > 0 && !Scan(*session, *radio, args.scanSeconds, seen)) return kExitUsage;
  const auto known = platform.KnownDevices(radio->handle);
  PrintDevices(*radio, ListableDevices(known), args.json);
  // Found but unusable: say so, so that a sign in range is not silently missing.
  for (const RemoteDevice& device : known) {
    if (!IsPairedOrRemembered(device) && seen.count(device.address) != 0) {
      std::cerr << "seen, not paired (pair it first): " << DeviceItemText(device) << "\n";
    }
  }
  return kExitOk;
}

}  // namespace

Command AddBluetoothCommand(CLI::App& app) {
  auto args = std::make_shared<BluetoothArguments>();
  CLI::App* bluetooth = app.add_subcommand(
      "bluetooth", "list the Bluetooth radios, or the devices a radio can connect to");
  bluetooth->require_subcommand(1);
  CLI::App* radios = bluetooth->add_subcommand(
      "radios", "list this computer's Bluetooth radios: NAME(ADDRESS), as \"Find Local\" does");
  radios->add_flag("--json", args->json, "print a JSON array");
  CLI::App* devices = bluetooth->add_subcommand(
      "devices",
      "list the paired or remembered devices of a radio: NAME ( ADDRESS ), as \"Search Kestro\" "
      "does; an ADDRESS goes to --bluetooth");
  devices->add_option("--radio", args->radio, "the radio's address (default: the first radio)")
      ->type_name("ADDRESS");
  devices->add_option("--scan", args->scanSeconds, "search for devices in range this long first")
      ->type_name("SECONDS")
      ->check(CLI::Range(0, kMaxScanSeconds));
  devices->add_flag("--json", args->json, "print one JSON object");
  return Command{bluetooth, [args, radios, devices] {
                   if (radios->parsed()) return RunRadios(*args);
                   if (devices->parsed()) return RunDevices(*args);
                   return kExitUsage;
                 }};
}

}  // namespace kestro::cli
