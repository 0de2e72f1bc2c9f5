#pragma once
// The Base page's own texts.

namespace kestro {

// The schedule's On/Off box captions follow the box's state.
inline constexpr const char* kSectionOnText = "On";
inline constexpr const char* kSectionOffText = "Off";

// Our own: an "RBT" reply whose date or time no calendar holds; %1 is what the sign sent, as
// "year-month-day hour:minute:second".
inline constexpr const char* kInvalidClockText =
    "The sign reported an invalid date: %1.\nThe date and time shown are unchanged.";

}  // namespace kestro
