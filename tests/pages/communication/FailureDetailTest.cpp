// What the desktop tool says when something fails: its own message text as always, and under
// it (the informative text) the cause.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/pages/radar/RadarControlIds.h"
#include "tests/pages/support/ClosedLoopbackPort.h"
#include "tests/pages/support/SimSheetFixture.h"
#include "tests/support/PtyPair.h"

namespace kestro::test {
namespace {

// The match is a plain, case-sensitive substring search, so a case lists just the fragments that
// matter and the wording around them may change.
bool Holds(const QString& text, const std::string& part) {
  return text.contains(QString::fromStdString(part));
}

// One sheet with its pages per case of a table: a page once added stays with its sheet.
class FailureDetail : public CommunicationFixture {
 public:
  // A gtest fixture is abstract until something defines TestBody, which TEST_F normally does in
  // the class it generates. The empty body lets NewSheet() create the fixture as an ordinary
  // object. The using-declarations below make the inherited names public, because a TEST body is
  // not a member of this class.
  void TestBody() override {}
  using CommunicationFixture::Click;
  using CommunicationFixture::Control;
  using CommunicationFixture::folder_;
  using CommunicationFixture::messages_;
  using CommunicationFixture::OpenPage;
  using CommunicationFixture::page_;
  using CommunicationFixture::radarPage_;
  using CommunicationFixture::ReadSettings;
  using CommunicationFixture::sheet_;
  using CommunicationFixture::WriteSettings;

  // Counts the messages since the list was last cleared, so a test clears messages_ before the
  // step it is about. The count is a non-fatal check: with no message an empty ShownMessage comes
  // back and the caller's text checks fail too, instead of back() being called on an empty vector.
  ShownMessage Only() const {
    EXPECT_EQ(messages_.messages.size(), 1u);
    return messages_.messages.empty() ? ShownMessage{} : messages_.messages.back();
  }
};

// TEST_F would make each case share one sheet; each case gets its own instead.
std::unique_ptr<FailureDetail> NewSheet() {
  // gtest runs SetUp and TearDown just for tests it starts itself, so an object made here depends
  // on its constructors and destructor alone. It ends with the loop pass that holds it.
  return std::make_unique<FailureDetail>();
}

TEST(FailureDetailTest, SerialOpenSaysWhichDeviceAndWhy) {
  TempFolder folder("kestro-fail");
  const std::string missing = (folder.Path() / "ttyUSB9").string();
  const std::string plainFile = (folder.Path() / "notes.txt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the page tries to open it as a port.
  std::ofstream(plainFile) << "not a port\n";
  PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  const bool root = ::geteuid() == 0;  // root opens a device whatever its mode
  // Mode 0 takes away read and write even from the owner, which makes the open fail with
  // "Permission denied". Root would get past this, so the permissionDenied case carries root as
  // its skip flag.
  if (!root) ::chmod(pty.SlavePath().c_str(), 0);
  struct Case {
    const char* name;
    std::vector<std::string> ports;  // the port list; the first is chosen
    std::vector<std::string> detailHolds;
    bool skip = false;
  } cases[] = {
      {"missingDevice", {missing}, {"Cannot open " + missing, "No such file or directory"}},
      {"notASerialDevice", {plainFile}, {"Cannot open " + plainFile, "not a serial device"}},
      {"permissionDenied",
       {pty.SlavePath()},
       {"Permission denied", "only root may open it", "chmod u+rw " + pty.SlavePath()},
       root},
      {"noDeviceAtAll", {}, {"This machine has no serial device"}},
  };
  for (const Case& c : cases) {
    if (c.skip) continue;
    SCOPED_TRACE(c.name);
    auto t = NewSheet();
    // The stored port is also the first one offered, so the page comes up with it selected. With
    // an empty list the file still names /dev/ttyUSB3, which gives the last check of the loop a
    // value that has to survive the failed Connection.
    const std::string stored = c.ports.empty() ? std::string("/dev/ttyUSB3") : c.ports.front();
    t->WriteSettings("[Communications]\nType=2\n[RS232]\nPort=" + stored + "\n");
    t->OpenPage(c.ports);
    t->Click(kConnection);
    const ShownMessage shown = t->Only();
    EXPECT_EQ(shown.text, "Com Open Failed");
    EXPECT_EQ(shown.caption, "KestroSetup");
    for (const std::string& part : c.detailHolds) {
      EXPECT_TRUE(Holds(shown.detail, part)) << shown.detail.toStdString();
    }
    // The stored port is kept, also when the list offers none.
    EXPECT_NE(t->ReadSettings().find("Port=" + stored), std::string::npos) << t->ReadSettings();
  }
}

TEST(FailureDetailTest, NoSerialDeviceIsSaidInTheEmptyList) {
  auto t = NewSheet();
  t->WriteSettings("[Communications]\nType=2\n");
  t->OpenPage({});
  auto* list = t->Control<QComboBox>(kPortList);
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(list->placeholderText(), "no serial device found");
}

TEST(FailureDetailTest, ReadConfigNamesTheBlockThatFailedAndWhy) {
  struct Case {
    const char* fault;
    const char* detailStart;
  } cases[] = {
      {"bad-crc@RF", "The factory block (\"RF\") did not arrive: Error 0X45.\n"},
      {"bad-crc@RW",
       "The work block (\"RW\") did not arrive: Error 0X45.\nThe factory block before it "
       "arrived.\n"},
      {"bad-crc@RR",
       "The radar block (\"RR\") did not arrive: Error 0X45.\nThe factory and work blocks "
       "before it arrived and are shown.\n"},
  };
  // The part after "@" in the fault names the block whose reply is spoiled. The expected texts
  // follow the reading order RF, RW, RR: a fault at RR means that two blocks had already arrived,
  // and the detail has to say so.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // A new simulator for each fault, declared before the sheet so that it is destroyed after it.
    SimProcess sim(SimOptions().Fault(c.fault));
    ASSERT_TRUE(sim.Start()) << sim.Error();
    auto t = NewSheet();
    t->WriteSettings(TcpSettings(sim.Port()));
    t->OpenPage();
    t->Click(kConnection);
    // Only() expects a single message, so whatever the connection reported has to go before Read
    // Config is clicked.
    t->messages_.messages.clear();
    t->Click(kReadConfig);
    const ShownMessage shown = t->Only();
    EXPECT_EQ(shown.text, "Read Config Error");
    EXPECT_EQ(shown.caption, "Waring");
    // Just the beginning is compared exactly; the cause comes after it and is looked for
    // separately below.
    EXPECT_TRUE(shown.detail.startsWith(QString::fromUtf8(c.detailStart)))
        << shown.detail.toStdString();
    EXPECT_TRUE(Holds(shown.detail, "A reply arrived with a wrong checksum."));
    // The link is up in these cases, so the detail must blame the checksum and not a lost
    // connection.
    EXPECT_FALSE(Holds(shown.detail, "Nothing is connected"));
    t->Click(kDisconnect);
  }
}

TEST_F(FailureDetail, AfterAFailedConnectionASettingAndReadConfigSayNothingIsConnected) {
  WriteSettings(TcpSettings(ClosedLoopbackPort()));
  OpenPage();
  Click(kConnection);
  messages_.messages.clear();

  sheet_.SetActivePage(radarPage_);
  FindControl<QPushButton>(radarPage_, kRangeButton)->click();
  const ShownMessage setting = Only();
  // The number after "0X" is left open; what counts here is that the setting reports an error and
  // that its detail gives the cause.
  EXPECT_TRUE(setting.text.startsWith("Error 0X")) << setting.text.toStdString();
  EXPECT_TRUE(Holds(setting.detail, "Nothing is connected")) << setting.detail.toStdString();

  messages_.messages.clear();
  sheet_.SetActivePage(page_);
  Click(kReadConfig);
  const ShownMessage read = Only();
  EXPECT_EQ(read.text, "Read Config Error");
  EXPECT_TRUE(Holds(read.detail, "The factory block (\"RF\") did not arrive"));
  EXPECT_TRUE(Holds(read.detail, "Nothing is connected")) << read.detail.toStdString();
}

}  // namespace
}  // namespace kestro::test
