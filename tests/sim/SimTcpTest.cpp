// kestro-sim on loopback TCP, driven by the socket link as the tool drives a sign.

#include <filesystem>
#include <fstream>

#include "link/CMyWinSocket.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "tests/sim/SimE2eUtil.h"
#include "tests/support/SimProcess.h"

namespace kestro::test {
namespace {

namespace fs = std::filesystem;

class SimTcp : public ::testing::Test {
 protected:
  // Starts the sign with these options and connects the link to it.
  void Open(SimOptions options = {}) {
    sim_ = std::make_unique<SimProcess>(std::move(options));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    Connect();
  }
  // Separate from Open so that a test can connect again to the same running sign. socket_ owns the
  // descriptor and link_ only uses it, so after each Reset the link must be given the new one.
  void Connect() {
    std::string reason;
    socket_.Reset(ConnectTcp({127, 0, 0, 1}, sim_->Port(), &reason));
    ASSERT_TRUE(socket_.Valid()) << reason;
    link_.SetSocket(socket_.Get());
  }
  LinkResult Ask(const Bytes& payload, std::int32_t n) {
    return Transact(link_, payload, n, reply_);
  }
  // n is the reply length without CRC, so n = 13 gives the ten bytes from 3 to 12. It must be at
  // least 3 and within the 600-byte buffer.
  Bytes Body(std::int32_t n) const { return Bytes(reply_.begin() + 3, reply_.begin() + n); }

  // Destruction runs in reverse order, so the socket is closed before the simulator goes away.
  std::unique_ptr<SimProcess> sim_;
  OwnedSocket socket_;
  CMyWinSocket link_;
  Bytes reply_;
};

TEST_F(SimTcp, EveryCommandOfTheTableIsAnsweredWithItsLength) {
  Open(SimOptions().DemoFiles(1));
  for (const auto& request : ToolCommandTable()) {
    SCOPED_TRACE(request.command);
    ASSERT_EQ(Ask(request.payload, request.n), kLinkOk);
    EXPECT_EQ(ReadLe16(reply_.data()), request.n);
    EXPECT_EQ(reply_[2], 0);
  }
  // The log holds each request exactly as the link put it on the wire, and the greeting first.
  const auto received = sim_->Received();
  const auto table = ToolCommandTable();
  // The link resends when a reply is late or garbled, so equal counts also show that no request
  // went out twice.
  ASSERT_EQ(received.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(received[i].command, table[i].command);
    EXPECT_EQ(received[i].Payload(), table[i].payload);
  }
  const auto lines = sim_->LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "connect");
  EXPECT_EQ(lines[1], "hello");
}

TEST_F(SimTcp, AWriteShowsInTheNextConfigurationRead) {
  Open();
  ASSERT_EQ(Ask(MakeCommandPayload("WAC", HexBytes("21")), 3), kLinkOk);
  ASSERT_EQ(Ask(MakeCommandPayload("WBM", HexBytes("02 0F 01 04 00 31")), 3), kLinkOk);
  ASSERT_EQ(Ask(MakeCommandPayload("WrR", HexBytes("03")), 3), kLinkOk);
  ASSERT_EQ(Ask(MakeCommandPayload("RW"), 85), kLinkOk);
  const Bytes work = Body(85);
  EXPECT_EQ(work[48], 0x21);
  // "WBM" data is stored in another order than it is sent: of 02 0F 01 04 00 31, byte 2 goes to
  // 54, byte 0 to 55, byte 3 to 56, byte 1 to 57 and byte 5 to 59.
  EXPECT_EQ(Bytes(work.begin() + 54, work.begin() + 58), HexBytes("01 02 04 0F"));
  EXPECT_EQ(work[59], 0x31);
  ASSERT_EQ(Ask(MakeCommandPayload("RR"), 13), kLinkOk);
  // Only the second byte differs from a fresh sign's block, so "WrR" left its neighbours alone.
  EXPECT_EQ(Body(13), HexBytes("4F 03 4B 00 19 19 00 00 00 00"));
}

TEST_F(SimTcp, ADownloadCopiesEveryCsvFileAndDeletesIt) {
  Open(SimOptions().DemoFiles(4));
  // "FLA" has to come first: its reply carries the size in bytes of the listing that is then read
  // as \DirList.Tmp.
  ASSERT_EQ(Ask(MakeCommandPayload("FLA", HexBytes("2F"), kKindFile), 7), kLinkOk);
  std::uint32_t left = ReadLe32(reply_.data() + 3);
  ASSERT_EQ(left, 6u * 20);  // four CSV files, data.csv and LOG.TXT
  Bytes list;
  // The 120 bytes arrive as 100 at offset 0 and 20 at offset 100, with reply lengths 103 and 23.
  // The pieces are joined before any entry is parsed, so an entry need not fit within one piece.
  for (std::uint32_t offset = 0; left > 0;) {
    const auto count = static_cast<std::uint16_t>(std::min<std::uint32_t>(left, 100));
    ASSERT_EQ(Ask(FileRead("\\DirList.Tmp", offset, count), count + 3), kLinkOk);
    const Bytes body = Body(count + 3);
    list.insert(list.end(), body.begin(), body.end());
    offset += count;
    left -= count;
  }
  int copied = 0;
  for (std::size_t at = 0; at + 20 <= list.size(); at += 20) {
    // A name such as DAT00001.CSV fills all 12 bytes and leaves no room for a terminator, so
    // strnlen has to bound the length.
    const std::string name(reinterpret_cast<const char*>(&list[at]),
                           strnlen(reinterpret_cast<const char*>(&list[at]), 12));
    const std::uint32_t size = ReadLe32(&list[at + 12]);
    // The comparison is case-sensitive, which skips data.csv as well as LOG.TXT. The length test
    // comes first because size() - 3 would wrap around for a shorter name and make substr throw.
    if (name.size() < 3 || name.substr(name.size() - 3) != "CSV") continue;
    SCOPED_TRACE(name);
    Bytes copy;
    for (std::uint32_t offset = 0; offset < size; offset += 512) {
      // The last piece is shortened to what is left: a 1200-byte file would be read as 512, 512
      // and 176. A full piece gives a 515-byte reply, which fits the 600-byte buffer; an empty
      // file needs no read.
      const auto count = static_cast<std::uint16_t>(std::min<std::uint32_t>(size - offset, 512));
      ASSERT_EQ(Ask(FileRead(name, offset, count), count + 3), kLinkOk);
      const Bytes body = Body(count + 3);
      copy.insert(copy.end(), body.begin(), body.end());
    }
    // The original has to be compared before "FD", which removes it from the data folder.
    std::ifstream original(fs::path(sim_->DataDir()) / name, std::ios::binary);
    EXPECT_EQ(copy, Bytes(std::istreambuf_iterator<char>(original), {}));
    ASSERT_EQ(Ask(FileDelete(name), 3), kLinkOk);
    EXPECT_EQ(reply_[2], 0);
    EXPECT_FALSE(fs::exists(fs::path(sim_->DataDir()) / name));
    ++copied;
  }
  // Without this count the test would also pass if no entry had matched.
  EXPECT_EQ(copied, 4);
  EXPECT_TRUE(fs::exists(fs::path(sim_->DataDir()) / "data.csv"));
  EXPECT_TRUE(fs::exists(fs::path(sim_->DataDir()) / "LOG.TXT"));
}

struct TcpFaultCase {
  const char* name;
  const char* fault;
  LinkResult expect;
};
void PrintTo(const TcpFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class SimTcpFault : public SimTcp, public ::testing::WithParamInterface<TcpFaultCase> {};

// "RF" under each fault gives what the socket link predicts.
TEST_P(SimTcpFault, TheLinkReportsWhatTheFaultPredicts) {
  Open(SimOptions().Fault(GetParam().fault));
  const Bytes rf = MakeCommandPayload("RF");
  EXPECT_EQ(Ask(rf, 25), GetParam().expect);
  if (GetParam().expect == kLinkOk) {
    EXPECT_EQ(ReadLe16(reply_.data()), 25);
    EXPECT_EQ(Body(25)[0], 0x02);
  }
  // Whatever the fault did, the link still works for the next request.
  EXPECT_EQ(Ask(MakeCommandPayload("RR"), 13), kLinkOk);
}

// A fault with "@RF" hits each resend of "RF" too, so the link gives up with that error, while
// "RR" afterwards is unaffected. "silent:1" and "bad-crc:1" spoil only the first reply, so the
// resent request succeeds and the result is kLinkOk.
INSTANTIATE_TEST_SUITE_P(
    Faults, SimTcpFault,
    ::testing::Values(TcpFaultCase{"NoReply", "silent@RF", kLinkNoReply},
                      TcpFaultCase{"WrongCrc", "bad-crc@RF", kLinkBadCrc},
                      TcpFaultCase{"WrongLength", "bad-length@RF", kLinkBadLength},
                      TcpFaultCase{"StrayBytes", "stray:3", kLinkOk},
                      TcpFaultCase{"FirstRequestUnanswered", "silent:1", kLinkOk},
                      TcpFaultCase{"FirstReplyGarbled", "bad-crc:1", kLinkOk},
                      TcpFaultCase{"SplitReply", "split:100", kLinkOk},
                      TcpFaultCase{"Latency", "latency:200", kLinkOk}),
    [](const auto& info) { return std::string(info.param.name); });

// kLinkOk speaks only for the frame: length and CRC were right. Whether the sign carried out the
// command is in reply_[2], which callers must check separately.
TEST_F(SimTcp, AStatusFaultArrivesAsAValidReplyWithItsStatus) {
  Open(SimOptions().Fault("status:1@FLA"));
  ASSERT_EQ(Ask(MakeCommandPayload("FLA", HexBytes("2F"), kKindFile), 7), kLinkOk);
  EXPECT_EQ(reply_[2], 1);
}

TEST_F(SimTcp, AFailingReadAndARefusedDelete) {
  Open(SimOptions()
           .Fault("read-fail:512@DAT00002.CSV")
           .Fault("refuse-delete@DAT00003.CSV")
           .DemoFiles(3));
  // The fault begins at offset 512: this read covers bytes 0 to 511 and still succeeds, the next
  // one starts at 512 and gets status 4.
  EXPECT_EQ(Ask(FileRead("DAT00002.CSV", 0, 512), 515), kLinkOk);
  // The refusal is as long as the stretch asked for, so the tool reads its status byte.
  ASSERT_EQ(Ask(FileRead("DAT00002.CSV", 512, 512), 515), kLinkOk);
  EXPECT_EQ(reply_[2], 4);
  // 03 02 is the length 0x0203, or 515, low byte first, and 04 the status. The log is polled for
  // up to five seconds because the line may appear after the reply.
  EXPECT_TRUE(sim_->WaitForLog("tx FR 03 02 04", std::chrono::seconds(5)));
  ASSERT_EQ(Ask(FileDelete("DAT00003.CSV"), 3), kLinkOk);
  EXPECT_NE(reply_[2], 0);
  EXPECT_TRUE(fs::exists(fs::path(sim_->DataDir()) / "DAT00003.CSV"));
}

TEST_F(SimTcp, TheNextClientIsServedWhenOneDisconnects) {
  Open();
  ASSERT_EQ(Ask(MakeCommandPayload("RF"), 25), kLinkOk);
  socket_.Reset();
  Connect();
  ASSERT_EQ(Ask(MakeCommandPayload("RF"), 25), kLinkOk);
  ASSERT_TRUE(sim_->WaitForLog("disconnect", std::chrono::seconds(5)));
  int connects = 0;
  // Whole lines are compared, since "disconnect" contains "connect" and a substring search would
  // count it too.
  for (const auto& line : sim_->LogLines()) connects += line == "connect";
  EXPECT_EQ(connects, 2);
}

}  // namespace
}  // namespace kestro::test
