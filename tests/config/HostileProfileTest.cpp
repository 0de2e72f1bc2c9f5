// The settings file as a user may leave it: binary, huge, with a line of a megabyte, without a
// final line end, or no file at all. Reading never fails; writing changes the one line it owns
// and keeps every other byte, or leaves the file alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "config/ProfileFile.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns and zero bytes as they are; a file that cannot be opened
// gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kMegabyteLine = "Note=" + std::string(1 << 20, 'x');
// The length is given because the text contains zero bytes; without it the string would end at the
// first one.
const std::string kBinary = std::string("\x00\xFF\x01[\x00]=\r\r\x80", 10);

TEST(HostileSettingsFile, TheLinesItDoesNotOwnSurviveAWrite) {
  // A replaced line keeps its own line end, even none at the end of the file. An added line takes
  // the file's style, CRLF in the byte-order mark case, and first closes an unfinished last line.
  // A missing section is appended together with its key. "[RS232" without its bracket opens no
  // section, so the COM9 below it is neither read nor changed.
  const struct {
    const char* what;
    std::string before;
    const char* key;  // in section RS232
    std::string readBefore;
    const char* value;
    std::string after;
  } cases[] = {
      {"binary bytes around the section", kBinary + "\n[RS232]\nPort=COM1\n" + kBinary, "Port",
       "COM1", "/dev/ttyS0", kBinary + "\n[RS232]\nPort=/dev/ttyS0\n" + kBinary},
      {"a line of a megabyte", "[RS232]\n" + kMegabyteLine + "\nPort=COM1\n", "Port", "COM1",
       "/dev/ttyS0", "[RS232]\n" + kMegabyteLine + "\nPort=/dev/ttyS0\n"},
      {"a megabyte line as the value", "[RS232]\nPort=" + std::string(1 << 20, 'p') + "\n[X]\n",
       "Port", std::string(1 << 20, 'p'), "COM2", "[RS232]\nPort=COM2\n[X]\n"},
      {"no final line end, the key last", "; mine\n[RS232]\nPort=COM1", "Port", "COM1", "COM2",
       "; mine\n[RS232]\nPort=COM2"},
      {"no final line end, a key added", "[RS232]\nPort=COM1", "Delay", "", "100",
       "[RS232]\nPort=COM1\nDelay=100\n"},
      {"no final line end, a section added", "; only a comment", "Delay", "", "100",
       "; only a comment\n[RS232]\nDelay=100\n"},
      {"a byte-order mark and CRLF", "\xEF\xBB\xBF[RS232]\r\nPort=COM1\r\n", "Delay", "", "50",
       "\xEF\xBB\xBF[RS232]\r\nPort=COM1\r\nDelay=50\r\n"},
      {"mixed line ends", "[RS232]\r\nPort=COM1\n; a\rb\r\n[X]\n", "Port", "COM1", "COM3",
       "[RS232]\r\nPort=COM3\n; a\rb\r\n[X]\n"},
      {"a section header without its bracket", "[RS232\nPort=COM9\n[RS232]\nPort=COM1\n", "Port",
       "COM1", "COM4", "[RS232\nPort=COM9\n[RS232]\nPort=COM4\n"},
      {"an empty file", "", "Port", "", "COM1", "[RS232]\nPort=COM1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const fs::path path = folder / "DunlinSetup.INI";
    folder.Write("DunlinSetup.INI", c.before);
    const ProfileFile file(path.string());
    EXPECT_EQ(file.GetString("RS232", c.key, ""), c.readBefore);
    // No case has this section, so the fallback must come back whatever else the file holds.
    EXPECT_EQ(file.GetInt("Communications", "Type", 2), 2);
    ASSERT_TRUE(file.WriteString("RS232", c.key, c.value));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, a megabyte each in
    // some cases.
    EXPECT_TRUE(ReadBytes(path) == c.after) << "the file was changed beyond its line";
    // The same object must see its own write; the fallback "?" tells a missing key from a stored
    // value.
    EXPECT_EQ(file.GetString("RS232", c.key, "?"), c.value);
  }
}

TEST(HostileSettingsFile, WhatCannotBeReadIsLeftAlone) {
  const struct {
    const char* what;
    void (*make)(const fs::path&);
  } cases[] = {
      {"larger than the limit",
       [](const fs::path& p) {
         // The temporary stream closes at the end of this statement, so the text is on disk before
         // the file is stretched to one byte over the limit. The valid Type=3 at its head would
         // show up if only the start were read.
         std::ofstream(p, std::ios::binary) << "[Communications]\nType=3\n";
         fs::resize_file(p, kMaxProfileFileSize + 1);
       }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a named pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
      {"unreadable",
       [](const fs::path& p) {
         // Written first, since the permissions taken away next would prevent it.
         std::ofstream(p) << "[Communications]\nType=3\n";
         fs::permissions(p, fs::perms::none);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder folder;
    const fs::path path = folder / "DunlinSetup.INI";
    c.make(path);
    if (std::string(c.what) == "unreadable" && ::access(path.c_str(), R_OK) == 0) {
      continue;  // the superuser reads it anyway; nothing to see
    }
    const auto before = fs::symlink_status(path).type();
    // Only a regular file has a size worth comparing; for the folder and the pipe 0 stands in.
    const auto size = fs::is_regular_file(path) ? fs::file_size(path) : 0;
    const ProfileFile file(path.string());
    // The fallback 2 differs from the Type=3 in the files, so getting 2 proves that the content
    // was not used. For the pipe the call must also return at all: an ordinary open for reading
    // would wait for a writer that never comes.
    EXPECT_EQ(file.GetInt("Communications", "Type", 2), 2);
    EXPECT_EQ(file.GetString("NewWork", "IP", "192.168.2.1"), "192.168.2.1");
    EXPECT_FALSE(file.WriteString("Communications", "Type", "1"));
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(fs::file_size(path), size);
    }
    // The folder held just the one entry made above, so a second one could only come from the
    // refused write.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";
  }
}

TEST(HostileSettingsFile, ALineEndInAValueIsNotWrittenAsALineOfItsOwn) {
  test::TempFolder folder;
  folder.Write("DunlinSetup.INI", "[NewWork]\nPort=8000\n");
  const ProfileFile file((folder / "DunlinSetup.INI").string());
  // Written as it stands, this value would add a [Communications] section with Type=1 to the file.
  // A carriage return in the section name is refused in the same way.
  EXPECT_FALSE(file.WriteString("NewWork", "Port", "8000\n[Communications]\nType=1"));
  EXPECT_FALSE(file.WriteString("New\rWork", "Port", "1"));
  EXPECT_EQ(ReadBytes(folder / "DunlinSetup.INI"), "[NewWork]\nPort=8000\n");
}

TEST(HostileSettingsFile, ALinkedFileStaysLinkedAndKeepsItsPermissions) {
  test::TempFolder folder;
  folder.Write("real.ini", "[RS232]\nPort=COM1\n");
  // Set explicitly so that the expected permissions do not depend on the umask; a replacement file
  // created with default permissions would show.
  fs::permissions(folder / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative and is resolved from the folder that holds the link, not from the
  // working directory.
  fs::create_symlink("real.ini", folder / "DunlinSetup.INI");
  const ProfileFile file((folder / "DunlinSetup.INI").string());
  ASSERT_TRUE(file.WriteString("RS232", "Port", "COM2"));
  // Renaming a new file onto the link's own path would leave a regular file here and the old text
  // in real.ini.
  EXPECT_TRUE(fs::is_symlink(folder / "DunlinSetup.INI"));
  EXPECT_EQ(ReadBytes(folder / "real.ini"), "[RS232]\nPort=COM2\n");
  EXPECT_EQ(fs::status(folder / "real.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace kestro
