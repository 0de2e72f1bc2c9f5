/*
 * Pins the exact bytes of the list-size, read and delete requests, and the way a listing reply
 * turns into entries and names. Requests are compared as hex text, so a moved or widened field
 * shows at once. Reply parsing runs on built frames whose last two bytes are cut off before the
 * call.
 */
#include <gtest/gtest.h>

#include "link/ReplyFrame.h"
#include "sign/FileCommands.h"
#include "sign/FileList.h"

namespace kestro {
namespace {

Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

TEST(FileCommands, RequestsAreBuiltByteForByte) {
  // The first two bytes are the little-endian length of the whole payload, themselves included:
  // 0x0A is 10 here, and 0x15 is 21 for the read below.
  EXPECT_EQ(ToHex(ListSizeRequest().payload), "0A 00 00 46 4C 41 00 01 00 2F");
  EXPECT_EQ(ListSizeRequest().replyLength, 7);
  // The data length (bytes 7-8) counts the name only; offset and count follow it.
  const SignRequest read = FileReadRequest(B("AB.CSV"), 0x01020304, 512);
  EXPECT_EQ(ToHex(read.payload), "15 00 00 46 52 00 00 06 00 41 42 2E 43 53 56 04 03 02 01 00 02");
  EXPECT_EQ(read.replyLength, 515);
  const SignRequest remove = FileDeleteRequest(Bytes{'A', 0xE9});
  EXPECT_EQ(ToHex(remove.payload), "0B 00 00 46 44 00 00 02 00 41 E9");
  EXPECT_EQ(remove.replyLength, 3);
  EXPECT_EQ(ToHex(SignListName()), "5C 44 69 72 4C 69 73 74 2E 54 6D 70");
}

TEST(FileCommands, StretchSizes) {
  // Above 512 bytes the count drops to whole 20-byte entries, 25 * 20 = 500, so that no entry is
  // split between two reads.
  EXPECT_EQ(ListStretchCount(520), 500u);
  EXPECT_EQ(ListStretchCount(512), 512u);
  EXPECT_EQ(ListStretchCount(20), 20u);
  EXPECT_EQ(FileStretchCount(1100), 512u);
  EXPECT_EQ(FileStretchCount(76), 76u);
}

TEST(FileList, EntriesAreTakenWhileWholeEntriesFit) {
  Bytes body(50, 0);
  std::copy_n("DAT00001.CSV", 12, body.begin());  // fills all 12 bytes, no zero after it
  // An entry takes 20 bytes with its size at offset 12, so the second one starts at 20 and has its
  // size at 32.
  WriteLe32(body.data() + 12, 1100);
  std::copy_n("B.CSV", 5, body.begin() + 20);
  WriteLe32(body.data() + 32, 7);
  const Bytes frame = MakeReplyFrame(0, body);
  const auto entries = ListEntriesOfReply(std::span(frame).first(frame.size() - 2));
  ASSERT_EQ(entries.size(), 2u);  // the 10 bytes after two entries hold none
  EXPECT_EQ(entries[0].name, B("DAT00001.CSV"));
  EXPECT_EQ(entries[0].size, 1100u);
  EXPECT_EQ(entries[1].name, B("B.CSV"));
  EXPECT_EQ(entries[1].size, 7u);
  // A reply with fewer than 20 body bytes holds none; a length field beyond the bytes given is
  // not trusted.
  EXPECT_TRUE(ListEntriesOfReply(std::span(frame).first(22)).empty());
  Bytes lying = frame;
  WriteLe16(lying.data(), 0xFFFF);
  // 43 bytes are the 3 of the header plus two entries of 20.
  EXPECT_EQ(ListEntriesOfReply(std::span(lying).first(43)).size(), 2u);
}

// The ending must be CSV in capitals but needs no dot. A separator, colon or control code makes a
// name not plain even when it ends in CSV.
TEST(FileList, NamesAreClassified) {
  const struct {
    Bytes name;
    ListedName expect;
  } cases[] = {
      {B("DAT00001.CSV"), ListedName::kDownload},
      {B("CSV"), ListedName::kDownload},
      {Bytes{'C', 'A', 'F', 0xE9, '.', 'C', 'S', 'V'}, ListedName::kDownload},
      {B("data.csv"), ListedName::kOther},
      {B("LOG.TXT"), ListedName::kOther},
      {B("DAT.Csv"), ListedName::kOther},
      {B("SV"), ListedName::kOther},
      {B("A/B.CSV"), ListedName::kNotPlain},
      {B("A\\B.CSV"), ListedName::kNotPlain},
      {B("C:.CSV"), ListedName::kNotPlain},
      {Bytes{'A', 0x0A, 'C', 'S', 'V'}, ListedName::kNotPlain},
      {Bytes{'A', 0x7F, 'C', 'S', 'V'}, ListedName::kNotPlain},
      {Bytes{'A', 0x85, 'C', 'S', 'V'}, ListedName::kNotPlain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyListedName(c.name), c.expect) << ToHex(c.name);
  }
}

TEST(FileList, LocalNamesShowEachByteAsTheCharacterOfThatCode) {
  EXPECT_EQ(LocalNameOf(Bytes{'C', 'A', 'F', 0xE9, '.', 'C', 'S', 'V'}), "CAF\u00e9.CSV");
  EXPECT_EQ(LocalNameOf(Bytes{0xFF, 0xA0}), "\u00ff\u00a0");
  EXPECT_EQ(ShownNameOf(Bytes{'A', 0x01, 0x9F, 0xE9}), "A\\x01\\x9F\u00e9");
}

}  // namespace
}  // namespace kestro
