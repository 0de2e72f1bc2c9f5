/*
 * Adds "set radar", which sends one radar setting chosen by name. RunSetRadar looks the name up
 * first, since the setting decides how the value is read, and then builds the request from both. A
 * name or value that is not known returns kExitUsage before SendSettingOnSign is called.
 */
#include "cli/SetRadarCommand.h"

#include <iostream>
#include <memory>
#include <string>

#include "cli/OnSign.h"
#include "cli/RadarValue.h"
#include "fleet/ExitCodes.h"
#include "sign/RadarCommands.h"

namespace kestro::cli {
namespace {

struct SetRadarArguments {
  std::string setting;
  std::string value;
};

int RunSetRadar(const SetRadarArguments& args, const ConnectionOptions& connection) {
  const auto setting = RadarSettingFromName(args.setting);
  if (!setting) {
    std::cerr << "kestro: SETTING: '" << args.setting << "' is not one of " << RadarSettingNames()
              << "\n";
    return kExitUsage;
  }
  std::string error;
  // The same text can be right for one setting and wrong for another: by the help below, 20 fits
  // cos-horizontal (0..30) but not range (1..9).
  const auto value = RadarValueFromText(*setting, args.value, error);
  if (!value) {
    std::cerr << "kestro: " << args.setting << ": " << error << "\n";
    return kExitUsage;
  }
  return SendSettingOnSign(connection, RadarSettingRequest(*setting, *value));
}

}  // namespace

Command AddSetRadarCommand(CLI::App& set, const ConnectionOptions& connection) {
  // Filled at parsing, after this function returns, and kept alive by the lambda, which holds
  // connection by reference.
  auto args = std::make_shared<SetRadarArguments>();
  CLI::App* radar = set.add_subcommand("radar", "send one radar setting, as the Radar page does");
  radar->add_option("SETTING", args->setting, RadarSettingNames())->required();
  radar->add_option("VALUE", args->value, "the value the setting's list offers (see below)")
      ->required();
  radar->footer(
      "VALUE:\n"
      "  range                       1..9\n"
      "  cos-horizontal, cos-vertical  0..30\n"
      "  speed-unit                  KPH, MPH            (or the letter sent: K, M)\n"
      "  direction                   Same, Opposite, All (or S, O, A)\n"
      "  target-type                 Faster, Strongnest  (or F, S)\n"
      "Texts and letters in any case. Prints nothing when the sign accepted the setting.");
  return Command{radar, [args, &connection] { return RunSetRadar(*args, connection); }};
}

}  // namespace kestro::cli
