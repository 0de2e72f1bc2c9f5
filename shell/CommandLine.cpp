/*
 * Turns the argument list into StartupOptions and supplies the help and version texts. Each
 * argument is tried as a mode switch first, then as help or version, then as an option with a
 * value; what matches nothing is collected in ignored instead of stopping the parse. Switches and
 * options are looked up in tables, so a new spelling needs only a new entry, plus a line in the
 * help text.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "kestro/Version.h"
#include "shell/StartupOptions.h"

namespace kestro {

namespace {

struct ModeSwitch {
  std::string_view name;
  StartupMode mode;
};

// Names stand in lower case and without their prefix, because FindModeSwitch lowers the argument
// and strips one leading character before it compares.
constexpr std::array<ModeSwitch, 10> kModeSwitches{{
    {"embedding", StartupMode::Automation},
    {"automation", StartupMode::Automation},
    {"register", StartupMode::Register},
    {"regserver", StartupMode::Register},
    {"registerperuser", StartupMode::Register},
    {"regserverperuser", StartupMode::Register},
    {"unregister", StartupMode::Unregister},
    {"unregserver", StartupMode::Unregister},
    {"unregisterperuser", StartupMode::Unregister},
    {"unregserverperuser", StartupMode::Unregister},
}};

// Our own options: "--name VALUE" or "--name=VALUE".
struct ValueOption {
  std::string_view name;
  // Pointer to the member that receives the value, which lets one loop serve every entry of the
  // table.
  std::optional<std::string> StartupOptions::*member;
};

const std::array<ValueOption, 2> kValueOptions{{
    {"--screenshot", &StartupOptions::screenshotDir},
    {"--settings", &StartupOptions::settingsFile},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const ModeSwitch* FindModeSwitch(std::string_view arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return nullptr;
  // Only one prefix character goes: "/RegServer" becomes "regserver" and matches, while
  // "--register" becomes "-register" and does not.
  const std::string name = Lower(arg.substr(1));
  for (const ModeSwitch& entry : kModeSwitches) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

StartupOptions ParseCommandLine(const std::vector<std::string>& args) {
  StartupOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (const ModeSwitch* entry = FindModeSwitch(arg)) {
      // With several mode switches the last one wins.
      options.mode = entry->mode;
      continue;
    }
    // These spellings are matched exactly, unlike the mode switches, which ignore case.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    bool taken = false;
    for (const ValueOption& option : kValueOptions) {
      // The next argument is taken as the value whatever it looks like: "--settings --help" stores
      // "--help" and shows no help. As the last argument, "--settings" has no value and ends up in
      // ignored.
      if (arg == option.name && i + 1 < args.size()) {
        options.*option.member = args[++i];
        taken = true;
      } else if (arg.size() > option.name.size() && arg.starts_with(option.name) &&
                 arg[option.name.size()] == '=') {
        // Only the first '=' separates: "--settings=a=b" stores "a=b". "--settings=" stores an
        // empty string, which still counts as given.
        options.*option.member = arg.substr(option.name.size() + 1);
        taken = true;
      }
      if (taken) break;
    }
    if (!taken) options.ignored.push_back(arg);
  }
  return options;
}

std::string StartupHelpText() {
  return "Usage: KestroSetup [OPTION]...\n"
         "The desktop tool for setting up a radar speed display sign: reads its configuration,\n"
         "sends single settings and downloads its traffic data over TCP or a serial line.\n"
         "\n"
         "Options:\n"
         "  --settings FILE   the settings file to use instead of DunlinSetup.INI\n"
         "  --screenshot DIR  save pictures of the window, each page and the About box, then end\n"
         "  --help            print this help and end\n"
         "  --version         print the version and end\n"
         "\n"
         "Switches (a slash or a hyphen, any case):\n"
         "  -Register, -Regserver        write the desktop entry and the D-Bus activation file,\n"
         "                               then end without a window\n"
         "  -Unregister, -Unregserver    remove them, then end without a window\n"
         "  -Embedding, -Automation      own the D-Bus name KestroSetup.Application; closing\n"
         "                               the window only hides it while a client holds it\n"
         "Every ordinary start keeps the registration current as well.\n"
         "\n"
         "Exit status: 0 done; 1 a registration or screenshot could not be written.\n";
}

std::string StartupVersionText() {
  return std::string("KestroSetup ") + kVersion + "\n";
}

}  // namespace kestro
