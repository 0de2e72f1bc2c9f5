/*
 * Takes the command line's texts to a finished traffic report and its outputs. Parsing fills
 * ReportArguments; running it converts them to the core's options, builds the report once, and
 * feeds that one result to the terminal, the HTML page and the CSV tables in turn. The first
 * problem ends the run with one line and kExitUsage, so outputs made before it remain and later
 * ones are not attempted.
 */
#include "cli/ReportCommand.h"

#include <iostream>
#include <memory>

#include "cli/ArgumentText.h"
#include "cli/ReportSummary.h"
#include "cli/StudySummary.h"
#include "fleet/ExitCodes.h"
#include "report/ReportCsvFiles.h"
#include "report/ReportHtml.h"
#include "report/ReportJson.h"
#include "report/TrafficReport.h"

namespace kestro::cli {
namespace {

// The options as typed. Empty text or an empty list means the option was not given; the other
// initial values are the defaults that apply when the parser leaves them alone.
struct ReportArguments {
  std::vector<std::string> paths;
  std::string out;
  std::string csv;
  bool json = false;
  std::string unit = "kph";
  int bin = kDefaultBinWidth;
  std::string limit;
  std::string from;
  std::string to;
  std::vector<std::string> compare;
  std::string split;
  int minVehicles = kDefaultMinVehicles;
  ColumnNames columns;
};

// Lets a caller report and leave in one return. Bad options, a refused report and failed outputs
// end here alike, so they share one exit status.
int Usage(const std::string& text) {
  std::cerr << "kestro: " << text << "\n";
  return kExitUsage;
}

// The options as the core takes them; a message when one is not what it should be.
std::optional<std::string> ToOptions(const ReportArguments& args, ReportOptions& options) {
  options.read.columns = args.columns;
  // Anything but "mph" counts as km/h; the parser's membership check admits only "kph" and "mph".
  options.unit = args.unit == "mph" ? SpeedUnit::kMph : SpeedUnit::kKph;
  options.binWidth = args.bin;
  if (!args.limit.empty()) {
    // Stays unset without the option, which leaves the limit to the data's own column. The text is
    // kept for the message.
    options.read.limit = ParseSpeedText(args.limit);
    if (!options.read.limit) return "--limit " + args.limit + " is no speed from 0 to 999";
  }
  // Both dates go through the same steps, so each entry carries the typed text, the place for the
  // result and the option's name for the message. The pointers let the loop write straight into
  // options.
  for (const auto& [text, date, name] : {std::tuple{&args.from, &options.read.from, "--from"},
                                         std::tuple{&args.to, &options.read.to, "--to"}}) {
    if (text->empty()) continue;
    *date = ParseDateText(*text);
    if (!*date) return std::string(name) + " " + *text + " is not a date YYYY-MM-DD";
  }
  // Compared only when both are given. Equal dates pass and select a single day, since both ends
  // are inclusive.
  if (options.read.from && options.read.to && *options.read.from > *options.read.to) {
    return "--from " + args.from + " is after --to " + args.to;
  }
  if (!args.split.empty()) {
    // Both options define a "before" and an "after", so only one can say where the cut is.
    // --compare alone skips this block and travels as paths, not as part of options.
    if (!args.compare.empty()) return std::string("--split and --compare: one or the other");
    options.read.split = ParseDateText(args.split);
    if (!options.read.split) return "--split " + args.split + " is not a date YYYY-MM-DD";
  }
  options.minVehicles = args.minVehicles;
  return std::nullopt;
}

int RunReportCommand(const ReportArguments& args) {
  ReportOptions options;
  // Comes before the files are touched, so a mistyped option costs no reading.
  if (const auto problem = ToOptions(args, options)) return Usage(*problem);
  std::vector<std::filesystem::path> paths;
  for (const std::string& path : args.paths) paths.push_back(PathArgument(path));
  std::vector<std::filesystem::path> comparePaths;
  for (const std::string& path : args.compare) comparePaths.push_back(PathArgument(path));
  // comparePaths is empty without --compare; the list is passed either way.
  const ReportResult result = BuildTrafficReport(paths, options, comparePaths);
  if (!result.report) return Usage(result.refusal);
  // Refers into result, which therefore has to live until the last output is written.
  const TrafficReport& report = *result.report;

  if (args.json) {
    std::cout << DumpJson(ReportJson(report)) << "\n";
  } else {
    PrintReportSummary(std::cout, report);
    PrintStudySummary(std::cout, report);
  }
  // Brings the figures out before the files are written, so that an error line from a failed
  // output follows them.
  std::cout.flush();
  if (!args.out.empty()) {
    // An empty problem means the page was written. On a failure the figures are already on
    // standard output, yet the exit status is still kExitUsage, and the CSV tables are skipped.
    if (const std::string problem = WriteReportHtml(report, PathArgument(args.out));
        !problem.empty()) {
      return Usage(problem);
    }
    // Left out with --json, because a line of text after the object would make standard output
    // unreadable as JSON.
    if (!args.json) std::cout << "\nReport page: " << args.out << "\n";
  }
  if (!args.csv.empty()) {
    // Comes after the page, so a failure here leaves a page already written in place.
    const CsvFilesResult written = WriteReportCsvFiles(report, PathArgument(args.csv));
    if (!written.problem.empty()) return Usage(written.problem);
    if (!args.json)
      std::cout << "Tables: " << written.written.size() << " CSV files in " << args.csv << "\n";
  }
  return kExitOk;
}

}  // namespace

Command AddReportCommand(CLI::App& app) {
  // The parser writes into this object after this function has returned, and the action reads it
  // later still; shared ownership keeps it alive for both.
  auto args = std::make_shared<ReportArguments>();
  CLI::App* report = app.add_subcommand(
      "report",
      "the traffic report of downloaded files: speeds, percentiles, volumes (no sign needed)");
  report->add_option("PATH", args->paths, "data files, or folders of them (names ending in CSV)")
      ->required();
  report->add_option("--out", args->out, "write the report as one HTML page")
      ->type_name("FILE.html");
  report->add_flag("--json", args->json, "print the figures as one JSON object");
  report->add_option("--csv", args->csv, "write the tables as CSV files into DIR (made if missing)")
      ->type_name("DIR");
  report->add_option("--unit", args->unit, "the data's speed unit, for the labels (default kph)")
      ->check(CLI::IsMember({"kph", "mph"}));
  // A width of at least 1 is ensured here, at parsing; ToOptions passes the number on unchecked.
  report->add_option("--bin", args->bin, "the histogram's bin width in speed units (default 5)")
      ->check(CLI::Range(1, kMaxBinWidth));
  report
      ->add_option("--limit", args->limit,
                   "the speed limit of every vehicle (else the limit column)")
      ->type_name("N");
  report->add_option("--from", args->from, "only vehicles on or after this date")
      ->type_name("YYYY-MM-DD");
  report->add_option("--to", args->to, "only vehicles on or before this date")
      ->type_name("YYYY-MM-DD");
  // Takes a list, so the paths that follow it belong to it and not to PATH; the "before" files
  // have to come first.
  report
      ->add_option("--compare", args->compare,
                   "compare: the paths before this are \"before\", these are \"after\"")
      ->type_name("PATH...");
  report
      ->add_option("--split", args->split,
                   "compare the vehicles before this date with those from it on")
      ->type_name("YYYY-MM-DD");
  report
      ->add_option("--min-vehicles", args->minVehicles,
                   "mark a figure from fewer vehicles than this (default 30)")
      ->type_name("N")
      ->check(CLI::Range(1, 1000000));
  // Pairs each option with a pointer to the member it fills, so one loop can register them all.
  // Another column needs a field in ColumnNames and a row here.
  const std::vector<std::pair<const char*, std::string ColumnNames::*>> columns{
      {"--speed-column", &ColumnNames::speed}, {"--date-column", &ColumnNames::date},
      {"--time-column", &ColumnNames::time},   {"--timestamp-column", &ColumnNames::timestamp},
      {"--limit-column", &ColumnNames::limit}, {"--direction-column", &ColumnNames::direction},
  };
  for (const auto& [option, member] : columns) {
    // Binds the option directly to that field of args; when it is not given, the name ColumnNames
    // starts with stays in force.
    report->add_option(option, args->columns.*member, "the header's name of that column")
        ->type_name("NAME");
  }
  report->footer(
      "Columns are found by their header names (Speed; Date and Time, or Timestamp; Limit;\n"
      "Direction), without regard to case and blanks; name others with --speed-column and the\n"
      "like. Percentiles are the speed at rank ceil(p x N), not interpolated. Lines that cannot\n"
      "be read are counted and shown. --from/--to select the rows before --split or --compare\n"
      "cuts them in two; changes are after minus before, shares in percentage points. Exit 0\n"
      "with a report; 2 when a file has no speed column, a path is not there, there are no data\n"
      "files, or an output cannot be written.");
  // Copies the shared pointer, not the arguments, so the action sees the values parsed after this
  // point.
  return Command{report, [args] { return RunReportCommand(*args); }};
}

}  // namespace kestro::cli
