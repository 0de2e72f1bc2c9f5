/*
 * Turns the connection options of a command line into an open link. AddConnectionOptions binds the
 * options to a ConnectionOptions, DescribeConnection reads that struct once parsing has filled it,
 * and OpenConnection opens what was described. A failure comes back as an empty optional with the
 * reason in error; nothing is printed here.
 */
#include "cli/Connection.h"

#include <filesystem>

namespace kestro::cli {

// The parser keeps references to the fields of options and writes them while parsing, so options
// must outlive the parse.
void AddConnectionOptions(CLI::App& app, ConnectionOptions& options) {
  auto* tcp =
      app.add_option("--tcp", options.tcp, "the sign's IPv4 address or name, port 8000 by default")
          ->type_name("HOST[:PORT]");
  auto* serial = app.add_option("--serial", options.serial, "the serial device, e.g. /dev/ttyUSB0")
                     ->type_name("DEVICE");
  auto* bluetooth = app.add_option("--bluetooth", options.bluetooth,
                                   "the sign's Bluetooth address (see kestro bluetooth devices)")
                        ->type_name("ADDRESS");
  tcp->excludes(serial);
  bluetooth->excludes(tcp);
  bluetooth->excludes(serial);
  // One line for anything but a whole number in range, however large or negative.
  const CLI::Validator delayRange(
      [](std::string& text) {
        // CLI11 hands a validator the raw text before converting it and takes an empty string as
        // acceptance. The parsed number is therefore thrown away here, and only the error text
        // decides.
        std::int32_t delayMs = 0;
        std::string error;
        ParseSerialDelay(text, delayMs, error);
        return error;
      },
      "0.." + std::to_string(kMaxSerialDelayMs));
  app.add_option("--delay", options.delayMs,
                 "the serial link's reply delay in ms, 0 to " + std::to_string(kMaxSerialDelayMs) +
                     " (default " + std::to_string(kDefaultSerialDelayMs) + ")")
      ->type_name("MS")
      ->check(delayRange)
      ->needs(serial);
  app.add_flag("--fixed-schedule", options.fixedSchedule,
               "TCP and Bluetooth: sleep the reply delay, then poll, for a sign that needs the "
               "pause (default: read as soon as the reply arrives)")
      ->excludes(serial);
}

std::optional<TcpTarget> ParseTcpTarget(const std::string& text, std::string& error) {
  TcpTarget target;
  if (!kestro::ParseTcpTarget(text, target.address, target.port, error)) return std::nullopt;
  return target;
}

// The parser accepts at most one of the three links. In a struct filled some other way, tcp wins
// over serial and serial over bluetooth.
std::optional<LinkDescription> DescribeConnection(const ConnectionOptions& options,
                                                  std::string& error) {
  LinkDescription link;
  link.delayMs = options.delayMs;
  link.fixedSchedule = options.fixedSchedule;
  if (!options.tcp.empty()) {
    link.kind = LinkKind::Tcp;
    if (kestro::ParseTcpTarget(options.tcp, link.address, link.port, error)) return link;
    // The parser's message does not say which option it is about, so the option's name goes in
    // front.
    error = "--tcp: " + error;
    return std::nullopt;
  }
  if (!options.serial.empty()) {
    link.kind = LinkKind::Serial;
    link.device = options.serial;
    return link;
  }
  if (!options.bluetooth.empty()) {
    link.kind = LinkKind::Bluetooth;
    if (ParseBthAddress(options.bluetooth, link.bluetooth)) return link;
    error =
        "--bluetooth: bad address '" + options.bluetooth + "' (six hex pairs, 00:12:6f:0a:bc:de)";
    return std::nullopt;
  }
  error = "no connection: give --tcp HOST[:PORT], --serial DEVICE or --bluetooth ADDRESS";
  return std::nullopt;
}

std::optional<OpenLink> OpenConnection(const ConnectionOptions& options, std::string& error) {
  const auto description = DescribeConnection(options, error);
  if (!description) return std::nullopt;
  auto open = OpenLinkTo(*description, error);
  std::error_code ec;
  // The error_code overload of exists returns false instead of throwing, so a path that cannot be
  // examined gets the hint as well.
  if (!open && description->kind == LinkKind::Serial &&
      !std::filesystem::exists(description->device, ec)) {
    error += " (kestro ports lists the devices)";  // a mistyped or unplugged device
  }
  return open;
}

}  // namespace kestro::cli
