#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>

#include "bluetooth/BusThreadAtExit.h"
#include "shell/AutomationServer.h"
#include "shell/Registration.h"

namespace kestro {
namespace {

constexpr int kBusStartMs = 20000;  // hard limits for starting processes, not measurements
constexpr int kActivationMs = 30000;
constexpr int kDesktopWaitMs = 30000;

// A private session bus whose activation files come from a temporary XDG data folder, so the
// tool's registration can be used exactly as a desktop session would use it.
class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    ASSERT_TRUE(dataHome_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome_.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Programs the bus starts find it through the address they inherit.
    const QString listen = "unix:path=" + dataHome_.filePath("bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", listen);
    bus_.setProcessEnvironment(env);
    bus_.start("dbus-daemon",
               {"--session", "--nofork", "--print-address=1", "--address=" + listen});
    ASSERT_TRUE(bus_.waitForStarted(kBusStartMs));
    while (!bus_.canReadLine()) ASSERT_TRUE(bus_.waitForReadyRead(kBusStartMs));
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    // Every session-bus connection of this process goes to the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus("observer");
    if (activatedPid_ > 0) ::kill(static_cast<pid_t>(activatedPid_), SIGTERM);
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      if (!bus_.waitForFinished(kBusStartMs)) bus_.kill();
    }
  }

  QDBusConnection Observer() {
    LetTheBusThreadEndBeforeTheLeakCheck();
    return QDBusConnection::connectToBus(address_, "observer");
  }

  // Keeps this thread's events running, so a server in this process can answer.
  static QString Introspect(QDBusConnection& connection) {
    const QDBusMessage reply = connection.call(
        QDBusMessage::createMethodCall(kAutomationBusName, "/",
                                       "org.freedesktop.DBus.Introspectable", "Introspect"),
        QDBus::BlockWithGui, kActivationMs);
    return reply.arguments().isEmpty() ? QString() : reply.arguments().first().toString();
  }

  QTemporaryDir dataHome_;
  QProcess bus_;
  QString address_;
  uint activatedPid_ = 0;
};

TEST_F(AutomationTest, TheServerOwnsTheNameUntilItEnds) {
  QDBusConnection observer = Observer();
  ASSERT_TRUE(observer.isConnected());
  {
    AutomationServer server;
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(observer.interface()->isServiceRegistered(kAutomationBusName).value());
    // The object answers; its own interface has no members, so only the standard ones show.
    EXPECT_TRUE(Introspect(observer).contains("org.freedesktop.DBus.Introspectable"));
  }
  EXPECT_FALSE(observer.interface()->isServiceRegistered(kAutomationBusName).value());
}

TEST_F(AutomationTest, ARegisteredToolIsStartedByTheBusInAutomationMode) {
  std::string error;
  ASSERT_TRUE(RegisterApplication(RegistrationPathsUnder(dataHome_.path().toStdString()),
                                  KESTRO_SETUP_EXE, error))
      << error;
  QDBusConnection observer = Observer();
  ASSERT_TRUE(observer.isConnected());
  QDBusMessage start =
      QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "StartServiceByName");
  start << QString(kAutomationBusName) << 0u;
  const QDBusMessage reply = observer.call(start, QDBus::Block, kActivationMs);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_TRUE(observer.interface()->isServiceRegistered(kAutomationBusName).value());
  activatedPid_ = observer.interface()->servicePid(kAutomationBusName).value();
  EXPECT_GT(activatedPid_, 0u);
  EXPECT_TRUE(Introspect(observer).contains("org.freedesktop.DBus.Introspectable"));
}

TEST(AutomationWithoutBusTest, TheToolCarriesOnWithoutASessionBus) {
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + out.path() + "/no-bus");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_DATA_HOME", out.path());
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(KESTRO_SETUP_EXE, {"-Automation", "--screenshot", out.path()});
  ASSERT_TRUE(program.waitForFinished(kDesktopWaitMs));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(out.filePath("main-window.png")));
  // Automation mode leaves the registration alone.
  EXPECT_FALSE(QDir(out.filePath("applications")).exists());
}

}  // namespace
}  // namespace kestro
