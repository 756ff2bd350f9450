// CommandTest.cpp: a case run again under a prefix counts only when it ran there and passed.
#include "ZtTesting/Command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kOutcome[] = "ZT_CASE_AGAIN_OUTCOME";

// Runs only when RunsAgainAndPassesOnlyWhenTheCasePassed starts it, as its environment says.
TEST(RunCaseAgainTest, Target) {
  const char* outcome = std::getenv(kOutcome);
  if (outcome == nullptr) GTEST_SKIP() << "run by RunsAgainAndPassesOnlyWhenTheCasePassed";
  const std::string want(outcome);
  if (want == "skip") GTEST_SKIP() << "asked to skip";
  // Passes, and the process fails after it, as one does with a leak found at its exit.
  if (want == "exit") std::atexit([] { std::_Exit(3); });
  EXPECT_TRUE(want == "pass" || want == "exit") << want;
}

TEST(RunCaseAgainTest, RunsAgainAndPassesOnlyWhenTheCasePassed) {
  const struct {
    const char* outcome;
    const char* name;
    bool passed;
  } kCases[] = {
      {"pass", "RunCaseAgainTest.Target", true},
      {"fail", "RunCaseAgainTest.Target", false},
      // Exits 0 like a pass.
      {"skip", "RunCaseAgainTest.Target", false},
      {"exit", "RunCaseAgainTest.Target", false},
      // A filter that matches nothing exits 0 too.
      {"pass", "RunCaseAgainTest.NoSuchCase", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.outcome) + " " + c.name);
    std::string output;
    EXPECT_EQ(zttest::RunCaseAgain(std::string(kOutcome) + "=" + c.outcome, c.name, &output), c.passed)
        << output;
    EXPECT_NE(output.find("filter = " + std::string(c.name)), std::string::npos) << output;
  }
}

}  // namespace
