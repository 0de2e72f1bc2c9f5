/*
 * Lets the Radar page tests find each row's list and its "Setting" button by control id.
 */
#pragma once
// Control ids of template 131, top row first.

namespace kestro::test {

inline constexpr int kRangeList = 1072;
inline constexpr int kTargetTypeList = 1073;
inline constexpr int kCosHorizontalList = 1074;
inline constexpr int kSpeedUnitList = 1075;
inline constexpr int kDirectionList = 1008;
inline constexpr int kCosVerticalList = 1009;

// Not a fixed offset from the list ids, so a row needs both.
inline constexpr int kRangeButton = 1068;
inline constexpr int kTargetTypeButton = 1069;
inline constexpr int kCosHorizontalButton = 1070;
inline constexpr int kSpeedUnitButton = 1031;
inline constexpr int kDirectionButton = 1071;
inline constexpr int kCosVerticalButton = 1033;

// For loops over all six lists, such as checking that no selection moved.
inline constexpr int kRadarLists[] = {kRangeList,     kTargetTypeList, kCosHorizontalList,
                                      kSpeedUnitList, kDirectionList,  kCosVerticalList};

}  // namespace kestro::test
