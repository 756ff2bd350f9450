// Command.cpp: outside programs of the tests, their output read through a pipe.
#include "ZtTesting/Command.h"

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

}  // namespace zttest
