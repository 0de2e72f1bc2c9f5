#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "shell/StartupOptions.h"

namespace kestro {

namespace {

struct ModeSwitch {
  std::string_view name;
  StartupMode mode;
};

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
  std::optional<std::string> StartupOptions::*member;
};

const std::array<ValueOption, 2> kValueOptions{{
    {"--screenshot", &StartupOptions::screenshotDir},
    {"--settings", &StartupOptions::settingsFile},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

const ModeSwitch* FindModeSwitch(std::string_view arg) {
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return nullptr;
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
      options.mode = entry->mode;
      continue;
    }
    bool taken = false;
    for (const ValueOption& option : kValueOptions) {
      if (arg == option.name && i + 1 < args.size()) {
        options.*option.member = args[++i];
        taken = true;
      } else if (arg.size() > option.name.size() && arg.starts_with(option.name) &&
                 arg[option.name.size()] == '=') {
        options.*option.member = arg.substr(option.name.size() + 1);
        taken = true;
      }
      if (taken) break;
    }
    if (!taken) options.ignored.push_back(arg);
  }
  return options;
}

}  // namespace kestro
