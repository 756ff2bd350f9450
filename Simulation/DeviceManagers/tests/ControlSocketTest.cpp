// ControlSocketTest.cpp: a simulated device's control socket against idle and crowding local clients.
#include "../SimDevice/ControlSocket.h"

#include "ZtTesting/IdlePeers.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// One line sent on a new connection and the line that came back ("" when
// none came within five seconds), and how long it took.
std::string Ask(const std::string& path, const std::string& line, double* seconds) {
  // The clock starts before the connection is made, so the reported time covers waiting to be
  // accepted and served as well as the answer itself.
  const auto start = Clock::now();
  std::string answer;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed and at most one byte less than the array is copied, so the path stays
  // NUL-terminated.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval bound{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  // A send that takes only part of the line counts as a failure and leaves the answer empty.
  // MSG_NOSIGNAL turns a peer that has already closed into an error return; without it SIGPIPE
  // would end the whole test program.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
    const auto until = start + std::chrono::seconds(5);
    // Waits in slices of 100 ms, so the deadline is looked at again even when nothing arrives.
    while (answer.find('\n') == std::string::npos && Clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  *seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The newline stays in the answer, so callers compare with it included.
  return answer;
}

class ControlSocketTest : public ::testing::Test {
 protected:
  // The directory is declared before the path made from it and before the socket, so it is
  // destroyed last, after the socket that uses it.
  zttest::TempDir dir{"ctlsock"};
  std::string path = dir.Path("control.sock");
  // Has the default limits and listens only once a test calls Start. The "got " prefix shows that
  // an answer came from the handler.
  simdevice::ControlSocket socket{[](const std::string& line) { return "got " + line; }};
};

TEST_F(ControlSocketTest, ALineIsAnsweredWithinTwoSecondsWhileSixtyFourIdleClientsHoldConnections) {
  std::string error;
  ASSERT_TRUE(socket.Start(path, error)) << error;
  zttest::IdlePeers idle;
  // Half of the clients send nothing and the other half stop in the middle of a line, so both ways
  // of idling occupy the server at once.
  ASSERT_TRUE(idle.AddUnix(path, 32));
  ASSERT_TRUE(idle.AddUnix(path, 32, "alarm"));
  double seconds = 0;
  EXPECT_EQ(Ask(path, "position?\n", &seconds), "got position?\n");
  // The limit is well below the five seconds Ask waits: a late answer fails here, a lost one at
  // the comparison above.
  EXPECT_LT(seconds, 2.0);
}

TEST_F(ControlSocketTest, AClientWithoutANextLineIsDroppedAtTheReadTimeOut) {
  // The read time is one second. Client 0 sends half a line and client 1 nothing; client 1
  // completes a line after about 0.7 s, which moves its own end to about 1.7 s while client 0
  // still ends at about 1.0 s.
  simdevice::ControlSocket quick([](const std::string& line) { return "got " + line; }, 1);
  std::string error;
  ASSERT_TRUE(quick.Start(path, error)) << error;
  zttest::IdlePeers clients;
  const auto start = Clock::now();
  ASSERT_TRUE(clients.AddUnix(path, 1, "half a li"));
  ASSERT_TRUE(clients.AddUnix(path, 1));
  EXPECT_FALSE(clients.ClosedWithin(0, 700));
  // An answered line gives the next one the whole time again.
  ASSERT_EQ(::send(clients.Fd(1), "alarm 1?\n", 9, MSG_NOSIGNAL), 9);
  EXPECT_TRUE(clients.ClosedWithin(0, 1100));
  // Had the half line won its client a second period, the close would come near 2 s and miss this
  // limit.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.8);
  // About 1.3 s after the start client 1 is still inside the second that its answered line gave
  // it.
  EXPECT_FALSE(clients.ClosedWithin(1, 300));
  EXPECT_TRUE(clients.ClosedWithin(1, 1500));
}

// A line coming a byte at a time, never ending: the read time is for the whole line, not each read.
TEST_F(ControlSocketTest, AClientTricklingALineIsDroppedAtTheReadTimeOut) {
  simdevice::ControlSocket quick([](const std::string& line) { return "got " + line; }, 1);
  std::string error;
  ASSERT_TRUE(quick.Start(path, error)) << error;
  zttest::IdlePeers clients;
  const auto start = Clock::now();
  ASSERT_TRUE(clients.AddUnix(path, 1));
  bool closed = false;
  // A byte goes out about every 200 ms, so a time-out restarted by each read would never fire; the
  // 8 s cap ends the loop in that case.
  while (!closed && std::chrono::duration<double>(Clock::now() - start).count() < 8.0) {
    if (::send(clients.Fd(0), "a", 1, MSG_NOSIGNAL) != 1) break;
    closed = clients.ClosedWithin(0, 200);
  }
  const double at = std::chrono::duration<double>(Clock::now() - start).count();
  // The loop also ends when a send fails on a connection just closed, with `closed` still false,
  // so the connection is looked at once more.
  EXPECT_TRUE(closed || clients.ClosedWithin(0, 1000)) << "still open after " << at << " s";
  EXPECT_LT(at, 5.0);
}

TEST_F(ControlSocketTest, AClientBeyondTheBoundPushesOutTheOldestIdleOne) {
  // At most three clients, and a read time of 30 s, so that a connection closing within this test
  // was pushed out and did not time out.
  simdevice::ControlSocket small([](const std::string& line) { return "got " + line; }, 30, 3);
  std::string error;
  ASSERT_TRUE(small.Start(path, error)) << error;
  zttest::IdlePeers clients;
  ASSERT_TRUE(clients.AddUnix(path, 3));
  EXPECT_EQ(clients.CountClosedWithin(300), 0u) << "three at the bound";
  double seconds = 0;
  // This is the fourth connection, one beyond the bound, and it must be served although the other
  // three never finish a line.
  EXPECT_EQ(Ask(path, "position?\n", &seconds), "got position?\n");
  EXPECT_TRUE(clients.ClosedWithin(0, 2000));
  // A wait of 0 looks at the state as it is: one newcomer costs one old connection, not all of
  // them.
  EXPECT_FALSE(clients.ClosedWithin(1, 0));
  EXPECT_FALSE(clients.ClosedWithin(2, 0));
}

}  // namespace
