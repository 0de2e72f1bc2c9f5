#pragma once
// A program timed as a child process of the bench, so that its peak memory is its own: its wall
// time, its processor time (user + system, the steadier of the two on a loaded machine) and its
// maximum resident set, all from wait4.
//
//   const ChildTiming run = TimeChild({"/proc/self/exe", "--floor", folder.string()});
//   std::printf("%.3f s, %.3f s processor, %.1f MiB\n", run.seconds, run.cpuSeconds, run.peakMiB);

#include <string>
#include <vector>

namespace kestro::bench {

struct ChildTiming {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
  int exitCode = -1;  // -1: it did not end by exiting (it could not start, or a signal)
};

// Runs argv[0] with the arguments argv, its standard output into stdoutFile when one is named.
ChildTiming TimeChild(const std::vector<std::string>& argv, const std::string& stdoutFile = "");

}  // namespace kestro::bench
