// The keyboard hotplug device against a stand-in daemon on a private bus of the test's own, and
// on this machine's way without the daemon: no bus, no answer, nothing blocks.
#include "HotplugTestSupport.h"
#include "kbd/HotplugKbd.h"

#include <GuiTesting/GuiTestHost.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>

#include <csignal>
#include <fstream>

#include <sys/wait.h>

using hotplug_test::Listener;
using hotplug_test::Scratch;
using hotplug_test::WaitUntil;
using namespace std::chrono_literals;

namespace {

// Add and Remove both put this prefix before the short id, so Remove("jog") names the same object
// path that Add("jog") created.
constexpr const char* kDevices = "/org/freedesktop/Hal/devices/";

// Each poll first runs the Qt event loop on the calling thread, then asks done(). Without
// processEvents() an announcement queued for the GUI thread would never reach a listener, and the
// wait would run to its limit.
bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        QCoreApplication::processEvents();
        return done();
      },
      limit);
}

// A child ended by its own pid.
void End(QProcess& p) {
  // TearDown also runs after a skipped or failed SetUp, when a process may never have been
  // started.
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

class HotplugHal : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_FALSE(scratch.Dir().empty());
    const std::string config = scratch.Path("bus.conf");
    std::ofstream(config) << "<busconfig><type>system</type><listen>unix:path=" << scratch.Path("bus")
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                          << "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
                          << "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    daemon.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays the direct child of this QProcess, so End() reaches it; a
    // forked one would outlive the test.
    daemon.setArguments({QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--config-file=") + QString::fromStdString(config)});
    daemon.start();
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon cannot be started";
    const std::string bus = scratch.Path("bus");
    ASSERT_TRUE(WaitUntil([&] { return access(bus.c_str(), F_OK) == 0; }, 10s));
    address = "unix:path=" + bus;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);

    // Started only after the address is in the environment, which the child inherits. Qt also
    // keeps one system bus connection per process, so the first systemBus() call must come after
    // it too.
    hal.setProgram(QStringLiteral(ZT_FAKE_HAL));
    hal.setProcessChannelMode(QProcess::ForwardedChannels);
    hal.start();
    ASSERT_TRUE(hal.waitForStarted(5000));
    // Waits for the name to be owned, as the device is expected to find the daemon when it is
    // constructed. An invalid reply counts as not yet.
    ASSERT_TRUE(WaitUntil(
        [] {
          QDBusReply<bool> owned = QDBusConnection::systemBus().interface()->isServiceRegistered(
              QStringLiteral("org.freedesktop.Hal"));
          return owned.isValid() && owned.value();
        },
        10s));
  }
  void TearDown() override {
    kbd.reset();
    End(hal);
    End(daemon);
  }
  void Call(const char* member, const QList<QVariant>& args) {
    QDBusInterface manager(QStringLiteral("org.freedesktop.Hal"),
                           QStringLiteral("/org/freedesktop/Hal/Manager"),
                           QStringLiteral("org.freedesktop.Hal.Manager"), QDBusConnection::systemBus());
    const QDBusMessage reply = manager.callWithArgumentList(QDBus::Block, QString::fromLatin1(member), args);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  }
  void Add(const std::string& id, const char* product) {
    Call("AddDevice", {QString::fromStdString(kDevices + id), QString::fromLatin1(product)});
  }
  void Remove(const std::string& id) { Call("RemoveDevice", {QString::fromStdString(kDevices + id)}); }

  Scratch scratch;
  QProcess daemon;
  QProcess hal;
  std::string address;
  Listener first;
  Listener second;
  std::unique_ptr<HotplugKbd> kbd;
};

TEST_F(HotplugHal, TheDaemonsUnitsAreTheTablesNodesAlsoWhenPluggedLater) {
  Add("key", "DUI keyboard");
  Add("mouse", "USB mouse");
  Add("jog", "DUI jog shuttle");
  kbd = std::make_unique<HotplugKbd>();
  ASSERT_TRUE(kbd->Manager().UsesHal());
  kbd->AddListener(&first);
  // Taken without pumping: the list must be delivered inside AddListener. Of the three units the
  // mouse has no node, which leaves two additions and the closing empty removal.
  EXPECT_EQ(first.Take(), (std::vector<std::string>{"add /dev/varno/kbd-joystick",
                                                    "add /dev/varno/kbd-shuttle", "remove "}));

  Add("stick", "DUI joystick");
  Add("other", "USB stick");
  ASSERT_TRUE(Pump([&] { return !first.Peek().empty(); }, 10s));
  Remove("jog");
  Remove("mouse");
  Remove("never");
  // One line from "stick" and one from "jog" make two; "other", "mouse" and "never" must add none.
  // Waiting for at least that many lets a surplus line through to the exact comparison below.
  ASSERT_TRUE(Pump([&] { return first.Peek().size() >= 2; }, 10s));
  // Announcements keep their order: anything the removals caused has arrived before this one.
  Add("jog2", "DUI jog shuttle");
  ASSERT_TRUE(Pump([&] { return first.Peek().size() >= 3; }, 10s));
  EXPECT_EQ(first.Take(),
            (std::vector<std::string>{"add /dev/varno/kbd-keyboard", "remove /dev/varno/kbd-shuttle",
                                      "add /dev/varno/kbd-shuttle"}));
  EXPECT_EQ(first.LastThread(), std::this_thread::get_id());

  kbd->AddListener(&second);
  // The newcomer gets the units present now, in the order they were added: key, stick and jog2.
  // The removed jog is not repeated.
  EXPECT_EQ(second.Take(),
            (std::vector<std::string>{"add /dev/varno/kbd-joystick", "add /dev/varno/kbd-keyboard",
                                      "add /dev/varno/kbd-shuttle", "remove "}));
  EXPECT_TRUE(first.Take().empty());
  kbd->RemoveListener(&first);
  kbd->RemoveListener(&second);
}

TEST(HotplugNoHal, WithoutTheDaemonTheDeviceManagerIsUsedAndNothingBlocks) {
  GUI_APP_OR_SKIP();
  Scratch scratch;
  // A bus address nobody listens on: the connection fails at once.
  const std::string address = "unix:path=" + scratch.Path("no-bus");
  // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
  // The measured span covers both construction and AddListener, so a wait for the daemon in either
  // would show.
  const auto start = std::chrono::steady_clock::now();
  auto kbd = std::make_unique<HotplugKbd>();
  Listener l;
  kbd->AddListener(&l);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(kbd->Manager().UsesHal());
  EXPECT_LT(took, 1500ms) << "the daemon's time-out is never waited for";
  // This machine has no console keyboard: only the base's empty removal.
  EXPECT_EQ(l.Take(), std::vector<std::string>{"remove "});
  // The listener is declared after kbd and so destroyed before it; it must be taken out while both
  // exist.
  kbd->RemoveListener(&l);
}

}  // namespace
