#pragma once
// The program's command line: the automation and registration switches the tool has always
// taken (a slash or a hyphen, any case: "/Register", "-unregserver", "/EMBEDDING"), plus
// options of our own ("--screenshot DIR"). Parsing is a pure function so its table is tested
// without starting anything.
//
// To add an option taking a value: add a member here and a row to kValueOptions in
// CommandLine.cpp.

#include <optional>
#include <string>
#include <vector>

namespace kestro {

enum class StartupMode {
  Ordinary,    // no switch: register, then show the window
  Automation,  // "Embedding" or "Automation": own the bus name, then show the window
  Register,    // "Register", "Regserver" and their "PerUser" forms: register, end, no window
  Unregister,  // "Unregister", "Unregserver" and their "PerUser" forms: remove, end, no window
};

struct StartupOptions {
  StartupMode mode = StartupMode::Ordinary;
  // Save pictures of the main window, every page and the About box into this folder, then end.
  std::optional<std::string> screenshotDir;
  // The settings file to use instead of "DunlinSetup.INI" in its usual place.
  std::optional<std::string> settingsFile;
  // "--help" or "--version": print and end, before anything else (no display needed).
  bool help = false;
  bool version = false;
  // Arguments we did not understand, in order; they are ignored, as the tool always did.
  std::vector<std::string> ignored;
};

// args excludes the program name. The last mode switch wins.
StartupOptions ParseCommandLine(const std::vector<std::string>& args);

// What "--help" prints, and "KestroSetup 1.0.5" for "--version".
std::string StartupHelpText();
std::string StartupVersionText();

}  // namespace kestro
