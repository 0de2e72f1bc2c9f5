#pragma once
// The Base page in a sheet, offscreen, with its controls built and a recording link installed
// (Unlinked() takes it away again): what every Base page test starts from. A test that needs
// a newly created page per case makes a BasePageHarness of its own.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pages/base/CSetupPage.h"
#include "tests/pages/base/BaseControlIds.h"
#include "tests/pages/support/PageFixture.h"
#include "tests/shell/support/RecordingLink.h"

namespace kestro::test {

class BasePageHarness : public PageHarness<CSetupPage> {
 public:
  BasePageHarness() : PageHarness(670) {
    auto owned = std::make_unique<RecordingLink>();
    link = owned.get();
    sheet.InstallLink(std::move(owned));
  }

  void Unlinked() {
    sheet.DestroyLink();
    link = nullptr;
  }

  QCheckBox* Box(int id) { return Control<QCheckBox>(id); }
  QTimeEdit* Picker(int id) { return Control<QTimeEdit>(id); }
  void Click(int id) { Control<QAbstractButton>(id)->click(); }

  // Stores a work block in the sheet as a configuration read does, which fills the page.
  void Store(const std::array<std::uint8_t, 82>& block) {
    sheet.SetConfigBlock(block.data(), 82, 2);
  }

  RecordingLink* link = nullptr;
};

class BasePageFixture : public ::testing::Test, public BasePageHarness {};

}  // namespace kestro::test
