/*
 * Runs an HTTP server until Ctrl-C. AddServeCommand binds the options to a shared ServeArguments,
 * and RunServe checks them in turn: address, token, inventory, data folder, then the port itself.
 * The server answers on its own thread, while the main thread prints the address and polls for the
 * interrupt. Both sides work on one ServeState, whose running work has to be cancelled before the
 * server is stopped. A start that fails returns kExitUsage, an interrupted run kExitOk.
 */
#include "cli/ServeCommand.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "cli/ArgumentText.h"
#include "cli/InterruptAsCancel.h"
#include "fleet/ExitCodes.h"
#include "fleet/InventoryFile.h"
#include "serve/Desktop.h"
#include "serve/HttpServer.h"
#include "serve/Token.h"

namespace kestro::cli {
namespace {

// What the options leave in place when not given. An empty string means "not given" to RunServe: a
// fresh token, the default data folder, the built-in page, no fleet.
struct ServeArguments {
  std::string listen = "127.0.0.1:0";
  bool open = false;
  std::string data;
  std::string tokenFile;
  std::string webFolder;
  std::string inventory;
};

// How often the waiting main thread looks for Ctrl-C.
constexpr auto kInterruptPoll = std::chrono::milliseconds(100);
// Shorter than kInterruptPoll because this wait delays the printing of the address, and it lasts
// just until the server runs or has ended.
constexpr auto kStartPoll = std::chrono::milliseconds(1);

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host.rfind("127.", 0) == 0;
}

// "ADDR:PORT": an IPv4 address (or localhost) and a port 0..65535 (0: a free one).
bool ParseListen(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  const std::string digits = text.substr(colon + 1);
  // The order matters: std::stoul throws on text without digits and on overflow, so it is reached
  // with one to five digits alone. The largest it can see is 99999, and 65536 is the first value
  // refused.
  if (digits.empty() || digits.size() > 5 ||
      digits.find_first_not_of("0123456789") != std::string::npos || std::stoul(digits) > 65535) {
    return false;
  }
  port = static_cast<std::uint16_t>(std::stoul(digits));
  // From here on the host is numeric, so the server binds to, and the printed address shows,
  // 127.0.0.1.
  if (host == "localhost") host = "127.0.0.1";
  return true;
}

int RunServe(const ServeArguments& args) {
  std::string host;
  std::uint16_t port = 0;
  if (!ParseListen(args.listen, host, port)) {
    std::cerr << "kestro: --listen '" << args.listen << "' is not ADDR:PORT (127.0.0.1:8080)\n";
    return kExitUsage;
  }
  const bool loopback = IsLoopback(host);
  // Refused before a token is made or a folder created: an address other machines can reach needs
  // a token the user has chosen.
  if (!loopback && args.tokenFile.empty()) {
    std::cerr << "kestro: --listen " << args.listen
              << " is reachable from other machines: it needs --token-file FILE\n";
    return kExitUsage;
  }
  std::string error;
  std::optional<std::string> token;
  if (!args.tokenFile.empty()) {
    token = serve::ReadTokenFile(args.tokenFile, error);
  } else {
    token = serve::NewToken();
    // NewToken reports no reason of its own, so the text for the shared error exit below is set
    // here.
    if (!token) error = "the system's random source failed; no token could be made";
  }
  if (!token) {
    std::cerr << "kestro: " << error << "\n";
    return kExitUsage;
  }
  // Declared before the server, which gets a reference to it, so it is destroyed after the server.
  auto state = std::make_unique<serve::ServeState>();
  if (!args.inventory.empty()) {
    // Read and checked now, as kestro fleet reads it: a bad line ends the start.
    InventoryFileRead read = ReadInventoryFile(PathArgument(args.inventory), args.inventory);
    for (const std::string& problem : read.problems) std::cerr << "kestro: " << problem << "\n";
    if (!read.signs) return kExitUsage;
    state->fleet.Load(std::move(*read.signs), args.inventory);
  }
  state->dataFolder =
      args.data.empty() ? serve::DefaultDataFolder() : std::filesystem::path(args.data);
  std::error_code ec;
  // Reached when --data was not given and DefaultDataFolder found none; an empty path must not get
  // to create_directories.
  if (state->dataFolder.empty()) {
    std::cerr << "kestro: no data folder is known here: give --data DIR\n";
    return kExitUsage;
  }
  // A folder that already exists is no error here. The is_directory test catches a path that gave
  // no error and yet is no folder, and the message then has its own text, as ec has none.
  std::filesystem::create_directories(state->dataFolder, ec);
  if (ec || !std::filesystem::is_directory(state->dataFolder)) {
    std::cerr << "kestro: --data " << state->dataFolder.string() << ": cannot use it as a folder: "
              << (ec ? ec.message() : std::string("Not a directory")) << "\n";
    return kExitUsage;
  }
  // canonical gives an absolute path with links resolved and needs the path to exist, so it comes
  // after the folder is made.
  state->dataFolder = std::filesystem::canonical(state->dataFolder, ec);

  std::optional<std::filesystem::path> webFolder;
  if (!args.webFolder.empty()) webFolder = args.webFolder;
  serve::HttpServer server(*state, *token, webFolder);
  // With port 0 the system picks a free port, so messages and the address below use *bound and not
  // port.
  const auto bound = server.Bind(host, port, error);
  if (!bound) {
    std::cerr << "kestro: " << error << "\n";
    return kExitUsage;
  }
  InterruptAsCancel interrupt;
  std::atomic<bool> ended = false;
  // The thread holds references to server and ended, so each way out of this function from here
  // must join it first; destroying a std::thread that was not joined ends the program.
  std::thread answering([&server, &ended] {
    server.Run();
    ended = true;
  });
  // The address is printed once requests are answered, and a Ctrl-C from then on is not lost.
  while (!server.Running() && !ended) std::this_thread::sleep_for(kStartPoll);
  // The wait above also ends when Run returned without the server being seen to run; without the
  // ended flag it would then go on for ever.
  if (ended) {
    answering.join();
    std::cerr << "kestro: the server stopped as soon as it started: the port " << *bound
              << " took no connections; start it again, or give another port with --listen " << host
              << ":PORT\n";
    return kExitUsage;
  }

  const std::string base = "http://" + host + ":" + std::to_string(*bound) + "/";
  if (args.tokenFile.empty()) {
    const std::string url = base + "?token=" + *token;
    // std::endl flushes, so a program reading this through a pipe gets the address at once and not
    // when the server ends.
    std::cout << url << std::endl;
    // A browser that does not start is no reason to stop: the address is already printed and the
    // server goes on.
    if (args.open && !serve::OpenInBrowser(url)) {
      std::cerr << "kestro: the browser could not be started; open the address above\n";
    }
  } else {
    // The token is the file's: it is not shown here.
    std::cout << base << " (token: the one in " << args.tokenFile << ")" << std::endl;
  }
  if (!loopback) {
    std::cerr << "kestro: this server's traffic is not encrypted: put it behind a TLS proxy\n";
  }

  while (!InterruptAsCancel::Interrupted()) std::this_thread::sleep_for(kInterruptPoll);
  // What runs stops as a download's Cancel stops it, then the streams end with it; a Bluetooth
  // search ends at its next look, so its request is answered before the server stops.
  state->operations.CancelAllAndJoin();
  state->bluetooth.Stop();
  state->fleet.CancelAllAndJoin();
  // Stop comes before join because the answering thread is still inside Run; join then waits for
  // it to leave before server, state and ended are destroyed.
  server.Stop();
  answering.join();
  return kExitOk;
}

}  // namespace

Command AddServeCommand(CLI::App& app) {
  // The options write into this object when the command line is parsed, after this function has
  // returned. The copy of the pointer in the returned lambda keeps it alive until then and through
  // the run.
  auto args = std::make_shared<ServeArguments>();
  CLI::App* serve = app.add_subcommand(
      "serve", "serve the sign's operations as a JSON API and a page in the browser");
  serve
      ->add_option("--listen", args->listen,
                   "the address and port (default 127.0.0.1:0, a free port)")
      ->type_name("ADDR:PORT");
  serve->add_flag("--open", args->open, "open the page in the desktop's browser");
  serve
      ->add_option("--data", args->data,
                   std::string("the folder downloads, reports and backups live under "
                               "(default: ") +
                       serve::DefaultDataFolderText() + ")")
      ->type_name("DIR");
  serve
      ->add_option("--token-file", args->tokenFile,
                   "the token, from the first line of FILE (at least 32 characters); needed for "
                   "an address other than loopback")
      ->type_name("FILE");
  serve
      ->add_option("--web-folder", args->webFolder,
                   "serve the page's files from DIR instead of those built in (for working on "
                   "the page)")
      ->type_name("DIR");
  serve
      ->add_option("--inventory", args->inventory,
                   "a fleet's inventory (as kestro fleet reads it): its signs in the page's Fleet "
                   "view and under /api/fleet/")
      ->type_name("FILE");
  serve->footer(
      "Prints http://127.0.0.1:PORT/?token=...: the page's address with a fresh token. Every\n"
      "/api/ request needs the token, as the cookie that address sets or as\n"
      "Authorization: Bearer TOKEN. docs/api.md describes the API. Ctrl-C cancels what runs\n"
      "(a download stops after the stretch in flight, as its Cancel does; a fleet run as\n"
      "Ctrl-C stops kestro fleet) and ends the server.");
  return Command{serve, [args] { return RunServe(*args); }};
}

}  // namespace kestro::cli
