/*
 * Copies a sign's data files into a local folder and turns the result into output and an exit
 * status. RunDownloadCommand prepares the folder first, then has RunOnSign supply the open link on
 * which Download does the work. During the run a ProgressPrinter receives the events; afterwards
 * the DownloadRun decides the summary, the error lines and the status. Progress and errors go to
 * stderr and results to stdout, which keeps the JSON output parseable.
 */
#include "cli/DownloadCommand.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/ArgumentText.h"
#include "cli/DownloadSummary.h"
#include "cli/InterruptAsCancel.h"
#include "cli/LinkFailure.h"
#include "cli/OnSign.h"
#include "cli/ProgressLine.h"
#include "cli/Terminal.h"
#include "fleet/ExitCodes.h"
#include "sign/DownloadRun.h"
#include "sign/DownloadTexts.h"

namespace kestro::cli {
namespace {

struct DownloadArguments {
  std::string out;
  bool keepOnSign = false;
  bool json = false;
};

using Clock = std::chrono::steady_clock;

// Shows the events of one run. An unfinished progress line may be standing on stderr, and
// lineOpen_ remembers that, so other output has to call EndLine first or it would land on the same
// row.
class ProgressPrinter : public DownloadObserver {
 public:
  ProgressPrinter(bool terminal, bool json)
      : terminal_(terminal), json_(json), start_(Clock::now()) {}

  void OnStretchWritten(const DownloadFile& file, std::uint32_t written, int percent) override {
    // written counts from the start of the file, so only the growth is added: reports of 1000 and
    // then 2400 add 1000 and 1400. The subtraction is unsigned and relies on written not shrinking
    // within a file.
    bytes_ += written - writtenOfFile_;
    writtenOfFile_ = written;
    if (!terminal_) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    // An average since the printer was made, over all files so far, not the speed of the latest
    // stretch. The test avoids dividing by zero on the first call.
    const auto rate = seconds > 0 ? static_cast<std::uint64_t>(bytes_ / seconds) : 0;
    // One column short of the width: a line filling the last column may wrap on some terminals.
    const std::string line =
        FitProgressLine({file.localName, percent, rate, file.count - file.index - 1},
                        std::max<std::size_t>(TerminalWidth(StandardStream::kError), 2) - 1);
    // Returns to column one and erases the row before writing, as the new line may be shorter than
    // the old one.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    lineOpen_ = true;
  }

  void OnFileDone(const DownloadFile& file, const FileOutcome& outcome) override {
    // The next file counts from zero again; without this its first stretch would be subtracted
    // from the previous file's size.
    writtenOfFile_ = 0;
    EndLine();
    if (json_) return;
    std::cout << file.localName << "  " << file.size << " bytes  " << FileEndName(outcome.end)
              << "\n"
              << std::flush;
  }

  // Warnings go to stderr even with --json. Other messages are dropped then, so that stdout holds
  // just the JSON object.
  void OnMessage(const DownloadMessage& message) override {
    EndLine();
    if (message.caption == DownloadMessage::Caption::kWarning) {
      std::cerr << "kestro: " << message.text << "\n";
    } else if (!json_) {
      std::cout << message.text << "\n" << std::flush;
    }
  }

 private:
  // Erases the progress line instead of ending it with a newline, so no stale percentage stays on
  // the screen.
  void EndLine() {
    if (!lineOpen_) return;
    std::fputs("\r\033[K", stderr);
    lineOpen_ = false;
  }

  bool terminal_;
  bool json_;
  Clock::time_point start_;
  std::uint64_t bytes_ = 0;
  std::uint32_t writtenOfFile_ = 0;
  bool lineOpen_ = false;
};

// The download on an open link, its summary, and the exit status.
int Download(RequestSender& sender, const DownloadArguments& args, const RecordLink& link) {
  ProgressPrinter printer(!args.json && IsTerminal(StandardStream::kError), args.json);
  InterruptAsCancel interrupt;
  const DownloadRun run = DownloadInto(
      sender, {PathArgument(args.out), args.keepOnSign, link, &InterruptAsCancel::Interrupted},
      printer);

  if (args.json) {
    std::cout << DownloadJson(run).dump(2) << "\n";
  } else {
    PrintDownloadSummary(std::cout, run);
  }
  std::cout.flush();
  // A record can be absent, written, or failed with an error; the message below is for the last
  // case.
  const bool recorded = run.outcome.record && run.outcome.record->Written();
  if (!recorded && run.outcome.record && run.outcome.record->error) {
    std::cerr << "kestro: the download record could not be written: "
              << LocalFailureText(*run.outcome.record->error) << "\n";
  }
  // Success needs both halves: a run that copied everything but has no written record still exits
  // with 1.
  if (run.outcome.Complete() && recorded) return kExitOk;
  if (run.outcome.result != kLinkOk) PrintLinkFailure(run.outcome.result);
  // These two ends do not themselves tell of a failure, so the user is told why the status is 1.
  if (!run.outcome.Complete() &&
      (run.outcome.end == DownloadEnd::kDone || run.outcome.end == DownloadEnd::kNoData)) {
    std::cerr << "kestro: not every data file was copied and deleted\n";
  }
  return kExitLinkFailure;
}

// Makes the folder before the sign is contacted, so a bad --out costs no connection and counts as
// a usage error.
int RunDownloadCommand(const DownloadArguments& args, const ConnectionOptions& connection) {
  std::string reason;
  if (!MakeDownloadFolder(PathArgument(args.out), reason)) {
    std::cerr << "kestro: --out " << args.out << ": cannot use it as a folder: " << reason << "\n";
    return kExitUsage;
  }
  std::string error;
  const std::optional<LinkDescription> described = DescribeConnection(connection, error);
  // The description is needed here just for the record. If it fails, an empty RecordLink stands in
  // and the error text is dropped; RunOnSign receives the same options.
  const RecordLink link = described ? DownloadRecordLink(*described) : RecordLink{};
  return RunOnSign(connection, [&](RequestSender& sender) { return Download(sender, args, link); });
}

}  // namespace

Command AddDownloadCommand(CLI::App& app, const ConnectionOptions& connection) {
  // The options write into this object during parsing and the returned function reads it later, so
  // shared ownership keeps it alive past this call. connection is held by reference and must
  // outlive the command.
  auto args = std::make_shared<DownloadArguments>();
  CLI::App* download = app.add_subcommand(
      "download", "copy the sign's data files (*.CSV) into a folder, deleting each on the sign");
  download->add_option("--out", args->out, "the folder the files go into (made if missing)")
      ->type_name("DIR")
      ->required();
  download->add_flag("--keep-on-sign", args->keepOnSign, "copy without deleting on the sign");
  download->add_flag("--json", args->json, "print the summary as one JSON object");
  download->footer(
      "Each file is written as NAME.part and renamed once it is complete and on the disk; only\n"
      "then is it deleted on the sign. A name the folder already has gets a number before its\n"
      "extension (DAT00001-1.CSV); nothing in the folder is ever replaced. Ctrl-C stops after\n"
      "the stretch in flight. A failed or cancelled file leaves NAME.part; the next download\n"
      "writes over it. Every run leaves a record in DIR: kestro-download-<UTC start>.sha256\n"
      "(check it with sha256sum -c, or kestro verify DIR) and .json (the sign, its clock, each\n"
      "file). Exit 0 when every file was copied and deleted (or kept) and the record written,\n"
      "else 1.");
  return Command{download, [args, &connection] { return RunDownloadCommand(*args, connection); }};
}

}  // namespace kestro::cli
