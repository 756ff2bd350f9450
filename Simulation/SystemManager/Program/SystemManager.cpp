// SystemManager.cpp: the system manager stand-in's program.
//
//   SystemManager --dir <device dir> [--base-port P] [--address A] [--no-announce] [--ready-fd N]
//   SystemManager --dir <device dir> --set-password <user>   (the password on standard input)
//   SystemManager --dir <device dir> --set-attribute <udn> <name> <value>   (an operator's attribute)
//
// Ends on SIGTERM or SIGINT with the device's exit code.
#include "System/SmProgram.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  sm::SmOptions options;
  std::string error;
  if (!options.Parse(args, error)) {
    std::fprintf(stderr,
                 "%s: %s\nusage: %s --dir <device dir> [--base-port P] [--address A] [--no-announce] "
                 "[--ready-fd N]\n",
                 argv[0], error.c_str(), argv[0]);
    return 2;
  }
  return sm::SmRun(options, argv[0]);
}
