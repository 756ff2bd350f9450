// Command.h: runs an outside program that a test compares with (a reference tool) and reads its output.
#ifndef ZTTESTING_COMMAND_H
#define ZTTESTING_COMMAND_H

#include <string>

namespace zttest {

/// Runs `command` through the shell and returns its standard output. *ran is
/// true only when the command could be started and ended with status 0.
std::string RunCommand(const std::string& command, bool* ran);

}  // namespace zttest

#endif
