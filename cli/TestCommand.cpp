/*
 * Adds the test subcommand and runs whichever of its two tests was chosen. The parser fills a
 * shared TestArguments, and the returned callback reads it after parsing: the display test is sent
 * as a plain setting, while the photo test goes through RunPhotoTest, which takes a reading out of
 * the reply.
 */
#include "cli/TestCommand.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "cli/SettingSend.h"
#include "fleet/ExitCodes.h"
#include "link/ReplyFrame.h"
#include "sign/AdvancedCommands.h"

namespace kestro::cli {
namespace {

struct TestArguments {
  CLI::App* display = nullptr;
  bool json = false;
};

int RunPhotoTest(RequestSender& sender, bool json) {
  std::uint8_t reply[kReplyBufferSize] = {};
  LinkResult failure = kLinkOk;
  const int status = SendSettingAndSay(sender, PhotoTestRequest(), reply, &failure);
  if (status != kExitOk) {
    // A failed status alone brings out no JSON: failure must also have moved away from kLinkOk.
    if (json && failure != kLinkOk) {
      // This status is read from the reply and hides the exit status outside. Only
      // kLinkNotAccepted fills it; for other failures it stays empty.
      const auto status =
          failure == kLinkNotAccepted ? std::optional(ReplyStatus(reply)) : std::nullopt;
      std::cout << nlohmann::ordered_json{{"error", LinkFailureJson(failure, status)}}.dump(2)
                << "\n";
    }
    return status;
  }
  const std::uint16_t reading = PhotoReadingOf(reply);
  if (json) {
    std::cout << nlohmann::ordered_json{{"photoSensor", reading}}.dump(2) << "\n";
  } else {
    std::cout << reading << "\n";
  }
  return kExitOk;
}

}  // namespace

Command AddTestCommand(CLI::App& app, const ConnectionOptions& connection) {
  auto args = std::make_shared<TestArguments>();
  CLI::App* test = app.add_subcommand("test", "run one of the sign's tests (display, photo)");
  test->require_subcommand(1);
  args->display = test->add_subcommand("display", "test the display panel (\"OTD\")");
  CLI::App* photo =
      test->add_subcommand("photo", "read the photo sensor (\"OTP\") and print its reading");
  photo->add_flag("--json", args->json, "print {\"photoSensor\": N}");
  // args is held by value and so outlives this function; connection is held by reference and must
  // live until the command has run.
  return Command{test, [args, &connection] {
                   if (args->display->parsed()) {
                     return SendSettingOnSign(connection, DisplayTestRequest());
                   }
                   // The parser demands exactly one test, so if it is not display it is photo.
                   return RunOnSign(connection, [&](RequestSender& sender) {
                     return RunPhotoTest(sender, args->json);
                   });
                 }};
}

}  // namespace kestro::cli
