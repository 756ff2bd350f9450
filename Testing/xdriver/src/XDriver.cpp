// XDriver.cpp: the test's own X server, and keys and clicks through XTest.
#include "XDriver/XDriver.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace zttest {

using Clock = std::chrono::steady_clock;

namespace {

// The descriptor Xvfb writes its display number to.
constexpr int kDisplayFd = 9;
// Where the display numbers of the own servers start, how far they spread, how many are tried.
constexpr int kFirstDisplay = 200;
constexpr int kDisplaySpread = 500;
constexpr int kDisplayTries = 50;

// Spawns `args` with stdin from /dev/null and stdout and stderr to `log` (or /dev/null); -1 when it
// could not be started. `keepFd` (when not -1) becomes kDisplayFd of the child. The child ends with
// the thread that started it, so that a case that dies leaves no server behind.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log, int keepFd = -1) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const char* out = log.empty() ? "/dev/null" : log.c_str();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only async-signal-safe calls from here on.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  const int to = ::open(out, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || to < 0 || ::dup2(in, 0) < 0 || ::dup2(to, 1) < 0 || ::dup2(to, 2) < 0) ::_exit(127);
  if (keepFd >= 0 && (keepFd == kDisplayFd ? ::fcntl(keepFd, F_SETFD, 0) : ::dup2(keepFd, kDisplayFd)) < 0)
    ::_exit(127);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Whether `program` is on the search path.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe): nothing sets it meanwhile
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Waits for `pid` until `deadline`; its wait status, or -1 when it had not ended by then.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Ends `pid`: SIGTERM, then SIGKILL when it outlives a bounded wait.
void End(pid_t pid) {
  ::kill(pid, SIGTERM);
  if (WaitUntil(pid, Clock::now() + std::chrono::seconds(5)) == -1) {
    ::kill(pid, SIGKILL);
    WaitUntil(pid, Clock::now() + std::chrono::seconds(5));
  }
}

// A window may go between the look-up of its id and a request about it (a dialog that closes): the
// request fails, and the caller sees a window that is not there. Xlib's own handler would end the
// process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// ---- OwnXvfb ---------------------------------------------------------------

OwnXvfb::~OwnXvfb() { Stop(); }

bool OwnXvfb::Available() { return OnPath("Xvfb"); }

bool OwnXvfb::Fail(const std::string& why) {
  m_error = why;
  Stop();
  return false;
}

bool OwnXvfb::Start(const std::string& screen, int seconds, const std::string& log) {
  m_error.clear();
  if (!OnPath("Xvfb")) return Fail("no Xvfb on the path");
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  // The log is this start's: every try appends to it.
  if (!log.empty()) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  // Far above the shared display and its pool, and spread by process, so that servers of cases side
  // by side seldom try the same number; the server's own lock decides between two that do.
  const int first = kFirstDisplay + static_cast<int>(::getpid() % kDisplaySpread);
  for (int n = first; n < first + kDisplayTries; ++n) {
    if (Clock::now() >= deadline) break;
    const std::string number = std::to_string(n);
    struct stat st {};
    // A socket without a lock is a dead server's, which a new one replaces.
    if (::stat(("/tmp/.X" + number + "-lock").c_str(), &st) == 0) continue;
    if (TryDisplay(number, screen, deadline, log)) return true;
    if (!m_error.empty()) return false;
  }
  return Fail("no free display within " + std::to_string(seconds) + " s");
}

bool OwnXvfb::TryDisplay(const std::string& number, const std::string& screen, Clock::time_point deadline,
                         const std::string& log) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Fail("no pipe: errno " + std::to_string(errno));
  m_pid = Spawn({"Xvfb", ":" + number, "-displayfd", std::to_string(kDisplayFd), "-screen", "0", screen,
                 "-nolisten", "tcp"},
                log, fds[1]);
  ::close(fds[1]);
  if (m_pid < 0) {
    ::close(fds[0]);
    return Fail("Xvfb could not be started");
  }
  // The server writes its number once it takes connections, and closes the pipe unwritten when it
  // gives up (another server holds the number).
  std::string said;
  while (said.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[16];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  if (said != number + "\n") {
    End(m_pid);
    m_pid = -1;
    // Only a server that ended by itself may have lost the number to another; a silent one is a fault.
    return Clock::now() >= deadline ? Fail("Xvfb gave no display number in time") : false;
  }
  m_display = ":" + number;
  const std::string socket = "/tmp/.X11-unix/X" + number;
  struct stat st {};
  while (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
    if (Clock::now() >= deadline) return Fail("no socket " + socket);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool OwnXvfb::Stop() {
  if (m_pid < 0) return false;
  End(m_pid);
  m_pid = -1;
  return true;
}

bool OwnXvfb::Snapshot(const std::string& png, int seconds) const {
  if (m_display.empty()) return false;
  ::unlink(png.c_str());
  const pid_t pid = Spawn({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                           m_display + ".0", "-frames:v", "1", png},
                          "");
  if (pid < 0) return false;
  const int status = WaitUntil(pid, Clock::now() + std::chrono::seconds(seconds));
  if (status == -1) {
    End(pid);
    return false;
  }
  struct stat st {};
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::stat(png.c_str(), &st) == 0 && st.st_size > 0;
}

// ---- XDriver ---------------------------------------------------------------

XDriver::~XDriver() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

bool XDriver::Open(const std::string& display) {
  m_display = XOpenDisplay(display.c_str());
  if (m_display == nullptr) {
    m_error = "the display " + display + " could not be opened";
    return false;
  }
  XSetErrorHandler(IgnoreXError);
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(m_display, &event, &error, &major, &minor) == 0) {
    m_error = "the display " + display + " has no XTest";
    return false;
  }
  return true;
}

XWin XDriver::Place(unsigned long id) {
  XWin w;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(m_display, id, &attributes) == 0 || attributes.map_state != IsViewable) return w;
  Window child = 0;
  int x = 0;
  int y = 0;
  if (XTranslateCoordinates(m_display, id, DefaultRootWindow(m_display), 0, 0, &x, &y, &child) == 0) return w;
  w.id = id;
  w.x = x;
  w.y = y;
  w.width = attributes.width;
  w.height = attributes.height;
  return w;
}

void XDriver::Descend(unsigned long id, std::vector<XWin>* out, bool deep) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(m_display, id, &root, &parent, &children, &count) == 0) return;
  const std::vector<Window> kids(children, children + count);
  if (children != nullptr) XFree(children);
  for (const Window kid : kids) {
    const XWin w = Place(kid);
    if (!w) continue;
    out->push_back(w);
    if (deep) Descend(kid, out, true);
  }
}

std::vector<XWin> XDriver::Descendants(unsigned long id) {
  std::vector<XWin> out;
  if (m_display != nullptr) Descend(id, &out, true);
  return out;
}

std::vector<XWin> XDriver::Children(unsigned long id) {
  std::vector<XWin> out;
  if (m_display != nullptr) Descend(id, &out, false);
  return out;
}

XWin XDriver::FindTitled(const std::string& title) {
  if (m_display == nullptr) return XWin();
  for (const XWin& w : Descendants(DefaultRootWindow(m_display))) {
    char* name = nullptr;
    const bool match = XFetchName(m_display, w.id, &name) != 0 && name != nullptr && title == name;
    if (name != nullptr) XFree(name);
    if (match) return w;
  }
  return XWin();
}

XWin XDriver::WaitForTitled(const std::string& title, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const XWin w = FindTitled(title);
    if (w || Clock::now() >= deadline) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool XDriver::Viewable(unsigned long id) { return m_display != nullptr && static_cast<bool>(Place(id)); }

bool XDriver::Key(unsigned keycode, bool press) {
  const bool sent = XTestFakeKeyEvent(m_display, keycode, press ? True : False, CurrentTime) != 0;
  XSync(m_display, False);
  return sent;
}

bool XDriver::Type(const std::string& text) {
  if (m_display == nullptr) return false;
  struct Stroke {
    KeyCode code;
    bool shift;
  };
  std::vector<Stroke> strokes;
  for (const char c : text) {
    // Printable ASCII is its own keysym.
    const auto sym = static_cast<KeySym>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    if (code == 0) return false;
    const bool plain = XkbKeycodeToKeysym(m_display, code, 0, 0) == sym;
    if (!plain && XkbKeycodeToKeysym(m_display, code, 0, 1) != sym) return false;
    strokes.push_back({code, !plain});
  }
  const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
  if (shift == 0) return false;
  for (const Stroke& s : strokes) {
    if (s.shift) Key(shift, true);
    Key(s.code, true);
    Key(s.code, false);
    if (s.shift) Key(shift, false);
  }
  return true;
}

bool XDriver::Press(const std::string& keysymName, bool control) {
  if (m_display == nullptr) return false;
  const KeySym sym = XStringToKeysym(keysymName.c_str());
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
  const KeyCode ctrl = XKeysymToKeycode(m_display, XK_Control_L);
  if (code == 0 || (control && ctrl == 0)) return false;
  if (control) Key(ctrl, true);
  Key(code, true);
  Key(code, false);
  if (control) Key(ctrl, false);
  return true;
}

bool XDriver::PressBound(const std::string& keysymName) {
  const KeyCode code = BoundCode(keysymName);
  if (code == 0) return false;
  Key(code, true);
  Key(code, false);
  return true;
}

bool XDriver::Bind(const std::string& keysymName) { return BoundCode(keysymName) != 0; }

unsigned char XDriver::BoundCode(const std::string& keysymName) {
  if (m_display == nullptr) return 0;
  KeySym sym = XStringToKeysym(keysymName.c_str());
  if (sym == NoSymbol) return 0;
  KeyCode code = XKeysymToKeycode(m_display, sym);
  if (code != 0) return code;
  int low = 0;
  int high = 0;
  XDisplayKeycodes(m_display, &low, &high);
  int perCode = 0;
  KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
  if (map == nullptr) return 0;
  // The highest code without any key: the ones below are the keyboard's own.
  for (int k = high; k >= low && code == 0; --k) {
    bool empty = true;
    for (int i = 0; i < perCode; ++i) empty = empty && map[(k - low) * perCode + i] == NoSymbol;
    if (empty) code = static_cast<KeyCode>(k);
  }
  XFree(map);
  if (code == 0) return 0;
  XChangeKeyboardMapping(m_display, code, 1, &sym, 1);
  XSync(m_display, False);
  return code;
}

unsigned long XDriver::KeyboardFocus() {
  if (m_display == nullptr) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_display, &focus, &revert);
  return focus == PointerRoot ? 0 : focus;
}

void XDriver::Click(int x, int y) { ClickButton(x, y, 1); }

void XDriver::RightClick(int x, int y) { ClickButton(x, y, 3); }

void XDriver::ButtonDown(int x, int y) {
  if (m_display == nullptr) return;
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  XSync(m_display, False);
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  XSync(m_display, False);
}

void XDriver::MoveTo(int x, int y) {
  if (m_display == nullptr) return;
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  XSync(m_display, False);
}

void XDriver::ButtonUp() {
  if (m_display == nullptr) return;
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  XSync(m_display, False);
}

void XDriver::ClickButton(int x, int y, unsigned button) {
  if (m_display == nullptr) return;
  XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
  XSync(m_display, False);
  XTestFakeButtonEvent(m_display, button, True, CurrentTime);
  XSync(m_display, False);
  XTestFakeButtonEvent(m_display, button, False, CurrentTime);
  XSync(m_display, False);
}

unsigned long XDriver::Root() const { return m_display != nullptr ? DefaultRootWindow(m_display) : 0; }

bool XDriver::Close(unsigned long id) {
  if (m_display == nullptr) return false;
  const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
  Atom* offered = nullptr;
  int count = 0;
  bool takes = false;
  if (XGetWMProtocols(m_display, id, &offered, &count) != 0) {
    for (int i = 0; i < count; ++i) takes = takes || offered[i] == deleteWindow;
    XFree(offered);
  }
  if (!takes) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(m_display, id, False, NoEventMask, &event) != 0;
  XSync(m_display, False);
  return sent;
}

}  // namespace zttest
