// The Windows twins of the platform layer, run under wine: names a Windows folder cannot hold,
// the download folder's UTF-16 names and never-replacing renames, the connection and port
// failures a user sees, and the system's SHA-256.

#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <fstream>
#include <iterator>

#include "config/SettingsFileIo.h"
#include "link/LinkOpener.h"
#include "link/Socket.h"
#include "link/TcpConnect.h"
#include "sign/DownloadFolder.h"
#include "sign/FileList.h"
#include "sign/Sha256.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

// Copies the characters one for one with no change of encoding, so "\xE9" stays the single byte a
// sign would list, not its two-byte UTF-8 form.
Bytes NameBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Binary mode keeps "\r\n" as it is on disk. A file that cannot be opened reads as an empty
// string, the same as an empty file.
std::string Content(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Windows reserves device names in either letter case and with an extension, so CON.CSV and
// con.CSV are both refused, and so is "NUL .CSV" with a space before the dot. COM10, CONSOLE and
// COM0 only resemble the reserved names and must still be downloadable. The characters < > " | ? *
// cannot stand in a Windows file name, while the byte E9 can.
TEST(WindowsNames, ListedNamesAWindowsFolderCannotHoldAreSkipped) {
  struct Case {
    std::string_view name;
    ListedName expected;
  };
  const Case cases[] = {
      {"DAT00001.CSV", ListedName::kDownload}, {"CON.CSV", ListedName::kNotPlain},
      {"con.CSV", ListedName::kNotPlain},      {"NUL.CSV", ListedName::kNotPlain},
      {"AUX.CSV", ListedName::kNotPlain},      {"PRN.CSV", ListedName::kNotPlain},
      {"COM1.CSV", ListedName::kNotPlain},     {"LPT9.CSV", ListedName::kNotPlain},
      {"NUL .CSV", ListedName::kNotPlain},     {"COM10.CSV", ListedName::kDownload},
      {"CONSOLE.CSV", ListedName::kDownload},  {"COM0.CSV", ListedName::kDownload},
      {"A<B.CSV", ListedName::kNotPlain},      {"A>B.CSV", ListedName::kNotPlain},
      {"A\"B.CSV", ListedName::kNotPlain},     {"A|B.CSV", ListedName::kNotPlain},
      {"A?B.CSV", ListedName::kNotPlain},      {"A*B.CSV", ListedName::kNotPlain},
      {"DATA.CSV", ListedName::kDownload},     {"\xE9t\xE9.CSV", ListedName::kDownload},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyListedName(NameBytes(c.name)), c.expected) << c.name;
  }
}

// Follows one download from the sign's name bytes to the finished file while its name is already
// taken: LocalNameOf converts the name, CreatePart and Write fill a part file, and Finish gives it
// a free name.
TEST(WindowsDownloadFolder, SignBytesBecomeUtf16NamesAndNothingIsReplaced) {
  test::TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  // Byte E9 is "é": the file's UTF-16 name holds U+00E9.
  const std::string local = LocalNameOf(NameBytes("\xE9.CSV"));
  // Spelled as a wide literal, not through LocalNameOf, so a wrong conversion of E9 shows up as a
  // different file name.
  const std::filesystem::path wide = folder.Path() / L"\u00e9.CSV";
  std::ofstream(wide, std::ios::binary) << "earlier";

  LocalFileError error;
  auto opened = DownloadFolder::Open(folder.Path(), error);
  ASSERT_TRUE(opened) << error.reason;
  auto part = opened->CreatePart(local, error);
  ASSERT_TRUE(part) << error.path << ": " << error.reason;
  const std::string bytes = "1,2,3\r\n";
  // Write takes raw bytes, and the "\r\n" in them shows that line ends are stored unchanged.
  ASSERT_TRUE(
      part->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error));
  const auto name = part->Finish(error);
  ASSERT_TRUE(name) << error.reason;

  // The plain name holds "earlier", so Finish has to move on to number 1, which gives "é-1.CSV" on
  // disk.
  EXPECT_EQ(*name, NumberedName(local, 1));
  EXPECT_EQ(Content(folder.Path() / L"\u00e9-1.CSV"), bytes);
  EXPECT_EQ(Content(wide), "earlier");
  // Finish leaves no part file under the name it would have had beside the original.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / L"\u00e9.CSV.part"));
  EXPECT_TRUE(opened->Holds(local));
}

// A refused save has to set taken, which tells the caller that the name exists rather than that
// the disk failed. The old content must survive and no .tmp file may remain; a free name in the
// same folder then succeeds.
TEST(WindowsDownloadFolder, SaveNewKeepsATakenName) {
  test::TempFolder folder;
  folder.Write("record.json", "old");
  LocalFileError error;
  auto opened = DownloadFolder::Open(folder.Path(), error);
  ASSERT_TRUE(opened);
  bool taken = false;
  EXPECT_FALSE(opened->SaveNew("record.json", "new", error, taken));
  EXPECT_TRUE(taken);
  EXPECT_EQ(Content(folder / "record.json"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder / "record.json.tmp"));
  EXPECT_TRUE(opened->SaveNew("other.json", "new", error, taken)) << error.reason;
  EXPECT_EQ(Content(folder / "other.json"), "new");
}

TEST(WindowsDownloadFolder, AFolderThatIsNotThereIsSaid) {
  LocalFileError error;
  EXPECT_FALSE(DownloadFolder::Open("Z:\\no\\such\\folder", error));
  EXPECT_FALSE(error.reason.empty());
}

// A loopback port nobody listens on: bound, then closed.
std::uint16_t ClosedPort() {
  PrepareSockets();  // starts Winsock
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The port is left at 0, so bind lets the system pick a free one and getsockname reads it back
  // into address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::closesocket(s);
  // The port is held in network byte order; LinkDescription and ConnectTcp take it in host order.
  return ::ntohs(address.sin_port);
}

// The message must name the address and port, then give a reason after the colon. A refusal has to
// be reported as such, so the text "timed out" may not appear in it.
TEST(WindowsSockets, ARefusedConnectionIsSaidAndNotWaitedFor) {
  LinkDescription sign;
  sign.kind = LinkKind::Tcp;
  sign.address = {127, 0, 0, 1};
  sign.port = ClosedPort();
  std::string failure;
  EXPECT_FALSE(OpenLinkTo(sign, failure));
  const std::string start = "Cannot connect to 127.0.0.1 port " + std::to_string(sign.port) + ": ";
  EXPECT_EQ(failure.substr(0, start.size()), start) << failure;
  EXPECT_GT(failure.size(), start.size());
  EXPECT_EQ(failure.find("timed out"), std::string::npos) << failure;
}

// Runs both ends of a loopback connection in one thread. That works because the system completes
// the handshake for a listening socket, so the client can connect before accept is called.
TEST(WindowsSockets, ReadinessWaitsAndNoDelayOnARealConnection) {
  PrepareSockets();
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  int size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  ASSERT_EQ(::listen(listener, 1), 0);

  std::string reason;
  OwnedSocket client(ConnectTcp({127, 0, 0, 1}, ::ntohs(address.sin_port), &reason));
  ASSERT_TRUE(client.Valid()) << reason;
  EXPECT_TRUE(SocketNoDelay(client.Get()));
  const SOCKET server = ::accept(listener, nullptr, nullptr);
  char greeting[6] = {};
  EXPECT_EQ(::recv(server, greeting, sizeof greeting, MSG_WAITALL), 6);
  EXPECT_EQ(std::string(greeting, 5), "hello");

  // The server has sent nothing so far, so the 30 ms have to run out.
  EXPECT_EQ(SocketAwaitReadable(client.Get(), Deadline(std::chrono::milliseconds(30))),
            Readiness::kTimedOut);
  std::uint8_t got[8] = {};
  // With no data waiting, SocketReceiveNow returns 0 at once; here 0 does not mean that the
  // connection has ended.
  EXPECT_EQ(SocketReceiveNow(client.Get(), got, sizeof got), 0);
  ::send(server, "RF", 2, 0);
  // Five seconds is only an upper limit: the wait returns as soon as the two bytes arrive.
  EXPECT_EQ(SocketAwaitReadable(client.Get(), Deadline(std::chrono::seconds(5))),
            Readiness::kReadable);
  EXPECT_EQ(SocketReceive(client.Get(), got, sizeof got), 2);
  ::closesocket(server);
  // A closed peer also counts as readable, and the receive that follows then returns 0.
  EXPECT_TRUE(SocketWaitReadable(client.Get(), std::chrono::seconds(5)));
  EXPECT_EQ(SocketReceive(client.Get(), got, sizeof got), 0);  // end of stream
  ::closesocket(listener);
}

TEST(WindowsSerial, APortThatDoesNotExistIsSaid) {
  for (const std::string name : {"COM199", "\\\\.\\COM198"}) {
    LinkDescription sign;
    sign.kind = LinkKind::Serial;
    sign.device = name;
    std::string failure;
    EXPECT_FALSE(OpenLinkTo(sign, failure));
    const std::string start = "Cannot open " + name + ": ";
    EXPECT_EQ(failure.substr(0, start.size()), start) << failure;
    EXPECT_GT(failure.size(), start.size());
  }
}

TEST(WindowsSha256, KnownDigestsAndAFile) {
  Sha256 hash;
  // With no Update so far, this is the digest of the empty message. Hex must leave the running
  // state usable, because the updates below carry on with the same object.
  EXPECT_EQ(hash.Hex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // Feeding "ab" and then "c" must give the digest of "abc", so splitting the input may not change
  // the result.
  hash.Update(reinterpret_cast<const std::uint8_t*>("ab"), 2);
  hash.Update(reinterpret_cast<const std::uint8_t*>("c"), 1);
  EXPECT_EQ(hash.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  test::TempFolder folder;
  folder.Write("abc", "abc");
  std::string reason;
  // The file holds the same three bytes, so hashing it must agree with the digest built in memory.
  // For a missing file there is no digest, but there is a reason.
  EXPECT_EQ(FileSha256(folder / "abc", reason), hash.Hex());
  EXPECT_FALSE(FileSha256(folder / "missing", reason));
  EXPECT_FALSE(reason.empty());
}

TEST(WindowsFolders, BackupsGoUnderLocalAppData) {
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  // Stops here when the variable is unset, since a path cannot be built from a null pointer.
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(BackupFolder(), std::filesystem::path(local) / L"kestro" / L"backups");
}

// The flag false refuses to touch an existing file and says that it exists; the same call with
// true replaces the content.
TEST(WindowsFolders, ATextFileIsReplacedOnlyWhenAsked) {
  test::TempFolder folder;
  folder.Write("settings.json", "old");
  std::string error;
  EXPECT_FALSE(WriteTextFileAtomically(folder / "settings.json", "new", false, error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  EXPECT_EQ(Content(folder / "settings.json"), "old");
  EXPECT_TRUE(WriteTextFileAtomically(folder / "settings.json", "new", true, error)) << error;
  EXPECT_EQ(Content(folder / "settings.json"), "new");
  // Only settings.json may be left, so a stray file from either the refused or the successful
  // write would make the count 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left
}

}  // namespace
}  // namespace kestro
