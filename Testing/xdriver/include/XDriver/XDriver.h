// XDriver.h: an X server of the test's own, and a person's hands on it through the XTest extension,
// for tests that drive a whole program from outside as an operator would.
#ifndef ZTTESTING_XDRIVER_H
#define ZTTESTING_XDRIVER_H

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct _XDisplay;

namespace zttest {

/// An Xvfb of the test's own: one screen, no TCP, on a free display number well above the shared
/// display's, with a bounded wait for the server's word that it is up (-displayfd) and for its
/// socket. Ended by its pid when the object goes.
class OwnXvfb {
 public:
  OwnXvfb() = default;
  ~OwnXvfb();
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  /// Whether the server program is installed; tests without it skip.
  static bool Available();
  /// Starts the server with one screen of `screen` ("1280x1024x24") and waits up to `seconds` for
  /// it to take connections; false with Error() when it did not come (a started server is ended).
  /// The server's own output goes to `log` when given.
  bool Start(const std::string& screen = "1280x1024x24", int seconds = 20, const std::string& log = "");
  /// Ends the server; true when it was running and has ended.
  bool Stop();
  /// ":N", empty before Start.
  const std::string& Display() const { return m_display; }
  pid_t Pid() const { return m_pid; }
  const std::string& Error() const { return m_error; }
  /// A PNG of screen 0 as a person sees it (no pointer), made by ffmpeg; false when none was
  /// written within `seconds`.
  bool Snapshot(const std::string& png, int seconds = 20) const;

 private:
  bool Fail(const std::string& why);
  /// One start on display `number`: true when it came up; false with an empty Error() when the
  /// server gave the number up, so that the next is tried.
  bool TryDisplay(const std::string& number, const std::string& screen,
                  std::chrono::steady_clock::time_point deadline, const std::string& log);

  pid_t m_pid = -1;
  std::string m_display;
  std::string m_error;
};

/// A window of the display: its id and its place on the root window.
struct XWin {
  unsigned long id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  explicit operator bool() const { return id != 0; }
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

/// The hands of a person at display `display`: keys and clicks through XTest, and what the person
/// sees of the windows (titles, which are mapped, where they are).
class XDriver {
 public:
  XDriver() = default;
  ~XDriver();
  XDriver(const XDriver&) = delete;
  XDriver& operator=(const XDriver&) = delete;

  /// Opens the display and checks that it has XTest; false with Error() otherwise.
  bool Open(const std::string& display);
  const std::string& Error() const { return m_error; }

  /// The first viewable window titled exactly `title` (its WM_NAME), searched from the root in
  /// stacking order; a null XWin when there is none.
  XWin FindTitled(const std::string& title);
  /// FindTitled until it finds one, polled, for at most `seconds`.
  XWin WaitForTitled(const std::string& title, double seconds);
  /// Whether window `id` exists and is viewable now.
  bool Viewable(unsigned long id);
  /// Every viewable window below `id`, parents before their children, each with its place on the
  /// root window.
  std::vector<XWin> Descendants(unsigned long id);
  /// The viewable windows directly below `id`, in stacking order: below the root, the top-level
  /// windows, without the native windows of the widgets inside them.
  std::vector<XWin> Children(unsigned long id);

  /// Presses and releases the keys of `text`, with Shift where a character is on a key's shifted
  /// level; false (nothing typed) when a character has no key in the server's map.
  bool Type(const std::string& text);
  /// Presses and releases the key of `keysymName` ("Tab", "Return", "a"), holding Control when
  /// `control`; false when the key is not in the map.
  bool Press(const std::string& keysymName, bool control = false);
  /// As Press, for a key the server's map may lack (the console keyboard's F25, say): such a key is
  /// first bound to a key code that has no key, for as long as the server runs. False when the
  /// name is no key or no key code is free.
  bool PressBound(const std::string& keysymName);
  /// Binds `keysymName` as PressBound does, without pressing it: a test binds a key early when the
  /// client is to see the map change well before the first press. False as for PressBound.
  bool Bind(const std::string& keysymName);
  /// The window that has the keyboard focus now (0 when none or before Open).
  unsigned long KeyboardFocus();
  /// Moves the pointer to (x, y) of the root window and clicks the first button there.
  void Click(int x, int y);
  void Click(const XWin& window) { Click(window.CentreX(), window.CentreY()); }
  /// As Click, with the third button (a context menu's).
  void RightClick(int x, int y);
  /// A drag's parts: the first button pressed at (x, y), the pointer moved with whatever is held,
  /// and the first button let go where the pointer is. Each waits for the server to take it.
  void ButtonDown(int x, int y);
  void MoveTo(int x, int y);
  void ButtonUp();
  /// Asks the top-level window `id` to close, as a window manager does for its close button
  /// (WM_DELETE_WINDOW); false when the window does not take that request.
  bool Close(unsigned long id);
  /// The root window of the display's default screen (0 before Open).
  unsigned long Root() const;

 private:
  bool Key(unsigned keycode, bool press);
  void ClickButton(int x, int y, unsigned button);
  /// The key code carrying `keysymName`, bound to a free one first when none does; 0 when none.
  unsigned char BoundCode(const std::string& keysymName);
  void Descend(unsigned long id, std::vector<XWin>* out, bool deep);
  XWin Place(unsigned long id);

  _XDisplay* m_display = nullptr;
  std::string m_error;
};

}  // namespace zttest

#endif
