#include "cli/Arguments.h"

#include <algorithm>

#include "cli/ExitCodes.h"
#include "kestro/Version.h"

namespace kestro::cli {

const char* const kExitStatusHelp =
    "Exit status:\n"
    "  0  done\n"
    "  1  the sign did not answer as expected, or refused (the line says which: Error 0X..)\n"
    "  2  bad arguments, or a port or host that cannot be opened\n"
    "  3  config diff: the sign differs from the file; verify: a file is missing or changed";

namespace {

bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

const CLI::App* FindCommand(const CLI::App& app, const std::string& word) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->check_name(word)) return command;
  }
  return nullptr;
}

const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  // An option the command does not know is its parent's (fallthrough).
  for (; app != nullptr; app = app->get_parent()) {
    if (const CLI::Option* option = app->get_option_no_throw(name)) return option;
  }
  return nullptr;
}

// The command words as the user typed them, followed down the commands that have commands of
// their own ("set radar"); stops at the first word that names none.
struct CommandWords {
  const CLI::App* last = nullptr;      // the deepest command named
  std::optional<std::string> first;    // the first command word, if any
  std::optional<std::string> unknown;  // a word where a command was due but none has its name
};

CommandWords FollowCommandWords(const CLI::App& app, const std::vector<std::string>& args) {
  CommandWords words;
  words.last = &app;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (IsOption(word)) {
      if (word.find('=') != std::string::npos) continue;
      const CLI::Option* option = FindOption(words.last, word);
      if (option != nullptr && option->get_type_size_max() > 0) ++i;  // its value follows
      continue;
    }
    if (!words.first) words.first = word;
    if (words.last->get_subcommands({}).empty()) break;  // the rest are the command's values
    const CLI::App* command = FindCommand(*words.last, word);
    if (command == nullptr) {
      words.unknown = word;
      break;
    }
    words.last = command;
  }
  return words;
}

std::string CommandPath(const CLI::App* command) {
  std::string path;
  for (; command != nullptr; command = command->get_parent()) {
    path = (command->get_parent() == nullptr ? std::string("kestro") : command->get_name()) +
           (path.empty() ? "" : " " + path);
  }
  return path;
}

std::string FirstLine(std::string text) {
  if (const auto newline = text.find('\n'); newline != std::string::npos) text.resize(newline);
  return text;
}

int Refuse(std::ostream& err, const std::string& line) {
  err << "kestro: " << line << "\n";
  return kExitUsage;
}

}  // namespace

void PrepareArguments(CLI::App& app) {
  // Options the command does not know go up to the main program: "kestro read --tcp HOST".
  if (app.get_name().empty()) app.name("kestro");
  app.fallthrough();
  app.set_version_flag("--version", std::string("kestro ") + kVersion);
  app.require_subcommand(1);
}

std::optional<int> ParseArguments(CLI::App& app, std::vector<std::string> args, std::ostream& out,
                                  std::ostream& err) {
  // "kestro help [COMMAND]" is "kestro [COMMAND] --help".
  const CommandWords words = FollowCommandWords(app, args);
  const bool help = words.first == "help";
  if (help) {
    args.erase(std::find(args.begin(), args.end(), "help"));
    args.emplace_back("--help");
  }
  // Set here, not in PrepareArguments, so the commands do not inherit it as their own footer.
  if (app.get_footer().empty()) app.footer(kExitStatusHelp);

  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
  } catch (const CLI::Success& done) {  // --help, --version
    return app.exit(done, out, err);
  } catch (const CLI::ParseError& e) {
    if (words.unknown && !help) {
      const std::string where = words.last == &app ? "" : " of '" + CommandPath(words.last) + "'";
      return Refuse(err, "unknown command '" + *words.unknown + "'" + where + "; see " +
                             CommandPath(words.last) + " --help");
    }
    // A command was due (the program's, or one of "set") and none was given.
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr &&
        !words.last->get_subcommands({}).empty()) {
      const std::string where =
          words.last == &app ? "" : " after '" + CommandPath(words.last) + "'";
      return Refuse(err,
                    "no command given" + where + "; see " + CommandPath(words.last) + " --help");
    }
    return Refuse(err, FirstLine(e.what()) + "; see " + CommandPath(words.last) + " --help");
  }
  return std::nullopt;
}

}  // namespace kestro::cli
