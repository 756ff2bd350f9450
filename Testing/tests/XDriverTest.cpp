// XDriverTest.cpp: the own X server and the XTest hands, against a window of the test's own.
#include "XDriver/XDriver.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A top-level window of the test's own on the display, with the events it was sent.
class Probe {
 public:
  explicit Probe(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}
  ~Probe() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool Show(const char* title, int x, int y, bool map) {
    if (m_display == nullptr) return false;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, 200, 100, 0, 0, 0);
    XStoreName(m_display, m_window, title);
    XSelectInput(m_display, m_window, KeyPressMask | ButtonPressMask | StructureNotifyMask);
    if (map) {
      XMapWindow(m_display, m_window);
      // Keys go to the focus window; without a window manager nobody else sets it.
      WaitFor(MapNotify);
      XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    }
    XSync(m_display, False);
    return true;
  }
  // The next event of `type`, waited for a bounded time; false when none came.
  bool WaitFor(int type, XEvent* out = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    XEvent event{};
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(m_display) > 0) {
        XNextEvent(m_display, &event);
        if (event.type != type) continue;
        if (out != nullptr) *out = event;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The text of the key presses received so far, as the event's own state translates them.
  std::string Typed(std::size_t count) {
    std::string text;
    XEvent event{};
    while (text.size() < count && WaitFor(KeyPress, &event)) {
      char c[8] = {};
      KeySym sym = 0;
      if (XLookupString(&event.xkey, c, sizeof c, &sym, nullptr) == 1) text += c[0];
    }
    return text;
  }
  unsigned long Id() const { return m_window; }

 private:
  Display* m_display;
  Window m_window = 0;
};

TEST(XDriverTest, FindsTheWindowByTitleTypesWithShiftAndClicksWhereAsked) {
  zttest::OwnXvfb xvfb;
  if (!zttest::OwnXvfb::Available()) GTEST_SKIP() << "no Xvfb";
  ASSERT_TRUE(xvfb.Start("640x480x24", 20)) << xvfb.Error();
  ASSERT_FALSE(xvfb.Display().empty());
  // The clients close before the server goes: Xlib ends a process whose server vanished.
  {
    zttest::XDriver x;
    ASSERT_TRUE(x.Open(xvfb.Display())) << x.Error();
    Probe hidden(xvfb.Display());
    Probe shown(xvfb.Display());
    ASSERT_TRUE(hidden.Show("probe", 0, 0, false));
    ASSERT_TRUE(shown.Show("probe", 40, 30, true));

    // Only the viewable one of the two of that title, and none of a title that is only a prefix.
    const zttest::XWin found = x.WaitForTitled("probe", 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.id, shown.Id());
    EXPECT_EQ(found.x, 40);
    EXPECT_EQ(found.y, 30);
    EXPECT_EQ(found.width, 200);
    EXPECT_FALSE(x.FindTitled("prob"));
    EXPECT_TRUE(x.Viewable(shown.Id()));
    EXPECT_FALSE(x.Viewable(hidden.Id()));

    // Shifted and plain characters; a character without a key types nothing at all.
    EXPECT_FALSE(x.Type("a\xe9"));
    ASSERT_TRUE(x.Type("aZ9!"));
    ASSERT_TRUE(x.Press("Return"));
    EXPECT_EQ(shown.Typed(5), "aZ9!\r");

    XEvent click{};
    x.Click(found.x + 15, found.y + 25);
    ASSERT_TRUE(shown.WaitFor(ButtonPress, &click));
    EXPECT_EQ(click.xbutton.button, 1u);
    EXPECT_EQ(click.xbutton.x, 15);
    EXPECT_EQ(click.xbutton.y, 25);

    const std::string png = ::testing::TempDir() + "xdriver-probe.png";
    EXPECT_TRUE(xvfb.Snapshot(png));
    ::unlink(png.c_str());
  }

  // The server's socket goes with it.
  const std::string socket = "/tmp/.X11-unix/X" + xvfb.Display().substr(1);
  EXPECT_TRUE(xvfb.Stop());
  struct stat st {};
  EXPECT_NE(::stat(socket.c_str(), &st), 0);
  EXPECT_FALSE(xvfb.Stop());
}

}  // namespace
