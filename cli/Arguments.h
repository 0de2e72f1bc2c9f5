#pragma once
// How kestro reads its command line, whatever commands it has:
//  - the main program's options (the connection) are taken before or after the command;
//  - "--version", "--help" and "help [COMMAND]" print and end with 0;
//  - every mistake is one "kestro: ..." line on standard error naming the word that was wrong,
//    exit kExitUsage.
// A command added with app.add_subcommand after PrepareArguments gets all of this unchanged.

#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestro::cli {

// Call before adding any command: commands inherit what is set here.
void PrepareArguments(CLI::App& app);

// args without the program name. Nothing when a command is to run; otherwise the exit status.
std::optional<int> ParseArguments(CLI::App& app, std::vector<std::string> args, std::ostream& out,
                                  std::ostream& err);

// What the exit statuses mean, as --help lists them.
extern const char* const kExitStatusHelp;

}  // namespace kestro::cli
