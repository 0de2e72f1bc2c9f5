/*
 * Checks the code that keeps a simulated sign's files in a real folder: the name rule,
 * DirectoryFiles over that folder, the generated demo files, and the saved sign state. The tests
 * that touch the disk put files in a TempFolder, point the code at its path, and then look at both
 * the returned values and what is left on disk. The state file sits in the same folder as the data
 * files, so the listing and removal tests also check that it stays hidden.
 */
#include <filesystem>
#include <fstream>

#include "sim/DemoFiles.h"
#include "sim/DirectoryFiles.h"
#include "sim/StateFile.h"
#include "tests/sim/SimTestUtil.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// The length limit is twelve characters including the dot: "123456789012" passes and the same name
// with a 3 added does not.
TEST(SignFileNames, OnlyPlainShortNamesAreFileNames) {
  for (const char* name : {"DAT00001.CSV", "LOG.TXT", "a", "data.csv", "123456789012"}) {
    EXPECT_TRUE(IsPlainSignFileName(name)) << name;
  }
  // Besides the empty and thirteen-character names, these hold path parts, separators, a drive
  // colon, a space, a wildcard, a control character and bytes above ASCII. Either slash must fail,
  // or a name could lead out of the folder.
  for (const char* name : {"", ".", "..", "1234567890123", "A/B", "A\\B", "C:X", "A B", "A*",
                           "\\DirList.Tmp", "x\x7F", "\xC3\xA9"}) {
    EXPECT_FALSE(IsPlainSignFileName(name)) << name;
  }
}

TEST(DirectoryFiles, ListsPlainRegularFilesButNotItsOwnState) {
  TempFolder folder;
  folder.Write("DAT00002.CSV", "bb");
  folder.Write("DAT00001.CSV", "a");
  // Nineteen characters, so the name rule alone keeps it out of the list.
  folder.Write("a-name-too-long.CSV", "x");
  folder.Write(kStateFileName, "{}");
  // The name is plain, so only the check for a regular file can leave this one out.
  fs::create_directory(folder.Path() / "SUB.CSV");
  DirectoryFiles files(folder.Path());
  const auto list = files.List();
  // Stops the test here if the count is wrong, since the lines below index the list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "DAT00001.CSV");
  EXPECT_EQ(list[0].size, 1u);
  EXPECT_EQ(list[1].name, "DAT00002.CSV");
  EXPECT_EQ(list[1].size, 2u);
}

TEST(DirectoryFiles, ReadsAndRemovesOnlyListedFiles) {
  TempFolder folder;
  folder.Write("DAT00001.CSV", "0123456789");
  fs::create_directory(folder.Path() / "inner");
  std::ofstream(folder.Path() / "inner" / "SECRET.CSV") << "secret";
  DirectoryFiles files(folder.Path());
  EXPECT_EQ(files.Read("DAT00001.CSV", 2, 3), Bytes({'2', '3', '4'}));
  // Bytes 8 to 10 are asked for but the file ends at byte 9. A stretch that runs over the end
  // gives no value at all, not the two bytes that exist.
  EXPECT_FALSE(files.Read("DAT00001.CSV", 8, 3).has_value());
  EXPECT_FALSE(files.Read("inner/SECRET.CSV", 0, 6).has_value());
  EXPECT_FALSE(files.Remove("inner/SECRET.CSV"));
  EXPECT_FALSE(files.Remove(kStateFileName));
  // A false result is not enough; the file must also still be on disk.
  EXPECT_TRUE(fs::exists(folder.Path() / "inner" / "SECRET.CSV"));
  EXPECT_TRUE(files.Remove("DAT00001.CSV"));
  EXPECT_FALSE(fs::exists(folder.Path() / "DAT00001.CSV"));
}

TEST(DirectoryFiles, ALinkIsServedOnlyWhenItStaysInsideTheFolder) {
  TempFolder outside;
  outside.Write("SECRET.CSV", "secret");
  TempFolder folder;
  folder.Write("DAT00001.CSV", "inside");
  fs::create_directory(folder.Path() / "sub");
  std::ofstream(folder.Path() / "sub" / "DEEP.CSV") << "deep";
  fs::create_symlink(outside.Path() / "SECRET.CSV", folder.Path() / "OUT.CSV");
  // A relative target is resolved from the folder holding the link, so this climbs out and down
  // again into the other temp folder, which works while the two share a parent.
  fs::create_symlink("../" + outside.Path().filename().string() + "/SECRET.CSV",
                     folder.Path() / "REL.CSV");
  fs::create_symlink(outside.Path(), folder.Path() / "OUTDIR");
  fs::create_symlink(folder.Path() / "DAT00001.CSV", folder.Path() / "SAME.CSV");
  fs::create_symlink("sub/DEEP.CSV", folder.Path() / "DEEP.CSV");
  fs::create_symlink("NOWHERE.CSV", folder.Path() / "DANGLE.CSV");

  DirectoryFiles files(folder.Path());
  std::vector<std::string> names;
  for (const auto& file : files.List()) names.push_back(file.name);
  // Links to files inside stay listed, even one into a subfolder. The outward links, the dangling
  // link, the linked folder and the real subfolder are missing.
  EXPECT_EQ(names, (std::vector<std::string>{"DAT00001.CSV", "DEEP.CSV", "SAME.CSV"}));
  for (const char* name : {"OUT.CSV", "REL.CSV", "DANGLE.CSV"}) {
    EXPECT_FALSE(files.Lookup(name).has_value()) << name;
    EXPECT_FALSE(files.Read(name, 0, 1).has_value()) << name;
    EXPECT_FALSE(files.Remove(name)) << name;
  }
  EXPECT_EQ(files.Read("SAME.CSV", 0, 6), Bytes({'i', 'n', 's', 'i', 'd', 'e'}));
  EXPECT_EQ(files.Read("DEEP.CSV", 0, 4), Bytes({'d', 'e', 'e', 'p'}));

  // A listed link turned outwards afterwards is not followed either.
  fs::remove(folder.Path() / "SAME.CSV");
  fs::create_symlink(outside.Path() / "SECRET.CSV", folder.Path() / "SAME.CSV");
  // The name was accepted by the earlier List, so this passes only if the link's target is checked
  // again when it is read.
  EXPECT_FALSE(files.Read("SAME.CSV", 0, 6).has_value());
  // Deleting a link deletes the link, not what it leads to.
  EXPECT_TRUE(files.Remove("DEEP.CSV"));
  EXPECT_TRUE(fs::exists(folder.Path() / "sub" / "DEEP.CSV"));
  EXPECT_TRUE(fs::exists(outside.Path() / "SECRET.CSV"));
}

TEST(DirectoryFiles, TheIndexFollowsTheFolder) {
  TempFolder folder;
  folder.Write("DAT00001.CSV", "one");
  DirectoryFiles files(folder.Path());
  ASSERT_EQ(files.List().size(), 1u);
  folder.Write("DAT00002.CSV", "two!");  // after the listing
  // No second List call comes between the write and this lookup, so a lookup must notice new files
  // by itself.
  ASSERT_TRUE(files.Lookup("DAT00002.CSV").has_value());
  EXPECT_EQ(files.Lookup("DAT00002.CSV")->size, 4u);
  EXPECT_TRUE(files.Remove("DAT00001.CSV"));
  EXPECT_FALSE(files.Lookup("DAT00001.CSV").has_value());
  // The name is already gone, and removing it again reports false.
  EXPECT_FALSE(files.Remove("DAT00001.CSV"));
  fs::remove(folder.Path() / "DAT00002.CSV");  // behind the sign's back
  EXPECT_FALSE(files.Read("DAT00002.CSV", 0, 1).has_value());
}

TEST(DemoFiles, SameForTheSameCountWithVariedSizesAndTwoToSkip) {
  const auto files = MakeDemoFiles(8);
  const auto again = MakeDemoFiles(8);
  // Eight numbered files were asked for; two more with other names follow at the end, at indexes 8
  // and 9.
  ASSERT_EQ(files.size(), 10u);
  std::size_t small = 0, large = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(files[i].name, again[i].name);
    EXPECT_EQ(files[i].content, again[i].content);
    EXPECT_TRUE(IsPlainSignFileName(files[i].name)) << files[i].name;
    if (i < 8) {
      // Position 9 is what follows an eight-character stem and its dot.
      EXPECT_EQ(files[i].name.substr(9), "CSV");
      const std::string text(files[i].content.begin(), files[i].content.end());
      EXPECT_EQ(text.rfind("Date,Time,Speed", 0), 0u);
      // The comparison adds 1 or 0. A size from 513 to 1024 counts as neither small nor large, so
      // the two checks after the loop ask for real variety.
      small += files[i].content.size() <= 512;
      large += files[i].content.size() > 1024;
    }
  }
  EXPECT_GE(small, 1u);
  EXPECT_GE(large, 1u);
  EXPECT_EQ(files[8].name, "data.csv");
  EXPECT_EQ(files[9].name, "LOG.TXT");
}

TEST(StateFile, ANewFolderIsAFreshSignAndTheStateSurvives) {
  TempFolder folder;
  std::string error;
  // The folder holds no state file yet; that counts as a fresh sign and not as an error.
  auto state = LoadSignState(folder.Path(), error);
  ASSERT_TRUE(state.has_value()) << error;
  EXPECT_TRUE(*state == FreshSignState());
  state->radar[1] = 3;
  state->work[81] = 0xAB;
  // A negative offset makes sure the sign of the number survives the trip through the file.
  state->clockOffset = -123456;
  state->farDistance = 9999;
  state->targetType = 'S';
  ASSERT_TRUE(SaveSignState(folder.Path(), *state, error)) << error;
  const auto loaded = LoadSignState(folder.Path(), error);
  ASSERT_TRUE(loaded.has_value()) << error;
  EXPECT_TRUE(*loaded == *state);
}

TEST(StateFile, ADamagedStateFileIsReportedNotReplaced) {
  // A cut-off text, an object without fields, and one whose fields are present but too short for
  // the blocks. Each must fail to load, since a silent fresh start would hide the damage.
  for (const char* text : {"{", "{}", R"({"factory":"00","work":"00","radar":"00"})"}) {
    TempFolder folder;
    folder.Write(kStateFileName, text);
    std::string error;
    EXPECT_FALSE(LoadSignState(folder.Path(), error).has_value()) << text;
    // The message has to name the file, so that the user knows which one to look at.
    EXPECT_NE(error.find(kStateFileName), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kestro
