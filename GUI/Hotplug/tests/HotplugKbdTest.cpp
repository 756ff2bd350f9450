// The keyboard hotplug device on a scripted device manager: which node each unit's product is
// announced as, what a newcomer hears, and additions and removals delivered on the GUI thread.
#include "HotplugTestSupport.h"
#include "kbd/HotplugKbd.h"

#include <GuiTesting/GuiTestHost.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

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
