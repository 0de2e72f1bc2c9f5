// kestro verify's reading of record files, which may hold anything: what is taken and what is
// refused, as tables.
#include <gtest/gtest.h>

#include <string>

#include "sign/RecordCheck.h"

namespace kestro::test {
namespace {

const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(RecordCheck, Sha256LinesAsCoreutilsWritesThem) {
  const struct {
    std::string text;
    bool taken;
    std::string name;
  } cases[] = {
      {kAbc + "  DAT00001.CSV\n", true, "DAT00001.CSV"},
      {kAbc + " *DAT00001.CSV", true, "DAT00001.CSV"},          // binary mode, no line end
      {"\\" + kAbc + "  A\\\\B\\n.CSV\n", true, "A\\B\n.CSV"},  // sha256sum's escape
      {"\\" + kAbc + "  A\\x.CSV\n", false, ""},                // no such escape
      {kAbc + "  ../etc/passwd\n", false, ""},                  // leaves the folder
      {kAbc + "  ..\n", false, ""},
      {kAbc.substr(1) + "   DAT00001.CSV\n", false, ""},  // 63 digits
      {kAbc + "\tDAT00001.CSV\n", false, ""},
      {"\n", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto files = ParseSha256List(c.text, error);
    ASSERT_EQ(files.has_value(), c.taken) << error;
    if (!c.taken) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ((*files)[0].localName, c.name);
    EXPECT_EQ((*files)[0].sha256, kAbc);
  }
}

TEST(RecordCheck, RecordJsonNeedsPlainNamesSizesAndDigests) {
  const std::string file = R"({"localName": "A.CSV", "size": 3, "sha256": ")" + kAbc + R"("})";
  const struct {
    std::string text;
    bool taken;
  } cases[] = {
      {R"({"files": [)" + file + R"(], "partial": [{"localName": "B.CSV.part"}]})", true},
      {R"({"files": []})", true},
      {R"({"files": [{"localName": "A.CSV", "sha256": ")" + kAbc + R"("}]})", false},
      {R"({"files": [{"localName": "x/A.CSV", "size": 3, "sha256": ")" + kAbc + R"("}]})", false},
      {R"({"files": [{"localName": "A.CSV", "size": -3, "sha256": ")" + kAbc + R"("}]})", false},
      {R"({"files": {}})", false},
      {"[" + std::string(100000, '[') + "]", false},
      {"not json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    std::string error;
    const auto record = ParseRecordJson(c.text, error);
    EXPECT_EQ(record.has_value(), c.taken) << error;
  }
}

}  // namespace
}  // namespace kestro::test
