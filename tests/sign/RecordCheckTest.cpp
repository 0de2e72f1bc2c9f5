// The reading of download record files, which may hold anything, as kestro verify and the
// report share it: what is taken and what is refused, as tables; and verify on hostile names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "sign/RecordCheck.h"
#include "tests/support/TempFolder.h"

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
      {kAbc + " *DAT00001.CSV", true, "DAT00001.CSV"},  // binary mode, no line end
      // sha256sum's escape reads, but a backslash or a line end is no plain name.
      {"\\" + kAbc + "  A\\\\B\\n.CSV\n", false, ""},
      {"\\" + kAbc + "  A\\x.CSV\n", false, ""},  // no such escape
      {kAbc + "  ../etc/passwd\n", false, ""},    // leaves the folder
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
    EXPECT_EQ(record && record->files, c.taken) << error;
  }
}

// sha256sum's line for a name, with its escape when the name holds a backslash or a line end.
std::string Sha256Line(const std::string& name) {
  std::string escaped;
  for (const char c : name) escaped += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  return (escaped == name ? "" : "\\") + kAbc + "  " + escaped + "\n";
}

// Names a record may hold that reach past its folder, or a device, on one system or another.
// Each is refused whole (the record is damaged) and never looked up, on every system; the
// reserved device names and Windows' forbidden characters only where Windows reads the record.
TEST(RecordCheck, NamesThatLeaveTheFolderAreNeverLookedUp) {
  TempFolder outer("kestro-hostile-names");
  outer.Write("secret", "abc");  // what a name that escapes would find, of the listed size and hash
  const std::filesystem::path folder = outer / "data";
  std::filesystem::create_directory(folder);
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  const struct {
    std::string name;
    bool plainHere;
  } cases[] = {
      {"../secret", false},
      {"..\\secret", false},
      {(outer / "secret").string(), false},  // the platform's own absolute form
      {"C:secret", false},
      {"C:..\\secret", false},
      {"\\\\server\\share\\secret", false},
      {"\\\\?\\C:\\secret", false},
      {"..", false},
      {".", false},
      {"", false},
      {"A\x1b]0;title\x07.CSV", false},
      {"A\xC2\x85.CSV", false},  // U+0085, a control character in UTF-8
      {"secret\n", false},
      {"CON", !kWindows},
      {"nul.txt", !kWindows},
      {"COM1.CSV", !kWindows},
      {"LPT9", !kWindows},
      {"NUL .CSV", !kWindows},
      {"A.CSV.", !kWindows},
      {"A?.CSV", !kWindows},
      {"A|B.CSV", !kWindows},
      {"DAT00001-1.CSV", true},
      {"\xC3\xA9t\xC3\xA9.CSV", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(nlohmann::json(c.name).dump(-1, ' ', true));
    const nlohmann::json record = {
        {"files", {{{"localName", c.name}, {"size", 3}, {"sha256", kAbc}}}},
        {"partial", {{{"localName", c.name}}}},
    };
    std::string error;
    const auto parsed = ParseRecordJson(record.dump(), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->files.has_value(), c.plainHere) << parsed->filesProblem;
    EXPECT_EQ(parsed->partial.size(), c.plainHere ? 1u : 0u);
    EXPECT_EQ(ParseSha256List(Sha256Line(c.name), error).has_value(), c.plainHere) << error;

    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "kestro-download-20261217T091500Z.json", std::ios::binary)
        << record.dump();
    std::ofstream(folder / "kestro-download-20261218T091500Z.sha256", std::ios::binary)
        << Sha256Line(c.name);
    const FolderCheck check = CheckRecords(folder);
    EXPECT_FALSE(check.Holds());
    ASSERT_EQ(check.records.size(), 2u);
    for (const RecordProblem& problem : check.problems) {
      EXPECT_EQ(problem.kind,
                c.plainHere ? RecordProblemKind::kMissing : RecordProblemKind::kDamagedRecord)
          << problem.name << ": " << problem.detail;
    }
    EXPECT_EQ(check.filesChecked, c.plainHere ? 2u : 0u);
    EXPECT_EQ(check.filesHolding, 0u);
  }
}

}  // namespace
}  // namespace kestro::test
