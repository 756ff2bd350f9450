// PipeTest.cpp: the scoped lock, commands between threads, peeking with limits, exact descriptor transfers.
#include "Toolkit/k2_pipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down. The steady clock isn't moved by changes of the system time.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(k2_command_pipeTest, CommandsAndPeeking) {
  k2_command_pipe pipe;
  EXPECT_FALSE(pipe.peek_command(false));
  // Arguments count commands, results count bytes: one uint32_t gives 4, and the block of three
  // below gives 12.
  EXPECT_EQ(pipe.send_command(7U), 4);
  EXPECT_TRUE(pipe.peek_command(false));
  EXPECT_TRUE(pipe.peek_command(false));  // peeking reads nothing
  uint32_t buf[4] = {};
  EXPECT_EQ(pipe.recv_command(buf, 1), 4);
  EXPECT_EQ(buf[0], 7U);

  // The refused send must leave nothing in the pipe, or the next receive would start with stray
  // data.
  EXPECT_EQ(pipe.send_command(nullptr, 3), -1);
  EXPECT_FALSE(pipe.peek_command(false));
  const uint32_t block[3] = {1, 0xffffffffU, 3};
  EXPECT_EQ(pipe.send_command(block, 3), 12);
  EXPECT_EQ(pipe.recv_command(buf, 4), 12);  // a short read: only three were there
  EXPECT_EQ(buf[1], 0xffffffffU);
  EXPECT_EQ(pipe.recv_command(nullptr, 1), -1);

  auto start = Clock::now();
  // Seconds, then microseconds: a wait of 500 ms on an empty pipe. The lower bound leaves 10 ms
  // for timer rounding, the upper one leaves room for a busy machine.
  EXPECT_FALSE(pipe.peek_command(0, 500000));
  long long ms = MsSince(start);
  EXPECT_GE(ms, 490);
  EXPECT_LT(ms, 1500);
  start = Clock::now();
  EXPECT_FALSE(pipe.peek_command(timeval{0, 100000}));
  EXPECT_GE(MsSince(start), 95);
}

TEST(k2_command_pipeTest, CarriesCommandsBetweenThreads) {
  k2_command_pipe pipe;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  int shared = 0;
  std::thread writer([&] {
    for (uint32_t i = 1; i <= 100; ++i) {
      {
        // The inner braces end the guard before send_command(), so the mutex isn't held during the
        // pipe write. A guard that failed to unlock would block the second round.
        k2_auto_lock guard(&mutex);
        ++shared;
      }
      pipe.send_command(i);
    }
  });
  uint32_t expected = 1;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(pipe.peek_command(5, 0));  // bounded wait for the writer
    uint32_t cmd = 0;
    ASSERT_EQ(pipe.recv_command(&cmd, 1), 4);
    EXPECT_EQ(cmd, expected++);
  }
  writer.join();
  // Taking the mutex once more after the join also shows that the writer's last guard released it.
  k2_auto_lock guard(&mutex);
  EXPECT_EQ(shared, 100);
}

TEST(k2_streamTest, ExactTransfers) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char buf[10] = {};
  std::thread writer([&] {
    EXPECT_EQ(k2_stream::write(fds[1], "abcd", 4), 0);
    // The pause makes it likely that the reader gets "abcd" alone and has to go on reading for the
    // other 6 bytes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(k2_stream::write(fds[1], "efghijklmn", 10), 0);
    close(fds[1]);
  });
  EXPECT_EQ(k2_stream::read(fds[0], buf, 10), 0);  // 4 and then 6 bytes
  EXPECT_EQ(std::memcmp(buf, "abcdefghij", 10), 0);
  // The join comes before the second read, so the write end is closed by then. Of the 14 bytes
  // sent, 10 are consumed and "klmn" is left; the failed read still stores those 4 in the buffer.
  writer.join();
  EXPECT_EQ(k2_stream::read(fds[0], buf, 10), -1);  // 4 bytes, then the end of the file
  EXPECT_EQ(std::memcmp(buf, "klmn", 4), 0);
  close(fds[0]);

  // Descriptor 0 is refused just like a negative one, and a length of 0 is an error, not an empty
  // success.
  EXPECT_EQ(k2_stream::write(0, buf, 1), -1);
  EXPECT_EQ(k2_stream::read(0, buf, 1), -1);
  EXPECT_EQ(k2_stream::read(5, nullptr, 1), -1);
  EXPECT_EQ(k2_stream::read(5, buf, 0), -1);
  EXPECT_EQ(k2_stream::write(-1, buf, 1), -1);
}

}  // namespace
