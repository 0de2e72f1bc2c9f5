#pragma once
// The Radar page in a sheet, offscreen, with its controls built: what every Radar page test
// starts from.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <string>

#include "pages/radar/CRadarPage.h"
#include "shell/CMainSheet.h"
#include "shell/FindControl.h"
#include "tests/pages/radar/RadarControlIds.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro::test {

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
  std::string Selected(int listId) { return List(listId)->currentText().toStdString(); }

  RecordingMessageService messages;
  CMainSheet sheet;
  CRadarPage page;  // after the sheet, so it goes first
};

}  // namespace kestro::test
