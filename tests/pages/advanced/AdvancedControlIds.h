/*
 * Lets the tests look up the page's controls by name instead of number; an id is unique only
 * within its page, since 1034 here and on the Base page are different buttons.
 */
#pragma once
// Control ids of template 132, group by group.

namespace kestro::test {

inline constexpr int kCutSpeedList = 1084;
inline constexpr int kCutSpeedButton = 1030;
inline constexpr int kNearEdit = 1055;
inline constexpr int kFarEdit = 1056;
inline constexpr int kDistanceButton = 1083;
inline constexpr int kLimitModeList = 1085;
inline constexpr int kLimitModeButton = 1032;
inline constexpr int kRecordModeList = 1020;
inline constexpr int kRecordModeButton = 1034;
inline constexpr int kDisplayPanelRadio = 1087;
inline constexpr int kPhotoSensorRadio = 1088;
inline constexpr int kPhotoReadingEdit = 1089;
inline constexpr int kTestButton = 1033;
inline constexpr int kOpenDoorAlertCheck = 1023;
inline constexpr int kMiscButton = 1031;

}  // namespace kestro::test
