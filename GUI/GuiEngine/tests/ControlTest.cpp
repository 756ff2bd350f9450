// ControlTest.cpp: a host driven through the test-only control socket from another thread.
#include "GuiTesting/ControlClient.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtOS.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QPoint>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using GuiTestHost::ControlClient;

// What reaches the focus widget, the message stack's receivers and the store's views.
class Recorder : public QWidget, public IZtViewServiceBase {
 public:
  std::vector<std::string> seen;
  void DeviceOnline(COnlineDeviceObj* d) override { Note(QStringLiteral("online ") + d->GetUdn()); }
  void DeviceOffline(COnlineDeviceObj* d, bool /*removed*/) override {
    Note(QStringLiteral("offline ") + d->GetUdn());
  }
  void DeviceModified(COnlineDeviceObj* d, ZT_MODIFIED_STATE how) override {
    Note(QStringLiteral("modified %1 ").arg(static_cast<int>(how)) + d->GetUdn());
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { Note(QStringLiteral("list %1").arg(type)); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const auto* extended = dynamic_cast<const ZtExtendedKeyEvent*>(e);
    Note(QStringLiteral("key %1 %2").arg(e->key()).arg(extended != nullptr ? extended->GetDeviceID() : -1));
  }
  bool event(QEvent* e) override {
    switch (static_cast<int>(e->type())) {
      case ZtGuiEvent::kAppMessage: {
        const auto* m = static_cast<CAppEvent*>(e);
        Note(QStringLiteral("message %1 ").arg(m->GetMessageId()) +
             (m->GetDevice() != nullptr ? m->GetDevice()->GetUdn() : QStringLiteral("-")));
        return true;
      }
      case ZtDeviceEvent::kDeviceOffline:
        Note(QStringLiteral("1891 ") + static_cast<CDeviceOffline*>(e)->m_strUdn);
        return true;
      case ZtDeviceEvent::kDeviceModified:
        Note(QStringLiteral("1929 ") + static_cast<CDeviceModified*>(e)->m_pDevice->GetUdn());
        return true;
      case ZtGuiEvent::kJogShuttle: {
        const auto* step = static_cast<CKBOneAxisEvent*>(e);
        Note(QStringLiteral("axis %1 %2").arg(step->axis).arg(step->value));
        return true;
      }
      case ZtGuiEvent::kSystemDeviceChanged: {
        const auto* s = static_cast<CSystemDeviceChanged*>(e);
        Note(QStringLiteral("system %1 %2").arg(s->m_type).arg(s->m_bOnline));
        return true;
      }
      default:
        return QWidget::event(e);
    }
  }

 private:
  void Note(const QString& text) { seen.push_back(text.toStdString()); }
};

void IgnoreSyslog(int /*level*/, const char* /*text*/) {}

// A host too slow for the client's time-out still answers; its late line must not be taken for
// the answer of the next question.
TEST(GuiControlClientTest, AnAnswerThatComesTooLateIsNotTakenForTheNextOne) {
  zttest::TempDir dir;
  const std::string path = dir.Path("slow");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  std::thread host([listener] {
    const int peer = accept(listener, nullptr, nullptr);
    if (peer < 0) return;
    const auto readLine = [peer] {
      char c = 0;
      while (recv(peer, &c, 1, 0) == 1 && c != '\n') {
      }
    };
    readLine();
    usleep(300 * 1000);
    (void)!send(peer, "late\n", 5, MSG_NOSIGNAL);
    readLine();
    (void)!send(peer, "second\n", 7, MSG_NOSIGNAL);
    readLine();
    ::close(peer);
  });
  {
    ControlClient client(path, 100);
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(client.Ask("first"), "<closed>");
    // Until the late line is in, the next question is not even sent.
    std::string answer = "<closed>";
    for (int i = 0; i < 50 && answer == "<closed>"; ++i) answer = client.Ask("second");
    EXPECT_EQ(answer, "second");
  }
  host.join();
  ::close(listener);
}

TEST(GuiControlTest, ReportsInjectsAndQuits) {
  ZtOS::SetSyslogWriter(&IgnoreSyslog);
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

  Recorder target;
  // Where the road test finds a widget: only a shown one, at its place on the screen.
  auto* sign = new QWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  sign->setObjectName(QStringLiteral("roadSign"));
  sign->setGeometry(5, 7, 30, 20);
  auto* hidden = new QWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  hidden->setObjectName(QStringLiteral("hiddenSign"));
  hidden->hide();
  // What the road reads off a dialog: a shown label's text only.
  auto* nameRow = new QLabel(QStringLiteral("Camera 2"), &target);  // NOLINT(cppcoreguidelines-owning-memory)
  nameRow->setObjectName(QStringLiteral("nameRow"));
  auto* hiddenName =
      new QLabel(QStringLiteral("Camera 1"), &target);  // NOLINT(cppcoreguidelines-owning-memory)
  hiddenName->setObjectName(QStringLiteral("hiddenRow"));
  hiddenName->hide();
  // The rows of a tree, each by its path; a hidden tree is none.
  auto* tree = new QTreeWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  tree->setObjectName(QStringLiteral("roadTree"));
  auto* folder = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Site")});
  new QTreeWidgetItem(folder, QStringList{QStringLiteral("Gate")});
  new QTreeWidgetItem(tree, QStringList{QStringLiteral("Yard")});
  auto* hiddenTree = new QTreeWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  hiddenTree->setObjectName(QStringLiteral("hiddenTree"));
  hiddenTree->hide();
  // A large site's tree: its rows are an answer many times what the socket takes at once.
  auto* bigTree = new QTreeWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  bigTree->setObjectName(QStringLiteral("bigTree"));
  bigTree->setGeometry(210, 40, 200, 120);
  std::string bigRows;
  for (int site = 1; site <= 10; ++site) {
    const QString siteName = QStringLiteral("Site %1").arg(site);
    auto* siteRow = new QTreeWidgetItem(bigTree, QStringList{siteName});
    bigRows += (site > 1 ? "|" : "") + siteName.toStdString();
    for (int n = 1; n <= 2500; ++n) {
      const QString camera = QStringLiteral("Camera %1 of the building by the gate").arg(n);
      new QTreeWidgetItem(siteRow, QStringList{camera});
      bigRows += "|" + siteName.toStdString() + "/" + camera.toStdString();
    }
  }
  auto* edit = new QLineEdit(QStringLiteral("Door one"), &target);  // NOLINT(cppcoreguidelines-owning-memory)
  edit->setObjectName(QStringLiteral("roadEdit"));
  edit->setGeometry(40, 7, 80, 20);
  tree->setGeometry(5, 40, 200, 120);
  // A tab by its text, without the mnemonic; a hidden tab widget's tabs are none.
  auto* tabs = new QTabWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  tabs->setObjectName(QStringLiteral("roadTabs"));
  tabs->setGeometry(420, 40, 240, 80);
  tabs->addTab(new QWidget, QStringLiteral("General"));        // NOLINT(cppcoreguidelines-owning-memory)
  tabs->addTab(new QWidget, QStringLiteral("&Motion areas"));  // NOLINT(cppcoreguidelines-owning-memory)
  auto* hiddenTabs = new QTabWidget(&target);  // NOLINT(cppcoreguidelines-owning-memory): its parent owns it
  hiddenTabs->setObjectName(QStringLiteral("hiddenTabs"));
  hiddenTabs->addTab(new QWidget, QStringLiteral("General"));  // NOLINT(cppcoreguidelines-owning-memory)
  hiddenTabs->hide();
  target.show();
  target.activateWindow();
  target.setFocus();
  QApplication::setActiveWindow(&target);
  CDataStore* store = CDataStore::Instance();
  auto* cam = new COnlineCameraDeviceObj(QStringLiteral("uuid:cam"), QString(), {}, {});
  store->AddOnlineDevice(1, cam);
  store->AddDeviceView(&target);
  for (int number : {ZtAppMessage::kAlarm, ZtDeviceEvent::kDeviceOffline, ZtDeviceEvent::kDeviceModified,
                     ZtGuiEvent::kSystemDeviceChanged}) {
    CMsgStack::Instance()->Register(&target, number);
  }
  LMXInfoBar::constructInfoBar();
  LMXInfoBar::createInfoBar(LMXInfoBar::INFO_BAR_MESSAGE, QStringLiteral("hello"), 3, 0);
  CMsgLogger::Instance()->LogText(QStringLiteral("control marker\nsecond line"), 0);
  auto* action = new QAction(QStringLiteral("Road sign"), &target);
  action->setObjectName(QStringLiteral("roadAction"));
  // The stand-ins' report as the installed console has it: the newest 256, the oldest dropped.
  QLibrary hookModule(QStringLiteral(ZT_GUI_CONTROL_MODULE));
  auto hook = reinterpret_cast<int (*)(const char*)>(hookModule.resolve("GuiFixtureHook"));
  ASSERT_NE(hook, nullptr);
  std::string hooks;
  for (int i = 0; i <= 256; ++i) {
    const std::string event = "hid:Apply " + std::to_string(i) + (i == 256 ? "\nend" : "");
    hook(event.c_str());
    if (i > 0) hooks += (i > 1 ? "|" : "") + event;
  }
  hooks.replace(hooks.find('\n'), 1, " ");

  const QPoint signAt = sign->mapToGlobal(QPoint(0, 0));
  const std::string signWhere = QStringLiteral("%1 %2 30 20").arg(signAt.x()).arg(signAt.y()).toStdString();
  QCoreApplication::processEvents();
  const QTreeWidgetItem* yard = tree->topLevelItem(1);
  const QRect yardRect = tree->visualItemRect(yard);
  const QPoint yardAt = tree->viewport()->mapToGlobal(yardRect.topLeft());
  const std::string yardWhere = QStringLiteral("%1 %2 %3 %4")
                                    .arg(yardAt.x())
                                    .arg(yardAt.y())
                                    .arg(yardRect.width())
                                    .arg(yardRect.height())
                                    .toStdString();

  const QRect motionRect = tabs->tabBar()->tabRect(1);
  const QPoint motionAt = tabs->tabBar()->mapToGlobal(motionRect.topLeft());
  const std::string motionWhere = QStringLiteral("%1 %2 %3 %4")
                                      .arg(motionAt.x())
                                      .arg(motionAt.y())
                                      .arg(motionRect.width())
                                      .arg(motionRect.height())
                                      .toStdString();

  // An answer is the text given, or, starting with "~", one that holds the rest.
  const struct {
    std::string line;
    std::string answer;
  } kSteps[] = {
      {"store", "~loggedin=0"},
      {"infobar", "~:3:hello"},
      {"factory", ""},                          // nothing created yet
      {"ring", "~control marker second line"},  // a line break in the ring would end the answer
      {"key 65 527", "ok"},
      {"key 66 519 press", "ok"},
      {"key 66 519 hold", "error"},
      {"key 66 -1", "error"},
      {"key 67 0 release", "ok"},  // a release alone: no press arrives
      {"key 68 0", "ok"},
      {"axis jog -1 527", "ok"},
      {"axis shuttle 32767 527", "ok"},
      {"axis twist -32768 0", "ok"},
      {"axis shuttle 32768 527", "error"},
      {"axis twist -32769 527", "error"},
      {"axis joystick 1 527", "error"},
      {"axis jog 1 -1", "error"},
      {"axis jog 1", "error"},
      {"alarm", "ok"},
      {"alarm uuid:cam", "ok"},
      {"alarm uuid:none", "error"},
      {"alarm uuid:cam more", "error"},
      {"device offline uuid:cam", "ok"},
      {"device online uuid:cam", "ok"},
      {"device online uuid:none", "error"},
      {"device online", "error"},
      {"device modified uuid:cam 0", "ok"},
      {"device modified uuid:cam 2", "ok"},
      {"device modified uuid:cam 3", "error"},
      {"device modified uuid:cam -1", "error"},
      {"device modified uuid:none 1", "error"},
      {"device list 0", "ok"},
      {"device list 18", "ok"},
      {"device list 19", "error"},
      {"device list -1", "error"},
      {"device system 0 1", "ok"},
      {"device system 3 0", "ok"},
      {"device system 4 1", "error"},
      {"device system -1 1", "error"},
      {"device system 3 2", "error"},
      {"device system 3 -1", "error"},
      {"device reboot uuid:cam", "error"},
      {"bogus", "error"},
      {std::string(4096, 'x'), "error"},  // exactly at the bound: answered, connection kept
      {"png", "1"},
      {"hooks", hooks},
      {"hooks", ""},
      {"hooks now", "error"},
      {"action roadAction", "1 Road sign"},
      {"action otherAction", "0"},
      {"action", "error"},
      {"focus", "~current=-"},  // no media widget is current
      {"focus now", "error"},
      {"where roadSign", signWhere},
      {"where hiddenSign", "none"},
      {"where nothing", "none"},
      {"where", "error"},
      {"where roadSign now", "error"},
      {"tree roadTree", "Site|Site/Gate|Yard"},
      {"tree hiddenTree", "none"},
      {"tree roadSign", "none"},
      {"tree", "error"},
      {"row roadTree Site/Gate", "none"},  // below a folder not opened
      {"row roadTree Yard", yardWhere},
      {"row roadTree Nowhere", "none"},
      {"row roadTree", "error"},
      {"tab roadTabs Motion areas", motionWhere},
      {"tab roadTabs Motion", "none"},
      {"tab hiddenTabs General", "none"},
      {"tab roadSign General", "none"},
      {"tab roadTabs", "error"},
      {"text roadEdit", "Door one"},
      {"text roadSign", "none"},
      {"text nameRow", "Camera 2"},
      {"text hiddenRow", "none"},
      {"text", "error"},
      {"tile", "none"},
      {"tile now", "error"},
      {"quit x", "error"},
  };
  std::vector<std::string> answers;
  std::thread client([&] {
    ControlClient c(socketPath);
    if (!c.Connected()) return;
    for (const auto& step : kSteps) answers.push_back(c.Ask(step.line));
    // An answer larger than the socket's buffer comes whole, and the connection goes on after it.
    answers.push_back(c.Ask("tree bigTree"));
    answers.push_back(c.Ask("text roadEdit"));
    // One byte over the bound ends the connection; a new one is served.
    answers.push_back(c.Ask(std::string(4097, 'y')));
    ControlClient again(socketPath);
    answers.push_back(again.Ask("quit 3"));
  });
  const int code = QApplication::exec();
  client.join();
  EXPECT_EQ(code, 3);
  const size_t steps = sizeof(kSteps) / sizeof(kSteps[0]);
  ASSERT_EQ(answers.size(), steps + 4);
  for (size_t i = 0; i < steps; ++i) {
    const std::string& want = kSteps[i].answer;
    if (!want.empty() && want[0] == '~') {
      EXPECT_NE(answers[i].find(want.substr(1)), std::string::npos) << kSteps[i].line << ": " << answers[i];
    } else {
      EXPECT_EQ(answers[i], want) << kSteps[i].line.substr(0, 40);
    }
  }
  ASSERT_GT(bigRows.size(), 1U << 20);
  EXPECT_TRUE(answers[steps] == bigRows)
      << "the large tree's answer: " << answers[steps].size() << " of " << bigRows.size()
      << " bytes, starting " << answers[steps].substr(0, 40);
  EXPECT_EQ(answers[steps + 1], "Door one");
  EXPECT_EQ(answers[steps + 2], "error");
  EXPECT_EQ(answers[steps + 3], "ok");
  QCoreApplication::sendPostedEvents();

  // Each injection arrived once; the refused ones not at all.
  std::vector<std::string> want = {
      "key 65 527", "key 66 519", "key 68 0", "axis 0 -1", "axis 1 32767", "axis 2 -32768", "message 1000 -",
      "message 1000 uuid:cam",
      // offline, then online: the store tells the stack and its views, and then that it was modified
      "1891 uuid:cam", "offline uuid:cam", "1929 uuid:cam", "modified 2 uuid:cam", "online uuid:cam",
      "1929 uuid:cam", "modified 2 uuid:cam",
      // modified 0, modified 2
      "1929 uuid:cam", "modified 0 uuid:cam", "1929 uuid:cam", "modified 2 uuid:cam", "list 0", "list 18",
      "system 0 1", "system 3 0"};
  std::sort(want.begin(), want.end());
  std::sort(target.seen.begin(), target.seen.end());
  EXPECT_EQ(target.seen, want);
  EXPECT_EQ(cam->GetState(), ONLINE);
  EXPECT_EQ(access((ctl + "/window-0.png").c_str(), F_OK), 0);
  CMsgStack::Instance()->Unregister(&target);
  store->RemoveDeviceView(&target);
  ASSERT_TRUE(store->RemoveOnlineDevice(cam));
  QCoreApplication::sendPostedEvents();  // deletes it

  // The socket is made only in a directory of this user's that no one else may enter, and only at
  // the path given: one that does not fit a socket address is refused, not cut short.
  QLibrary module(QStringLiteral(ZT_GUI_CONTROL_MODULE));
  auto start = reinterpret_cast<int (*)(const char*)>(module.resolve("GuiEngineTestControlStart"));
  ASSERT_NE(start, nullptr);
  const std::string open = dir.Path("open");
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  const std::string target700 = dir.Path("private");
  ASSERT_EQ(mkdir(target700.c_str(), 0700), 0);
  const std::string link = dir.Path("link");
  ASSERT_EQ(symlink(target700.c_str(), link.c_str()), 0);
  const std::string foreign = dir.Path("foreign");
  ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  }
  const std::string longDir = dir.Path("long");
  ASSERT_EQ(mkdir(longDir.c_str(), 0700), 0);
  const size_t maxPath = sizeof(sockaddr_un{}.sun_path) - 1;  // and the NUL
  ASSERT_LT(longDir.size() + 2, maxPath);
  const std::string fits = longDir + "/" + std::string(maxPath - longDir.size() - 1, 's');
  const std::string tooLong = fits + "s";
  for (const std::string& path : {open + "/socket", link + "/socket", tooLong}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(start(path.c_str()), 0);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
  }
  EXPECT_NE(access((target700 + "/socket").c_str(), F_OK), 0);
  EXPECT_NE(access(fits.c_str(), F_OK), 0);  // where the long one would have been cut
  if (root) {
    EXPECT_EQ(start((foreign + "/socket").c_str()), 0);
    EXPECT_NE(access((foreign + "/socket").c_str(), F_OK), 0);
  }
  EXPECT_EQ(start(fits.c_str()), 1);
  EXPECT_EQ(stat(fits.c_str(), &st), 0);
}

}  // namespace
