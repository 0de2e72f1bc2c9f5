// The sign's bytes as the Base page shows them, any bytes at all. Input: an "RBT" reply's 10
// bytes, then hour and minute pairs of schedule times, then the rest as a list text.
//  - a clock the calendar holds sets back to the very bytes it came from, and reads as 19
//    characters; any other is refused;
//  - every schedule time shows as a time a picker holds, and one the picker holds exactly
//    travels back unchanged;
//  - the list readers take any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/ListText.h"
#include "config/TimeSection.h"
#include "fuzz/FuzzCheck.h"
#include "sign/ClockCommands.h"

using kestro::fuzz::Check;

namespace {

using namespace kestro;

constexpr std::size_t kReplySize = 10;

void CheckClock(const std::uint8_t* reply) {
  const ClockTime time = ClockTimeFromReply(reply);
  if (!IsCalendarTime(time)) return;
  Check(ClockTimeText(time).size() == 19);
  const SignRequest set = ClockSetRequest(time);
  Check(set.payload.size() == 16);
  for (std::size_t i = 0; i < 7; ++i) Check(set.payload[9 + i] == reply[3 + i]);
}

void CheckSectionTime(std::uint8_t hour, std::uint8_t minute) {
  const PickerTime shown = PickerTimeOf(hour, minute);
  Check(shown.hour >= 0 && shown.hour <= 23 && shown.minute >= 0 && shown.minute <= 59 &&
        shown.second >= 0 && shown.second <= 59);
  const SectionTime sent = SectionTimeOf(shown);
  if (hour >= TimeSection::kEndOfDayHour) {
    Check(sent == SectionTime{TimeSection::kEndOfDayHour, 0});
  } else if (minute <= 59) {
    Check(sent == SectionTime{hour, minute});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t reply[kReplySize] = {};
  std::size_t at = 0;
  for (; at < kReplySize && at < size; ++at) reply[at] = data[at];
  CheckClock(reply);
  for (; at + 1 < size && at < kReplySize + 16; at += 2) CheckSectionTime(data[at], data[at + 1]);
  const std::string_view text(reinterpret_cast<const char*>(data + at), size - at);
  OutputTimeFromText(text);
  OutputModeFromText(text);
  return 0;
}
