// Writing a whole file safely, on a real folder: a taken name stays as it was, a replacement
// goes through a link and keeps the permissions, and no temporary file is ever left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/SafeWrite.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Entries(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SafeWrite, KeepsATakenNameAndReplacesOnlyWhenAsked) {
  test::TempFolder folder("kestro-safe-write");
  FileWriteError error;
  ASSERT_TRUE(WriteFileSafely(folder / "a.json", "first", ExistingFile::kKeep, error))
      << error.reason;
  EXPECT_FALSE(WriteFileSafely(folder / "a.json", "second", ExistingFile::kKeep, error));
  EXPECT_TRUE(error.taken);
  EXPECT_EQ(error.reason, "exists");
  EXPECT_EQ(Content(folder / "a.json"), "first");
  ASSERT_TRUE(WriteFileSafely(folder / "a.json", "third", ExistingFile::kReplace, error))
      << error.reason;
  EXPECT_EQ(Content(folder / "a.json"), "third");
  EXPECT_EQ(Entries(folder.Path()), 1u);  // no temporary file beside it

  // A folder that is not there: the system's reason, nothing written.
  EXPECT_FALSE(WriteFileSafely(folder / "none" / "b.json", "x", ExistingFile::kReplace, error));
  EXPECT_FALSE(error.taken);
  EXPECT_EQ(error.reason, "No such file or directory");
  EXPECT_EQ(Entries(folder.Path()), 1u);
}

TEST(SafeWrite, AReplacementGoesThroughALinkAndKeepsThePermissions) {
  test::TempFolder folder("kestro-safe-write");
  folder.Write("real.ini", "old");
  ASSERT_EQ(::chmod((folder / "real.ini").c_str(), 0600), 0);
  fs::create_symlink("real.ini", folder / "link.ini");
  FileWriteError error;
  ASSERT_TRUE(WriteFileSafely(folder / "link.ini", "new", ExistingFile::kReplace, error))
      << error.reason;
  EXPECT_TRUE(fs::is_symlink(folder / "link.ini"));
  EXPECT_EQ(Content(folder / "real.ini"), "new");
  EXPECT_EQ(fs::status(folder / "real.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(folder.Path()), 2u);
}

TEST(SafeWrite, RenameNoReplaceLeavesATakenNameAlone) {
  test::TempFolder folder("kestro-safe-write");
  folder.Write("from", "new");
  folder.Write("to", "old");
  FileWriteError error;
  EXPECT_FALSE(RenameNoReplace(folder / "from", folder / "to", error));
  EXPECT_TRUE(error.taken);
  EXPECT_EQ(Content(folder / "to"), "old");
  ASSERT_TRUE(RenameNoReplace(folder / "from", folder / "free", error)) << error.reason;
  EXPECT_EQ(Content(folder / "free"), "new");
  EXPECT_FALSE(fs::exists(folder / "from"));
}

}  // namespace
}  // namespace kestro
