/*
 * Fetches the configuration blocks in the order of kConfigReadSteps, handing each one to the
 * observer without its reply header.
 */
#include "sign/ConfigRead.h"

#include "link/CommandPayload.h"
#include "link/ReplyFrame.h"

namespace kestro {

SignRequest ConfigBlockRequest(const ConfigBlockStep& step) {
  return {MakeCommandPayload(step.command), step.replyLength};
}

ConfigReadOutcome ReadConfiguration(RequestSender& sender, ConfigReadObserver& observer) {
  ConfigReadOutcome outcome;
  for (const ConfigBlockStep& step : kConfigReadSteps) {
    std::uint8_t reply[kReplyBufferSize] = {};
    outcome.result = sender.Send(ConfigBlockRequest(step), reply);
    // Returns before the observer is called, so blocksRead counts only delivered blocks.
    if (outcome.result != kLinkOk) return outcome;
    observer.OnConfigBlock(step.type, reply + kReplyHeaderSize, step.blockLength);
    ++outcome.blocksRead;
  }
  return outcome;
}

}  // namespace kestro
