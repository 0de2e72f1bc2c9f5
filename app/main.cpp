// KestroSetup: the desktop tool. "--help", "--version" and the registration switches are
// handled before any window system is touched, so they work without a display.

#include <QApplication>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CKestroSetupApp.h"
#include "kestro/Version.h"
#include "shell/StartupOptions.h"

int main(int argc, char** argv) {
  // A sign that hangs up must give a LinkResult, not kill the tool.
  std::signal(SIGPIPE, SIG_IGN);

  const std::vector<std::string> args(argv + 1, argv + argc);
  const kestro::StartupOptions options = kestro::ParseCommandLine(args);
  if (options.help || options.version) {
    std::cout << (options.help ? kestro::StartupHelpText() : kestro::StartupVersionText());
    return 0;
  }
  const std::filesystem::path executable = kestro::OwnExecutablePath();
  if (const auto code = kestro::CKestroSetupApp::KeepRegistration(options, executable, std::cerr)) {
    return *code;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationVersion(QString::fromLatin1(kestro::kVersion));
  kestro::CKestroSetupApp application;
  return application.InitInstance(options, executable);
}
