/*
 * Reads the configuration through an observer that is called block by block. In text mode the
 * observer prints at once; in JSON mode it only collects, and PrintOutcome writes the object when
 * reading has ended. The same printer therefore has to serve both the reading and the outcome, and
 * a failure halfway still leaves the earlier blocks visible.
 */
#include "cli/ReadCommand.h"

#include <iostream>
#include <memory>

#include "cli/BlockText.h"
#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "fleet/ExitCodes.h"
#include "sign/BlockJson.h"
#include "sign/ConfigRead.h"

namespace kestro::cli {
namespace {

struct ReadArguments {
  bool json = false;
};

// Text goes out as each block arrives; JSON collects the blocks into one object.
class BlockPrinter : public ConfigReadObserver {
 public:
  explicit BlockPrinter(bool json) : json_(json) {}

  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    if (json_) {
      collector_.OnConfigBlock(type, data, length);
      return;
    }
    // Counts after the test, so the blank line goes between blocks and not before the first.
    if (printed_++ > 0) std::cout << "\n";
    switch (type) {
      case ConfigBlockType::Factory:
        PrintBlock(std::cout, BlockFromBytes<FactoryBlock>(data, length));
        break;
      case ConfigBlockType::Work:
        PrintBlock(std::cout, BlockFromBytes<WorkBlock>(data, length));
        break;
      case ConfigBlockType::Radar:
        PrintBlock(std::cout, BlockFromBytes<RadarBlock>(data, length));
        break;
    }
    // Shows this block while the next is still being read, and keeps it ahead of a later error
    // line.
    std::cout.flush();
  }

  // Gives the collector's own object, not a copy, so PrintOutcome can add to it.
  nlohmann::ordered_json& Json() { return collector_.Json(); }

 private:
  bool json_;
  // Blocks printed as text so far; stays 0 in JSON mode.
  int printed_ = 0;
  BlockJsonCollector collector_;
};

// After the blocks: the JSON object, and the failure when a block did not arrive.
int PrintOutcome(const ConfigReadOutcome& outcome, BlockPrinter& printer, bool json) {
  if (json) {
    // The failure goes into the object beside the blocks that did arrive, so a reader of the JSON
    // sees both. It is reported on standard error as well.
    if (outcome.result != kLinkOk) {
      printer.Json()["error"] = LinkFailureJson(outcome.result);
    }
    std::cout << printer.Json().dump(2) << "\n";
  }
  if (outcome.result != kLinkOk) {
    // Standard output is buffered and standard error is not; without the flush the error could
    // appear above the blocks.
    std::cout.flush();
    PrintLinkFailure(outcome.result);
    return kExitLinkFailure;
  }
  return kExitOk;
}

int RunRead(const ReadArguments& args, const ConnectionOptions& connection) {
  // Made outside the procedure and used by reference, which holds because RunOnSign runs the
  // procedure before it returns. If the connection does not open, nothing is printed from here,
  // not even an empty JSON object.
  BlockPrinter printer(args.json);
  return RunOnSign(connection, [&](RequestSender& sender) {
    // The reading is an argument, so it is finished, and the printer filled, before PrintOutcome
    // starts.
    return PrintOutcome(ReadConfiguration(sender, printer), printer, args.json);
  });
}
}  // namespace

Command AddReadCommand(CLI::App& app, const ConnectionOptions& connection) {
  auto args = std::make_shared<ReadArguments>();
  CLI::App* read = app.add_subcommand(
      "read", "read the sign's configuration (factory, work and radar blocks) and print it");
  read->add_flag("--json", args->json,
                 "print one JSON object: per block \"hex\" and every named field");
  read->footer(
      "Prints a section per block (\"Factory\", \"Work\", \"Radar\"): one line per field with its\n"
      "value and, where the sign's values have names, the name, then the block's bytes in hex.\n"
      "If a block does not arrive, the blocks before it are printed, then the error; exit 1.");
  return Command{read, [args, &connection] { return RunRead(*args, connection); }};
}

}  // namespace kestro::cli
