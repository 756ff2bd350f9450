// CallCases.h: a table of agent calls, each checked against the request the scripted service took.
#ifndef ZT_AGENTS_TESTING_CALLCASES_H
#define ZT_AGENTS_TESTING_CALLCASES_H

#include "AgentBench/AgentBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace agenttest {

/// One call of an agent and the request it must send.
struct CallCase {
  const char* action;
  Arguments args;  ///< as ExpectArguments compares them
  bool async;      ///< "asyncId" goes last
  std::function<void()> call;
};

/// Makes each call in turn and checks the request it sent: the action, the
/// user id `userID` and the arguments. Then, when `sink` is given, waits
/// for one line per asynchronous call and compares the sorted lines with
/// `heard` (sorted too): the replies may come in another order.
inline void ExpectCalls(const std::vector<CallCase>& cases, const std::string& userID, RecordingSink* sink,
                        std::vector<std::string> heard) {
  ScriptBoard& board = ScriptBoard::Instance();
  size_t asyncCalls = 0;
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.action);
    const size_t before = board.Records().size();
    c.call();
    ASSERT_TRUE(board.WaitRecords(before + 1, 10));
    const Recorded r = board.Records().back();
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(r.userID, userID);
    ExpectArguments(r, c.args, c.async);
    if (c.async) ++asyncCalls;
  }
  if (sink == nullptr) return;
  ASSERT_TRUE(sink->WaitLines(asyncCalls, 10));
  std::vector<std::string> lines = sink->Lines();
  std::sort(lines.begin(), lines.end());
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(lines, heard);
}

}  // namespace agenttest

#endif
