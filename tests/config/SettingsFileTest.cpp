/*
 * Takes sign settings through their JSON file form and back, and pins down what the reader refuses
 * and with which message. SampleFile supplies one valid file; tests write it as text, edit the
 * parsed JSON where needed, and hand the result to ParseSettingsFile, which returns nothing and
 * fills the error text when it refuses. The later tests do the same through real files: replacing,
 * reading, naming backups and choosing the backup folder. Messages are compared word for word, so
 * changing one in the code means changing it here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "config/SettingEntries.h"
#include "config/SettingsFile.h"
#include "config/SettingsFileIo.h"
#include "tests/support/FileContent.h"
#include "tests/support/TempFolder.h"

namespace kestro {
namespace {

using Json = nlohmann::json;

// Builds a valid file whose values sit largely at the ends of their lists, such as speeds 199 and
// 10, range 9 and third time 49, so that a limit set one too tight breaks the round trip. The
// output times count tenths of a second: 15 is written as "1.5 S".
SettingsFile SampleFile() {
  SettingsFile file;
  file.saved = "2026-12-17T09:30:00Z";
  file.link = "tcp 127.0.0.1:8000";
  file.factory.bytes = {2, 2, 199, 1, 0, 3};
  SignSettings& s = file.settings;
  // An end at kEndOfDayHour is written as 23:59:59, the last time of day the format accepts.
  s.schedule[0] = {true, {7, 30}, {TimeSection::kEndOfDayHour, 0}, 50};
  // Speed 0 is outside the list 10..199, so this row can be read back just because an off row is
  // written without its speed.
  s.schedule[1] = {false, {0, 0}, {0, 0}, 0};
  s.schedule[2] = {true, {0, 0}, {12, 59}, 199};
  // This row is off but still holds times and a speed, to show that such leftovers do not disturb
  // the round trip.
  s.schedule[3] = {false, {9, 9}, {9, 9}, 77};
  s.schedule[4] = {true, {}, {}, 10};
  s.days = {true, false, true, false, true, false, true};
  s.brightnessMode = kBrightnessFixed;
  s.brightnessLevel = 85;
  s.greenMode = 2;
  s.greenTime = 15;
  s.redMode = 1;
  s.redTime = 4;
  s.thirdTime = 49;
  s.range = 9;
  s.cosHorizontal = 0;
  s.speedUnit = 'M';
  s.cosVertical = 30;
  s.cutSpeed = 10;
  s.limitMode = 3;
  return file;
}

// Turns settings into key=text lines, so that two settings are compared by what their entries say
// and a failure shows the keys that differ.
std::vector<std::string> Texts(const SignSettings& settings) {
  std::vector<std::string> texts;
  for (const SettingEntry& entry : SettingEntries(settings))
    texts.push_back(entry.key + "=" + entry.text);
  return texts;
}

TEST(SettingsFile, WritesTheFormatFirstAndReadsBackWhatItWrote) {
  const SettingsFile file = SampleFile();
  const std::string text = SettingsFileText(file);
  // rfind with start position 0 can match at the beginning alone, so this checks that the text
  // starts with the format and version keys.
  EXPECT_EQ(text.rfind("{\n  \"format\": \"kestro-settings\",\n  \"version\": 1,\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("\"end\": \"23:59:59\""), std::string::npos);
  EXPECT_NE(text.find("\"greenTime\": \"1.5 S\""), std::string::npos);
  EXPECT_NE(text.find("\"deviceTypeName\": \"Led Panel\""), std::string::npos);
  std::string error;
  const auto read = ParseSettingsFile(text, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->saved, file.saved);
  EXPECT_EQ(read->link, file.link);
  EXPECT_EQ(read->factory.bytes, file.factory.bytes);
  EXPECT_EQ(Texts(read->settings), Texts(file.settings));
}

TEST(SettingsFile, AnOffRowNeedsOnlyItsSwitchAndAutoNeedsNoLevel) {
  Json json = Json::parse(SettingsFileText(SampleFile()));
  // The off row must be written as its switch and nothing else; a leftover time or speed would
  // make the objects unequal.
  EXPECT_EQ(json["settings"]["schedule"]["Item2"], Json::parse(R"({"on": false})"));
  // Replaces the whole brightness object, so the level 85 of the sample is gone and the reader has
  // to accept Auto without one.
  json["settings"]["brightness"] = Json::parse(R"({"mode": "Auto"})");
  std::string error;
  const auto read = ParseSettingsFile(json.dump(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->settings.brightnessMode, kBrightnessAuto);
  EXPECT_FALSE(read->settings.schedule[1].on);
}

TEST(SettingsFile, TimesTravelAsAPickersTimeDoes) {
  Json json = Json::parse(SettingsFileText(SampleFile()));
  // A section time has hours and minutes only, so the 45 seconds are dropped and 07:30 remains.
  json["settings"]["schedule"]["Item1"]["start"] = "07:30:45";
  // 23:59:00 stays hour 23, minute 59; it must not be taken for the end of the day, which is
  // written 23:59:59.
  json["settings"]["schedule"]["Item1"]["end"] = "23:59:00";
  std::string error;
  const auto read = ParseSettingsFile(json.dump(), error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->settings.schedule[0].start, (SectionTime{7, 30}));
  EXPECT_EQ(read->settings.schedule[0].end, (SectionTime{23, 59}));
}

// One line naming the key and the reason, for each kind of bad file.
TEST(SettingsFile, RefusesEveryKindOfBadFileWithOneLine) {
  const std::string good = SettingsFileText(SampleFile());
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* error;
  };
  // Each case makes one change to a valid file and expects the full path of the key, then the
  // reason. Values are checked even where they are not needed, such as the speed of an off row.
  // The range 18446744073709551615 is the largest unsigned 64-bit number; it must be refused with
  // its full value, not cut down to a smaller integer first.
  const std::vector<Case> cases = {
      {"format", [](Json& j) { j["format"] = "other"; },
       "format: \"other\" is not \"kestro-settings\""},
      {"version", [](Json& j) { j["version"] = 2; },
       "version: 2 is not a version this tool reads (1)"},
      {"unknown top", [](Json& j) { j["extra"] = 1; }, "extra: unknown key"},
      {"unknown radar", [](Json& j) { j["settings"]["radar"]["direction"] = "Same"; },
       "settings.radar.direction: unknown key"},
      {"missing day", [](Json& j) { j["settings"]["days"].erase("Sunday"); },
       "settings.days.Sunday: missing"},
      {"missing group", [](Json& j) { j["settings"].erase("cutSpeed"); },
       "settings.cutSpeed: missing"},
      {"speed not in list", [](Json& j) { j["settings"]["schedule"]["Item1"]["limitSpeed"] = 200; },
       "settings.schedule.Item1.limitSpeed: 200 is not in the list 10..199"},
      {"huge range", [](Json& j) { j["settings"]["radar"]["range"] = 18446744073709551615u; },
       "settings.radar.range: 18446744073709551615 is not in the list 1..9"},
      {"range not in list", [](Json& j) { j["settings"]["radar"]["range"] = 0; },
       "settings.radar.range: 0 is not in the list 1..9"},
      {"hour 25", [](Json& j) { j["settings"]["schedule"]["Item3"]["end"] = "25:00:00"; },
       "settings.schedule.Item3.end: \"25:00:00\" is not a time of day 00:00:00..23:59:59"},
      {"short time", [](Json& j) { j["settings"]["schedule"]["Item1"]["start"] = "8:00"; },
       "settings.schedule.Item1.start: \"8:00\" is not a time of day 00:00:00..23:59:59"},
      {"mode name", [](Json& j) { j["settings"]["mainOutput"]["redMode"] = "Blink"; },
       "settings.mainOutput.redMode: \"Blink\" is not one of \"Static\", \"Flash\""},
      {"output time", [](Json& j) { j["settings"]["mainOutput"]["thirdTime"] = "5.0 S"; },
       "settings.mainOutput.thirdTime: \"5.0 S\" is not in the list \"0.4 S\"..\"4.9 S\""},
      {"limit mode number", [](Json& j) { j["settings"]["limitMode"] = 1; },
       "settings.limitMode: 1 is not one of \"Limit Up\", \"Limit Down\", \"Limit Middle\""},
      {"fixed without level", [](Json& j) { j["settings"]["brightness"].erase("level"); },
       "settings.brightness.level: missing"},
      {"level of auto checked",
       [](Json& j) {
         // Auto may leave the level out, but a level that is given must still be in 10..100, and 5
         // is not.
         j["settings"]["brightness"] = Json::parse(R"({"mode": "Auto", "level": 5})");
       },
       "settings.brightness.level: 5 is not in the list 10..100"},
      {"off row's bad speed", [](Json& j) { j["settings"]["schedule"]["Item2"]["limitSpeed"] = 5; },
       "settings.schedule.Item2.limitSpeed: 5 is not in the list 10..199"},
      {"on as text", [](Json& j) { j["settings"]["schedule"]["Other"]["on"] = "yes"; },
       "settings.schedule.Other.on: not true or false"},
      {"Other's times", [](Json& j) { j["settings"]["schedule"]["Other"]["start"] = "08:00:00"; },
       "settings.schedule.Other.start: unknown key"},
      {"fraction", [](Json& j) { j["settings"]["cutSpeed"] = 120.5; },
       "settings.cutSpeed: 120.5 is not a whole number"},
      {"factory bytes", [](Json& j) { j["sign"]["factory"]["hex"] = "01 02"; },
       "sign.factory.hex: not the factory block's 22 bytes in hex"},
      {"settings not object", [](Json& j) { j["settings"] = Json::array(); },
       "settings: not an object"},
  };
  for (const Case& c : cases) {
    // Parsing the good text again for each case keeps the change of one case from leaking into the
    // next.
    Json json = Json::parse(good);
    c.change(json);
    std::string error;
    EXPECT_FALSE(ParseSettingsFile(json.dump(), error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(SettingsFile, RefusesHostileTextBeforeParsingIt) {
  std::string error;
  // The closing brace is missing. Only the start of the message is compared, because details of
  // the parser may follow it.
  EXPECT_FALSE(ParseSettingsFile("{\"format\": \"kestro-settings\"", error));
  EXPECT_EQ(error.rfind("not JSON", 0), 0u) << error;
  // These are well-formed JSON numbers too large for a double, whose limit is about 1.8e308. The
  // JSON library reports them as out of range, not as a syntax error, so they have a message of
  // their own.
  for (const char* number :
       {"22222E22222222", "{\"format\": \"kestro-settings\", \"version\": 1e400}", "[-1e999]"}) {
    EXPECT_FALSE(ParseSettingsFile(number, error)) << number;
    EXPECT_EQ(error, "not JSON (a number out of range)") << number;
  }
  EXPECT_FALSE(ParseSettingsFile("[1, 2]", error));
  EXPECT_EQ(error, "not a settings file: the top is not an object");
  EXPECT_FALSE(ParseSettingsFile("{\"format\": \"\xC0\xAF\"}", error));  // overlong '/'
  EXPECT_EQ(error, "not UTF-8 text");
  // The bytes ED A0 80 would decode to U+D800, half of a UTF-16 pair, which UTF-8 does not allow
  // on its own.
  EXPECT_FALSE(ParseSettingsFile("{\"a\": \"\xED\xA0\x80\"}", error));  // a surrogate
  EXPECT_EQ(error, "not UTF-8 text");
  // This is valid JSON with an array at the top, yet the error is about depth. The depth check
  // therefore has to come before the check that the top is an object.
  EXPECT_FALSE(ParseSettingsFile(std::string(100, '[') + std::string(100, ']'), error));
  EXPECT_EQ(error, "nested deeper than 16 levels");
  // Brackets inside a text do not count.
  EXPECT_FALSE(ParseSettingsFile("{\"format\": \"" + std::string(100, '[') + "\"}", error));
  EXPECT_EQ(error.rfind("format: ", 0), 0u) << error;
  // One byte over the limit and nothing but spaces: the size has to be checked before parsing, or
  // the error would be about JSON.
  EXPECT_FALSE(ParseSettingsFile(std::string(kMaxSettingsFileSize + 1, ' '), error));
  EXPECT_EQ(error, "larger than 1048576 bytes");
}

TEST(SettingsFileIo, KeepsAnExistingFileUnlessToldToReplaceIt) {
  test::TempFolder folder("kestro-settings");
  const auto path = folder / "a.json";
  folder.Write("a.json", "old");
  std::string error;
  // The third argument is the permission to replace. Without it the call fails and the old content
  // has to survive, which the read below confirms.
  EXPECT_FALSE(WriteTextFileAtomically(path, "new", false, error));
  EXPECT_EQ(error, path.string() + " exists (--force replaces it)");
  EXPECT_EQ(test::ReadLocalText(path), "old");
  EXPECT_TRUE(WriteTextFileAtomically(path, "new", true, error)) << error;
  EXPECT_EQ(test::ReadLocalText(path), "new");
  // Counts the entries in the folder; a.json must be the only one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);  // no temporary left behind
}

TEST(SettingsFileIo, ReadsWhatItWroteAndRefusesWhatIsNoFile) {
  test::TempFolder folder("kestro-settings");
  std::string error;
  ASSERT_TRUE(
      WriteTextFileAtomically(folder / "s.json", SettingsFileText(SampleFile()), false, error));
  const auto read = ReadSettingsFile(folder / "s.json", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(Texts(read->settings), Texts(SampleFile().settings));
  // A folder exists and has a path, so it needs its own refusal, apart from a path that does not
  // exist.
  EXPECT_FALSE(ReadSettingsFile(folder.Path(), error));
  EXPECT_EQ(error, folder.Path().string() + ": not a file");
  EXPECT_FALSE(ReadSettingsFile(folder / "none.json", error));
  // The end of the message is the system's own text for a missing file, so it depends on the
  // platform.
  EXPECT_EQ(error,
            "cannot read " + (folder / "none.json").string() + ": No such file or directory");
  // The same size limit as for text applies to files, here with the path in front of the message.
  folder.Write("big.json", std::string(kMaxSettingsFileSize + 1, ' '));
  EXPECT_FALSE(ReadSettingsFile(folder / "big.json", error));
  EXPECT_EQ(error, (folder / "big.json").string() + ": larger than 1048576 bytes");
}

TEST(SettingsFileIo, BackupsAreNamedByTimeAndLinkAndNeverReplaced) {
  test::TempFolder folder("kestro-settings");
  SettingsFile file = SampleFile();
  file.link = "serial /dev/pts/3";
  std::string error;
  // Nothing here has created the backups folder, so WriteBackup has to make it. The name comes
  // from the saved time without its dashes and colons, then the link: in "serial /dev/pts/3" the
  // space and slash together become one dash, giving serial-dev-pts-3.
  const auto first = WriteBackup(folder / "backups", file, error);
  // The same time and link give the same name again, so the second backup gets -1 before the
  // extension and the first one stays.
  const auto second = WriteBackup(folder / "backups", file, error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(first->filename(), "20261217T093000Z-serial-dev-pts-3.json");
  EXPECT_EQ(second->filename(), "20261217T093000Z-serial-dev-pts-3-1.json");
  EXPECT_TRUE(ParseSettingsFile(test::ReadLocalText(*second), error)) << error;
}

TEST(SettingsFileIo, TheBackupFolderFollowsXdgStateHome) {
  // Keeps an environment variable's value and puts it back when the test leaves, also when a check
  // fails, so that later tests in the same process see the original environment.
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
    explicit SavedVariable(const char* n) : name(n) {
      // Copies the text, because a later setenv may invalidate the pointer from getenv. An unset
      // variable leaves the optional empty, which is different from a variable set to "".
      if (const char* v = std::getenv(n)) value = v;
    }
    // An empty optional means the variable was not set before, so it is removed again instead of
    // being set to an empty text.
    ~SavedVariable() { value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name); }
  } state("XDG_STATE_HOME"), home("HOME");
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_STATE_HOME", "/tmp/state", 1);
  EXPECT_EQ(BackupFolder(), std::filesystem::path("/tmp/state/kestro/backups"));
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: as if unset
  EXPECT_EQ(BackupFolder(), std::filesystem::path("/home/someone/.local/state/kestro/backups"));
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(BackupFolder(), std::filesystem::path("/home/someone/.local/state/kestro/backups"));
}

}  // namespace
}  // namespace kestro
