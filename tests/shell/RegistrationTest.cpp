/*
 * Checks that registering writes a desktop entry and a D-Bus activation file, and that
 * unregistering removes both. The fixture points XDG_DATA_HOME at a temporary folder and puts the
 * old value back afterwards, so code that looks the folder up itself lands in the same place as
 * the paths the tests hold. Some tests call the registration functions directly, one goes through
 * the start-up decision in CKestroSetupApp, and the last two run the built program as a child
 * process and look at its exit code, output and files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CKestroSetupApp.h"
#include "kestro/Version.h"
#include "shell/Registration.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

namespace fs = std::filesystem;

constexpr int kProgramWaitMs = 30000;  // a hard limit for the real program, not a measurement

// A file that cannot be opened reads as empty text, so a missing file makes a search for an
// expected line fail instead of throwing.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test gets its own XDG data folder; the user's own is never touched.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the setenv call below may invalidate the pointer
    // that getenv returned.
    if (const char* old = std::getenv("XDG_DATA_HOME")) savedDataHome_ = old;
    ::setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
    paths_ = RegistrationPathsUnder(dataHome_);
  }
  void TearDown() override {
    // An unset variable and an empty one are different states; the optional keeps them apart so
    // that the environment ends exactly as it began.
    if (savedDataHome_) {
      ::setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  // Not the opposite of NothingLeft: with just one of the two files present both return false, so
  // a half-done registration fails either check.
  bool Registered() const {
    return fs::exists(paths_.desktopEntry) && fs::exists(paths_.dbusService);
  }
  bool NothingLeft() const {
    return !fs::exists(paths_.desktopEntry) && !fs::exists(paths_.dbusService);
  }

  // The real program, with no display at all: it must finish without a window system.
  int RunProgram(const QString& argument, QString* output = nullptr) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the xcb platform chosen and no display to connect to, creating a GUI application would
    // abort the child. An exit code of 0 therefore shows that it finished before reaching that
    // point.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome_.string()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KESTRO_SETUP_EXE), {argument});
    // Also false when the program could not be started, so -1 covers both a failed start and a
    // timeout. Neither -1 nor -2 can be mistaken for a real exit code, which is 0 to 255 here.
    if (!program.waitForFinished(kProgramWaitMs)) {
      program.kill();
      // Waits for the killed child to be reaped before the QProcess object is destroyed.
      program.waitForFinished();
      return -1;
    }
    if (output != nullptr) *output = QString::fromUtf8(program.readAllStandardOutput());
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
  }

  // Must stay above dataHome_: members are initialised in declaration order, and dataHome_ takes
  // its value from this folder.
  test::TempFolder folder_{"kestro-registration"};
  const fs::path dataHome_ = folder_.Path();
  std::optional<std::string> savedDataHome_;
  RegistrationPaths paths_;
};

TEST_F(RegistrationTest, RegisterWritesDesktopEntryAndActivationFileAndUnregisterDeletesThem) {
  std::string error;
  ASSERT_TRUE(RegisterApplication(paths_, "/opt/kestro/KestroSetup", error)) << error;
  EXPECT_EQ(paths_.desktopEntry, dataHome_ / "applications" / "KestroSetup.desktop");
  EXPECT_EQ(paths_.dbusService, dataHome_ / "dbus-1/services/KestroSetup.Application.service");
  const std::string desktop = ReadAll(paths_.desktopEntry);
  EXPECT_NE(desktop.find("[Desktop Entry]\n"), std::string::npos);
  // The line breaks at both ends of the searched text pin the whole line, so anything extra after
  // the quoted path would fail.
  EXPECT_NE(desktop.find("\nExec=\"/opt/kestro/KestroSetup\"\n"), std::string::npos);
  const std::string service = ReadAll(paths_.dbusService);
  EXPECT_NE(service.find("[D-BUS Service]\nName=KestroSetup.Application\n"), std::string::npos);
  EXPECT_NE(service.find("\nExec=\"/opt/kestro/KestroSetup\" -Automation\n"), std::string::npos);

  ASSERT_TRUE(UnregisterApplication(paths_, error)) << error;
  EXPECT_TRUE(NothingLeft());
  EXPECT_TRUE(UnregisterApplication(paths_, error)) << "removing twice is fine";
}

TEST_F(RegistrationTest, ExecutablePathIsQuotedAsOneArgument) {
  std::string error;
  // The path holds a space, a dollar sign and one backslash. The quotes take care of the space;
  // the other two each get a backslash in front, so the activation file reads a\$b\\c with three
  // backslashes. The desktop entry doubles each of those, giving a\\$b\\\\c with six.
  ASSERT_TRUE(RegisterApplication(paths_, "/opt/my tools/a$b\\c", error)) << error;
  EXPECT_NE(ReadAll(paths_.dbusService).find("Exec=\"/opt/my tools/a\\$b\\\\c\" -Automation"),
            std::string::npos);
  // A desktop entry escapes each backslash once more.
  EXPECT_NE(ReadAll(paths_.desktopEntry).find("Exec=\"/opt/my tools/a\\\\$b\\\\\\\\c\""),
            std::string::npos);
}

TEST_F(RegistrationTest, APathWithALineBreakIsNotRegistered) {
  std::string error;
  // Both files are made of lines, so a line break in the path would end the Exec line and turn the
  // rest into a key of its own, here Terminal=true. The call has to fail before either file is
  // written.
  EXPECT_FALSE(RegisterApplication(paths_, "/opt/x\nTerminal=true/KestroSetup", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(NothingLeft());
  // The executable path is fine this time; the carriage return sits in the icon path, which is
  // held to the same rule.
  EXPECT_FALSE(RegisterApplication(paths_, "/opt/x/KestroSetup", error, "/opt/x\rTerminal=true"));
  EXPECT_TRUE(NothingLeft());
}

TEST_F(RegistrationTest, TheEntryNamesTheInstalledIcon) {
  std::string error;
  ASSERT_TRUE(RegisterApplication(paths_, "/opt/k/bin/KestroSetup", error, "/opt/k\\x.png"));
  EXPECT_NE(ReadAll(paths_.desktopEntry).find("\nIcon=/opt/k\\\\x.png\n"), std::string::npos);
  // Registering again replaces the entry as a whole, so the Icon line from the first call must not
  // survive.
  ASSERT_TRUE(RegisterApplication(paths_, "/opt/k/bin/KestroSetup", error));
  EXPECT_EQ(ReadAll(paths_.desktopEntry).find("Icon="), std::string::npos);
}

// Which icon the entry names depends on where the program runs from and what the desktop
// searches.
TEST_F(RegistrationTest, InstalledIconByWhereTheProgramRuns) {
  const fs::path prefix = folder_ / "prefix";
  const fs::path installed = prefix / "bin" / "KestroSetup";
  const fs::path data = InstalledDataFolder(installed);
  const fs::path icon = data / "icons/hicolor/256x256/apps/KestroSetup.png";
  // Just the icon file is created. Neither program path exists on disk, so the answers must come
  // from the paths and the icon alone.
  fs::create_directories(icon.parent_path());
  std::ofstream(icon) << "png";
  const fs::path built = folder_ / "build" / "app" / "KestroSetup";
  // The folder comes back with symbolic links resolved, so the prefix must be made canonical too
  // before the two can compare equal.
  EXPECT_EQ(data.parent_path(), fs::canonical(prefix));

  struct Case {
    fs::path executable;
    std::vector<fs::path> searched;
    std::optional<std::string> expected;
  };
  // A program run from its build folder has no installed icon beside it and gets none. An
  // installed one gets the bare name if the desktop searches its data folder, otherwise the full
  // path to the file. A trailing slash or a detour through bin/.. still counts as the same folder.
  const Case cases[] = {
      {built, {data, "/usr/share"}, std::nullopt},
      {installed, {"/usr/share", data.string() + "/"}, "KestroSetup"},
      {installed, {prefix / "bin" / ".." / fs::relative(data, prefix)}, "KestroSetup"},
      {installed, {"/usr/local/share", "/usr/share"}, icon.string()},
      {installed, {}, icon.string()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstalledIcon(c.executable, c.searched), c.expected) << c.executable;
  }
}

TEST_F(RegistrationTest, SearchedDataFoldersFollowTheEnvironment) {
  struct Case {
    const char* dataDirs;  // nullptr: unset
    std::vector<fs::path> expected;
  };
  // An empty variable counts as unset and gives the two default folders. In the last case the list
  // splits into four parts, of which the empty one and the relative one are dropped. The trailing
  // slashes matter, because fs::path compares "/usr/share/" and "/usr/share" as different.
  const Case cases[] = {
      {nullptr, {dataHome_, "/usr/local/share/", "/usr/share/"}},
      {"", {dataHome_, "/usr/local/share/", "/usr/share/"}},
      {"/a/share::relative:/b", {dataHome_, "/a/share", "/b"}},
  };
  // The fixture looks after XDG_DATA_HOME alone, so this test saves and restores XDG_DATA_DIRS
  // itself. The check in the loop is an EXPECT, so a mismatch does not skip the restore.
  std::optional<std::string> saved;
  if (const char* old = std::getenv("XDG_DATA_DIRS")) saved = old;
  for (const Case& c : cases) {
    if (c.dataDirs != nullptr) {
      ::setenv("XDG_DATA_DIRS", c.dataDirs, 1);
    } else {
      ::unsetenv("XDG_DATA_DIRS");
    }
    EXPECT_EQ(SearchedDataFolders(), c.expected) << (c.dataDirs ? c.dataDirs : "(unset)");
  }
  if (saved) {
    ::setenv("XDG_DATA_DIRS", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_DIRS");
  }
}

TEST_F(RegistrationTest, StartUpKeepsTheRegistrationByMode) {
  struct Case {
    StartupMode mode;
    bool registeredBefore;
    std::optional<int> exitCode;  // none: go on to the window
    bool registeredAfter;
  };
  const Case cases[] = {
      {StartupMode::Ordinary, false, std::nullopt, true},
      {StartupMode::Register, false, 0, true},
      {StartupMode::Unregister, true, 0, false},
      {StartupMode::Automation, false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::string error;
    if (c.registeredBefore) {
      ASSERT_TRUE(RegisterApplication(paths_, "/x/KestroSetup", error));
    }
    std::ostringstream errors;
    StartupOptions options;
    options.mode = c.mode;
    // No paths are passed in; the files land under paths_ because SetUp has set XDG_DATA_HOME.
    EXPECT_EQ(CKestroSetupApp::KeepRegistration(options, "/x/KestroSetup", errors), c.exitCode)
        << static_cast<int>(c.mode);
    EXPECT_EQ(Registered(), c.registeredAfter) << static_cast<int>(c.mode);
    EXPECT_EQ(errors.str(), "");
    // Clears the ground for the next case. The folder itself goes as well, so the Register case
    // also shows that missing folders are created again.
    fs::remove_all(dataHome_);
  }
}

TEST_F(RegistrationTest, TheProgramRegistersAndUnregistersWithoutAnyWindow) {
  EXPECT_EQ(RunProgram(QStringLiteral("/RegServer")), 0);
  EXPECT_TRUE(Registered());
  // The test never passes the path as an argument, so the program must have found out its own
  // location.
  EXPECT_NE(ReadAll(paths_.desktopEntry).find(KESTRO_SETUP_EXE), std::string::npos);
  EXPECT_EQ(RunProgram(QStringLiteral("-unregister")), 0);
  EXPECT_TRUE(NothingLeft());
}

// Asking for help or the version starts nothing: no window system, no registration.
TEST_F(RegistrationTest, HelpAndVersionPrintAndEndWithoutAnyWindow) {
  QString output;
  EXPECT_EQ(RunProgram(QStringLiteral("--version"), &output), 0);
  // Compares the whole of standard output, so one extra line would fail the test.
  EXPECT_EQ(output.toStdString(), std::string("KestroSetup ") + kVersion + "\n");
  EXPECT_EQ(RunProgram(QStringLiteral("--help"), &output), 0);
  EXPECT_TRUE(output.startsWith(QStringLiteral("Usage: KestroSetup"))) << output.toStdString();
  for (const char* option : {"--settings", "-Register", "-Unregister", "-Automation"}) {
    EXPECT_TRUE(output.contains(QLatin1String(option))) << option;
  }
  EXPECT_TRUE(NothingLeft());
}

}  // namespace
}  // namespace kestro
