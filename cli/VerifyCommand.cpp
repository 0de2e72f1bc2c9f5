/*
 * Checks a folder against the download records in it and reports the result as text or JSON.
 * AddVerifyCommand ties the arguments to the parser, and its callback hands them to RunVerify,
 * which turns away a path that is no folder before CheckRecords is called. The exit code comes
 * from the same FolderCheck in both output forms.
 */
#include "cli/VerifyCommand.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/ArgumentText.h"
#include "fleet/ExitCodes.h"
#include "sign/RecordCheckJson.h"

namespace kestro::cli {
namespace {

struct VerifyArguments {
  std::string folder;
  bool json = false;
};

// Only 1 takes the singular, so 0 gives "0 files".
std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "2 records, 5 files: 4 hold, 1 missing or changed, 1 partial copy left behind".
std::string SummaryText(const FolderCheck& check) {
  std::size_t partial = 0;
  for (const RecordProblem& p : check.problems)
    partial += p.kind == RecordProblemKind::kPartialLeft;
  std::string text = Counted(check.records.size(), "record", "records") + ", " +
                     Counted(check.filesChecked, "file", "files") + ": " +
                     std::to_string(check.filesHolding) + " hold";
  // Left out when every file holds. With 5 checked and 4 holding it adds "1 missing or changed";
  // the comparison also keeps the subtraction from going below zero.
  if (check.filesChecked > check.filesHolding) {
    text += ", " + std::to_string(check.filesChecked - check.filesHolding) + " missing or changed";
  }
  if (partial > 0) {
    text += ", " + Counted(partial, "partial copy", "partial copies") + " left behind";
  }
  return text;
}

int RunVerify(const VerifyArguments& args) {
  std::error_code ec;
  // With ec passed in, a path that cannot be examined gives false instead of an exception, so it
  // ends here like a missing folder.
  if (!std::filesystem::is_directory(PathArgument(args.folder), ec)) {
    std::cerr << "kestro: " << args.folder << " is no folder\n";
    return kExitUsage;
  }
  const FolderCheck check = CheckRecords(PathArgument(args.folder));
  if (args.json) {
    // File names need not be valid UTF-8, and by default dump throws on such bytes; replace puts
    // U+FFFD in their place.
    std::cout << FolderCheckJson(check).dump(2, ' ', false,
                                             nlohmann::json::error_handler_t::replace)
              << "\n";
  } else if (check.records.empty()) {
    // Without a record the problem list and the summary are skipped, but Holds() below still
    // decides the exit code.
    std::cout << "no download record in " << args.folder << "\n";
  } else {
    for (const RecordProblem& p : check.problems) {
      std::cout << RecordProblemKindName(p.kind) << ": " << p.name << ": " << p.detail << " ("
                << p.record << ")\n";
    }
    std::cout << SummaryText(check) << "\n";
  }
  return check.Holds() ? kExitOk : kExitDiffers;
}

}  // namespace

Command AddVerifyCommand(CLI::App& app) {
  auto args = std::make_shared<VerifyArguments>();
  CLI::App* verify = app.add_subcommand(
      "verify", "check a download folder against the records its downloads left");
  verify->add_option("DIR", args->folder, "the folder kestro download wrote into")->required();
  verify->add_flag("--json", args->json, "print the result as one JSON object");
  verify->footer(
      "Every kestro-download-*.json in DIR lists the files its download copied, with their size\n"
      "and SHA-256; each must be there unchanged. A partial copy a record names is reported while\n"
      "it stays. Exit 0 when every file holds, 3 when one is missing or changed (or a record is\n"
      "damaged, or DIR holds none), 2 on bad arguments.");
  // The captured pointer keeps the struct alive after this function returns: the parser writes
  // into it later, and the callback reads it after that.
  return Command{verify, [args] { return RunVerify(*args); }};
}

}  // namespace kestro::cli
