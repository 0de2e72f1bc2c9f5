// kestro: the sign's operations from a terminal or a script.
#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

#include "cli/Arguments.h"
#include "cli/BluetoothCommand.h"
#include "cli/ClockCommand.h"
#include "cli/ColumnText.h"
#include "cli/Command.h"
#include "cli/ConfigCommand.h"
#include "cli/Connection.h"
#include "cli/DownloadCommand.h"
#include "cli/FleetCommand.h"
#include "cli/PortsCommand.h"
#include "cli/RawCommand.h"
#include "cli/ReadCommand.h"
#include "cli/ReportCommand.h"
#include "cli/SetAdvancedCommand.h"
#include "cli/SetBaseCommands.h"
#include "cli/SetRadarCommand.h"
#include "cli/TestCommand.h"
#include "cli/VerifyCommand.h"
#include "fleet/ExitCodes.h"
#if KESTRO_SERVE
#include "cli/ServeCommand.h"
#endif
#include "link/ConnectWithin.h"
#include "link/Socket.h"

// Builds the parser, lets each command register itself and hand back its subcommand together with
// the function that runs it, then parses once and runs the first command whose subcommand was
// given. Nothing is run while the list is being built.
int main(int argc, char** argv) {
  using namespace kestro::cli;
  using kestro::kExitUsage;
  // Done once up front, before a command can open a connection.
  kestro::PrepareSockets();
  // Standard output is for what a script reads (--json); diagnostics go beside the errors.
  kestro::SendDiagnosticsTo(stderr);

  // The commands fill the first column; raw's long payload takes a line of its own.
  const std::string examples = ExampleLines(
      {
          {"kestro --tcp 192.168.2.1 read", "print the sign's configuration"},
          {"kestro ports", "list the serial devices"},
          {"kestro --serial /dev/ttyUSB0 set radar range 5", "send one radar setting"},
          {"kestro --tcp 192.168.2.1 set days mon,tue,sun", "send the days of the week"},
          {"kestro --tcp 192.168.2.1 clock set now", "set the sign's clock"},
          {"kestro --tcp 192.168.2.1 test photo", "print the photo sensor's reading"},
          {"kestro --tcp 192.168.2.1 download --out traffic",
           "copy and delete the sign's CSV files"},
          {"kestro report traffic --out traffic/report.html", "the traffic report of those files"},
          {"kestro verify traffic", "check the copies against their records"},
          {"kestro fleet depot.txt download --out traffic", "the same on every sign of a list"},
          {"kestro --tcp 192.168.2.1 raw 09 00 10 52 52 00 00 00 00 --expect 13",
           "one raw request"},
          {"kestro --tcp 192.168.2.1 config save sign.json", "save the sign's settings to a file"},
          {"kestro --tcp 192.168.2.1 config apply sign.json",
           "apply a file, with backup and read-back"},
      },
      48);
  // The examples are part of the description, so the help text shows them under the title line.
  CLI::App app{"kestro: set up a speed display sign and probe it.\n" + examples};
  // CLI11 passes inheritable settings to a subcommand at the moment it is added, so app is
  // prepared before the first one.
  PrepareArguments(app);
  // Filled during parsing and read when a command runs. Commands may keep a reference to it, as
  // the test command does, so it has to stay alive until run has returned.
  ConnectionOptions connection;
  AddConnectionOptions(app, connection);
  // A braced list is evaluated from left to right, so raw is registered before read.
  std::vector<Command> commands{AddRawCommand(app, connection), AddReadCommand(app, connection)};
  // A parent only: the setting commands register under it instead of under app, and set itself
  // gets no entry in commands. A bare "kestro set" is a parse error because one subcommand is
  // required.
  CLI::App* set = app.add_subcommand("set", "send one setting to the sign (set radar ...)");
  set->require_subcommand(1);
  commands.push_back(AddSetRadarCommand(*set, connection));
  // One call can give several commands; the container it returns lives until the loop ends, and
  // each element is copied out.
  for (Command& command : AddSetBaseCommands(*set, connection)) commands.push_back(command);
  for (Command& command : AddClockCommands(app, connection)) commands.push_back(command);
  commands.push_back(AddDownloadCommand(app, connection));
  commands.push_back(AddSetCutSpeedCommand(*set, connection));
  commands.push_back(AddSetLimitModeCommand(*set, connection));
  commands.push_back(AddTestCommand(app, connection));
  commands.push_back(AddBluetoothCommand(app));
  commands.push_back(AddPortsCommand(app));
  commands.push_back(AddReportCommand(app));
  for (Command& command : AddConfigCommands(app, connection)) commands.push_back(command);
  commands.push_back(AddVerifyCommand(app));
  commands.push_back(AddFleetCommand(app, connection));
#if KESTRO_SERVE
  // An undefined KESTRO_SERVE counts as 0 in #if, so a build without it leaves this command out.
  commands.push_back(AddServeCommand(app));
#endif

  // argv + 1 leaves out the program's name. A value coming back ends the run here with that exit
  // code, and no command is started.
  if (const auto done = ParseArguments(app, {argv + 1, argv + argc}, std::cout, std::cerr)) {
    return *done;
  }
  // Commands with subcommands of their own can have a single entry here, as test does, and choose
  // between them inside run.
  for (const Command& command : commands) {
    if (command.parser->parsed()) return command.run();
  }
  // Reached when parsing went through but no command was named, which counts as wrong usage.
  return kExitUsage;
}
