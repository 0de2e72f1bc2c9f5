/*
 * Shows the progress and results of a fleet run on standard output. While the pool runs,
 * FleetPrinter prints ended signs and redraws a block of live lines below them; PrintFleetTable
 * prints the final table. liveLines_ holds the height of the block now on screen, so the block
 * must be cleared before anything else is printed.
 */
#include "cli/FleetOutput.h"

#include <algorithm>
#include <iostream>

#include "cli/ColumnText.h"

namespace kestro::cli {
namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

// What was done, or why not.
std::string DoneOrError(const SignRun& run, const FleetSignReport& report) {
  if (run.end == SignEnd::kOk) return report.done;
  return run.error;
}

}  // namespace

// Rows follow the order of runs, and run.index finds the matching sign and report.
void PrintFleetTable(std::ostream& out, const std::vector<InventorySign>& signs,
                     const std::vector<SignRun>& runs,
                     const std::vector<FleetSignReport>& reports) {
  // Starts at the width of the heading NAME, so short names do not make the column narrower than
  // its title.
  std::size_t nameWidth = 4;
  for (const SignRun& run : runs) nameWidth = std::max(nameWidth, signs[run.index].name.size());
  out << Padded("NAME", nameWidth) << "  " << Padded("RESULT", 9) << "  "
      << "SECONDS"
      << "  DONE\n";
  std::size_t ok = 0;
  for (const SignRun& run : runs) {
    const std::string seconds = Seconds(run.seconds);
    // Right-aligns under the seven letters of SECONDS: "12.3" gets three spaces. The test keeps
    // the unsigned subtraction from wrapping on longer text.
    out << Padded(signs[run.index].name, nameWidth) << "  " << Padded(SignEndName(run.end), 9)
        << "  " << std::string(seconds.size() < 7 ? 7 - seconds.size() : 0, ' ') << seconds << "  "
        << DoneOrError(run, reports[run.index]) << "\n";
    ok += run.end == SignEnd::kOk ? 1 : 0;
  }
  out << ok << " of " << runs.size() << " signs ok\n";
}

void FleetPrinter::OnSignEnded(const SignRun& run) {
  const FleetSignReport& report = reports_[run.index];
  if (json_) {
    std::cout << SignJsonLine(signs_[run.index], run, report) << "\n" << std::flush;
    return;
  }
  if (!live_) return;
  // The result takes the place of the live block and stays; the next tick draws the block again
  // below it.
  ClearLive();
  std::cout << signs_[run.index].name << "  " << SignEndName(run.end) << "  "
            << Seconds(run.seconds) << " s  " << DoneOrError(run, report) << "\n"
            << std::flush;
}

void FleetPrinter::OnTick(const std::vector<RunningSign>& running) {
  if (!live_ || json_) return;
  ClearLive();
  for (const RunningSign& sign : running) {
    std::cout << "\033[2m" << signs_[sign.index].name << "  " << Seconds(sign.seconds) << " s  "
              << (sign.step.empty() ? "connecting" : sign.step) << "\033[0m\n";
  }
  liveLines_ = running.size();
  std::cout.flush();
}

void FleetPrinter::Finish() {
  if (live_) ClearLive();
  std::cout.flush();
}

// The zero test matters: terminals take a count of 0 as 1, which would erase the row above.
void FleetPrinter::ClearLive() {
  // Up to the first live line, then erase to the end of the screen.
  if (liveLines_ > 0) std::cout << "\033[" << liveLines_ << "F\033[J";
  liveLines_ = 0;
}

}  // namespace kestro::cli
