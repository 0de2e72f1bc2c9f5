#pragma once
// Reading the sign's configuration: "RF", "RW" and "RR" in turn, each block handed on as soon
// as its reply arrives, stopping at the first failure. Blocks received before a failure stay
// delivered.

#include <array>
#include <cstdint>

#include "sign/SignRequest.h"

namespace kestro {

enum class ConfigBlockType : std::int32_t { Factory = 1, Work = 2, Radar = 3 };

struct ConfigBlockStep {
  ConfigBlockType type;
  const char* command;       // "RF", "RW", "RR"
  std::int32_t replyLength;  // 25, 85, 13
  std::int32_t blockLength;  // 22, 82, 10: the reply from byte 3 on
};

inline constexpr std::array<ConfigBlockStep, 3> kConfigReadSteps{{
    {ConfigBlockType::Factory, "RF", 25, 22},
    {ConfigBlockType::Work, "RW", 85, 82},
    {ConfigBlockType::Radar, "RR", 13, 10},
}};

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

}  // namespace kestro
