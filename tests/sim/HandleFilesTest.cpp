/*
 * Checks the file commands of the simulated sign: making the list, reading stretches, and
 * deleting. Files are put straight into the SignUnderTest, requests go through its helpers, and
 * the replies are checked byte by byte. The list is a snapshot taken by FLA and then read under a
 * reserved name with the same read command as a file, so a test that reads it calls ListSize
 * first. Replies carry two length bytes, a status, the body and two CRC bytes, which is where the
 * 5 added to many sizes comes from.
 */
#include "sim/SignStatus.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/FileContent.h"

namespace kestro {
namespace {

using test::ContentPattern;
using test::DataFileName;

// Asks for the list size, which also makes the sign build a new list. Calling it is therefore not
// a plain query: later list reads see the files as they were at this moment. The size is the
// four-byte body after the three header bytes, low byte first.
std::uint32_t ListSize(SignUnderTest& sign) {
  const Bytes reply = sign.Ask("FLA", Hex("2F"), kKindFile);
  EXPECT_EQ(reply.size(), 7u + 2);
  EXPECT_EQ(Status(reply), kStatusOk);
  return ReadLe32(reply.data() + 3);
}

TEST(HandleFiles, TheListIsReadInStretchesOfTwentyByteEntries) {
  SignUnderTest sign;
  // File i is 100 + i bytes long, so a size set against the wrong name shows up below.
  for (int i = 1; i <= 26; ++i) sign.files.Put(DataFileName(i), ContentPattern(100 + i, 1));
  sign.files.Put("LOG.TXT", ContentPattern(5, 2));
  const std::uint32_t size = ListSize(sign);
  ASSERT_EQ(size, 27u * 20);

  // As the download reads it: 500 bytes, then the rest.
  Bytes list = Body(sign.ReadFile("\\DirList.Tmp", 0, 500));
  // 27 entries of 20 bytes make 540, so 40 remain after the first 500.
  const Bytes rest = Body(sign.ReadFile("\\DirList.Tmp", 500, 40));
  list.insert(list.end(), rest.begin(), rest.end());
  ASSERT_EQ(list.size(), size);
  // Sorted by name: upper-case DAT... before LOG.TXT.
  for (int i = 0; i < 27; ++i) {
    const std::uint8_t* entry = list.data() + 20 * i;
    const std::string expect = i < 26 ? DataFileName(i + 1) : "LOG.TXT";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry),
                          strnlen(reinterpret_cast<const char*>(entry), 12)),
              expect);
    // An entry is twelve bytes of name, four of size with the low byte first, and four that stay
    // zero. Entry 0 is DAT file 1 with 101 bytes.
    EXPECT_EQ(ReadLe32(entry + 12), i < 26 ? 101u + i : 5u);
    EXPECT_EQ(ReadLe32(entry + 16), 0u);
  }
  // A twelve-character name fills its field with no zero after it.
  EXPECT_EQ(list[11], 'V');
  // Entry 26 starts at byte 520 and its name has seven characters, so byte 527 is the first one of
  // padding.
  EXPECT_EQ(list[20 * 26 + 7], 0);  // LOG.TXT is 0-padded
}

TEST(HandleFiles, AFileIsReadStretchByStretch) {
  SignUnderTest sign;
  const Bytes content = ContentPattern(1100, 9);
  sign.files.Put("DAT00001.CSV", content);
  Bytes copy;
  // 1100 bytes are two stretches of 512 and a last one of 76.
  for (const auto& [offset, count] : {std::pair{0u, 512}, {512u, 512}, {1024u, 76}}) {
    const Bytes reply = sign.ReadFile("DAT00001.CSV", offset, static_cast<std::uint16_t>(count));
    ASSERT_EQ(reply.size(), static_cast<std::size_t>(count) + 5);
    EXPECT_EQ(Status(reply), kStatusOk);
    const Bytes body = Body(reply);
    copy.insert(copy.end(), body.begin(), body.end());
  }
  EXPECT_EQ(copy, content);
}

TEST(HandleFiles, ADeleteRemovesTheFileFromTheSignAndItsList) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", ContentPattern(10, 1));
  sign.files.Put("DAT00002.CSV", ContentPattern(10, 2));
  EXPECT_EQ(Status(sign.DeleteFile("DAT00001.CSV")), kStatusOk);
  EXPECT_FALSE(sign.files.Has("DAT00001.CSV"));
  // This makes a new list, which now has one entry; the deleted name is no longer found by a
  // delete or a read.
  EXPECT_EQ(ListSize(sign), 20u);
  EXPECT_EQ(Status(sign.DeleteFile("DAT00001.CSV")), kStatusNoSuchFile);
  EXPECT_EQ(Status(sign.ReadFile("DAT00001.CSV", 0, 10)), kStatusNoSuchFile);
}

TEST(HandleFiles, TheListIsTheOneTheLastListSizeMade) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", ContentPattern(10, 1));
  ASSERT_EQ(ListSize(sign), 20u);
  sign.files.Put("DAT00002.CSV", ContentPattern(10, 2));
  // The tool reads the list it was told the size of, even when files come meanwhile.
  EXPECT_EQ(Status(sign.ReadFile("\\DirList.Tmp", 0, 40)), kStatusReadError);
  EXPECT_EQ(Body(sign.ReadFile("\\DirList.Tmp", 0, 20)).size(), 20u);
  EXPECT_EQ(ListSize(sign), 40u);
}

TEST(HandleFiles, ReadsOutsideTheFileOrOfStrangeNamesAreRefused) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", ContentPattern(100, 1));
  // An offset of 101 in a 100-byte file fails even for a stretch of no bytes. Names that break the
  // name rule get bad data, while well-formed names that match no file, including one in another
  // case, get no such file. The name with a zero inside is built with its length given, as the
  // zero would otherwise end it, and its literal is split so that the digits after \0 are not read
  // as part of the escape.
  const struct {
    const char* what;
    std::string name;
    std::uint32_t offset;
    std::uint16_t count;
    std::uint8_t status;
  } cases[] = {
      {"past the end", "DAT00001.CSV", 90, 20, kStatusReadError},
      {"offset past the end", "DAT00001.CSV", 101, 0, kStatusReadError},
      {"stretch longer than a reply may be", "DAT00001.CSV", 0, 600, kStatusBadData},
      {"no such file", "DAT00009.CSV", 0, 10, kStatusNoSuchFile},
      {"another case", "dat00001.csv", 0, 10, kStatusNoSuchFile},
      {"a path", "../etc/passwd", 0, 10, kStatusBadData},
      {"a folder above", "..", 0, 10, kStatusBadData},
      {"backslash", "\\DAT00001.CSV", 0, 10, kStatusBadData},
      {"absolute", "/DAT00001.CSV", 0, 10, kStatusBadData},
      {"zero inside",
       std::string("DAT\0"
                   "0001.CSV",
                   12),
       0, 10, kStatusBadData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes reply = sign.ReadFile(c.name, c.offset, c.count);
    // As long as the stretch asked for, so the tool reads the status; only a stretch no reply
    // can hold gets the status alone.
    EXPECT_EQ(reply.size(), c.count <= kMaxStretch ? c.count + 5u : 5u);
    EXPECT_EQ(Status(reply), c.status);
  }
  EXPECT_EQ(Status(sign.DeleteFile("../DAT00001.CSV")), kStatusBadData);
  // The list can be read under this name but not deleted.
  EXPECT_EQ(Status(sign.DeleteFile("\\DirList.Tmp")), kStatusBadData);
  EXPECT_TRUE(sign.files.Has("DAT00001.CSV"));
}

TEST(HandleFiles, FileFaultsRefuseTheChosenReadAndDelete) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", ContentPattern(2000, 1));
  sign.files.Put("DAT00002.CSV", ContentPattern(10, 1));
  std::string error;
  // The number in read-fail is an offset in the file. Only the read from 512 to 1023 covers it, so
  // the stretches before and after it succeed.
  sign.faults = FaultPlan({*ParseFault("read-fail:512@DAT00001.CSV", error),
                           *ParseFault("refuse-delete@DAT00002.CSV", error)});
  EXPECT_EQ(Status(sign.ReadFile("DAT00001.CSV", 0, 512)), kStatusOk);
  const Bytes failed = sign.ReadFile("DAT00001.CSV", 512, 512);
  EXPECT_EQ(failed.size(), 515u + 2);  // the length the tool expects, body zeros
  EXPECT_EQ(Body(failed), Bytes(512, 0));
  EXPECT_EQ(Status(failed), kStatusReadError);
  EXPECT_EQ(Status(sign.ReadFile("DAT00001.CSV", 1024, 512)), kStatusOk);
  EXPECT_EQ(Status(sign.DeleteFile("DAT00002.CSV")), kStatusDeleteRefused);
  EXPECT_TRUE(sign.files.Has("DAT00002.CSV"));
  // The refusal names the other file, so this delete goes through.
  EXPECT_EQ(Status(sign.DeleteFile("DAT00001.CSV")), kStatusOk);
}

TEST(HandleFiles, AStatusFaultOnTheListReadKeepsItsBody) {
  SignUnderTest sign;
  sign.files.Put("DAT00001.CSV", ContentPattern(10, 1));
  std::string error;
  sign.faults = FaultPlan({*ParseFault("status:9@FR", error), *ParseFault("status:9@FD", error)});
  // The list must exist before it can be read. The faults name FR and FD, so this FLA is answered
  // as usual.
  ListSize(sign);
  const Bytes reply = sign.ReadFile("\\DirList.Tmp", 0, 20);
  EXPECT_EQ(reply.size(), 25u);
  EXPECT_EQ(Status(reply), 9);
  EXPECT_EQ(Status(sign.DeleteFile("DAT00001.CSV")), 9);
  // The delete was answered with the fault's status and must not have been carried out as well.
  EXPECT_TRUE(sign.files.Has("DAT00001.CSV"));
}

}  // namespace
}  // namespace kestro
