// PaneltestTmuxTest.cpp: paneltest in a real terminal (a tmux pane) over the
// simulated panel: single keys without Return, line input for numbers, the watchdog
// pulses, and the terminal settings as they were on every way out.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[512];
  size_t got = 0;
  while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, got);
  pclose(pipe);
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class PaneltestTmuxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/zt-paneltest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_tmux = "tmux -S " + m_dir + "/tmux.sock ";
  }
  void TearDown() override {
    if (m_dir.empty()) return;
    // Only the server of this test's own socket.
    Command(m_tmux + "kill-server 2>/dev/null");
    Command("rm -rf " + m_dir);
  }

  /// Starts the simulated paneltest in a new pane; the pane's shell records the
  /// terminal settings before and after, and the exit status.
  void Start(const char* scenario) {
    Command("rm -f " + m_dir + "/before " + m_dir + "/after " + m_dir + "/status " + m_dir + "/log");
    std::ofstream script(m_dir + "/run.sh");
    script << "cd " << m_dir << "\n"
           << "stty -g > before\n"
           << ZT_PANELTEST_SIM << " " << scenario << " " << m_dir << "/log\n"
           << "echo $? > status.tmp && mv status.tmp status\n"
           << "stty -g > after\n"
           << "sleep 60\n";
    script.close();
    // On a loaded machine tmux's new server can die as it starts ("server exited unexpectedly"):
    // a few tries, each checked for the session.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Command(m_tmux + "new-session -d -s t -x 100 -y 30 'sh " + m_dir + "/run.sh'");
      if (system((m_tmux + "has-session -t t 2>/dev/null").c_str()) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The program flushes pending input when it switches the terminal: keys go in
    // after that.
    for (int i = 0; i < 100 && access((m_dir + "/before").c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  void Keys(const std::string& keys) { Command(m_tmux + "send-keys -t t -l '" + keys + "'"); }
  void Enter() { Command(m_tmux + "send-keys -t t Enter"); }
  std::string Screen() { return Command(m_tmux + "capture-pane -p -t t"); }

  /// True once the pane shows `text` (within ten seconds); the pane drops trailing blanks.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  /// The program's exit status once it ended (within ten seconds), else -1; the
  /// terminal settings must be back as they were.
  int Finished() {
    for (int i = 0; i < 200; ++i) {
      struct stat st = {};
      if (stat((m_dir + "/after").c_str(), &st) == 0 && st.st_size > 0) {
        EXPECT_EQ(ReadFile(m_dir + "/before"), ReadFile(m_dir + "/after"));
        return static_cast<int>(std::strtol(ReadFile(m_dir + "/status").c_str(), nullptr, 10));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::vector<std::pair<long, int>> Reports() {
    std::vector<std::pair<long, int>> reports;
    std::istringstream log(ReadFile(m_dir + "/log"));
    long at = 0;
    int code = 0;
    while (log >> at >> code) reports.emplace_back(at, code);
    return reports;
  }

  std::string m_dir;
  std::string m_tmux;
};

}  // namespace

TEST_F(PaneltestTmuxTest, SingleKeysLinesAndTheWatchdog) {
  // One key, no Return: the terminal is in character mode.
  Start("panel");
  Keys("v");
  EXPECT_TRUE(WaitFor("panel v0.07lmx")) << Screen();
  EXPECT_EQ(Finished(), 0);
  EXPECT_TRUE(Reports().empty());
  Command(m_tmux + "kill-server 2>/dev/null");

  // The number is typed as a line; a value out of range asks again.
  Start("panel");
  Keys("T");
  ASSERT_TRUE(WaitFor("Enter watchdog time in seconds, 0 to disable:")) << Screen();
  Keys("300");
  Enter();
  ASSERT_TRUE(WaitFor("Value must be between 0 and 255")) << Screen();
  Keys("30");
  Enter();
  EXPECT_EQ(Finished(), 0);
  const auto timer = Reports();
  ASSERT_EQ(timer.size(), 1u);
  EXPECT_EQ(timer[0].second, 5);
  Command(m_tmux + "kill-server 2>/dev/null");

  // Pulses once a second until T; another key only breaks the line.
  Start("panel");
  Keys("w");
  ASSERT_TRUE(WaitFor("Press T to terminate, watchdog should fire")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Keys("q");
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  Keys("T");
  EXPECT_EQ(Finished(), 0);
  const auto pulses = Reports();
  ASSERT_GE(pulses.size(), 3u);
  for (size_t i = 0; i < pulses.size(); ++i) {
    EXPECT_EQ(pulses[i].second, 4);
    if (i > 0) {
      EXPECT_GE(pulses[i].first - pulses[i - 1].first, 990);
      EXPECT_LE(pulses[i].first - pulses[i - 1].first, 1500);
    }
  }
}

TEST_F(PaneltestTmuxTest, AbortAtTheNotFoundQuestion) {
  Start("none");
  ASSERT_TRUE(WaitFor("Device not found.  Abort or Retry?:")) << Screen();
  Keys("x");
  Keys("a");
  EXPECT_EQ(Finished(), 1);
  const std::string screen = Screen();
  size_t questions = 0;
  for (size_t at = screen.find("Abort or Retry"); at != std::string::npos;
       at = screen.find("Abort or Retry", at + 1))
    ++questions;
  EXPECT_EQ(questions, 2u);
}

TEST_F(PaneltestTmuxTest, EndOfInputWhileANumberIsAsked) {
  Start("panel");
  Keys("t");
  ASSERT_TRUE(WaitFor("Enter watchdog time in seconds, 0 to disable:")) << Screen();
  // Control-D on an empty line in line input: the end of input.
  Command(m_tmux + "send-keys -t t C-d");
  EXPECT_EQ(Finished(), 1);
  EXPECT_TRUE(Reports().empty());
}
