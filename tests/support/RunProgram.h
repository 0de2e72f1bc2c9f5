#pragma once
// Runs a program to its end and captures what it printed.

#include <string>
#include <vector>

namespace kestro::test {

// A program still running after this long is killed: the test fails with a reason instead of
// hanging until the test runner gives up on the whole binary.
inline constexpr int kProgramKillSeconds = 30;

struct ProgramRun {
  int exitCode = -1;    // -1 when it could not be run or was killed
  bool killed = false;  // it ran past its time and was killed
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      int killSeconds = kProgramKillSeconds);

// Whether what a program printed holds part: EXPECT_TRUE(Holds(run.err, "bad port")) << run.err;
inline bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace kestro::test
