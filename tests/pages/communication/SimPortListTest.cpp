// The page's own port list (not one a test hands it) offers a running kestro-sim --pty as a
// simulated sign, and choosing it reaches the sign.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/pages/communication/CommunicationFixture.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

TEST_F(CommunicationFixture, TheRunningSimulatorIsOfferedAndChoosingItReadsTheSign) {
  // The simulator announces, and the page looks, in a runtime folder of this test's own.
  const TempFolder runtime("kestro-runtime");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  {
    SimProcess sim(SimOptions().Pty());
    ASSERT_TRUE(sim.Start()) << sim.Error();
    const QString device = QString::fromStdString(std::filesystem::canonical(sim.PtyPath()));

    machinePorts_ = true;
    WriteSettings("[Communications]\nType=2\n");
    OpenPage();
    auto* list = Control<QComboBox>(kPortList);
    const int index = list->findData(device);
    ASSERT_GE(index, 0) << "not offered: " << device.toStdString();
    EXPECT_TRUE(
        list->itemText(index).startsWith(device + QString::fromUtf8(" \u2014 simulated sign")))
        << list->itemText(index).toStdString();

    list->setCurrentIndex(index);
    Click(kConnection);
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, "Com Open Success");
    messages_.messages.clear();
    Click(kReadConfig);
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, "Read Config OK");
    EXPECT_NE(ReadSettings().find("Port=" + device.toStdString() + "\n"), std::string::npos);

    // Once the simulator has ended, the list no longer offers it. (The link goes before the
    // page that owns its port.)
    sheet_.DestroyLink();
    pages_.clear();
    EXPECT_EQ(sim.Stop(), 0);
    OpenPage();
    EXPECT_EQ(Control<QComboBox>(kPortList)->findData(device), -1);
  }
  if (restore) {
    setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
}  // namespace kestro::test
