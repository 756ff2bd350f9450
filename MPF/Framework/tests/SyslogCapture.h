// SyslogCapture.h: the lines the code under test writes to the system log, captured in the test executable.
#ifndef MPF_FRAMEWORK_TESTS_SYSLOGCAPTURE_H
#define MPF_FRAMEWORK_TESTS_SYSLOGCAPTURE_H

#include <string>
#include <utility>
#include <vector>

namespace SyslogCapture {

/// Every line since the last Clear, with its priority (facility included).
std::vector<std::pair<int, std::string>> Lines();
void Clear();
/// Whether a captured line holds `text`.
bool Contains(const std::string& text);
/// The number of captured lines that hold `text`.
int Count(const std::string& text);

}  // namespace SyslogCapture

#endif
