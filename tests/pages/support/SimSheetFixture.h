#pragma once
// The whole sheet against a kestro-sim of the test's own: the simulator started, and for the
// pages' end-to-end tests the Communication page connected to it over loopback TCP.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/FindControl.h"
#include "tests/pages/communication/CommunicationFixture.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {

// A settings file that connects over TCP to the given loopback port.
inline std::string TcpSettings(std::uint16_t port) {
  return "[Communications]\nType=3\n[NewWork]\nIP=127.0.0.1\nPort=" + std::to_string(port) + "\n";
}

class SimSheetFixture : public CommunicationFixture {
 protected:
  void StartSim(SimOptions options = {}) {
    sim_ = std::make_unique<SimProcess>(std::move(options));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
  }

  // Starts the simulator, connects the Communication page to it and shows the sheet.
  void ConnectToSim(SimOptions options = {}) {
    ASSERT_NO_FATAL_FAILURE(StartSim(std::move(options)));
    WriteSettings(TcpSettings(sim_->Port()));
    OpenPage();
    Click(kConnection);
    ASSERT_TRUE(messages_.messages.empty()) << messages_.messages[0].text.toStdString();
    sheet_.show();
  }

  // A control of one of the other pages.
  template <typename T = QWidget>
  T* ControlOn(QWidget* page, int id) const {
    T* control = FindControl<T>(page, id);
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }

  std::unique_ptr<SimProcess> sim_;
};

}  // namespace kestro::test
