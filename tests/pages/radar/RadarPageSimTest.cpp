// The Radar page against kestro-sim over loopback TCP: a setting reaches the sign, a
// configuration read brings it back to the page, and a sign that keeps silent is reported once.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "link/CMyWinSocket.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "sign/ConfigRead.h"
#include "tests/pages/radar/RadarPageFixture.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

// The Communication page's defaults for a network link.
constexpr std::int32_t kReplyDelayMs = 50;

// Read Config as the Communication page runs it: every step through the sheet's request path,
// every block into SetConfigBlock.
class SheetReader : public RequestSender, public ConfigReadObserver {
 public:
  explicit SheetReader(CMainSheet& sheet) : sheet_(sheet) {}
  LinkResult Send(const SignRequest& request, std::uint8_t* reply) override {
    return sheet_.SendRequest(request, reply).value_or(kLinkNoReply);
  }
  void OnConfigBlock(ConfigBlockType type, const std::uint8_t* data, std::int32_t length) override {
    sheet_.SetConfigBlock(data, length, static_cast<std::int32_t>(type));
  }

 private:
  CMainSheet& sheet_;
};

class RadarPageSim : public RadarPageFixture {
 protected:
  // The sign answers everything but a speed unit.
  RadarPageSim() : sim(SimOptions().Fault("silent@WrS")) {}

  void SetUp() override {
    ASSERT_TRUE(sim.Start()) << sim.Error();
    std::string reason;
    socket = OwnedSocket(ConnectTcp({127, 0, 0, 1}, sim.Port(), &reason));
    ASSERT_TRUE(socket.Valid()) << reason;
    auto link = std::make_unique<CMyWinSocket>();
    link->SetSocket(socket.Get());
    link->SetDelay(kReplyDelayMs);
    sheet.InstallLink(std::move(link));
  }

  SimProcess sim;
  OwnedSocket socket;
};

TEST_F(RadarPageSim, RangeSettingReachesTheSignAndReadConfigShowsIt) {
  List(kRangeList)->setCurrentIndex(2);  // "3"
  QTest::mouseClick(Button(1068), Qt::LeftButton);
  EXPECT_TRUE(messages.messages.empty());

  Bytes frame;
  ASSERT_TRUE(ParseHex("59 24 5A 52 0A 00 10 57 72 52 00 01 00 03 4B 96", frame));
  const std::vector<SimLogFrame> received = sim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].command, "WrR");
  EXPECT_EQ(received[0].bytes, frame);

  // The user moves on without sending; the read brings back what the sign holds.
  List(kRangeList)->setCurrentIndex(0);
  sheet.setCurrentIndex(-1);
  SheetReader reader(sheet);
  const ConfigReadOutcome outcome = ReadConfiguration(reader, reader);
  ASSERT_EQ(outcome.result, kLinkOk);
  EXPECT_EQ(sheet.GetActivePage(), &page);
  EXPECT_EQ(sheet.GetRadarBlock().range(), 3);
  EXPECT_EQ(Selected(kRangeList), "3");
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RadarPageSim, ASilentSignIsReportedOnceAndTheSelectionsStay) {
  List(kSpeedUnitList)->setCurrentIndex(1);  // "MPH"
  List(kCosVerticalList)->setCurrentIndex(0);
  const std::vector<int> lists = {kRangeList,     kTargetTypeList, kCosHorizontalList,
                                  kSpeedUnitList, kDirectionList,  kCosVerticalList};
  std::vector<int> before;
  for (int id : lists) before.push_back(List(id)->currentIndex());

  QTest::mouseClick(Button(1031), Qt::LeftButton);

  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Error 0X42");
  EXPECT_EQ(messages.messages[0].caption, "KestroSetup");
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(List(lists[i])->currentIndex(), before[i]) << "list " << lists[i];
  }
  // Three attempts, none answered; the sign heard the command each time.
  const std::vector<SimLogFrame> received = sim.Received();
  ASSERT_FALSE(received.empty());
  for (const SimLogFrame& frame : received) {
    EXPECT_EQ(frame.command, "WrS");
    Bytes payload;
    ASSERT_TRUE(ParseHex("0A 00 10 57 72 53 00 01 00 4D", payload));
    EXPECT_EQ(frame.Payload(), payload);
  }
}

}  // namespace
}  // namespace kestro::test
