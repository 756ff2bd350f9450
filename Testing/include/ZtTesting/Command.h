// Command.h: runs an outside program that a test compares with (a reference tool) and reads its output,
// and runs a case of the test executable again under a wrapper.
#ifndef ZTTESTING_COMMAND_H
#define ZTTESTING_COMMAND_H

#include <string>

namespace zttest {

/// Runs `command` through the shell and returns its standard output. *ran is
/// true only when the command could be started and ended with status 0.
std::string RunCommand(const std::string& command, bool* ran);

/// Runs the case `testName` ("Suite.Name") of this test executable again, its command line put
/// after `prefix` (environment settings and a wrapper such as unshare); *output receives what it
/// printed. True only when the case ran there and passed (a skip inside counts as a failure).
bool RunCaseAgain(const std::string& prefix, const std::string& testName, std::string* output);

}  // namespace zttest

#endif
