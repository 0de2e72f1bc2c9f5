/*
 * Adds two "set" subcommands that each send one byte to the sign. Both go through
 * AddOneByteSetting and differ in their texts and in two functions: one reads the byte from VALUE,
 * the other builds the request from it. The text is read when the command runs, and a bad one ends
 * it before SendSettingOnSign is called.
 */
#include "cli/SetAdvancedCommand.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/AdvancedValue.h"
#include "cli/OnSign.h"
#include "fleet/ExitCodes.h"
#include "sign/AdvancedCommands.h"

namespace kestro::cli {
namespace {

using ValueReader = std::optional<std::uint8_t> (*)(std::string_view, std::string&);
using RequestBuilder = SignRequest (*)(std::uint8_t);

// One "set NAME VALUE" command: VALUE checked first, then one request.
Command AddOneByteSetting(CLI::App& set, const ConnectionOptions& connection, const char* name,
                          const char* description, const char* valueHelp, ValueReader read,
                          RequestBuilder build) {
  // Shared with the lambda below, since parsing fills it after this function has returned.
  auto value = std::make_shared<std::string>();
  CLI::App* command = set.add_subcommand(name, description);
  command->add_option("VALUE", *value, valueHelp)->required();
  command->footer("Prints nothing when the sign accepted the setting.");
  // Everything is copied but connection, whose options are read when the command runs: the
  // caller's object must outlive the Command. name is copied as a pointer, so it must stay valid
  // too; the callers pass literals.
  return Command{command, [=, &connection] {
                   std::string error;
                   const auto byte = read(*value, error);
                   if (!byte) {
                     std::cerr << "kestro: " << name << ": " << error << "\n";
                     return kExitUsage;
                   }
                   return SendSettingOnSign(connection, build(*byte));
                 }};
}

}  // namespace

Command AddSetCutSpeedCommand(CLI::App& set, const ConnectionOptions& connection) {
  return AddOneByteSetting(set, connection, "cut-speed",
                           "send the cut speed, as the Advanced Setup page does",
                           "10..199, as the page's list offers", CutSpeedFromText, CutSpeedRequest);
}

Command AddSetLimitModeCommand(CLI::App& set, const ConnectionOptions& connection) {
  return AddOneByteSetting(set, connection, "limit-mode",
                           "send the limit mode, as the Advanced Setup page does",
                           "up, down or middle (any case), or the number sent: 1, 2, 3",
                           LimitModeFromText, LimitModeRequest);
}

}  // namespace kestro::cli
