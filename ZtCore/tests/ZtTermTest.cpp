// ZtTermTest.cpp: the command channel between a server and a client over System V queues, each test in a
// private IPC namespace.
#include "System/ZtTerm.h"

#include "System/RkException.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

template <class F>
bool WaitUntil(F condition, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class Term : public CZtTerm {
 public:
  ~Term() override { Stop(); }
  void OnCommandReceived(const char* command) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_received.push_back(command);
  }
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
  }
  /// Sends until the queue exists (its creator retries once a second).
  int SendWhenReady(const std::string& command) {
    int result = -1;
    WaitUntil([&] { return (result = SendCommand(command.c_str())) == 0; });
    return result;
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_received;
};

int QueueOf(int key) { return msgget(key, 0); }

class CZtTermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keys are fixed: every test gets a namespace of its own, so no
    // queue of the host or of another test is touched.
    if (unshare(CLONE_NEWIPC) != 0) GTEST_SKIP() << "no private IPC namespace allowed here";
  }
};

TEST_F(CZtTermTest, CommandsTravelBothWaysInEitherStartOrder) {
  for (bool clientFirst : {false, true}) {
    SCOPED_TRACE(clientFirst);
    if (clientFirst) {
      ASSERT_EQ(unshare(CLONE_NEWIPC), 0);
    }
    Term server, client;
    if (clientFirst) {
      client.Start(CS_CLIENT);
      server.Start(CS_SERVER);
    } else {
      server.Start(CS_SERVER);
      client.Start(CS_CLIENT);
    }
    EXPECT_EQ(client.SendWhenReady("to server"), 0);
    EXPECT_EQ(server.SendWhenReady("to client"), 0);
    EXPECT_EQ(server.SendCommand("again"), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1 && client.Received().size() == 2; }));
    EXPECT_EQ(server.Received()[0], "to server");
    EXPECT_EQ(client.Received(), (std::vector<std::string>{"to client", "again"}));
  }
}

TEST_F(CZtTermTest, LongCommandArrivesCut) {
  Term server, client;
  server.Start(CS_SERVER);
  client.Start(CS_CLIENT);
  EXPECT_EQ(client.SendWhenReady(std::string(2000, 'c')), 0);
  ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1; }));
  EXPECT_EQ(server.Received()[0], std::string(1023, 'c'));
}

TEST_F(CZtTermTest, QueuesAreCreatedForTheOwnerOnly) {
  Term server, client;
  server.Start(CS_SERVER);
  client.Start(CS_CLIENT);
  ASSERT_TRUE(
      WaitUntil([] { return QueueOf(CZtTerm::FIRST_KEY) >= 0 && QueueOf(CZtTerm::SECOND_KEY) >= 0; }));
  for (int key : {CZtTerm::FIRST_KEY, CZtTerm::SECOND_KEY}) {
    struct msqid_ds status;
    ASSERT_EQ(msgctl(QueueOf(key), IPC_STAT, &status), 0);
    EXPECT_EQ(status.msg_perm.mode & 0777, 0600u);
    EXPECT_EQ(status.msg_perm.uid, geteuid());
  }
}

TEST_F(CZtTermTest, CommandsBeyondTheWaitingLimitAreDroppedWithMinusTwo) {
  // Without CAP_SYS_RESOURCE the queue can't grow past the namespace's
  // limit, which root may raise inside its own namespace.
  if (FILE* limit = std::fopen("/proc/sys/kernel/msgmnb", "w")) {
    std::fprintf(limit, "%d\n", CZtTerm::SECOND_QUEUE_BYTES);
    std::fclose(limit);
  }
  Term client;
  client.Start(CS_CLIENT);
  ASSERT_EQ(client.SendWhenReady("first"), 0);
  const bool raised = WaitUntil(
      [] {
        struct msqid_ds status;
        return msgctl(QueueOf(CZtTerm::SECOND_KEY), IPC_STAT, &status) == 0 &&
               status.msg_qbytes >= static_cast<msglen_t>(CZtTerm::SECOND_QUEUE_BYTES);
      },
      3);
  if (!raised) GTEST_SKIP() << "the queue size can't be raised without privilege";
  for (int i = 1; i < CZtTerm::MAX_WAITING; ++i) ASSERT_EQ(client.SendCommand("more"), 0) << i;
  EXPECT_EQ(client.SendCommand("dropped"), -2);
}

TEST_F(CZtTermTest, ServerSendsWithoutClientUntilQueueIsFull) {
  Term server;
  server.Start(CS_SERVER);
  ASSERT_EQ(server.SendWhenReady("1"), 0);
  struct msqid_ds status;
  ASSERT_EQ(msgctl(QueueOf(CZtTerm::FIRST_KEY), IPC_STAT, &status), 0);
  const int capacity = static_cast<int>(status.msg_qbytes / CZtTerm::MSG_TEXT_SIZE);
  ASSERT_LT(capacity, CZtTerm::MAX_WAITING);
  int sent = 1;
  while (sent < capacity + 5 && server.SendCommand("x") == 0) ++sent;
  EXPECT_EQ(sent, capacity);
  EXPECT_EQ(server.SendCommand("x"), -1);
}

TEST_F(CZtTermTest, StartingClientDropsLeftoverQueue) {
  const int old = msgget(CZtTerm::SECOND_KEY, IPC_CREAT | 0600);
  ASSERT_GE(old, 0);
  struct {
    long type;
    char text[CZtTerm::MSG_TEXT_SIZE];
  } message = {1, "stale"};
  ASSERT_EQ(msgsnd(old, &message, sizeof(message.text), IPC_NOWAIT), 0);
  Term server, client;
  client.Start(CS_CLIENT);
  server.Start(CS_SERVER);
  EXPECT_EQ(client.SendWhenReady("fresh"), 0);
  ASSERT_TRUE(WaitUntil([&] { return !server.Received().empty(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"fresh"}));
}

TEST_F(CZtTermTest, QueueOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "handing a queue to another user needs root";
  const int foreign = msgget(CZtTerm::SECOND_KEY, IPC_CREAT | 0600);
  ASSERT_GE(foreign, 0);
  struct msqid_ds status;
  ASSERT_EQ(msgctl(foreign, IPC_STAT, &status), 0);
  status.msg_perm.uid = 4242;
  ASSERT_EQ(msgctl(foreign, IPC_SET, &status), 0);
  Term client;
  try {
    client.Start(CS_CLIENT);
    FAIL() << "Start accepted a queue of another user";
  } catch (CRkException& e) {
    EXPECT_EQ(e.GetEResult(), -6);
  }
  // The foreign queue is neither removed nor used.
  EXPECT_EQ(QueueOf(CZtTerm::SECOND_KEY), foreign);
  EXPECT_EQ(client.SendCommand("x"), -1);

  // A server receiving from it keeps waiting instead of reading it.
  Term server;
  server.Start(CS_SERVER);
  struct {
    long type;
    char text[CZtTerm::MSG_TEXT_SIZE];
  } message = {1, "planted"};
  ASSERT_EQ(msgsnd(foreign, &message, sizeof(message.text), IPC_NOWAIT), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(server.Received().empty());
}

TEST_F(CZtTermTest, StopJoinsThreadsPromptlyAndSendingStillWorks) {
  Term server, client;
  server.Start(CS_SERVER);
  client.Start(CS_CLIENT);
  ASSERT_EQ(client.SendWhenReady("hello"), 0);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(client.Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
  // The queues stay: a stopped side still sends.
  EXPECT_EQ(client.SendCommand("after stop"), 0);
  // Destroying a running channel stops it first.
  auto* running = new Term();
  running->Start(CS_SERVER);
  delete running;
}

}  // namespace
