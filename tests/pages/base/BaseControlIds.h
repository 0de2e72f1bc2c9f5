/*
 * Names the Base page's controls for its tests, group by group. The schedule rows and day boxes
 * are arrays, so a test can loop over them or pick one by index.
 */
#pragma once
// Control ids of template 129.

namespace kestro::test {

// Schedule rows "Item1".."Item4", "Other": box, start picker, end picker (0: none), speed list.
struct ScheduleRowIds {
  int box;
  int start;
  int end;
  int speed;
};
// The fifth row, "Other", has a box and a speed list but no pickers. Code that loops over the rows
// must skip its zeros before looking a picker up.
inline constexpr ScheduleRowIds kScheduleRows[] = {
    {1059, 1011, 1010, 1064}, {1060, 1007, 1008, 1065}, {1061, 1012, 1014, 1022},
    {1062, 1009, 1013, 1021}, {1063, 0, 0, 1020},
};
inline constexpr int kScheduleSetting = 1066;
inline constexpr int kScheduleRead = 1029;

// The index is the day, from 0 for Monday to 6 for Sunday, so kDayBoxes[5] is Saturday.
inline constexpr int kDayBoxes[] = {1036, 1037, 1038, 1039, 1040, 1041, 1042};  // Monday first
inline constexpr int kDaysSetting = 1067;

inline constexpr int kFixedRadio = 1005;
inline constexpr int kAutoRadio = 1004;
inline constexpr int kBrightnessList = 1006;
inline constexpr int kBrightnessSetting = 1034;

inline constexpr int kGreenModeList = 1043;
inline constexpr int kGreenTimeList = 1015;
inline constexpr int kRedModeList = 1035;
inline constexpr int kRedTimeList = 1002;
inline constexpr int kThirdTimeList = 1003;
inline constexpr int kOutputSetting = 1031;

inline constexpr int kExtendP1List = 1044;
inline constexpr int kExtendP2List = 1046;
inline constexpr int kExtendSetting = 1032;

inline constexpr int kClockDate = 1047;
inline constexpr int kClockTime = 1048;
inline constexpr int kClockRead = 1033;
inline constexpr int kClockSetting = 1049;

}  // namespace kestro::test
