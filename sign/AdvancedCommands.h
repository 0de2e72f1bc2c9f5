#pragma once
// The Advanced Setup page's commands. Three settings of one data byte ("WAC" cut speed, "WAL"
// limit mode, "WAR" record mode), the near and far distances ("WAD"), and the two tests:
// "OTD" lights the display panel, "OTP" reads the photo sensor. All but "OTP" are answered by
// status alone.

#include <cstdint>

#include "config/ListLimits.h"
#include "sign/SignRequest.h"

namespace kestro {

// The speed the cut-speed list starts on (its range is in config/ListLimits.h).
inline constexpr int kCutSpeedInitial = 165;

// "OTP" is answered by its status and the reading, 2 bytes high byte first.
inline constexpr std::int32_t kPhotoTestReplyLength = 5;

// "WAC": 0A 00 10 57 41 43 00 01 00 <speed>.
SignRequest CutSpeedRequest(std::uint8_t speed);
// "WAL": 1 up, 2 down, 3 middle.
SignRequest LimitModeRequest(std::uint8_t mode);
// "WAR": 1 always, 2 never, 3 with display.
SignRequest RecordModeRequest(std::uint8_t mode);
// "WAD": 0D 00 10 57 41 44 00 04 00, then near and far in metres, each high byte first.
SignRequest DistanceRequest(std::uint16_t nearMetres, std::uint16_t farMetres);

// "OTD": 09 00 10 4F 54 44 00 00 00.
SignRequest DisplayTestRequest();
// "OTP": 09 00 10 4F 54 50 00 00 00, expecting kPhotoTestReplyLength bytes.
SignRequest PhotoTestRequest();
// The photo sensor's reading in an accepted "OTP" reply: reply bytes 3-4, high byte first.
// reply must hold kPhotoTestReplyLength bytes.
std::uint16_t PhotoReadingOf(const std::uint8_t* reply);

}  // namespace kestro
