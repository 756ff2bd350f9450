// RealProgramsTest.cpp: the installed programs with the real system calls: argument
// errors and no device attached (as on a machine without the panels).
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

/// Runs `program` with `args`, standard input from /dev/null; its standard output into *out.
int RunProgram(const char* program, std::vector<std::string> args, std::string* out) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    execv(program, argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  out->clear();
  char buf[512];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST(RealProgramsTest, HidflashWithoutDevices) {
  toolstest::TempFolder folder;
  const std::string image = folder.Write("fp.bin", toolstest::Image(0x20B, 1, 5, 40));
  std::string out;
  // Show flags 2 throughout: the host's log is left alone.
  EXPECT_EQ(RunProgram(ZT_HIDFLASH, {image, "0", "0", "2"}, &out), 4);
  EXPECT_EQ(out, "Version 0.04 started\nNo devices found\nDownload failed\n");
  EXPECT_EQ(RunProgram(ZT_HIDFLASH, {image, "9", "0", "2"}, &out), 2);
  EXPECT_EQ(toolstest::Lines(out).size(), 2u + 15u);
  EXPECT_EQ(RunProgram(ZT_HIDFLASH, {image, "0", "0", "0x"}, &out), 2);
  EXPECT_EQ(out, "");
}

TEST(RealProgramsTest, PanelledsWithoutDevices) {
  std::string out;
  EXPECT_EQ(RunProgram(ZT_PANELLEDS, {"3", "2", "1"}, &out), 4);
  EXPECT_EQ(RunProgram(ZT_PANELLEDS, {"1", "1"}, &out), 1);
  EXPECT_EQ(RunProgram(ZT_PANELLEDS, {"x", "y", "z"}, &out), 1);
  EXPECT_EQ(out, "");
}

TEST(RealProgramsTest, PaneltestWithoutDevicesAndInput) {
  std::string out;
  EXPECT_EQ(RunProgram(ZT_PANELTEST, {}, &out), 1);
  EXPECT_EQ(out, "Device not found.  Abort or Retry?: \n");
}
