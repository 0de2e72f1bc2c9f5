/*
 * Carries the program from its own file path to a finished run. The path serves twice: the
 * registration is written for it, and the dialog's title is derived from it. KeepRegistration has
 * to come first, since its exit code can end the program before a window exists. InitInstance then
 * builds the dialog and either saves pictures of it or runs the event loop until the dialog
 * finishes.
 */
#include "app/CKestroSetupApp.h"

#include <QApplication>
#include <memory>
#include <ostream>
#include <system_error>

#include "app/CKestroSetupDlg.h"
#include "app/CKestroSetupDlgAutoProxy.h"
#include "app/Screenshots.h"
#include "shell/ApplicationTitle.h"
#include "shell/AutomationServer.h"
#include "shell/QtMessageService.h"
#include "shell/Registration.h"

namespace kestro {

std::filesystem::path OwnExecutablePath() {
  std::error_code ec;
  // On Linux this link names the running binary; if it can't be read, the default title stands in
  // as a relative path, so callers always get a name.
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(kDefaultApplicationTitle) : path;
}

std::optional<int> CKestroSetupApp::KeepRegistration(const StartupOptions& options,
                                                     const std::filesystem::path& executable,
                                                     std::ostream& errors) {
  if (options.mode == StartupMode::Automation) return std::nullopt;
  const std::optional<std::filesystem::path> dataHome = UserDataHome();
  const bool switchGiven = options.mode != StartupMode::Ordinary;
  if (!dataHome) {
    errors << "KestroSetup: no user data folder (neither XDG_DATA_HOME nor HOME is set); "
              "registration left as it is\n";
    // The same failure is fatal only when a switch asked for the work; an ordinary start goes on
    // to the window.
    return switchGiven ? std::optional<int>(1) : std::nullopt;
  }
  const RegistrationPaths paths = RegistrationPathsUnder(*dataHome);
  std::string error;
  // An ordinary start takes the register branch too, so each one writes the registration again for
  // the current path.
  const bool done = options.mode == StartupMode::Unregister
                        ? UnregisterApplication(paths, error)
                        : RegisterApplication(paths, executable, error,
                                              InstalledIcon(executable, SearchedDataFolders()));
  if (!done) errors << "KestroSetup: " << error << "\n";
  if (!switchGiven) return std::nullopt;
  return done ? 0 : 1;
}

int CKestroSetupApp::InitInstance(const StartupOptions& options,
                                  const std::filesystem::path& executable) {
  QtMessageService messages;
  CKestroSetupDlg dialog(messages, QString::fromStdString(TitleFromExecutable(executable)),
                         options);

  // Locals are destroyed in reverse order: the proxy detaches while the dialog it points to still
  // exists, and only then does the automation server go.
  std::unique_ptr<AutomationServer> automation;
  std::unique_ptr<CKestroSetupDlgAutoProxy> proxy;
  if (options.mode == StartupMode::Automation) {
    automation = std::make_unique<AutomationServer>();
    // If the start fails no proxy is attached, so closing the dialog ends it as in an ordinary
    // run.
    if (automation->Start()) proxy = std::make_unique<CKestroSetupDlgAutoProxy>(&dialog);
  }

  if (options.screenshotDir) {
    return SaveScreenshots(dialog, QString::fromStdString(*options.screenshotDir)) ? 0 : 1;
  }

  // The dialog is the program: when it ends (not when it hides), the program ends.
  QApplication::setQuitOnLastWindowClosed(false);
  // QDialog emits finished from done() but not from hide(), which keeps a hidden dialog's event
  // loop running.
  QObject::connect(&dialog, &QDialog::finished, qApp, &QCoreApplication::quit);
  dialog.show();
  QApplication::exec();
  return 0;
}

}  // namespace kestro
