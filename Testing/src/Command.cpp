// Command.cpp: outside programs of the tests, their output read through a pipe.
#include "ZtTesting/Command.h"

#include <unistd.h>

#include <cstdio>

namespace zttest {

std::string RunCommand(const std::string& command, bool* ran) {
  *ran = false;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[8192];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  *ran = pclose(pipe) == 0;
  return out;
}

bool RunCaseAgain(const std::string& prefix, const std::string& testName, std::string* output) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
  bool ran = false;
  *output = RunCommand(prefix + " " + self + " --gtest_filter=" + testName + " 2>&1", &ran);
  // A skip inside would exit 0 too: the case must have run and passed.
  return ran && output->find("[       OK ] " + testName) != std::string::npos;
}

}  // namespace zttest
