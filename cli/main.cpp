// kestro: the sign's operations from a terminal or a script.
#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "cli/Command.h"
#include "cli/Connection.h"
#include "cli/ExitCodes.h"
#include "cli/RawCommand.h"
#include "link/Socket.h"

int main(int argc, char** argv) {
  using namespace kestro::cli;
  kestro::IgnoreSigpipe();

  CLI::App app{"kestro: set up a speed display sign and probe it"};
  app.require_subcommand(1);
  ConnectionOptions connection;
  AddConnectionOptions(app, connection);
  const std::vector<Command> commands{AddRawCommand(app, connection)};

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    std::cerr << "kestro: " << e.what() << "\n";
    return kExitUsage;
  }
  for (const Command& command : commands) {
    if (command.parser->parsed()) return command.run();
  }
  return kExitUsage;
}
