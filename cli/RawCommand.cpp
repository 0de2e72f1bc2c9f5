/*
 * Checks a payload typed in hex, sends it as a single request and prints the reply bytes. What can
 * be judged without the sign is judged first, so a bad argument ends with kExitUsage before a
 * connection is opened; only then does RunOnSign take over with the exchange.
 */
#include "cli/RawCommand.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "fleet/ExitCodes.h"
#include "link/Bytes.h"
#include "link/CommandFrame.h"
#include "link/Exchange.h"
#include "link/ReplyFrame.h"

namespace kestro::cli {
namespace {

struct RawArguments {
  // One element per word of the command line, so the payload may be typed as one quoted text or as
  // separate bytes.
  std::vector<std::string> hex;
  std::int32_t expect = 0;
};

int RunRaw(const RawArguments& args, const ConnectionOptions& connection) {
  std::string joined;
  // The blank keeps neighbouring arguments apart; "02" and "52" become "02 52 ".
  for (const std::string& part : args.hex) joined += part + " ";
  Bytes payload;
  // Text that parses to no bytes is refused as well, since there would be nothing to send.
  if (!ParseHex(joined, payload) || payload.empty()) {
    std::cerr << "kestro: HEX: not a sequence of hex bytes: " << joined << "\n";
    return kExitUsage;
  }
  if (payload.size() > kMaxPayloadLength) {
    std::cerr << "kestro: HEX: the payload is longer than " << kMaxPayloadLength << " bytes\n";
    return kExitUsage;
  }
  return RunOnSign(connection, [&](RequestSender& sender) {
    std::uint8_t reply[kReplyBufferSize] = {};
    // The request pairs the payload with the reply length to wait for; the reply lands in the
    // buffer.
    const LinkResult result = sender.Send({payload, args.expect}, reply);
    if (result != kLinkOk) {
      PrintLinkFailure(result);
      return kExitLinkFailure;
    }
    // Prints exactly the expected count, not the whole buffer. The option's range check has
    // already bounded it.
    std::cout << ToHex(reply, static_cast<std::size_t>(args.expect)) << "\n";
    return kExitOk;
  });
}

}  // namespace

Command AddRawCommand(CLI::App& app, const ConnectionOptions& connection) {
  auto args = std::make_shared<RawArguments>();
  CLI::App* raw =
      app.add_subcommand("raw", "send one payload given in hex, print the reply in hex");
  raw->add_option("HEX", args->hex, "the CommandPayload as hex bytes (blanks allowed)")->required();
  raw->add_option("--expect", args->expect, "the expected reply length n")
      ->type_name("N")
      ->required()
      ->check(CLI::Range(kMinReplyLength, kMaxReplyLength));
  // The shared pointer keeps the parsed arguments alive for the action, but connection is held by
  // reference and must outlive the Command.
  return Command{raw, [args, &connection] { return RunRaw(*args, connection); }};
}

}  // namespace kestro::cli
