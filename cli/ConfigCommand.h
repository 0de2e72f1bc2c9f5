#pragma once
// kestro config save|show|diff|apply: the sign's settings as a settings file
// (config/SettingsFile.h), compared with a sign and applied to one (sign/SettingsApply.h).

#include <CLI/CLI.hpp>
#include <vector>

#include "cli/Command.h"
#include "cli/Connection.h"

namespace kestro::cli {

std::vector<Command> AddConfigCommands(CLI::App& app, const ConnectionOptions& connection);

}  // namespace kestro::cli
