#pragma once
// One page in a sheet, offscreen, with its controls built: what a page's own tests start from.
// A test that needs a newly created page per case makes a PageHarness of its own.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <QWidget>
#include <string>

#include "shell/CMainSheet.h"
#include "shell/FindControl.h"
#include "tests/shell/support/RecordingMessageService.h"

namespace kestro::test {

template <typename Page>
class PageHarness {
 public:
  explicit PageHarness(int width = 660) : sheet(messages, QStringLiteral("KestroSetup")) {
    sheet.AddPage(&page);
    sheet.resize(width, 380);
    sheet.show();
    sheet.SetActivePage(&page);
  }

  template <typename T = QWidget>
  T* Control(int id) {
    T* control = FindControl<T>(&page, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  QComboBox* List(int id) { return Control<QComboBox>(id); }
  std::string Selected(int listId) { return List(listId)->currentText().toStdString(); }

  RecordingMessageService messages;
  CMainSheet sheet;
  Page page;  // after the sheet, so it goes first
};

template <typename Page>
class PageFixture : public ::testing::Test, public PageHarness<Page> {};

}  // namespace kestro::test
