// RunProgram ends every run: a program that hangs is killed after its time, so a test fails with
// a reason instead of the whole test binary timing out.

#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"

namespace kestro::test {
namespace {

TEST(RunProgram, CapturesOutputAndExitCode) {
  const auto run = RunProgram("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_FALSE(run.killed);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "out\n");
  EXPECT_EQ(run.err, "err\n");
}

TEST(RunProgram, KillsAProgramThatRunsPastItsTime) {
  const auto run = RunProgram("/bin/sh", {"-c", "echo started; exec sleep 600"}, 1);
  EXPECT_TRUE(run.killed);
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.out, "started\n");
}

TEST(RunProgram, AProgramThatCannotStartHasNoExitCode) {
  const auto run = RunProgram("/nonexistent/program", {});
  EXPECT_FALSE(run.killed);
  EXPECT_EQ(run.exitCode, -1);
}

}  // namespace
}  // namespace kestro::test
