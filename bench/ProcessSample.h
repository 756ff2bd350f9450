// ProcessSample.h: one whole run of a program, from fork to reaping, for the benchmarks that time each
// side as a process of its own, start-up included.
#ifndef ZT_BENCH_PROCESSSAMPLE_H
#define ZT_BENCH_PROCESSSAMPLE_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace procbench {

struct Sample {
  double wall = -1;  // seconds from fork to reaping
  double cpu = -1;   // user + system seconds of the child and what it waited for
};

inline double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

/// Runs `args` with its standard input from /dev/null and its output (both streams) into `output`
/// (/dev/null unless given); a sample with negative times when it could not be run or did not exit
/// with 0.
inline Sample Measure(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Sample sample;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return sample;
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in >= 0) dup2(in, 0);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return sample;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return sample;
  sample.wall = wall;
  sample.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return sample;
}

}  // namespace procbench

#endif  // ZT_BENCH_PROCESSSAMPLE_H
