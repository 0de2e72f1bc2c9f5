// The simulator's state file as it may be found in a data folder: its own, or anything else.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "sim/StateFile.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Changes the first match only. A missing match fails the test, so a change in how the state text
// is written cannot quietly turn a damaged-file case into one with an intact file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // EXPECT_NE does not end the function, and replace would throw if given npos as its position.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The cases below edit this text by exact match, including the space after each colon and the
// default values, so they depend on the format SignStateText writes.
const std::string kOwn = SignStateText(FreshSignState());

// The order of the loader's checks matters here. Opening a named pipe for reading normally blocks
// until a writer appears, so the file type has to be looked at first; the size has to be checked
// before the content is parsed.
TEST(StateFile, WhatIsNotAStateFileOfOursIsRefusedWithOneLine) {
  const struct {
    const char* what;
    std::function<void(const TempFolder&)> make;
    const char* says;
  } cases[] = {
      {"a folder", [](const TempFolder& f) { fs::create_directory(f / kStateFileName); },
       "not a regular file"},
      {"a named pipe", [](const TempFolder& f) { mkfifo((f / kStateFileName).c_str(), 0600); },
       "not a regular file"},
      {"a link to a folder",
       [](const TempFolder& f) {
         fs::create_directory(f / "elsewhere");
         fs::create_symlink(f / "elsewhere", f / kStateFileName);
       },
       "not a regular file"},
      {"one byte over the limit",
       [](const TempFolder& f) {
         // These brackets are also nested far too deeply, yet the message must be about the size.
         f.Write(kStateFileName, std::string(kMaxStateFileSize + 1, '['));
       },
       "larger than 64 KiB"},
      {"50 MB of nothing",
       [](const TempFolder& f) {
         f.Write(kStateFileName, "");
         fs::resize_file(f / kStateFileName, 50'000'000);
       },
       "larger than 64 KiB"},
      {"deeply nested",
       [](const TempFolder& f) {
         // The brackets are balanced and the text is valid JSON, so depth is the only reason left
         // to refuse it.
         f.Write(kStateFileName,
                 std::string(kMaxStateDepth + 1, '[') + std::string(kMaxStateDepth + 1, ']'));
       },
       "nested deeper than"},
      {"nested in a value",
       [](const TempFolder& f) {
         // The limit must also hold inside a field's value, not just for the outermost brackets.
         f.Write(kStateFileName,
                 Replace(kOwn, "\"displayTests\": 0",
                         "\"displayTests\": " + std::string(20, '[') + std::string(20, ']')));
       },
       "nested deeper than"},
      {"not JSON",
       [](const TempFolder& f) {
         // The literal is split because \x takes as many hex digits as follow: unsplit, the E of
         // ELF would become part of the escape. The line breaks in the content must not reach the
         // error message.
         f.Write(kStateFileName,
                 "\x7F"
                 "ELF\x02\x01\n\n{");
       },
       "damaged state file"},
      {"cut short", [](const TempFolder& f) { f.Write(kStateFileName, kOwn.substr(0, 100)); },
       "damaged state file"},
      {"empty", [](const TempFolder& f) { f.Write(kStateFileName, ""); }, "damaged state file"},
      {"an array", [](const TempFolder& f) { f.Write(kStateFileName, "[1,2]"); }, "no JSON object"},
      {"another program's", [](const TempFolder& f) { f.Write(kStateFileName, R"({"x":1})"); },
       "\"factory\""},
      {"a block too short",
       [](const TempFolder& f) {
         // Nine bytes where the block has ten; the message must name the block concerned.
         f.Write(kStateFileName, Replace(kOwn, "\"4F 08 4B 00 19 19 00 00 00 00\"",
                                         "\"4F 08 4B 00 19 19 00 00 00\""));
       },
       "\"radar\""},
      {"a block not hex",
       [](const TempFolder& f) { f.Write(kStateFileName, Replace(kOwn, "\"4F 08", "\"XY 08")); },
       "\"radar\""},
      {"a byte out of range",
       [](const TempFolder& f) {
         // 256 is one more than a byte holds and must be refused, not wrapped to 0.
         f.Write(kStateFileName, Replace(kOwn, "\"recordMode\": 1", "\"recordMode\": 256"));
       },
       "\"recordMode\""},
      {"a negative count",
       [](const TempFolder& f) {
         f.Write(kStateFileName, Replace(kOwn, "\"displayTests\": 0", "\"displayTests\": -1"));
       },
       "\"displayTests\""},
      {"a fraction",
       [](const TempFolder& f) {
         // A fraction must not be cut down to 0, which would look like a valid offset.
         f.Write(kStateFileName, Replace(kOwn, "\"clockOffset\": 0", "\"clockOffset\": 0.5"));
       },
       "\"clockOffset\""},
      {"a number as text",
       [](const TempFolder& f) {
         f.Write(kStateFileName, Replace(kOwn, "\"farDistance\": 120", "\"farDistance\": \"120\""));
       },
       "\"farDistance\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.make(folder);
    std::string error;
    EXPECT_FALSE(LoadSignState(folder.Path(), error).has_value());
    EXPECT_NE(error.find(kStateFileName), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // kestro-sim must report such a file in exactly one line, so the error itself has to be free
    // of line breaks.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(StateFile, OurOwnFileIsReadHoweverItIsReached) {
  const struct {
    const char* what;
    std::function<void(const TempFolder&)> make;
  } cases[] = {
      {"as written", [](const TempFolder& f) { f.Write(kStateFileName, kOwn); }},
      {"with a key of a later version",
       [](const TempFolder& f) {
         // Only the first brace is replaced, which puts the unknown key at the front of the outer
         // object. Its array value shows that the key is skipped whatever its type.
         f.Write(kStateFileName, Replace(kOwn, "{", "{\"later\": [1],"));
       }},
      {"through a link",
       [](const TempFolder& f) {
         f.Write("saved.json", kOwn);
         fs::create_symlink(f / "saved.json", f / kStateFileName);
       }},
      {"through a dangling link (a new sign)",
       [](const TempFolder& f) { fs::create_symlink(f / "gone.json", f / kStateFileName); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.make(folder);
    std::string error;
    const auto state = LoadSignState(folder.Path(), error);
    ASSERT_TRUE(state.has_value()) << error;
    // One comparison fits all four cases: kOwn is the text of a fresh sign, and a dangling link
    // counts as no file yet, which also yields a fresh sign.
    EXPECT_TRUE(*state == FreshSignState());
  }
}

TEST(StateFile, EveryFieldRoundTripsAtItsLimits) {
  SignState state = FreshSignState();
  // The magnitude of INT64_MIN is one more than INT64_MAX, so reading the digits as a positive
  // int64 and negating them afterwards would overflow.
  state.clockOffset = INT64_MIN;
  state.nearDistance = 0xFFFF;
  state.recordMode = 0xFF;
  // 4294967295 does not fit a signed 32-bit integer, so the count has to be read as unsigned or in
  // a wider type.
  state.displayTests = 0xFFFFFFFF;
  // 0xFF lies outside the ranges a fresh sign keeps to, such as hours up to 24. Parsing must still
  // accept it, since it restores the bytes and does not judge them.
  state.work.fill(0xFF);
  std::string error;
  const auto back = ParseSignState(SignStateText(state), error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_TRUE(*back == state);
}

}  // namespace
}  // namespace kestro
