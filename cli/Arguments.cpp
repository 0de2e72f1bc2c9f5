#include "cli/Arguments.h"

#include <algorithm>

#include "cli/NearestWord.h"
#include "fleet/ExitCodes.h"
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

// Every command below app, app first, depth first.
std::vector<const CLI::App*> AllCommands(const CLI::App& app) {
  std::vector<const CLI::App*> all{&app};
  for (const CLI::App* command : app.get_subcommands({})) {
    for (const CLI::App* below : AllCommands(*command)) all.push_back(below);
  }
  return all;
}

// The option of that name anywhere in the program, on another command too ("--json" given
// before "read" is misplaced, not unknown).
const CLI::Option* FindOptionAnywhere(const CLI::App& app, const std::string& name) {
  for (const CLI::App* command : AllCommands(app)) {
    if (const CLI::Option* option = command->get_option_no_throw(name)) return option;
  }
  return nullptr;
}

// The long option names command takes (its own, then its parents'), or every command's.
std::vector<std::string> OptionNames(const CLI::App* command, bool everywhere) {
  std::vector<const CLI::App*> commands;
  if (everywhere) {
    const CLI::App* root = command;
    while (root->get_parent() != nullptr) root = root->get_parent();
    commands = AllCommands(*root);
  } else {
    for (; command != nullptr; command = command->get_parent()) commands.push_back(command);
  }
  std::vector<std::string> names;
  for (const CLI::App* each : commands) {
    for (const CLI::Option* option : each->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
  }
  return names;
}

std::vector<std::string> CommandNames(const CLI::App* command) {
  std::vector<std::string> names;
  for (const CLI::App* each : command->get_subcommands({})) names.push_back(each->get_name());
  return names;
}

// The command words as the user typed them, followed down the commands that have commands of
// their own ("set radar"); stops at the first word that names none, or at an option that no
// command has (its value, if any, cannot be told from a command word).
struct CommandWords {
  const CLI::App* last = nullptr;            // the deepest command named
  std::optional<std::string> first;          // the first command word, if any
  std::optional<std::string> unknown;        // a word where a command was due but none has its name
  std::optional<std::string> unknownOption;  // "--tpc", without a value given with "="
};

CommandWords FollowCommandWords(const CLI::App& app, const std::vector<std::string>& args) {
  CommandWords words;
  words.last = &app;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (IsOption(word)) {
      const std::string name = word.substr(0, word.find('='));
      const CLI::Option* option = FindOption(words.last, name);
      if (option == nullptr) option = FindOptionAnywhere(app, name);
      if (option == nullptr) {
        words.unknownOption = name;
        break;
      }
      if (name == word && option->get_type_size_max() > 0) ++i;  // its value follows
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

// " (did you mean 'read'?)" when a known word is that close; empty otherwise.
std::string Suggestion(const std::string& word, const std::vector<std::string>& known) {
  const auto nearest = NearestWord(word, known);
  return nearest ? " (did you mean '" + *nearest + "'?)" : "";
}

int RefuseUnknownCommand(std::ostream& err, const CLI::App& app, const CommandWords& words) {
  const std::string where = words.last == &app ? "" : " of '" + CommandPath(words.last) + "'";
  return Refuse(err, "unknown command '" + *words.unknown + "'" + where +
                         Suggestion(*words.unknown, CommandNames(words.last)) + "; see " +
                         CommandPath(words.last) + " --help");
}

int RefuseUnknownOption(std::ostream& err, const CommandWords& words) {
  // The command's own options first: the nearest of those is most likely meant.
  std::string suggestion = Suggestion(*words.unknownOption, OptionNames(words.last, false));
  if (suggestion.empty())
    suggestion = Suggestion(*words.unknownOption, OptionNames(words.last, true));
  return Refuse(err, "unknown option '" + *words.unknownOption + "'" + suggestion + "; see " +
                         CommandPath(words.last) + " --help");
}

constexpr const char* kHelpAll = "--help-all";

// Every command's help after the program's, each indented under its own name, so that a man
// page made from it lists every command with its arguments.
std::string AllHelp(const CLI::App& app) {
  std::string text = app.help() + "\n\nCommands in full:\n";
  for (const CLI::App* command : AllCommands(app)) {
    if (command == &app || !command->get_subcommands({}).empty()) continue;
    // Named in its usage line with the commands above it: "Usage: kestro set radar ...".
    const std::string help = command->help(CommandPath(command->get_parent()));
    std::string indented;
    std::size_t start = 0;
    while (start < help.size()) {
      const std::size_t end = std::min(help.find('\n', start), help.size());
      const std::string line = help.substr(start, end - start);
      indented += line.empty() ? "\n" : "    " + line + "\n";
      // The description, then its usage as a paragraph of its own.
      if (start == 0) indented += "\n";
      start = end + 1;
    }
    text += "\n" + CommandPath(command) + ":\n" + indented;
  }
  return text;
}

}  // namespace

void PrepareArguments(CLI::App& app) {
  // Options the command does not know go up to the main program: "kestro read --tcp HOST".
  if (app.get_name().empty()) app.name("kestro");
  app.fallthrough();
  app.set_version_flag("--version", std::string("kestro ") + kVersion);
  app.require_subcommand(1);
  // Taken before the command line is parsed (ParseArguments); here so that --help lists it.
  app.add_flag(std::string(kHelpAll))
      ->description("print the help of every command after this one, and end");
}

std::optional<int> ParseArguments(CLI::App& app, std::vector<std::string> args, std::ostream& out,
                                  std::ostream& err) {
  // Set here, not in PrepareArguments, so the commands do not inherit it as their own footer.
  if (app.get_footer().empty()) app.footer(kExitStatusHelp);
  if (std::find(args.begin(), args.end(), kHelpAll) != args.end()) {
    out << AllHelp(app);
    return kExitOk;
  }
  // "kestro help [COMMAND]" is "kestro [COMMAND] --help", for a command that exists.
  CommandWords words = FollowCommandWords(app, args);
  if (words.first == "help") {
    args.erase(std::find(args.begin(), args.end(), "help"));
    words = FollowCommandWords(app, args);
    if (words.unknown) return RefuseUnknownCommand(err, app, words);
    args.emplace_back("--help");
  }
  // Named before CLI11 judges the words: its own complaint would be about what follows the
  // option ("unknown command '127.0.0.1:P'" after "--tpc") or a missing option ("--out is
  // required" after "--outt").
  if (words.unknownOption) return RefuseUnknownOption(err, words);

  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    app.parse(args);
  } catch (const CLI::Success& done) {  // --help, --version
    return app.exit(done, out, err);
  } catch (const CLI::ParseError& e) {
    if (words.unknown) return RefuseUnknownCommand(err, app, words);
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
