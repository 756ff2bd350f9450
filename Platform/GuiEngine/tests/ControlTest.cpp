// ControlTest.cpp: a host driven through the test-only control socket from another thread.
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLibrary>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class KeyTarget : public QWidget {
 public:
  std::vector<std::pair<int, quint32>> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override { keys.emplace_back(e->key(), e->nativeScanCode()); }
};

// Connects to the socket (waiting up to 5 s for it) and exchanges lines.
class Client {
 public:
  explicit Client(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    for (int i = 0; i < 500 && m_fd < 0; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        m_fd = fd;
      } else {
        ::close(fd);
        usleep(10000);
      }
    }
    if (m_fd >= 0) {
      timeval tv{5, 0};
      setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    }
  }
  ~Client() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // Sends `line` and returns the answer line ("<closed>" when the host ended the connection).
  std::string Ask(const std::string& line) {
    const std::string out = line + "\n";
    if (::send(m_fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size()))
      return "<closed>";
    std::string answer;
    char c = 0;
    while (::recv(m_fd, &c, 1, 0) == 1) {
      if (c == '\n') return answer;
      answer += c;
    }
    return "<closed>";
  }
  bool Connected() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

TEST(GuiControlTest, ReportsInjectsAndQuits) {
  zttest::TempDir dir;
  const std::string ctl = dir.Path("ctl");
  ASSERT_EQ(mkdir(ctl.c_str(), 0700), 0);
  const std::string socketPath = ctl + "/socket";
  setenv("GUIENGINE_CONTROL", socketPath.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): no thread runs yet
  static int argc = 1;
  static char name[] = "GuiControlTests";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  CFactory::Instance()->Initialize();
  struct stat st {};
  ASSERT_EQ(stat(socketPath.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  KeyTarget target;
  target.show();
  target.activateWindow();
  target.setFocus();
  QApplication::setActiveWindow(&target);
  LMXInfoBar::constructInfoBar();
  LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("hello"), 3, 0);

  std::vector<std::string> answers;
  std::thread client([&] {
    Client c(socketPath);
    if (!c.Connected()) return;
    for (const std::string& line :
         {std::string("store"), std::string("infobar"), std::string("factory"), std::string("key 65 527"),
          std::string("bogus"), std::string(4096, 'x'), std::string("png"), std::string("quit x")}) {
      answers.push_back(c.Ask(line));
    }
    // One byte over the bound ends the connection; a new one is served.
    answers.push_back(c.Ask(std::string(4097, 'y')));
    Client again(socketPath);
    answers.push_back(again.Ask("quit 3"));
  });
  const int code = QApplication::exec();
  client.join();
  EXPECT_EQ(code, 3);
  ASSERT_EQ(answers.size(), 10u);
  EXPECT_NE(answers[0].find("loggedin=0"), std::string::npos) << answers[0];
  EXPECT_NE(answers[1].find(":3:hello"), std::string::npos) << answers[1];
  EXPECT_EQ(answers[2], "");  // nothing created yet
  EXPECT_EQ(answers[3], "ok");
  EXPECT_EQ(answers[4], "error");
  EXPECT_EQ(answers[5], "error");  // exactly at the bound: answered, connection kept
  EXPECT_EQ(answers[6], "1");
  EXPECT_EQ(answers[7], "error");
  EXPECT_EQ(answers[8], "error");
  EXPECT_EQ(answers[9], "ok");
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(target.keys.size(), 1u);
  EXPECT_EQ(target.keys[0], std::make_pair(int(Qt::Key_A), quint32(527)));
  EXPECT_EQ(access((ctl + "/window-0.png").c_str(), F_OK), 0);

  // A directory others may enter gets no socket.
  const std::string open = dir.Path("open");
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  QLibrary module(QStringLiteral(ZT_GUI_CONTROL_MODULE));
  auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start((open + "/socket").c_str()), 0);
  EXPECT_NE(access((open + "/socket").c_str(), F_OK), 0);
}

}  // namespace
