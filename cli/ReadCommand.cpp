#include "cli/ReadCommand.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "cli/BlockJson.h"
#include "cli/BlockText.h"
#include "cli/ExitCodes.h"
#include "cli/Report.h"
#include "sign/ConfigRead.h"
#include "sign/LinkSender.h"

namespace kestro::cli {
namespace {

struct ReadArguments {
  bool json = false;
};

template <typename Block>
Block BlockFrom(const std::uint8_t* data, std::int32_t length) {
  Block block;
  std::copy_n(data, std::min<std::int32_t>(length, Block::kSize), block.bytes.begin());
  return block;
}

// Text goes out as each block arrives; JSON collects the blocks into one object.
class BlockPrinter : public ConfigReadObserver {
 public:
  explicit BlockPrinter(bool json) : json_(json) {}

  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    switch (type) {
      case ConfigBlockType::Factory:
        Show("factory", BlockFrom<FactoryBlock>(data, length));
        break;
      case ConfigBlockType::Work:
        Show("work", BlockFrom<WorkBlock>(data, length));
        break;
      case ConfigBlockType::Radar:
        Show("radar", BlockFrom<RadarBlock>(data, length));
        break;
    }
  }

  nlohmann::ordered_json& Json() { return object_; }

 private:
  template <typename Block>
  void Show(const char* key, const Block& block) {
    if (json_) {
      object_[key] = BlockJson(block);
      return;
    }
    if (printed_++ > 0) std::cout << "\n";
    PrintBlock(std::cout, block);
    std::cout.flush();
  }

  bool json_;
  int printed_ = 0;
  nlohmann::ordered_json object_ = nlohmann::ordered_json::object();
};

int RunRead(const ReadArguments& args, const ConnectionOptions& connection) {
  auto open = OpenConnectionOrSay(connection);
  if (!open) return kExitUsage;
  LinkSender sender(*open->link);
  BlockPrinter printer(args.json);
  const ConfigReadOutcome outcome = ReadConfiguration(sender, printer);
  if (args.json) {
    if (outcome.result != kLinkOk) {
      printer.Json()["error"] = LinkFailureJson(outcome.result);
    }
    std::cout << printer.Json().dump(2) << "\n";
  }
  if (outcome.result != kLinkOk) {
    std::cout.flush();
    PrintLinkFailure(outcome.result);
    return kExitLinkFailure;
  }
  return kExitOk;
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
