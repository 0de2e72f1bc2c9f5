#pragma once
// The Radar page in a sheet, offscreen, with its controls built: what every Radar page test
// starts from.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QString>

#include "pages/radar/CRadarPage.h"
#include "shell/CMainSheet.h"
#include "shell/FindControl.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro::test {

// The lists' ids, top row first.
inline constexpr int kRangeList = 1072;
inline constexpr int kTargetTypeList = 1073;
inline constexpr int kCosHorizontalList = 1074;
inline constexpr int kSpeedUnitList = 1075;
inline constexpr int kDirectionList = 1008;
inline constexpr int kCosVerticalList = 1009;

class RadarPageFixture : public ::testing::Test {
 protected:
  RadarPageFixture() : sheet(messages, QStringLiteral("KestroSetup")) {
    sheet.AddPage(&page);
    sheet.resize(660, 380);
    sheet.show();
    sheet.SetActivePage(&page);
  }

  QComboBox* List(int id) {
    auto* list = FindControl<QComboBox>(&page, id);
    EXPECT_NE(list, nullptr) << "list " << id;
    return list;
  }
  QPushButton* Button(int id) {
    auto* button = FindControl<QPushButton>(&page, id);
    EXPECT_NE(button, nullptr) << "button " << id;
    return button;
  }
  QString Selected(int listId) { return List(listId)->currentText(); }

  RecordingMessageService messages;
  CMainSheet sheet;
  CRadarPage page;  // after the sheet, so it goes first
};

}  // namespace kestro::test
