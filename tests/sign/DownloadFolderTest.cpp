// The download folder's rules, on Linux and under wine alike: a copy is written as NAME.part and
// takes the first free of NAME, NAME-1, ...; nothing already there is replaced but this
// download's own earlier NAME.part; a copy that ends early stays under NAME.part.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "sign/DownloadFolder.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// A name as UTF-8, whatever the platform's own file-name encoding.
fs::path Entry(const fs::path& folder, const std::string& name) {
  return folder / fs::path(std::u8string(name.begin(), name.end()));
}

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry (UTF-8), folders marked with a final "/".
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
    if (entry.is_directory()) names.back() += "/";
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Put(const fs::path& folder, const std::string& name, const std::string& content) {
  if (name.ends_with("/")) {
    fs::create_directory(Entry(folder, name.substr(0, name.size() - 1)));
  } else {
    std::ofstream(Entry(folder, name), std::ios::binary) << content;
  }
}

bool WriteText(PartFile& part, const std::string& text, LocalFileError& error) {
  return part.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

TEST(DownloadFolder, NumberedNamesPutTheNumberBeforeTheExtension) {
  EXPECT_EQ(NumberedName("DAT00001.CSV", 0), "DAT00001.CSV");
  EXPECT_EQ(NumberedName("DAT00001.CSV", 1), "DAT00001-1.CSV");
  EXPECT_EQ(NumberedName("DAT00001.CSV.part", 12), "DAT00001.CSV-12.part");
  EXPECT_EQ(NumberedName("README", 2), "README-2");
  EXPECT_EQ(NumberedName(".CSV", 1), ".CSV-1");
}

// What the folder held before, the partial copy's name, the name the copy got, and what is left
// of the earlier entries (every one kept byte for byte, but this download's own NAME.part).
TEST(DownloadFolder, ACopyTakesTheFirstFreeNameAndReplacesNothing) {
  struct Case {
    std::string what;
    std::string name;
    std::map<std::string, std::string> before;  // a name ending in "/" is a folder
    std::string partName;
    std::string savedAs;
    std::vector<std::string> gone;
  };
  const std::string c = "DAT00001.CSV";
  const Case cases[] = {
      {"an empty folder", c, {}, c + ".part", c, {}},
      {"the name taken", c, {{c, "yesterday"}}, c + ".part", "DAT00001-1.CSV", {}},
      {"two numbers taken",
       c,
       {{c, "yesterday"}, {"DAT00001-1.CSV", "the day before"}},
       c + ".part",
       "DAT00001-2.CSV",
       {}},
      {"a folder of the name", c, {{c + "/", ""}}, c + ".part", "DAT00001-1.CSV", {}},
      {"an earlier partial copy", c, {{c + ".part", "half"}}, c + ".part", c, {c + ".part"}},
      {"a folder where the partial copy goes",
       c,
       {{c + ".part/", ""}, {"DAT00001.CSV-1.part/", ""}},
       "DAT00001.CSV-2.part",
       c,
       {}},
      {"another name's partial copy", c, {{"DAT00002.CSV.part", "other"}}, c + ".part", c, {}},
      {"a name beyond ASCII, taken",
       "CAF\u00e9.CSV",
       {{"CAF\u00e9.CSV", "yesterday"}},
       "CAF\u00e9.CSV.part",
       "CAF\u00e9-1.CSV",
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    for (const auto& [name, content] : k.before) Put(folder.Path(), name, content);

    LocalFileError error;
    auto opened = DownloadFolder::Open(folder.Path(), error);
    ASSERT_TRUE(opened) << error.reason;
    auto part = opened->CreatePart(k.name, error);
    ASSERT_TRUE(part) << error.path << ": " << error.reason;
    EXPECT_EQ(part->TempName(), k.partName);
    EXPECT_EQ(Content(Entry(folder.Path(), k.partName)), "");  // a new file, not the old one
    ASSERT_TRUE(WriteText(*part, "1,2,3\r\n", error)) << error.reason;
    const auto savedAs = part->Finish(error);
    ASSERT_TRUE(savedAs) << error.path << ": " << error.reason;
    EXPECT_EQ(*savedAs, k.savedAs);
    EXPECT_EQ(Content(Entry(folder.Path(), k.savedAs)), "1,2,3\r\n");

    std::vector<std::string> expected{k.savedAs};
    for (const auto& [name, content] : k.before) {
      if (std::find(k.gone.begin(), k.gone.end(), name) != k.gone.end()) continue;
      expected.push_back(name);
      if (!name.ends_with("/")) EXPECT_EQ(Content(Entry(folder.Path(), name)), content) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(folder.Path()), expected);
    EXPECT_TRUE(opened->Holds(k.savedAs));
  }
}

// A copy that ends early (a read failed, Cancel) keeps what arrived under NAME.part and nothing
// under NAME; the next attempt at NAME starts that file afresh instead of adding NAME-1.part.
TEST(DownloadFolder, ACopyThatEndsEarlyStaysAsItsPartialCopyUntilTheNextAttempt) {
  test::TempFolder folder;
  LocalFileError error;
  auto opened = DownloadFolder::Open(folder.Path(), error);
  ASSERT_TRUE(opened) << error.reason;
  {
    auto part = opened->CreatePart("DAT00001.CSV", error);
    ASSERT_TRUE(part) << error.reason;
    ASSERT_TRUE(WriteText(*part, "first stretch", error)) << error.reason;
  }
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"DAT00001.CSV.part"});
  EXPECT_EQ(Content(folder / "DAT00001.CSV.part"), "first stretch");
  EXPECT_FALSE(opened->Holds("DAT00001.CSV"));

  auto again = opened->CreatePart("DAT00001.CSV", error);
  ASSERT_TRUE(again) << error.reason;
  EXPECT_EQ(again->TempName(), "DAT00001.CSV.part");
  ASSERT_TRUE(WriteText(*again, "whole", error));
  EXPECT_EQ(again->Finish(error), "DAT00001.CSV");
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"DAT00001.CSV"});
  EXPECT_EQ(Content(folder / "DAT00001.CSV"), "whole");
}

TEST(DownloadFolder, AFolderThatIsMissingOrAFileIsRefused) {
  test::TempFolder folder;
  folder.Write("file", "x");
  for (const fs::path& path : {folder / "missing", folder / "file"}) {
    LocalFileError error;
    EXPECT_FALSE(DownloadFolder::Open(path, error)) << path;
    EXPECT_EQ(fs::path(error.path), path);
    EXPECT_FALSE(error.reason.empty());
  }
}

}  // namespace
}  // namespace kestro
