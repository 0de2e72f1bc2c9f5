#pragma once
// A kestro subcommand: its CLI11 parser and what runs once the command line has been parsed.

#include <CLI/CLI.hpp>
#include <functional>

namespace kestro::cli {

struct Command {
  CLI::App* parser = nullptr;
  std::function<int()> run;  // returns the exit status
};

}  // namespace kestro::cli
