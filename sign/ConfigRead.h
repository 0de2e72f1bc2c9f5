#pragma once
// Reading the sign's configuration: "RF", "RW" and "RR" in turn, each block handed on as soon
// as its reply arrives, stopping at the first failure. Blocks received before a failure stay
// delivered.

#include <array>
#include <cstddef>
#include <cstdint>

#include "config/BlockBytes.h"
#include "config/FactoryBlock.h"
#include "config/RadarBlock.h"
#include "config/WorkBlock.h"
#include "link/ReplyFrame.h"
#include "sign/SignRequest.h"

namespace kestro {

enum class ConfigBlockType : std::int32_t { Factory = 1, Work = 2, Radar = 3 };

struct ConfigBlockStep {
  ConfigBlockType type;
  const char* command;       // "RF", "RW", "RR"
  std::int32_t replyLength;  // 25, 85, 13
  std::int32_t blockLength;  // 22, 82, 10: the reply from byte 3 on
};

// The step that reads a block of this type: its size is the block's own.
template <typename Block>
constexpr ConfigBlockStep ConfigStep(const char* command) {
  return {static_cast<ConfigBlockType>(Block::kType), command,
          static_cast<std::int32_t>(kReplyHeaderSize) + Block::kSize, Block::kSize};
}

inline constexpr std::array<ConfigBlockStep, 3> kConfigReadSteps{{
    ConfigStep<FactoryBlock>("RF"),
    ConfigStep<WorkBlock>("RW"),
    ConfigStep<RadarBlock>("RR"),
}};

// The step of kConfigReadSteps that reads Block ("RW" for WorkBlock).
template <typename Block>
const ConfigBlockStep& ConfigStepOf() {
  constexpr auto index = static_cast<std::size_t>(Block::kType - 1);
  static_assert(static_cast<std::int32_t>(kConfigReadSteps[index].type) == Block::kType);
  return kConfigReadSteps[index];
}

// The 9-byte request of one step: 09 00 10 52 46 00 00 00 00 for "RF".
SignRequest ConfigBlockRequest(const ConfigBlockStep& step);

class ConfigReadObserver {
 public:
  virtual ~ConfigReadObserver() = default;
  // Called right after each block's reply arrived; data holds blockLength bytes.
  virtual void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data,
                             std::int32_t length) = 0;
};

struct ConfigReadOutcome {
  LinkResult result = kLinkOk;  // the first failure, or 0 when all three arrived
  int blocksRead = 0;           // how many blocks were delivered before it
};

ConfigReadOutcome ReadConfiguration(RequestSender& sender, ConfigReadObserver& observer);

// The block a reply to Block's step carries (reply as Transact hands it over: reply byte 3 is
// block byte 0).
template <typename Block>
Block BlockFromReply(const std::uint8_t* reply) {
  return BlockFromBytes<Block>(reply + kReplyHeaderSize, Block::kSize);
}

// Reads one block on its own, as a setting that keeps the parts it was not given needs:
//   WorkBlock work;
//   if (const LinkResult r = ReadConfigBlock(sender, work); r != kLinkOk) ...
// 0 with block filled, or the request's failure with block untouched. The status byte is not
// looked at, as the configuration read does not.
template <typename Block>
LinkResult ReadConfigBlock(RequestSender& sender, Block& block) {
  std::uint8_t reply[kReplyBufferSize] = {};
  const LinkResult result = sender.Send(ConfigBlockRequest(ConfigStepOf<Block>()), reply);
  if (result == kLinkOk) block = BlockFromReply<Block>(reply);
  return result;
}

}  // namespace kestro
