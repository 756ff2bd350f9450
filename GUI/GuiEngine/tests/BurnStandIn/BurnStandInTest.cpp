// BurnStandInTest.cpp: the stand-in burn script's progress sender (which queue it reports to, and
// that it never waits for good) and the isolation the burn tests run in (it hides nothing of a
// checkout, wherever that lives).
#include "ZtTesting/OtherUser.h"

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr key_t kKey = 51005100;

struct Message {
  long mtype;
  unsigned char body[256];
};

struct Outcome {
  int code = -1;  // the exit code, -1 when it did not exit by itself in time
  double seconds = 0;
};

/// Runs `argv` with `env` added to this process's environment; killed after `limitMs`.
Outcome RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                   int limitMs = 15000) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  Outcome out;
  if (pid < 0) return out;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done == pid) break;
    if (out.seconds * 1000 > limitMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) out.code = WEXITSTATUS(status);
  return out;
}

int QueueCount(int queue) {
  msqid_ds ds{};
  return msgctl(queue, IPC_STAT, &ds) == 0 ? static_cast<int>(ds.msg_qnum) : -1;
}

void RemoveKeyQueue() {
  const int queue = msgget(kKey, 0);
  if (queue >= 0) msgctl(queue, IPC_RMID, nullptr);
}

class BurnStandInTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveKeyQueue(); }
  void TearDown() override {
    RemoveKeyQueue();
    for (int queue : queues) msgctl(queue, IPC_RMID, nullptr);
  }
  int Queue(key_t key, int mode) {
    const int queue = msgget(key, IPC_CREAT | IPC_EXCL | mode);
    if (queue >= 0 && key == IPC_PRIVATE) queues.push_back(queue);
    return queue;
  }
  static Outcome Send(const std::vector<std::string>& env = {}, const char* fraction = "0.5") {
    return RunProgram({ZT_BURN_PROGRESS_SENDER, fraction}, env);
  }

  std::vector<int> queues;
};

}  // namespace

// The report goes to the queue the console handed over, else to the one under the key, and only to
// a queue that is this user's alone: one another user could read or forge reports in is refused.
TEST_F(BurnStandInTest, TheReportGoesOnlyToAQueueOfThisUserAlone) {
  const int handed = Queue(IPC_PRIVATE, 0600);
  const int wide = Queue(IPC_PRIVATE, 0660);
  const int anyone = Queue(IPC_PRIVATE, 0602);
  ASSERT_GE(handed, 0);
  ASSERT_GE(wide, 0);
  ASSERT_GE(anyone, 0);
  const int keyed = Queue(kKey, 0600);
  ASSERT_GE(keyed, 0);
  const struct {
    const char* name;
    std::string env;
    int code;
    int into;
  } cases[] = {
      {"the handed queue before the key's", "LMX_BURN_QUEUE_ID=" + std::to_string(handed), 0, handed},
      {"the key's without one handed", "", 0, keyed},
      {"a handed queue others may use", "LMX_BURN_QUEUE_ID=" + std::to_string(wide), 1, -1},
      {"a handed queue any user may send to", "LMX_BURN_QUEUE_ID=" + std::to_string(anyone), 1, -1},
      {"a handed identifier that is not a number", "LMX_BURN_QUEUE_ID=" + std::to_string(handed) + "x", 1,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> env;
    if (!c.env.empty()) env.push_back(c.env);
    EXPECT_EQ(Send(env).code, c.code);
    for (int queue : {handed, wide, anyone, keyed}) EXPECT_EQ(QueueCount(queue), queue == c.into ? 1 : 0);
    if (c.into < 0) continue;
    Message m{};
    ASSERT_EQ(msgrcv(c.into, &m, sizeof m.body, 0, IPC_NOWAIT), 16);
    EXPECT_EQ(m.mtype, 1);
    float fraction = 0;
    std::memcpy(&fraction, m.body + 8, sizeof fraction);
    EXPECT_EQ(fraction, 0.5F);
  }
  // Under the key, a queue of this user's that others may write to, and none at all.
  ASSERT_EQ(msgctl(keyed, IPC_RMID, nullptr), 0);
  EXPECT_EQ(Send().code, 1);
  ASSERT_GE(Queue(kKey, 0622), 0);
  EXPECT_EQ(Send().code, 1);
  EXPECT_EQ(QueueCount(msgget(kKey, 0)), 0);
}

// Another user made the key's queue first, for everybody: the sender does not report into it.
TEST_F(BurnStandInTest, AQueueAnotherUserMadeIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs another user";
  ASSERT_EQ(zttest::AsOtherUser([] { return msgget(kKey, IPC_CREAT | IPC_EXCL | 0666) >= 0 ? 0 : 1; }), 0);
  const int foreign = msgget(kKey, 0);
  ASSERT_GE(foreign, 0);
  EXPECT_EQ(Send().code, 1);
  EXPECT_EQ(QueueCount(foreign), 0);
}

// A queue that stays full makes the sender give up after its bounded retries, never wait for good;
// one that is emptied meanwhile takes the report.
TEST_F(BurnStandInTest, AFullQueueNeverHoldsTheSenderForGood) {
  const int queue = Queue(kKey, 0600);
  ASSERT_GE(queue, 0);
  Message junk{};
  junk.mtype = 2;
  int queued = 0;
  while (queued < 100000 && msgsnd(queue, &junk, 16, IPC_NOWAIT) == 0) ++queued;
  ASSERT_EQ(errno, EAGAIN);
  const Outcome full = Send();
  EXPECT_EQ(full.code, 1) << "took " << full.seconds << " s";
  EXPECT_LT(full.seconds, 10);
  EXPECT_EQ(QueueCount(queue), queued);

  std::thread drain([queue] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Message m{};
    msgrcv(queue, &m, sizeof m.body, 2, IPC_NOWAIT);
  });
  const Outcome later = Send();
  drain.join();
  EXPECT_EQ(later.code, 0);
  Message m{};
  EXPECT_EQ(msgrcv(queue, &m, sizeof m.body, 1, IPC_NOWAIT), 16);
}

// The isolation of the burn tests: a program of a checkout under /tmp runs and sees its own files,
// its exit code comes back, its temporary directory is its own and goes at its end, and, where the
// machine allows it, the queue under the key is not the machine's.
TEST_F(BurnStandInTest, TheIsolationHidesNothingOfACheckoutUnderTmp) {
  char checkout[] = "/tmp/zt-checkout.XXXXXX";
  ASSERT_NE(mkdtemp(checkout), nullptr);
  const std::string dir = checkout;
  const std::string probe = dir + "/probe.sh";
  {
    std::ofstream script(probe);
    script << "#!/bin/sh\n"
              "cat \"$(dirname \"$0\")/data\" > \"$(dirname \"$0\")/seen\" || exit 3\n"
              "echo \"$TMPDIR\" > \"$(dirname \"$0\")/tmpdir\"\n"
              ": > \"$TMPDIR/left\" || exit 4\n"
              "exit 7\n";
  }
  ASSERT_EQ(chmod(probe.c_str(), 0755), 0);
  { std::ofstream(dir + "/data") << "build output\n"; }

  EXPECT_EQ(RunProgram({ZT_BURN_RUN_ISOLATED, probe}).code, 7);
  std::stringstream seen;
  seen << std::ifstream(dir + "/seen").rdbuf();
  EXPECT_EQ(seen.str(), "build output\n");
  std::string tmpdir;
  std::getline(std::ifstream(dir + "/tmpdir"), tmpdir);
  EXPECT_FALSE(tmpdir.empty());
  struct stat st {};
  EXPECT_NE(stat(tmpdir.c_str(), &st), 0) << tmpdir << " is left behind";
  std::filesystem::remove_all(dir);

  // A queue of this process under the key: seen from inside only without a namespace of its own.
  ASSERT_GE(Queue(kKey, 0600), 0);
  const bool ownNamespace = getuid() == 0 && system("unshare --ipc true 2>/dev/null") == 0;
  EXPECT_EQ(RunProgram({ZT_BURN_RUN_ISOLATED, ZT_BURN_PROGRESS_SENDER, "0.5"}).code, ownNamespace ? 1 : 0);
}
