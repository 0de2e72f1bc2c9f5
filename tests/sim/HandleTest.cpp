/*
 * Checks how the simulated sign answers setting, block, clock and test commands. Requests go
 * through a SignUnderTest, which holds the sign's state, its files, its faults and a clock the
 * tests move by hand; the replies and the state left behind are then compared with known bytes.
 * Writes are mostly checked by reading a whole block back, so a byte changed by mistake is noticed
 * too. The last tests cover refusals, where the length of the reply matters as much as its status.
 */
#include <map>

#include "sim/SignCommands.h"
#include "sim/SignStatus.h"
#include "tests/sim/SimTestUtil.h"

namespace kestro {
namespace {

// A request each command takes, with well-formed data.
Bytes SampleData(std::string_view command) {
  // Built once and keyed by views of literals, which live as long as the program.
  static const std::map<std::string_view, Bytes> kData = {
      {"WBS", Bytes(35, 0)},
      {"WBD", Hex("00 01 01 01 01 01 00 00")},
      {"WBB", Hex("01 55")},
      {"WBM", Hex("02 0F 01 04 00 31")},
      {"WBT", Hex("07 E8 03 0F 0E 05 09")},
      {"WAC", Hex("A5")},
      {"WAL", Hex("02")},
      {"WAR", Hex("03")},
      {"WAD", Hex("00 05 00 78")},
      {"WrR", Hex("08")},
      {"WrT", Hex("53")},
      {"WrH", Hex("19")},
      {"WrS", Hex("4D")},
      {"WrD", Hex("41")},
      {"WrV", Hex("00")},
      {"FLA", Hex("2F")},
  };
  // A command missing here is sent without data. A new command that needs data has to be added
  // above, or the test over the whole command table gets a refusal for it.
  const auto it = kData.find(command);
  return it == kData.end() ? Bytes{} : it->second;
}

TEST(Handle, EveryCommandIsAnsweredWithTheLengthTheToolExpects) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", Bytes(40, 'x'));
  // Walks the sign's own command table, so a command added there is tested without a change here.
  for (std::size_t i = 0; i < SignCommandCount(); ++i) {
    const SignCommand& command = SignCommandAt(i);
    SCOPED_TRACE(std::string(command.name));
    Bytes reply;
    if (command.name == "FR") {
      // The length of this reply depends on the request: 3 header bytes, the 20 asked for and 2 of
      // CRC. The table's fixed replyLength cannot be used for it.
      reply = sign.ReadFile("DAT00001.CSV", 8, 20);
      EXPECT_EQ(reply.size(), 20u + 3 + 2);
    } else if (command.name == "FD") {
      // The file is gone after this, so FR has to come before FD in the command table for its read
      // to succeed.
      reply = sign.DeleteFile("DAT00001.CSV");
      EXPECT_EQ(reply.size(), command.replyLength + 2);
    } else {
      reply = sign.Ask(command.name, SampleData(command.name), command.kind);
      // replyLength leaves out the two CRC bytes.
      EXPECT_EQ(reply.size(), command.replyLength + 2);
    }
    EXPECT_EQ(Status(reply), kStatusOk);
  }
}

TEST(Handle, ReadsReturnTheBlocks) {
  SignUnderTest sign;
  // The ten bytes are a fresh sign's radar block. The write cases further down show where single
  // settings land in it, such as WrR at byte 1.
  EXPECT_EQ(Body(sign.Ask("RR")), Hex("4F 08 4B 00 19 19 00 00 00 00"));
  EXPECT_EQ(Body(sign.Ask("RF")), Bytes(sign.state.factory.begin(), sign.state.factory.end()));
  EXPECT_EQ(Body(sign.Ask("RW")), Bytes(sign.state.work.begin(), sign.state.work.end()));
}

// One write, and the place where a block read must then show it.
struct WriteCase {
  const char* command;
  const char* data;
  const char* read;  // "RW" or "RR"
  std::size_t byte;  // first block byte that must change
  const char* expect;
};
// googletest finds this by its name and argument type and uses it to print a case; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.command;
}

class HandleWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(HandleWrite, AReadShowsTheNewValueAtItsByte) {
  const WriteCase& c = GetParam();
  SignUnderTest sign;
  const Bytes before = Body(sign.Ask(c.read));
  EXPECT_EQ(Status(sign.Ask(c.command, Hex(c.data))), kStatusOk);
  const Bytes after = Body(sign.Ask(c.read));
  const Bytes expect = Hex(c.expect);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    // The expected bytes cover a stretch starting at c.byte; for WBM that is six bytes from 54 to
    // 59. The bytes outside it must equal the earlier read, so a write that spills over fails.
    const bool changed = i >= c.byte && i < c.byte + expect.size();
    EXPECT_EQ(after[i], changed ? expect[i - c.byte] : before[i]) << "block byte " << i;
  }
}

// The last argument names each test after its command. Test names must be unique, so a second case
// for the same command needs another naming rule.
INSTANTIATE_TEST_SUITE_P(
    Settings, HandleWrite,
    ::testing::Values(WriteCase{"WAC", "A5", "RW", 48, "A5"},
                      WriteCase{"WAL", "03", "RW", 52, "03"},
                      // Green first on the wire, red first in the block; the 0x00 before the third
                      // time lands nowhere.
                      WriteCase{"WBM", "02 0F 01 04 00 31", "RW", 54, "01 02 04 0F 00 31"},
                      WriteCase{"WBB", "01 55", "RW", 61, "01 55"},
                      // The leading 0x00 stands in for block byte 0, which the sign keeps.
                      WriteCase{"WBD", "00 00 02 00 01 00 01 01", "RW", 1, "00 02 00 01 00 01 01"},
                      WriteCase{"WrR", "03", "RR", 1, "03"}, WriteCase{"WrH", "07", "RR", 4, "07"},
                      WriteCase{"WrV", "1E", "RR", 5, "1E"}, WriteCase{"WrS", "4D", "RR", 2, "4D"},
                      WriteCase{"WrD", "53", "RR", 0, "53"}),
    [](const auto& info) { return std::string(info.param.command); });

TEST(Handle, ScheduleRecordsOfSevenBytesFillSectionsOfEight) {
  SignUnderTest sign;
  sign.state.work.fill(0xEE);  // bytes the records must not reach stay EE
  Bytes data;
  // Five records of seven bytes make the 35 bytes WBS takes. The hour and one later byte change
  // with s, so swapped sections are noticed.
  for (std::uint8_t s = 0; s < 5; ++s) {
    const Bytes record = {1, static_cast<std::uint8_t>(8 + s),  30, 24,
                          0, static_cast<std::uint8_t>(30 + s), 0};
    data.insert(data.end(), record.begin(), record.end());
  }
  ASSERT_EQ(Status(sign.Ask("WBS", data)), kStatusOk);
  const Bytes block = Body(sign.Ask("RW"));
  for (std::size_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    // Sections start at byte 8 and are eight apart: 8, 16, 24, 32 and 40. Six bytes of each record
    // are stored; its seventh is not, so the last two bytes of a section keep their EE.
    const std::size_t at = 8 + 8 * s;
    EXPECT_EQ(Bytes(block.begin() + at, block.begin() + at + 8),
              (Bytes{1, static_cast<std::uint8_t>(8 + s), 30, 24, 0,
                     static_cast<std::uint8_t>(30 + s), 0xEE, 0xEE}));
  }
  // Bytes 7 and 48 are the neighbours just before the first section and just after the last.
  EXPECT_EQ(block[7], 0xEE);
  EXPECT_EQ(block[48], 0xEE);
}

TEST(Handle, SettingsOutsideTheBlocksAreKept) {
  SignUnderTest sign;
  // Two distances, high byte first: 00 63 is 99 and 27 0F is 9999. These settings are checked in
  // the state itself, since the block reads do not show them.
  sign.Ask("WAD", Hex("00 63 27 0F"));
  sign.Ask("WAR", Hex("0C"));
  sign.Ask("WrT", Hex("53"));
  sign.Ask("OTD");
  EXPECT_EQ(sign.state.nearDistance, 99);
  EXPECT_EQ(sign.state.farDistance, 9999);
  EXPECT_EQ(sign.state.recordMode, 0x0C);
  EXPECT_EQ(sign.state.targetType, 'S');
  EXPECT_EQ(sign.state.displayTests, 1u);
}

TEST(Handle, TheClockRunsOnFromWhatWasSet) {
  SignUnderTest sign;
  // 07 E8 is 2024, followed by month 3, day 15 and the time 14:05:09.
  ASSERT_EQ(Status(sign.Ask("WBT", Hex("07 E8 03 0F 0E 05 09"))), kStatusOk);
  EXPECT_EQ(Body(sign.Ask("RBT")), Hex("07 E8 03 0F 0E 05 09"));
  // 65 seconds on, 14:05:09 becomes 14:06:14. The sign must add the time passed to what was set,
  // not return the stored bytes.
  sign.now += 65;
  EXPECT_EQ(Body(sign.Ask("RBT")), Hex("07 E8 03 0F 0E 06 0E"));
  sign.now += 10 * 3600;  // past midnight into the 16th
  EXPECT_EQ(Body(sign.Ask("RBT")), Hex("07 E8 03 10 00 06 0E"));
}

TEST(Handle, AClockThatCannotExistIsRefusedAndChangesNothing) {
  SignUnderTest sign;
  const Bytes before = Body(sign.Ask("RBT"));
  // Month 13, 29 February in 2023, hour 24 and the year 1899. The date in the middle of these
  // shows that leap years are taken into account.
  for (const char* clock : {"07 E8 0D 01 00 00 00", "07 E7 02 1D 00 00 00", "07 E8 01 01 18 00 00",
                            "07 6B 01 01 00 00 00"}) {
    SCOPED_TRACE(clock);
    const Bytes reply = sign.Ask("WBT", Hex(clock));
    EXPECT_EQ(reply.size(), 5u);
    EXPECT_EQ(Status(reply), kStatusBadData);
  }
  // The test's clock has not moved, so the reading must be exactly the earlier one.
  EXPECT_EQ(Body(sign.Ask("RBT")), before);
  EXPECT_EQ(Status(sign.Ask("WBT", Hex("07 E8 02 1D 17 3B 3B"))), kStatusOk);  // 29 Feb 2024
}

TEST(Handle, ThePhotoSensorReadingTravelsBigEndian) {
  SignUnderTest sign;
  sign.Ask("WBT", Hex("07 E8 06 15 0C 00 00"));  // noon
  const Bytes noon = Body(sign.Ask("OTP"));
  sign.Ask("WBT", Hex("07 E8 06 15 02 00 00"));  // night
  const Bytes night = Body(sign.Ask("OTP"));
  ASSERT_EQ(noon.size(), 2u);
  // Noon has to read brighter than two in the morning on the same day.
  EXPECT_GT(ReadBe16(noon.data()), ReadBe16(night.data()));
  // The expected value is worked out for the same moment, 21 June at 12:00, so a reply with its
  // two bytes swapped would not match.
  EXPECT_EQ(ReadBe16(noon.data()),
            PhotoSensorReading(*SecondsFromClockBytes({0x07, 0xE8, 6, 21, 12, 0, 0})));
}

struct RefusedCase {
  const char* what;
  Bytes payload;
  std::uint8_t status;
};

TEST(Handle, UnknownOrMalformedRequestsGetAStatusOnlyRefusal) {
  const std::uint8_t one[] = {1};
  // The optional arguments after the data are the kind and a declared length. The row with a
  // differing length declares 2 but carries one byte.
  const RefusedCase cases[] = {
      {"unknown command", MakeCommandPayload("XYZ"), kStatusUnknownCommand},
      {"lower-case command", MakeCommandPayload("wac", one), kStatusUnknownCommand},
      {"setting with the file kind", MakeCommandPayload("WAC", one, kKindFile), kStatusBadData},
      {"file command with the setting kind", MakeCommandPayload("FLA", Hex("2F")), kStatusBadData},
      {"data missing", MakeCommandPayload("WAC"), kStatusBadData},
      {"data too long", MakeCommandPayload("WrR", Hex("01 02")), kStatusBadData},
      {"declared length differs", MakeCommandPayload("WAC", one, kKindSetting, 2), kStatusBadData},
      {"delete without a name", MakeCommandPayload("FD", {}, kKindFile), kStatusBadData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sign for each case, so that a change made by one request cannot hide in the next
    // comparison.
    SignUnderTest sign;
    const SignState before = sign.state;
    const Bytes reply = sign.AskPayload(c.payload);
    // Length, status and CRC alone: without a well-formed request there is no expected length to
    // fill.
    EXPECT_EQ(reply.size(), 5u);
    EXPECT_EQ(Status(reply), c.status);
    EXPECT_TRUE(sign.state == before);
  }
}

TEST(Handle, AWellFormedRequestIsRefusedWithAReplyOfItsExpectedLength) {
  SignUnderTest sign;
  // The command, kind and data length are right and only the value is not accepted, so the refusal
  // has the full nine bytes instead of the bare five.
  const Bytes reply = sign.AskPayload(MakeCommandPayload("FLA", Hex("5C"), kKindFile));
  EXPECT_EQ(reply.size(), 7u + 2);  // as long as the list size it stands for
  EXPECT_EQ(Status(reply), kStatusBadData);
}

TEST(Handle, AStatusFaultRefusesInFullAndChangesNothing) {
  SignUnderTest sign;
  std::string error;
  sign.faults = FaultPlan({*ParseFault("status:7@WAC", error), *ParseFault("status:2@RR", error)});
  const Bytes write = sign.Ask("WAC", Hex("33"));
  EXPECT_EQ(write.size(), 5u);
  EXPECT_EQ(Status(write), 7);
  // Byte 48 is where WAC lands. It still holds 120, the value of a fresh sign, and not the 0x33
  // that was sent.
  EXPECT_EQ(sign.state.work[48], 120);
  const Bytes read = sign.Ask("RR");
  // Three header bytes, the ten of the block and two of CRC. The fault replaces the status and
  // leaves the body as it is.
  EXPECT_EQ(read.size(), 15u);
  EXPECT_EQ(Status(read), 2);
  EXPECT_EQ(Body(read), Hex("4F 08 4B 00 19 19 00 00 00 00"));
  EXPECT_EQ(Status(sign.Ask("WAL", Hex("02"))), kStatusOk);  // other commands as usual
}

}  // namespace
}  // namespace kestro
