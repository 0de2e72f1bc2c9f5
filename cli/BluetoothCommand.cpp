/*
 * Adds the bluetooth command and runs whichever of its two subcommands was given. Parsing fills
 * one shared BluetoothArguments, and the returned Command then looks at which subcommand was
 * parsed. Each run opens its own session, gets a result that carries its failure text, prints the
 * list on standard output and sends messages to standard error, so the output can be piped.
 */
#include "cli/BluetoothCommand.h"

#include <iostream>
#include <memory>
#include <string>

#include "bluetooth/BluetoothLists.h"
#include "bluetooth/DeviceSearch.h"
#include "fleet/ExitCodes.h"

namespace kestro::cli {
namespace {

// The longest --scan accepted: five minutes.
constexpr int kMaxScanSeconds = 300;

struct BluetoothArguments {
  std::string radio;  // empty: the first
  int scanSeconds = 0;
  bool json = false;
};

// Only a failure text counts as an error. An empty list without one prints no radio lines and
// still ends with kExitOk.
int RunRadios(const BluetoothArguments& args) {
  const std::unique_ptr<BluetoothSession> session = OpenBluetoothSession();
  const RadioList list = ListRadios(session->Platform());
  if (!list.failure.empty()) {
    std::cerr << "kestro: no Bluetooth radio: " << list.failure << "\n";
    return kExitUsage;
  }
  if (args.json) {
    std::cout << RadiosJson(list.radios).dump(2) << "\n";
  } else {
    for (const LocalRadio& radio : list.radios) std::cout << RadioItemText(radio) << "\n";
  }
  return kExitOk;
}

int RunDevices(const BluetoothArguments& args) {
  const std::unique_ptr<BluetoothSession> session = OpenBluetoothSession();
  const DeviceSearch search = SearchDevices(*session, {args.radio, args.scanSeconds, {}});
  // Every end but kDone returns here, before anything is written to standard output. There is no
  // default case, so a compiler that checks switches can point out a new SearchEnd value.
  switch (search.end) {
    case SearchEnd::kDone:
      break;
    case SearchEnd::kBadRadio:
      std::cerr << "kestro: --radio: " << search.failure << "\n";
      return kExitUsage;
    case SearchEnd::kNoSuchRadio:
      std::cerr << "kestro: " << search.failure << " (kestro bluetooth radios lists them)\n";
      return kExitUsage;
    case SearchEnd::kNoRadio:
    case SearchEnd::kCannotSearch:
      std::cerr << "kestro: " << search.failure << "\n";
      return kExitUsage;
  }
  if (args.json) {
    std::cout << DeviceSearchJson(search).dump(2) << "\n";
  } else {
    for (const RemoteDevice& device : search.devices) std::cout << DeviceItemText(device) << "\n";
  }
  // Found but unusable: say so, so that a sign in range is not silently missing.
  for (const RemoteDevice& device : search.seenNotPaired) {
    std::cerr << "seen, not paired (pair it first): " << DeviceItemText(device) << "\n";
  }
  return kExitOk;
}

}  // namespace

Command AddBluetoothCommand(CLI::App& app) {
  // The options write into this object while parsing, after this function has returned. The
  // callback's copy of the pointer keeps it alive, so the returned Command must be kept until
  // parsing is over.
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
  // The range is checked while parsing, so RunDevices gets 0 to 300, with 0 when the option is
  // left out.
  devices->add_option("--scan", args->scanSeconds, "search for devices in range this long first")
      ->type_name("SECONDS")
      ->check(CLI::Range(0, kMaxScanSeconds));
  devices->add_flag("--json", args->json, "print one JSON object");
  // The last return is a fallback for neither being parsed, which require_subcommand(1) already
  // rules out.
  return Command{bluetooth, [args, radios, devices] {
                   if (radios->parsed()) return RunRadios(*args);
                   if (devices->parsed()) return RunDevices(*args);
                   return kExitUsage;
                 }};
}

}  // namespace kestro::cli
