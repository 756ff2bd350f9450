// The keyboard hotplug device on a scripted device manager: which node each unit's product is
// announced as, what a newcomer hears, and additions and removals delivered on the GUI thread.
#include "HotplugTestSupport.h"
#include "kbd/HotplugKbd.h"

#include <GuiTesting/GuiTestHost.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <deque>

using hotplug_test::Listener;

namespace {

// Lists what the test puts in and queues events behind a pipe, as the netlink socket would.
class ScriptedUdev : public IZtUdevHid {
 public:
  struct State {
    std::vector<UdevHidUnit> present;
    std::deque<UdevHidEvent> events;
    int fds[2] = {-1, -1};
  };
  explicit ScriptedUdev(State* state) : m_state(state) {}
  std::vector<UdevHidUnit> Enumerate() override { return m_state->present; }
  int MonitorFd() override { return m_state->fds[0]; }
  bool NextEvent(UdevHidEvent* event) override {
    char byte = 0;
    if (m_state->events.empty()) return false;
    (void)!read(m_state->fds[0], &byte, 1);
    *event = m_state->events.front();
    m_state->events.pop_front();
    return true;
  }
  bool Product(const std::string& id, std::string* product) override {
    for (const UdevHidUnit& u : m_state->present)
      if (u.id == id) {
        *product = u.product;
        return true;
      }
    return false;
  }

 private:
  State* m_state;
};

class HotplugKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_EQ(pipe(state.fds), 0);
    kbd = std::make_unique<HotplugKbd>(std::make_unique<ScriptedUdev>(&state));
  }
  void TearDown() override {
    kbd.reset();
    for (int fd : state.fds)
      if (fd >= 0) close(fd);
  }
  void Plug(const std::string& id, const std::string& product) {
    state.present.push_back({id, product});
    Event(true, id, product);
  }
  void Pull(const std::string& id) {
    for (auto it = state.present.begin(); it != state.present.end(); ++it)
      if (it->id == id) {
        state.present.erase(it);
        break;
      }
    Event(false, id, "");
  }
  void Event(bool added, const std::string& id, const std::string& product) {
    state.events.push_back({added, {id, product}});
    ASSERT_EQ(write(state.fds[1], "x", 1), 1);
  }
  // Runs the GUI thread's event loop (its socket notifiers included) until the listener has heard
  // `count` lines.
  static bool HearsWithin(Listener& l, size_t count) {
    return hotplug_test::WaitUntil(
        [&] {
          QCoreApplication::processEvents();
          return l.Peek().size() >= count;
        },
        std::chrono::seconds(10));
  }

  ScriptedUdev::State state;
  // Declared before the device, which releases them when it goes.
  Listener first;
  Listener second;
  std::unique_ptr<HotplugKbd> kbd;
};

TEST_F(HotplugKeyboard, EachProductIsAnnouncedAsItsTablesNode) {
  struct Case {
    const char* product;
    const char* node;
  };
  // The key unit and the joystick are announced crosswise; exact texts only.
  const Case cases[] = {
      {"DUI keyboard", "/dev/varno/kbd-joystick"},
      {"DUI joystick", "/dev/varno/kbd-keyboard"},
      {"DUI jog shuttle", "/dev/varno/kbd-shuttle"},
      {"DUI keyboard ", ""},
      {"dui keyboard", ""},
      {"DUI jog", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    EXPECT_EQ(kbd->Manager().getDevicePath(c.product).toStdString(), c.node);
  }
  EXPECT_TRUE(kbd->Manager().getDevicePath(nullptr).isEmpty());
}

TEST_F(HotplugKeyboard, ANewcomerHearsAFreshListAloneThenAnEmptyRemoval) {
  state.present = {{"/sys/a", "DUI keyboard"},
                   {"/sys/mouse", "USB mouse"},
                   {"/sys/b", "DUI jog shuttle"},
                   {"/sys/c", "DUI keyboard"}};
  kbd->AddListener(&first);
  // Two units of one product: its node twice, in the listing's order.
  EXPECT_EQ(first.Take(),
            (std::vector<std::string>{"add /dev/varno/kbd-joystick", "add /dev/varno/kbd-shuttle",
                                      "add /dev/varno/kbd-joystick", "remove "}));
  EXPECT_EQ(first.RefCnt(), 2);

  state.present.push_back({"/sys/d", "DUI joystick"});
  kbd->AddListener(&second);
  EXPECT_EQ(second.Take().size(), 5U);
  EXPECT_TRUE(first.Take().empty()) << "the first listener hears nothing of the second's list";

  // The later of the two identifiers is the one recorded: the earlier one's removal names no unit.
  Pull("/sys/a");
  Pull("/sys/c");
  ASSERT_TRUE(HearsWithin(first, 1));
  EXPECT_EQ(first.Take(), std::vector<std::string>{"remove /dev/varno/kbd-joystick"});
  EXPECT_EQ(second.Take(), std::vector<std::string>{"remove /dev/varno/kbd-joystick"});
  kbd->RemoveListener(&second);
}

TEST_F(HotplugKeyboard, UnitsPluggedLaterReachEveryListenerOnTheGuiThread) {
  kbd->AddListener(&first);
  kbd->AddListener(&second);
  EXPECT_EQ(first.Take(), std::vector<std::string>{"remove "});
  second.Take();

  Plug("/sys/mouse", "USB mouse");
  Pull("/sys/never-seen");
  // No unit has been recorded yet: an empty identifier must not match their empty records.
  Pull("");
  Plug("/sys/j", "DUI joystick");
  ASSERT_TRUE(HearsWithin(second, 1));
  EXPECT_EQ(first.Take(), std::vector<std::string>{"add /dev/varno/kbd-keyboard"});
  EXPECT_EQ(second.Take(), std::vector<std::string>{"add /dev/varno/kbd-keyboard"});
  EXPECT_EQ(first.LastThread(), std::this_thread::get_id());

  // Removed and added again under a new identifier; the recorded identifier is never cleared, so
  // a second removal under the old one is still the joystick's.
  Pull("/sys/j");
  Plug("/sys/j2", "DUI joystick");
  Pull("/sys/j2");
  ASSERT_TRUE(HearsWithin(first, 3));
  EXPECT_EQ(first.Take(),
            (std::vector<std::string>{"remove /dev/varno/kbd-keyboard", "add /dev/varno/kbd-keyboard",
                                      "remove /dev/varno/kbd-keyboard"}));
  kbd->Check();
  EXPECT_TRUE(first.Take().empty()) << "the device manager's news come only as announcements";
  kbd->RemoveListener(&first);
  kbd->RemoveListener(&second);
}

}  // namespace

// The simulated panel's directory: only FIFOs, reached without a link, with a product text of at
// most 256 characters beside them, count as units; the keyboard hotplug device announces them by
// their product texts, as it does the system's nodes.
TEST(SimulatedHidNodes, OnlyFifosWithAProductTextWithinTheBoundAreUnits) {
  GUI_APP_OR_SKIP();
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const std::string dir = temp.path().toStdString();
  const auto file = [&](const std::string& name, const std::string& text) {
    FILE* f = std::fopen((dir + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  const auto fifo = [&](const std::string& name) { ASSERT_EQ(mkfifo((dir + "/" + name).c_str(), 0600), 0); };
  fifo("at-bound");
  file("at-bound.product", std::string(256, 'p') + "\n");
  fifo("past-bound");
  file("past-bound.product", std::string(257, 'p'));
  fifo("first-line");
  file("first-line.product", "DUI joystick\nsecond line\n");
  file("plain", "");
  file("plain.product", "DUI keyboard\n");
  ASSERT_EQ(symlink((dir + "/first-line").c_str(), (dir + "/linked").c_str()), 0);
  file("linked.product", "DUI keyboard\n");
  fifo("linked-text");
  ASSERT_EQ(symlink((dir + "/first-line.product").c_str(), (dir + "/linked-text.product").c_str()), 0);
  fifo("no-text");

  std::vector<std::string> found;
  for (const UdevHidUnit& unit : MakeSimulatedHidNodes(dir)->Enumerate())
    found.push_back(unit.id + " " + std::to_string(unit.product.size()) + " " + unit.product.substr(0, 12));
  EXPECT_EQ(found, (std::vector<std::string>{"at-bound 256 pppppppppppp", "first-line 12 DUI joystick"}));
  std::string product;
  EXPECT_TRUE(MakeSimulatedHidNodes(dir)->Product("first-line", &product));
  EXPECT_FALSE(MakeSimulatedHidNodes(dir + "/sub")->Product("../first-line", &product));

  Listener listener;
  {
    HotplugKbd kbd(MakeSimulatedHidNodes(dir));
    kbd.AddListener(&listener);
    EXPECT_EQ(listener.Take(), (std::vector<std::string>{"add /dev/varno/kbd-keyboard", "remove "}));
    kbd.RemoveListener(&listener);
  }
}
