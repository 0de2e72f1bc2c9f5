// BluezPlatform, kestro bluetooth and kestro serve's Bluetooth routes against a mock BlueZ
// (python3-dbusmock's bluez5 template) on a private bus that stands in for the system bus. Skipped,
// with the reason, where dbus-daemon or dbusmock is missing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "bluetooth/BluetoothLists.h"
#include "bluetooth/BluezPlatform.h"
#include "bluetooth/BusThreadAtExit.h"
#ifdef KESTRO_SERVE
#include "tests/serve/ServeProcess.h"
#endif
#include "tests/support/RunProgram.h"

namespace kestro {
namespace {

// Hard limits for starting processes and for events that must come, not measurements.
constexpr int kStartMs = 20000;
constexpr int kEventMs = 10000;

// The interface through which the tests put radios and devices into the mock. Their states are
// read back through the standard D-Bus properties interface.
const QString kMockInterface = QStringLiteral("org.bluez.Mock");

// Gives each test a private bus and two named connections to it: "control" for the test's own
// calls and "platform" for the code under test. SetUp starts the bus alone. A test that wants
// BlueZ calls StartMock first, and a test that does not sees a bus on which nobody owns org.bluez.
class BluezPlatformTest : public ::testing::Test {
 protected:
  // GTEST_SKIP and a failed ASSERT leave SetUp at once. The test body is then not run but TearDown
  // still is, so it has to cope with processes that were not started.
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    QProcess probe;
    // Tries the import in the same interpreter that later runs the mock. A wait that fails also
    // covers an interpreter that cannot be started.
    probe.start(KESTRO_PYTHON, {"-c", "import dbusmock"});
    if (!probe.waitForFinished(kStartMs) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
      GTEST_SKIP() << "python3-dbusmock cannot be imported by " << KESTRO_PYTHON << ": "
                   << probe.readAllStandardError().trimmed().toStdString();
    }
    ASSERT_TRUE(folder_.isValid());
    // The socket lies in this test's temporary folder, so tests running side by side do not share
    // a bus.
    const QString listen = "unix:path=" + folder_.filePath("system_bus");
    // Without --nofork the daemon would leave the QProcess behind and TearDown could not end it.
    // It prints its address on standard output, and that line is also the sign that it is
    // listening.
    bus_.start("dbus-daemon",
               {"--session", "--nofork", "--print-address=1", "--address=" + listen});
    ASSERT_TRUE(bus_.waitForStarted(kStartMs));
    while (!bus_.canReadLine()) ASSERT_TRUE(bus_.waitForReadyRead(kStartMs));
    // The daemon's own line is used rather than listen, because it adds the bus's identifier to
    // the address.
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    LetTheBusThreadEndBeforeTheLeakCheck();
    control_ = QDBusConnection::connectToBus(address_, "control");
    ASSERT_TRUE(control_.isConnected());
  }

  void TearDown() override {
    // Qt keeps connections by name for the whole process. Without this the next test would ask for
    // the same names and get connections to a bus that has ended.
    QDBusConnection::disconnectFromBus("control");
    QDBusConnection::disconnectFromBus("platform");
    // The mock goes first, while its bus is still up. Tests without StartMock leave mock_ not
    // running, and it is passed over.
    for (QProcess* process : {&mock_, &bus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(kStartMs)) process->kill();
    }
  }

  // The mock BlueZ, started as a system service would be: through DBUS_SYSTEM_BUS_ADDRESS.
  void StartMock() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment alone. The --system argument below makes dbusmock look for
    // the system bus, and this variable leads it to the private one.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", address_);
    mock_.setProcessEnvironment(env);
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Watching begins before the mock is started, so its registration cannot slip by unnoticed.
    QDBusServiceWatcher watcher(QStringLiteral("org.bluez"), control_,
                                QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    // The loop ends when the name appears, when the mock exits early or when the time is up. The
    // assertion at the end tells the first from the other two.
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    QObject::connect(&mock_, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartMs, &loop, &QEventLoop::quit);
    mock_.start(KESTRO_PYTHON, {"-m", "dbusmock", "--system", "-t", "bluez5"});
    ASSERT_TRUE(mock_.waitForStarted(kStartMs));
    // A quit sent before exec has no effect, so the loop is entered only while the name is still
    // missing.
    if (!control_.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value())
      loop.exec();
    ASSERT_TRUE(control_.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value())
        << "the mock BlueZ did not come up";
  }

  // Blocks until the mock has answered, so a radio or device exists once the call returns. A
  // failure is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
  // value.
  QDBusMessage Mock(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), "/", kMockInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = control_.call(call, QDBus::Block, kEventMs);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
  }
  void AddAdapter(const QString& device, const QString& name) {
    Mock("AddAdapter", {device, name});
  }
  void AddDevice(const QString& adapter, const QString& address, const QString& name) {
    Mock("AddDevice", {adapter, address, name});
  }
  void PairDevice(const QString& adapter, const QString& address) {
    Mock("PairDevice", {adapter, address, 0x5a020c});
  }
  // Asks over the control connection, so the answer is the mock's own state and not what
  // BluezPlatform believes. The value comes wrapped in a QDBusVariant and is unwrapped here. A
  // failed read ends as an invalid QVariant, which toBool turns into false.
  QVariant Property(const QString& path, const QString& interface, const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.bluez", path, "org.freedesktop.DBus.Properties", "Get");
    call.setArguments({interface, name});
    const QDBusMessage reply = control_.call(call, QDBus::Block, kEventMs);
    return reply.arguments().isEmpty() ? QVariant()
                                       : reply.arguments().at(0).value<QDBusVariant>().variant();
  }
  void SetTrusted(const QString& path) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.bluez", path, "org.freedesktop.DBus.Properties", "Set");
    // Set expects a variant as its third argument; a bare bool would be sent with another
    // signature, so it is wrapped in QDBusVariant.
    call.setArguments({"org.bluez.Device1", "Trusted", QVariant::fromValue(QDBusVariant(true))});
    const QDBusMessage reply = control_.call(call, QDBus::Block, kEventMs);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }

  // The platform gets a connection apart from control_, which TearDown closes by its name.
  BluezPlatform Platform() {
    return BluezPlatform(QDBusConnection::connectToBus(address_, "platform"));
  }

  // Members are destroyed in reverse order, so the folder holding the bus socket is removed after
  // both process objects are gone.
  QTemporaryDir folder_;
  QProcess bus_;
  QProcess mock_;
  QString address_;
  // QDBusConnection has no default constructor, so the member needs a name here; SetUp assigns the
  // real connection.
  QDBusConnection control_{QString()};
};

TEST_F(BluezPlatformTest, RadiosAndTheirPairedOrRememberedDevices) {
  StartMock();
  AddAdapter("hci0", "PC-RADIO");
  AddAdapter("hci1", "USB-DONGLE");
  AddDevice("hci0", "00:12:6F:0A:BC:DE", "SIGN-01");
  PairDevice("hci0", "00:12:6F:0A:BC:DE");
  AddDevice("hci0", "00:12:6F:0A:BC:DF", "STRANGER");  // seen, neither paired nor remembered
  AddDevice("hci0", "00:12:6F:0A:BC:E0", "REMEMBERED");
  // A device's object path is its radio's path plus dev_ and the address with underscores for
  // colons. Trusted without being paired is what makes this device a remembered one.
  SetTrusted("/org/bluez/hci0/dev_00_12_6F_0A_BC_E0");
  AddDevice("hci1", "00:12:6F:0A:BC:E1", "OTHER-RADIO");
  PairDevice("hci1", "00:12:6F:0A:BC:E1");

  BluezPlatform platform = Platform();
  const auto radios = platform.FindRadios();
  ASSERT_EQ(radios.size(), 2u) << platform.LastError();
  // AddAdapter passes no address; the mock gives each radio its own, and these are the two it
  // hands out in order.
  EXPECT_EQ(RadioItemText(radios[0]), "PC-RADIO(00:01:02:03:04:05)");
  EXPECT_EQ(radios[0].handle, "/org/bluez/hci0");
  EXPECT_EQ(RadioItemText(radios[1]), "USB-DONGLE(01:02:03:04:05:06)");
  EXPECT_EQ(radios[1].handle, "/org/bluez/hci1");

  const auto devices = ListableDevices(platform.KnownDevices("/org/bluez/hci0"));
  std::vector<std::string> items;
  for (const RemoteDevice& device : devices) items.push_back(DeviceItemText(device));
  // The order in which the bus lists devices is not under test, so the texts are sorted before
  // comparing.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"REMEMBERED ( 00:12:6f:0a:bc:e0 )",
                                             "SIGN-01 ( 00:12:6f:0a:bc:de )"}));
  // STRANGER is still among the known devices: 3 are known and 2 listed, so it is ListableDevices
  // that leaves it out.
  EXPECT_EQ(platform.KnownDevices("/org/bluez/hci0").size(), 3u);

  // The mock's paired device offers nine services; an unknown device has none to count.
  EXPECT_EQ(platform.EnableSerialService("/org/bluez/hci0", 0x00126F0ABCDEULL), 9);
  // The address ending in E1 does exist in the mock, but under hci1. The question is put to hci0,
  // which has no such device, so the answer is -1.
  EXPECT_EQ(platform.EnableSerialService("/org/bluez/hci0", 0x00126F0ABCE1ULL), -1);
}

TEST_F(BluezPlatformTest, FindLocalLeavesTheRadioDiscoverableAndPowered) {
  StartMock();
  AddAdapter("hci0", "PC-RADIO");
  BluezPlatform platform = Platform();
  // Read first, so that the true further down shows a change made by the calls in between and not
  // the mock's starting state.
  EXPECT_FALSE(Property("/org/bluez/hci0", "org.bluez.Adapter1", "Discoverable").toBool());
  EXPECT_TRUE(platform.EnableDiscovery("/org/bluez/hci0")) << platform.LastError();
  EXPECT_TRUE(platform.EnableIncomingConnections("/org/bluez/hci0")) << platform.LastError();
  EXPECT_TRUE(Property("/org/bluez/hci0", "org.bluez.Adapter1", "Discoverable").toBool());
  EXPECT_TRUE(Property("/org/bluez/hci0", "org.bluez.Adapter1", "Powered").toBool());
  // No hci7 was added, so the call has to fail and leave a reason behind.
  EXPECT_FALSE(platform.EnableDiscovery("/org/bluez/hci7"));
  EXPECT_FALSE(platform.LastError().empty());
}

TEST_F(BluezPlatformTest, DiscoveryReportsDevicesOfItsRadioAsTheyAppearAndChange) {
  StartMock();
  AddAdapter("hci0", "PC-RADIO");
  AddAdapter("hci1", "USB-DONGLE");
  BluezPlatform platform = Platform();
  std::vector<RemoteDevice> found;
  QEventLoop loop;
  // Each report is stored and ends the wait in progress. The callback refers to found and loop, so
  // both have to live until the search is stopped.
  ASSERT_TRUE(platform.StartDiscovery("/org/bluez/hci0", [&](const RemoteDevice& device) {
    found.push_back(device);
    loop.quit();
  })) << platform.LastError();
  EXPECT_TRUE(Property("/org/bluez/hci0", "org.bluez.Adapter1", "Discovering").toBool());

  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  // The other radio's device comes first on the bus; only this radio's is reported.
  AddDevice("hci1", "00:12:6F:0A:BC:E1", "OTHER-RADIO");
  AddDevice("hci0", "00:12:6F:0A:BC:DE", "SIGN-01");
  limit.start(kEventMs);
  // The report may have come in already, and its quit would then be lost, so the loop is entered
  // only when there is something left to wait for.
  if (found.empty()) loop.exec();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "SIGN-01");
  EXPECT_EQ(found[0].address, 0x00126F0ABCDEULL);
  EXPECT_FALSE(IsPairedOrRemembered(found[0]));

  // Paired while the search runs: reported again, now paired.
  PairDevice("hci0", "00:12:6F:0A:BC:DE");
  // Starting a timer that still runs restarts it, so the second wait gets the full kEventMs as
  // well.
  limit.start(kEventMs);
  if (found.size() < 2) loop.exec();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].address, 0x00126F0ABCDEULL);
  EXPECT_TRUE(found[1].paired);

  platform.StopDiscovery("/org/bluez/hci0");
  EXPECT_FALSE(Property("/org/bluez/hci0", "org.bluez.Adapter1", "Discovering").toBool());
}

// A machine with a system bus but no BlueZ: nothing found, and the reason says why.
TEST_F(BluezPlatformTest, WithoutBluezThereAreNoRadiosAndTheReasonSaysSo) {
  // StartMock is left out on purpose: the bus answers, but nobody owns org.bluez.
  BluezPlatform platform = Platform();
  EXPECT_TRUE(platform.FindRadios().empty());
  EXPECT_NE(platform.LastError().find("BlueZ is not running"), std::string::npos)
      << platform.LastError();
  EXPECT_FALSE(platform.StartDiscovery("/org/bluez/hci0", [](const RemoteDevice&) {}));
  EXPECT_EQ(platform.EnableSerialService("/org/bluez/hci0", 1), -1);
}

// kestro bluetooth lists what the page would list, from the system bus it is given.
TEST_F(BluezPlatformTest, KestroListsRadiosAndUsableDevices) {
  StartMock();
  AddAdapter("hci0", "PC-RADIO");
  AddAdapter("hci1", "USB-DONGLE");
  AddDevice("hci0", "00:12:6F:0A:BC:DE", "SIGN-01");
  PairDevice("hci0", "00:12:6F:0A:BC:DE");
  AddDevice("hci0", "00:12:6F:0A:BC:DF", "STRANGER");
  AddDevice("hci1", "00:12:6F:0A:BC:E1", "OTHER-RADIO");
  PairDevice("hci1", "00:12:6F:0A:BC:E1");
  // The program started below finds the private bus through this variable, just as the mock does.
  // It stays set in the test process, so a later test that runs the program has to set its own
  // address.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());

  auto run = test::RunProgram(KESTRO_CLI_PATH, {"bluetooth", "radios"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "PC-RADIO(00:01:02:03:04:05)\nUSB-DONGLE(01:02:03:04:05:06)\n");

  // Without --radio the list covers hci0. OTHER-RADIO is missing because it belongs to hci1,
  // STRANGER because it is neither paired nor trusted.
  run = test::RunProgram(KESTRO_CLI_PATH, {"bluetooth", "devices"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "SIGN-01 ( 00:12:6f:0a:bc:de )\n");

  // The radio is chosen by its address, not by its object path. The JSON is compared as text, so
  // the indentation and the order of the keys are part of what is checked.
  run = test::RunProgram(KESTRO_CLI_PATH,
                         {"bluetooth", "devices", "--radio", "01:02:03:04:05:06", "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "{\n  \"radio\": \"USB-DONGLE(01:02:03:04:05:06)\",\n  \"devices\": [\n    {\n"
            "      \"name\": \"OTHER-RADIO\",\n      \"address\": \"00:12:6f:0a:bc:e1\",\n"
            "      \"paired\": true,\n      \"bonded\": false,\n      \"trusted\": false,\n"
            "      \"text\": \"OTHER-RADIO ( 00:12:6f:0a:bc:e1 )\"\n"
            "    }\n  ],\n  \"seenNotPaired\": []\n}\n");

  // A well-formed address that belongs to no radio gives exit code 2 and a hint on standard error.
  run = test::RunProgram(KESTRO_CLI_PATH, {"bluetooth", "devices", "--radio", "0a:0b:0c:0d:0e:0f"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "kestro: no Bluetooth radio 0a:0b:0c:0d:0e:0f (kestro bluetooth radios lists them)\n");
}

#ifdef KESTRO_SERVE
// kestro serve asks the same BlueZ from a thread of its own: the radios, a search that sees a
// device come into range while it runs (and holds the link's turn meanwhile), and a Bluetooth link
// to the sign it found, which fails with the reason on a machine without a Bluetooth socket.
TEST_F(BluezPlatformTest, KestroServeFindsTheSignAndConnectsToIt) {
  StartMock();
  AddAdapter("hci0", "PC-RADIO");
  AddDevice("hci0", "00:12:6F:0A:BC:DE", "SIGN-01");
  PairDevice("hci0", "00:12:6F:0A:BC:DE");
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
  test::ServeProcess serve;
  ASSERT_TRUE(serve.Start()) << serve.Error();
  const auto client = serve.Client();
  const auto radios = client->Get("/api/bluetooth/radios");
  ASSERT_TRUE(radios);
  ASSERT_EQ(radios->status, 200) << radios->body;
  EXPECT_EQ(nlohmann::json::parse(radios->body)[0]["text"], "PC-RADIO(00:01:02:03:04:05)");

  int searchStatus = 0;
  std::string searchBody;
  // The request blocks until the search is over, so it runs on a thread of its own with a client
  // of its own. This thread stays free to act during the 3 seconds.
  std::thread search([&serve, &searchStatus, &searchBody] {
    const auto answer =
        serve.Client()->Post("/api/bluetooth/search", R"({"seconds": 3})", "application/json");
    // -1 stands for no answer at all, which makes the status check after the join fail instead of
    // reading a missing response.
    searchStatus = answer ? answer->status : -1;
    searchBody = answer ? answer->body : std::string();
  });
  const QString radio = QStringLiteral("/org/bluez/hci0");
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventMs);
  // Waits until the mock shows the search running. A link request sent sooner could get its turn
  // before the search and would not be refused.
  while (!Property(radio, "org.bluez.Adapter1", "Discovering").toBool() &&
         std::chrono::steady_clock::now() < limit) {
    QThread::msleep(10);
  }
  EXPECT_TRUE(Property(radio, "org.bluez.Adapter1", "Discovering").toBool());
  const auto busy =
      client->Post("/api/link", R"({"bluetooth": "00:12:6f:0a:bc:de"})", "application/json");
  // Added after the search has begun, so its appearance in the answer shows that devices coming
  // into range are picked up.
  AddDevice("hci0", "00:12:6F:0A:BC:DF", "STRANGER");
  // No assertion that can leave the test stands between the thread's start and this join, since
  // destroying a running std::thread ends the program. The join also makes the thread's results
  // ready to read.
  search.join();
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 409);
  EXPECT_NE(busy->body.find("bluetooth search"), std::string::npos) << busy->body;
  ASSERT_EQ(searchStatus, 200) << searchBody;
  const auto found = nlohmann::json::parse(searchBody);
  ASSERT_EQ(found["devices"].size(), 1u) << searchBody;
  EXPECT_EQ(found["devices"][0]["text"], "SIGN-01 ( 00:12:6f:0a:bc:de )");
  ASSERT_EQ(found["seenNotPaired"].size(), 1u) << searchBody;
  EXPECT_EQ(found["seenNotPaired"][0]["name"], "STRANGER");

  // Passes the address on exactly as the search returned it, so the two routes have to agree on
  // its form.
  const auto link = client->Post(
      "/api/link", nlohmann::json{{"bluetooth", found["devices"][0]["address"]}}.dump(),
      "application/json");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->status, 502);
  // rfind with position 0 matches at the start or not at all. Only this fixed beginning is
  // compared, as the reason after it depends on the machine.
  EXPECT_EQ(nlohmann::json::parse(link->body)["error"]["text"].get<std::string>().rfind(
                "Cannot connect to 00:12:6f:0a:bc:de: ", 0),
            0u)
      << link->body;
  EXPECT_EQ(serve.Stop(SIGINT), 0);
  // Nothing from Qt or D-Bus as the thread ends; only the socket's own diagnostic line, where
  // the machine has no Bluetooth socket family.
  std::istringstream lines(serve.ErrText());
  // With nothing on standard error the loop does not run and the check passes.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.rfind("=CRITICAL= | socket() call failed.", 0), 0u) << line;
  }
}
#endif

// Repeated, with Qt's warnings fatal: the end of the program once raced QtDBus's thread, which
// decoded a late bus signal after Qt's type registry was gone (about one run in three here).
TEST_F(BluezPlatformTest, KestroWithoutBluezSaysSo) {
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
  for (int run = 0; run < 20; ++run) {
    // Going through env sets the variable for the child alone, so a warning in the test process
    // itself stays harmless.
    const auto result = test::RunProgram(
        "/usr/bin/env", {"QT_FATAL_WARNINGS=1", KESTRO_CLI_PATH, "bluetooth", "radios"});
    // ASSERT ends the loop at the first bad run, and the message keeps its number.
    ASSERT_EQ(result.exitCode, 2) << "run " << run << ": " << result.err;
    EXPECT_EQ(result.out, "");
    ASSERT_EQ(result.err, "kestro: no Bluetooth radio: BlueZ is not running\n") << "run " << run;
  }
}

}  // namespace
}  // namespace kestro

int main(int argc, char** argv) {
  // The tests run event loops and timers, which need an application object, so it is created
  // before the first test and outlives the last.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
