// ChildrenTest.cpp: the launcher's children (environment, ready lines, the end by SIGKILL, several ended
// together) and the control socket's bounds.
#include "Children.h"
#include "RunFile.h"

#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMsgCache.h"
#include "System/ZtOS.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The script runs once per ready channel. Its redirection (>&3 or >&1) and readyOnFd3 change
// together, because the line reaches ReadLine only when both name the same descriptor. The value
// "a b" holds a blank, so it also shows that the environment entry arrives whole, and $(pwd) shows
// that the working directory was entered before the program ran.
TEST(ChildrenTest, TheChildGetsItsEnvironmentAndDirectoryAndSaysReadyOnItsChannel) {
  zttest::TempDir dir("siminstch");
  for (const bool fd3 : {true, false}) {
    SCOPED_TRACE(fd3 ? "descriptor 3" : "standard output");
    siminstall::ChildCommand command;
    command.argv = {"/bin/sh", "-c",
                    std::string("echo \"ready $SIMTEST_VALUE $(pwd)\" >&") + (fd3 ? "3" : "1")};
    command.env = {"SIMTEST_VALUE=a b"};
    command.workDir = dir.Path();
    command.readyOnFd3 = fd3;
    siminstall::Child child;
    std::string error;
    ASSERT_TRUE(siminstall::StartChild(command, &child, &error)) << error;
    std::string line;
    EXPECT_TRUE(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line));
    EXPECT_EQ(line, "ready a b " + dir.Path());
    // The shell ends after its one echo, which closes the writing end. This second read therefore
    // fails at end of file, long before its 20 s deadline.
    EXPECT_FALSE(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line))
        << "the channel ended";
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// The child inherits whatever descriptor 2 is when it is started, so the test swaps its own
// standard error for a file just around StartChild. The ready line goes over descriptor 3 in both
// rounds, which leaves the file to hold nothing but what the child's standard output sends there.
TEST(ChildrenTest, OnlyAChildAskedToWritesItsStandardOutputToItsStandardError) {
  zttest::TempDir dir("siminstch");
  for (const bool joined : {true, false}) {
    SCOPED_TRACE(joined ? "asked to" : "not asked");
    // The child's standard error is a file of the test's, its standard output is the test's own.
    const std::string errors = dir.Path(joined ? "joined" : "apart");
    const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    siminstall::ChildCommand command;
    command.argv = {"/bin/sh", "-c", "echo simtest-output; echo ready >&3"};
    command.stdoutToStderr = joined;
    siminstall::Child child;
    std::string error;
    ::dup2(file, STDERR_FILENO);
    // The result is kept and asserted only after descriptor 2 is put back. An ASSERT between the
    // two dup2 calls would leave the test with the file as its standard error, and the failure's
    // message would go there too.
    const bool started = siminstall::StartChild(command, &child, &error);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    ASSERT_TRUE(started) << error;
    std::string line;
    EXPECT_TRUE(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line));
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    if (child.readFd >= 0) ::close(child.readFd);
    std::string text;
    // Read only after waitpid has returned, when the shell can write no more. The joined round
    // expects the 15 bytes of "simtest-output" and its line feed; in the other round the same
    // bytes went to the test's own standard output and the file stays empty.
    ASSERT_TRUE(siminstall::ReadWholeFile(errors, 4096, &text));
    EXPECT_EQ(text, joined ? "simtest-output\n" : "");
  }
}

// The child is started from a thread that ends while the process goes on, so the end of that
// thread, not of the process, is what is measured. A launcher that starts children from a
// short-lived thread would lose them if endWithParent were set.
TEST(ChildrenTest, OnlyAChildAskedToEndsWithTheThreadThatStartedIt) {
  for (const bool endWithParent : {true, false}) {
    SCOPED_TRACE(endWithParent ? "asked to" : "not asked");
    siminstall::Child child;
    std::string error;
    std::thread starter([&] {
      siminstall::ChildCommand command;
      // The exec makes sleep take over the shell's pid, so the signal or EndChild meets the
      // sleeping program itself and no grandchild is left behind. Its 30 s are longer than either
      // round's watch, so it does not end by itself meanwhile.
      command.argv = {"/bin/sh", "-c", "echo ready >&3; exec sleep 30"};
      command.endWithParent = endWithParent;
      ASSERT_TRUE(siminstall::StartChild(command, &child, &error)) << error;
      std::string line;
      EXPECT_TRUE(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line));
    });
    starter.join();
    // A fatal assertion inside the lambda leaves only the lambda, so the test would run on after a
    // failed start. This check stops it before waitpid, where a pid of 0 or -1 would mean other
    // children than this one.
    ASSERT_GT(child.pid, 0);
    int status = 0;
    pid_t ended = 0;
    // Up to 5 s for the end that must come; 1 s to see that the other does not.
    for (int i = 0; i < (endWithParent ? 100 : 20) && ended == 0; ++i) {
      ended = ::waitpid(child.pid, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (endWithParent) {
      ASSERT_EQ(ended, child.pid);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      EXPECT_EQ(ended, 0) << "a launcher's child outlives the thread";
      siminstall::EndChild(child.pid, std::chrono::seconds(1));
    }
    if (child.readFd >= 0) ::close(child.readFd);
  }
}

// The bound is on the line without its line feed: 4095 and 4096 bytes are read, 4097 is refused.
// The script makes the x's from /dev/zero, and the separate echo adds the line feed, so the
// refusal comes from the length and not from a missing end of line.
TEST(ChildrenTest, ALineLongerThanFourKilobytesIsNoReadyLine) {
  for (const int length : {4095, 4096, 4097}) {
    siminstall::ChildCommand command;
    command.argv = {"/bin/sh", "-c",
                    "head -c " + std::to_string(length) + " /dev/zero | tr '\\0' x >&3; echo >&3"};
    siminstall::Child child;
    std::string error;
    ASSERT_TRUE(siminstall::StartChild(command, &child, &error)) << error;
    std::string line;
    EXPECT_EQ(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line), length < 4097)
        << length;
    // Called in each round, also when the line was refused: the child has to be reaped whether or
    // not it got as far as being ready.
    siminstall::EndChild(child.pid, std::chrono::seconds(5));
    if (child.readFd >= 0) ::close(child.readFd);
  }
}

// The script sets its trap before it prints "up", so once that line is read SIGTERM is already
// ignored. Without this order the signal could arrive before the trap and end the shell at once,
// and the test would see SIGTERM in the status in place of SIGKILL.
TEST(ChildrenTest, AChildThatIgnoresSigtermIsKilledAfterTheGrace) {
  siminstall::ChildCommand command;
  command.argv = {"/bin/sh", "-c", "trap '' TERM; echo up >&3; while :; do sleep 1; done"};
  siminstall::Child child;
  std::string error;
  ASSERT_TRUE(siminstall::StartChild(command, &child, &error)) << error;
  std::string line;
  ASSERT_TRUE(siminstall::ReadLine(&child, Clock::now() + std::chrono::seconds(20), &line));
  const auto began = Clock::now();
  const int status = siminstall::EndChild(child.pid, std::chrono::seconds(1));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // The lower bound shows that the child was given its whole grace of 1 s before the SIGKILL.
  EXPECT_GE(Clock::now() - began, std::chrono::seconds(1));
  ::close(child.readFd);
}

TEST(ChildrenTest, ChildrenEndSideBySideEachWithinOneGraceAndInTheirOrder) {
  // Two that end at SIGTERM with their own status, two that ignore it; `wait` lets the trap run at once.
  const std::string ends = "trap 'exit %' TERM; echo up >&3; while :; do sleep 1 & wait $!; done";
  const std::string ignores = "trap '' TERM; echo up >&3; while :; do sleep 1; done";
  const std::string scripts[] = {ends, ignores, ends, ignores};
  std::vector<siminstall::Child> children(std::size(scripts));
  std::vector<pid_t> pids;
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::string script = scripts[i];
    const std::size_t mark = script.find('%');
    // The mark becomes an exit status of the child's own, 3 + i: the first script exits with 3 and
    // the third with 5. Distinct numbers show that a status stands at the place of its own pid;
    // the scripts that ignore SIGTERM have no mark and are left as they are.
    if (mark != std::string::npos) script.replace(mark, 1, std::to_string(3 + i));
    siminstall::ChildCommand command;
    command.argv = {"/bin/sh", "-c", script};
    std::string error;
    ASSERT_TRUE(siminstall::StartChild(command, &children[i], &error)) << error;
    std::string line;
    ASSERT_TRUE(siminstall::ReadLine(&children[i], Clock::now() + std::chrono::seconds(20), &line));
    pids.push_back(children[i].pid);
    // No child there: skipped.
    if (i == 0) pids.push_back(0);
  }
  const auto began = Clock::now();
  // The pids are child 0, the zero, then children 1, 2 and 3, so a child's status stands one place
  // later from the second child on. The zero keeps its place and answers -1; were it dropped, the
  // caller could no longer match statuses to pids by index.
  const std::vector<int> statuses = siminstall::EndChildren(pids, std::chrono::seconds(2));
  const auto took = Clock::now() - began;
  ASSERT_EQ(statuses.size(), pids.size());
  EXPECT_TRUE(WIFEXITED(statuses[0]) && WEXITSTATUS(statuses[0]) == 3) << statuses[0];
  EXPECT_EQ(statuses[1], -1);
  EXPECT_TRUE(WIFSIGNALED(statuses[2]) && WTERMSIG(statuses[2]) == SIGKILL) << statuses[2];
  EXPECT_TRUE(WIFEXITED(statuses[3]) && WEXITSTATUS(statuses[3]) == 5) << statuses[3];
  EXPECT_TRUE(WIFSIGNALED(statuses[4]) && WTERMSIG(statuses[4]) == SIGKILL) << statuses[4];
  // The two that ignore SIGTERM share one grace: one after the other would take two.
  EXPECT_GE(took, std::chrono::seconds(2));
  EXPECT_LT(took, std::chrono::seconds(4));
  for (siminstall::Child& child : children) ::close(child.readFd);
}

namespace {
// A child that ends as soon as the test closes the pipe whose other end it reads.
pid_t ChildEndingOnClose(int* closeToEnd) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  // A failed fork gives -1, which is passed on to the caller, whose ASSERT_GT(pid, 0) stops the
  // test.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[1]);
    // The child has just closed its own copy of the writing end. Had it kept it, the read below
    // would never see end of file when the test closes the other copy. The read returns 0 at that
    // point, which ends the loop; only an interrupted read is tried again.
    char byte = 0;
    while (::read(pipeFds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(4);
  }
  ::close(pipeFds[0]);
  *closeToEnd = pipeFds[1];
  return pid;
}
}  // namespace

// The wait ends with the child, not at a later look: each of twenty children is waited for about as
// long as a plain blocking waitpid() waits for a child like it, made and ended the same way in the
// same round; a look every 10 ms costs about 10 ms more. The middle of each side, so that a loaded
// machine, which delays both alike, moves neither past the other.
TEST(ChildrenTest, TheWaitEndsWhenTheChildEnds) {
  constexpr int kRounds = 20;
  std::vector<Clock::duration> waits;
  std::vector<Clock::duration> plain;
  for (int round = 0; round < kRounds; ++round) {
    // Even rounds take AwaitChildren first and odd rounds the plain waitpid, so whatever the first
    // child of a round pays is shared by both sides.
    for (const bool ours : {round % 2 == 0, round % 2 != 0}) {
      int closeToEnd = -1;
      const pid_t pid = ChildEndingOnClose(&closeToEnd);
      ASSERT_GT(pid, 0);
      // The clock starts before the pipe is closed, so both sides measure the same span: the
      // close, the child's wake-up and exit, and the wait's return.
      const auto began = Clock::now();
      ::close(closeToEnd);
      int status = 0;
      if (ours) {
        status = siminstall::AwaitChildren({pid}, std::chrono::seconds(10)).front();
      } else {
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      }
      (ours ? waits : plain).push_back(Clock::now() - began);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    }
  }
  std::sort(waits.begin(), waits.end());
  std::sort(plain.begin(), plain.end());
  const auto us = [](Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  };
  // With twenty sorted times, index 10 is the upper of the two middle ones. The margin of 5 ms is
  // half of what a look every 10 ms would add, which leaves room for scheduling noise and still
  // tells the two apart.
  EXPECT_LT(waits[kRounds / 2], plain[kRounds / 2] + std::chrono::milliseconds(5))
      << us(waits[kRounds / 2]) << " us against " << us(plain[kRounds / 2]) << " us";
}

TEST(ChildrenTest, ThePortLineNamesOnePort) {
  int port = 0;
  for (const char* bad :
       {"PORT 0", "PORT 65536", "PORT", "PORT ", "PORT 12a", "port 554", "PORT 99999999", "PORT 065535"}) {
    EXPECT_FALSE(siminstall::ParsePortLine(bad, &port)) << bad;
  }
  // No refused line has left a port behind: "PORT 065535", for example, has one digit too many and
  // must not store 65535 before it is refused.
  EXPECT_EQ(port, 0);
  EXPECT_TRUE(siminstall::ParsePortLine("PORT 65535", &port));
  EXPECT_EQ(port, 65535);
  EXPECT_TRUE(siminstall::ParsePortLine("PORT 1", &port));
  EXPECT_EQ(port, 1);
  // Five digits at most, leading zeros counted.
  EXPECT_TRUE(siminstall::ParsePortLine("PORT 00080", &port));
  EXPECT_EQ(port, 80);
}

// The prefix has to stand at the very start of the line with its blank, in this spelling, and a
// UDN must follow. The URL may be missing and is then empty. The refused lines leave both strings
// as they were, and either result may be null for a caller who wants only the verdict.
TEST(ChildrenTest, TheDeviceReadyLineNamesItsUdnAndThenItsDescriptionUrl) {
  const struct {
    std::string line;
    bool ok;
    std::string udn, url;
  } cases[] = {
      {"SimDevice ready uuid:a1 http://127.0.0.1:5000/Device.xml", true, "uuid:a1",
       "http://127.0.0.1:5000/Device.xml"},
      {"SimDevice ready uuid:a1", true, "uuid:a1", ""},
      // The URL is the whole rest of the line.
      {"SimDevice ready uuid:a1 http://h/a b", true, "uuid:a1", "http://h/a b"},
      {"SimDevice readyuuid:a1 http://h/", false, "", ""},
      {"simdevice ready uuid:a1 http://h/", false, "", ""},
      {"[Camera 1] SimDevice ready uuid:a1 http://h/", false, "", ""},
      {"SimDevice ready", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string udn;
    std::string url;
    EXPECT_EQ(siminstall::ParseDeviceReadyLine(c.line, &udn, &url), c.ok) << c.line;
    EXPECT_EQ(udn, c.udn) << c.line;
    EXPECT_EQ(url, c.url) << c.line;
    EXPECT_EQ(siminstall::ParseDeviceReadyLine(c.line, nullptr, nullptr), c.ok) << c.line;
  }
}

// A catalogue of one two-parameter message, 30000, in the words `words`.
std::string Catalogue(const std::string& words) {
  return "<?xml version=\"1.0\" "
         "encoding=\"utf-8\"?>\n<messages><message><identifier>30000</identifier><text>" +
         words + "</text></message></messages>\n";
}

// The installed tree's catalogues, "Messages" beside "bin", else the source tree's; once read, a
// message is worded from them wherever the process was started and whichever directory it enters.
TEST(ChildrenTest, TheCataloguesAreTheInstalledTreesElseTheBuiltOnesWhereverTheProcessGoes) {
  // Three places are set up: "prefix" has Messages beside its bin, "elsewhere" has a bin without
  // them, and "empty" has neither. The two catalogues word the same message differently, so the
  // text shows which file was read.
  zttest::TempDir tree("siminstcat");
  tree.Write("prefix/Messages/System/MsgSystemGen.en_us", Catalogue("installed %1 %2"));
  tree.Write("prefix/bin/.keep", "");
  tree.Write("built/Messages/System/MsgSystemGen.en_us", Catalogue("built %1 %2"));
  tree.Write("elsewhere/bin/.keep", "");
  tree.Write("empty/.keep", "");
  const std::string bin = tree.Path("prefix/bin");
  const std::string built = tree.Path("built/Messages");
  EXPECT_EQ(siminstall::CatalogueDirectory(bin, built), bin + "/../Messages");
  EXPECT_EQ(siminstall::CatalogueDirectory(tree.Path("elsewhere/bin"), built), built);
  EXPECT_EQ(siminstall::CatalogueDirectory("", built), built);
  EXPECT_FALSE(siminstall::ReadCataloguesFrom(""));

  // The current directory belongs to the whole process, so it is noted here and put back at the
  // end; the loop changes it twice per round.
  char started[4096];
  ASSERT_NE(::getcwd(started, sizeof started), nullptr);
  const auto worded = [] {
    // The low 16 bits, 0x7530, are 30000, the identifier in Catalogue(). "a" and "b" take the
    // places of %1 and %2.
    CZtAutoRef<CRkText> text(CRkText::MfiMsg("System/MsgSystemGen", 0x23007530, "a", "b"), 0);
    return text.IsEmpty() ? std::string() : ZtOS::ZtGetMsg(*text.Raw());
  };
  for (const std::string& from : {bin, tree.Path("elsewhere/bin")}) {
    SCOPED_TRACE(from);
    ASSERT_EQ(::chdir(tree.Path("empty").c_str()), 0);
    // The catalogues are read while standing in "empty" and the message is worded from
    // "elsewhere", so neither result can come from a path relative to the current directory. The
    // second round must also replace what the first one read, or it would still answer "installed
    // a b".
    ASSERT_TRUE(siminstall::ReadCataloguesFrom(siminstall::CatalogueDirectory(from, built)));
    ASSERT_EQ(::chdir(tree.Path("elsewhere").c_str()), 0);
    EXPECT_EQ(worded(), from == bin ? "installed a b" : "built a b");
  }
  ASSERT_EQ(::chdir(started), 0);
  // Both message caches are shared by the process too. They are pointed away from the temporary
  // tree so that later tests do not look for messages in a directory that is gone.
  ZtOS::RkGetMsgCache()->Init("Messages", nullptr);
  ZtOS::ZtGetMsgCache()->Init("Messages", nullptr);
}

TEST(ChildrenTest, AWholeFileIsReadUpToItsBound) {
  zttest::TempDir dir("siminstrf");
  // Around the bound and across the reader's 8 KiB chunks.
  const struct {
    std::size_t size, limit;
    bool ok;
  } cases[] = {
      {0, 0, true}, {8192, 8192, true}, {8193, 8192, false}, {9000, 9000, true}, {9001, 9000, false}};
  for (const auto& c : cases) {
    const std::string path = dir.Write("f" + std::to_string(c.size), std::string(c.size, 'f'));
    // The result starts with a known text, because a refused file must leave it untouched. At 9001
    // bytes with a limit of 9000 the first 8 KiB chunk fits and the second passes the bound, and
    // even then no partial text may show.
    std::string text = "unchanged";
    EXPECT_EQ(siminstall::ReadWholeFile(path, c.limit, &text), c.ok) << c.size << " of " << c.limit;
    EXPECT_EQ(text, c.ok ? std::string(c.size, 'f') : "unchanged") << c.size;
  }
  std::string text;
  EXPECT_FALSE(siminstall::ReadWholeFile(dir.Path("none"), 10, &text));
}

// A control socket's peer in a child: it reads one line and answers `answer`.
pid_t Peer(const std::string& path, const std::string& answer) {
  // The socket is bound and listening before the fork, so the caller can connect as soon as Peer
  // returns: a connection waits in the queue until the child accepts it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 1) != 0) {
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int client = ::accept(fd, nullptr, nullptr);
    char buffer[2048];
    (void)!::read(client, buffer, sizeof buffer);
    (void)!::write(client, answer.data(), answer.size());
    ::close(client);
    ::_exit(0);
  }
  ::close(fd);
  return pid;
}

TEST(ControlSocketTest, OneLineOfAtMostOneKilobyteEachWay) {
  zttest::TempDir dir("siminstcs");
  // The bound of 1024 bytes counts the line feed. A request or answer of 1023 characters fits with
  // it, and an answer of 1024 characters makes 1025 bytes and is refused. An answer whose peer
  // closes without a line feed is no answer either.
  const struct {
    std::string answer;
    bool ok;
    std::string request;
  } cases[] = {{"ok\n", true, "alarm 1 on"},
               {"ok\n", true, std::string(1023, 'r')},
               {std::string(1023, 'a') + "\n", true, "alarm 1 on"},
               {std::string(1024, 'a') + "\n", false, "alarm 1 on"},
               {"no line feed", false, "alarm 1 on"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir.Path("c" + std::to_string(++n) + ".sock");
    const pid_t peer = Peer(path, c.answer);
    ASSERT_GT(peer, 0);
    std::string answer;
    std::string error;
    EXPECT_EQ(siminstall::ControlExchange(path, c.request, &answer, &error), c.ok)
        << c.answer.size() << error;
    if (c.ok) {
      // ControlExchange hands the answer over without its line feed, so it is added again for the
      // comparison.
      EXPECT_EQ(answer + "\n", c.answer);
    }
    ::waitpid(peer, nullptr, 0);
  }
  std::string answer;
  std::string error;
  // The peer of c1.sock has served its one client and ended. That the error names the length and
  // not an unreachable socket shows that the request is measured before the connection is tried.
  EXPECT_FALSE(siminstall::ControlExchange(dir.Path("c1.sock"), std::string(1024, 'x'), &answer, &error))
      << "a request of 1025 bytes with its line feed is past the bound";
  EXPECT_NE(error.find("longer than 1024"), std::string::npos) << error;
  EXPECT_FALSE(siminstall::ControlExchange(dir.Path("none.sock"), "alarm 1 on", &answer, &error));
  EXPECT_NE(error.find("cannot reach"), std::string::npos) << error;
  // A socket's path fills the address's 108 bytes with its terminating zero at most.
  const std::string longest = "/" + std::string(106, 'p');
  // 107 characters and the terminating zero make 108 bytes, so this path is tried and found
  // unreachable. One character more is refused for its length, and not cut short to some other
  // path.
  EXPECT_FALSE(siminstall::ControlExchange(longest, "alarm 1 on", &answer, &error));
  EXPECT_NE(error.find("cannot reach"), std::string::npos) << error;
  EXPECT_FALSE(siminstall::ControlExchange(longest + "p", "alarm 1 on", &answer, &error));
  EXPECT_NE(error.find("path is too long"), std::string::npos) << error;
}

}  // namespace
