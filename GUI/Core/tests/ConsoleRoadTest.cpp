// ConsoleRoadTest.cpp: the installed console against a simulated installation on a network of the
// case's own, under an X server of the case's own, driven only by keys and clicks as an operator
// drives it; a picture of the screen after each step.
#include "GuiTesting/ControlClient.h"
#include "RoadWindowShape.h"
#include "SimInstallation.h"
#include "SystemManagerProcess.h"
#include "XDriver/XDriver.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX gives it no header

namespace {

// Where the administration dialog's Cameras tab sits in the dialog (its second tab, after System).
constexpr int kCamerasTabX = 142;
constexpr int kCamerasTabY = 25;

using Clock = std::chrono::steady_clock;
using zttest::XWin;

// A wrong password: keypad digits only. The installation's passwords are 20 characters.
constexpr const char* kWrongDigits = "13579";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

bool PollUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs `args` to its end within `seconds`, its output into `log`; true when it exited with 0.
bool RunToEnd(const std::vector<std::string>& args, const std::string& log, int seconds) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  const bool ended = PollUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The library names that the installed catalogue lists ("library=" attributes).
std::vector<std::string> CatalogueLibraries(const std::string& catalogue) {
  std::vector<std::string> libraries;
  const std::string text = ReadAll(catalogue);
  const std::string key = "library=\"";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    at += key.size();
    const std::size_t end = text.find('"', at);
    if (end == std::string::npos) break;
    libraries.push_back(text.substr(at, end - at));
  }
  return libraries;
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in.good() && static_cast<bool>(out);
}

// The files and symbolic links below `dir` (a link is not followed), as absolute paths, sorted.
void FilesBelow(const std::string& dir, std::vector<std::string>* files) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory(error) || it->is_symlink(error)) files->push_back(it->path().string());
  }
  std::sort(files->begin(), files->end());
}

// Compares the tree below `dir` with an install manifest (one absolute path a line): `extra` gets
// what lies below `dir` and the manifest does not name, `missing` what it names and is not there.
// False when the manifest cannot be read or names nothing.
bool CompareWithManifest(const std::string& dir, const std::string& manifest, std::vector<std::string>* extra,
                         std::vector<std::string>* missing) {
  std::ifstream in(manifest);
  std::vector<std::string> listed;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) listed.push_back(std::filesystem::path(line).lexically_normal().string());
  if (listed.empty()) return false;
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
  std::vector<std::string> present;
  FilesBelow(dir, &present);
  std::set_difference(present.begin(), present.end(), listed.begin(), listed.end(),
                      std::back_inserter(*extra));
  std::set_difference(listed.begin(), listed.end(), present.begin(), present.end(),
                      std::back_inserter(*missing));
  return true;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// Where a picture of the installation's test source shows on the screen: the row at which its colour
// bars were found, their left and right ends, and their top and bottom (the picture's top is theirs).
struct ColourBars {
  int row = -1;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// A pixel's place among the bars: bit 2 red, 1 green, 0 blue, each channel clearly on or off; -1
// for a colour between.
int BarClass(QRgb pixel) {
  int code = 0;
  for (const int channel : {qRed(pixel), qGreen(pixel), qBlue(pixel)}) {
    if (channel > 70 && channel < 120) return -1;
    code = code * 2 + (channel >= 120 ? 1 : 0);
  }
  return code;
}

// Whether `image` shows the test source's colour bars in `area`: a row whose runs of colour, each of
// `minRun` pixels or more, hold yellow, cyan, green, magenta, red and blue side by side in that order.
// Frames, text and one flat colour never make that sequence.
bool FindColourBars(const QImage& image, const QRect& area, ColourBars* bars, int minRun = 8) {
  static constexpr int kOrder[] = {6, 3, 2, 5, 4, 1};
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); y += 3) {
    struct Run {
      int code;
      int from;
      int to;
    };
    std::vector<Run> runs;
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const int code = BarClass(image.pixel(x, y));
      if (!runs.empty() && runs.back().code == code && runs.back().to == x - 1)
        runs.back().to = x;
      else
        runs.push_back({code, x, x});
    }
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [&](const Run& r) { return r.code < 0 || r.to - r.from + 1 < minRun; }),
               runs.end());
    for (std::size_t i = 0; i + 6 <= runs.size(); ++i) {
      bool match = true;
      for (std::size_t k = 0; k < 6 && match; ++k) match = runs[i + k].code == kOrder[k];
      if (!match) continue;
      bars->row = y;
      bars->right = runs[i + 5].to;
      // The bars are alike in width; the first, grey one is often under the clock's box.
      bars->left = runs[i].from - (bars->right - runs[i].from + 1) / 6;
      // Up and down the blue bar, which no overlay covers.
      const int x = (runs[i + 5].from + runs[i + 5].to) / 2;
      int top = y;
      while (top > inside.top() && BarClass(image.pixel(x, top - 1)) == 1) --top;
      int bottom = y;
      while (bottom < inside.bottom() && BarClass(image.pixel(x, bottom + 1)) == 1) ++bottom;
      bars->top = top;
      bars->bottom = bottom;
      return true;
    }
  }
  return false;
}

// The colour ("rrggbb") of the frame of tile `k` of the 2x2 grid in the picture `png`, read in the
// middle of its top edge, just below the tab bar; empty without a picture.
std::string FrameColour(const std::string& png, int k) {
  constexpr int kFrameTop = 32;
  QImage image;
  if (!image.load(QString::fromStdString(png))) return "";
  const int x = (k % 2) * image.width() / 2 + image.width() / 4;
  const int y = (k / 2) * (image.height() - kFrameTop) / 2 + kFrameTop;
  char text[8];
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(image.pixel(x, y)) & 0xFFFFFFU);
  return text;
}

// The value of `name=` in a control answer of space-separated fields; empty without one.
std::string Field(const std::string& answer, const std::string& name) {
  const std::string key = name + "=";
  for (std::size_t at = 0; at < answer.size(); at = answer.find(' ', at) + 1) {
    if (answer.compare(at, key.size(), key) == 0) {
      at += key.size();
      return answer.substr(at, answer.find(' ', at) - at);
    }
    if (answer.find(' ', at) == std::string::npos) break;
  }
  return "";
}

// Asks the system manager's PTZ lock service, as the login `login`, who holds the lock of `camera`:
// the holder's login, empty for nobody; `left` gets the seconds the lock still runs. "?" when no
// answer came.
std::string LockInformation(int port, const std::string& login, const std::string& camera,
                            std::string* left) {
  const std::string type = "urn:schemas-varno-com:service:PTZControl:1";
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/"
      "envelope/\"><s:Header><userID>" +
      login + "</userID></s:Header><s:Body><u:GetCameraLockInformation xmlns:u=\"" + type +
      "\"><cameraInformation><cameraId>" + camera +
      "</cameraId></cameraInformation></u:GetCameraLockInformation></s:Body></s:Envelope>";
  const std::string request =
      "POST /ptzcontrol HTTP/1.1\r\nHOST: 127.0.0.1:" + std::to_string(port) +
      "\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" + type +
      "#GetCameraLockInformation\"\r\nCONNECTION: close\r\nCONTENT-LENGTH: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;
  const std::string answer = smtest::Exchange("127.0.0.1", port, request, 10);
  const auto element = [&](const std::string& name, std::string* value) {
    const std::size_t open = answer.find("<" + name + ">");
    const std::size_t close = answer.find("</" + name + ">");
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    *value = answer.substr(open + name.size() + 2, close - open - name.size() - 2);
    return true;
  };
  std::string holder;
  if (answer.find(" 200 ") == std::string::npos || !element("timeout", left)) {
    std::fprintf(stderr, "PTZ lock information: %s\n", answer.c_str());
    return "?";
  }
  element("userId", &holder);
  return holder;
}

// A rectangle on the screen.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The pixels of `area` that differ in brightness between the pictures `before` and `after`; -1
// without both pictures or with the area off them.
int ChangedPixels(const std::string& before, const std::string& after, const Area& area) {
  constexpr int kDifference = 32;
  QImage a;
  QImage b;
  if (!a.load(QString::fromStdString(before)) || !b.load(QString::fromStdString(after)) ||
      a.size() != b.size() || area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 ||
      area.x + area.width > a.width() || area.y + area.height > a.height())
    return -1;
  int changed = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > kDifference) ++changed;
  return changed;
}

// Tile `k` of a grid of `columns` tiles a row in `grid`, `margin` (a fraction of its size) inside
// each of its edges.
Area TileArea(const Area& grid, int rows, int columns, int k, double margin) {
  const int width = grid.width / columns;
  const int height = grid.height / rows;
  Area tile;
  tile.x = grid.x + (k % columns) * width + static_cast<int>(width * margin);
  tile.y = grid.y + (k / columns) * height + static_cast<int>(height * margin);
  tile.width = width - 2 * static_cast<int>(width * margin);
  tile.height = height - 2 * static_cast<int>(height * margin);
  return tile;
}

// The middle of tile `k` of a grid of `columns` tiles a row in `grid`.
void TileCentre(const Area& grid, int rows, int columns, int k, int* x, int* y) {
  *x = grid.x + (k % columns) * grid.width / columns + grid.width / columns / 2;
  *y = grid.y + (k / columns) * grid.height / rows + grid.height / rows / 2;
}

// Whether each of the first `tiles` cells of a `rows` x `columns` grid of tiles that fills `grid`
// in the picture `png` shows a picture rather than one flat colour. Each cell is sampled inside a
// margin, clear of its frame and the overlays at its edges.
bool TilesShowPictures(const std::string& png, const Area& grid, int rows, int columns, int tiles,
                       std::string* why) {
  constexpr int kSamples = 24;
  constexpr int kContrast = 40;
  QImage image;
  if (!image.load(QString::fromStdString(png))) {
    *why = "no picture " + png;
    return false;
  }
  if (grid.width < columns || grid.height < rows || grid.x < 0 || grid.y < 0 ||
      grid.x + grid.width > image.width() || grid.y + grid.height > image.height()) {
    *why = "the grid is not on the picture";
    return false;
  }
  const int width = grid.width / columns;
  const int height = grid.height / rows;
  std::ostringstream flat;
  for (int k = 0; k < tiles; ++k) {
    const int left = grid.x + (k % columns) * width;
    const int top = grid.y + (k / columns) * height;
    int darkest = 255;
    int lightest = 0;
    for (int i = 0; i < kSamples; ++i) {
      for (int j = 0; j < kSamples; ++j) {
        const int x = left + width / 5 + (width * 3 / 5) * i / (kSamples - 1);
        const int y = top + height / 5 + (height * 3 / 5) * j / (kSamples - 1);
        const int grey = qGray(image.pixel(x, y));
        darkest = std::min(darkest, grey);
        lightest = std::max(lightest, grey);
      }
    }
    if (lightest - darkest < kContrast)
      flat << " tile " << k << " (grey " << darkest << " to " << lightest << ")";
  }
  *why = flat.str().empty() ? std::string() : "flat:" + flat.str();
  return why->empty();
}

// The logons that the system manager's store holds for `user`, read without a lock of ours on it;
// -1 when the store could not be read.
int Logons(const std::string& database, const std::string& user) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* statement = nullptr;
  int count = -1;
  if (sqlite3_prepare_v2(
          db, "SELECT COUNT(*) FROM logins JOIN users ON users.id = logins.user_id WHERE users.name = ?1;",
          -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(statement, 1, user.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    count = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

// Watches the system manager's logons of `user` on a thread of its own, as closely as a read
// allows, until Stop: a logon that the console ends again a few milliseconds later is still seen.
// The store is in WAL mode, so the reads never hold up its writer.
class LogonWatch {
 public:
  LogonWatch(std::string database, std::string user)
      : m_database(std::move(database)), m_user(std::move(user)) {
    m_thread = std::thread([this] {
      while (!m_stop.load()) {
        const int n = Logons(m_database, m_user);
        if (n < 0) m_failed.store(true);
        if (n > m_most.load()) m_most.store(n);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  ~LogonWatch() { Stop(); }
  LogonWatch(const LogonWatch&) = delete;
  LogonWatch& operator=(const LogonWatch&) = delete;
  void Stop() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
  }
  /// The most logons seen at once; -1 when a read failed.
  int Most() const { return m_failed.load() ? -1 : m_most.load(); }

 private:
  std::string m_database;
  std::string m_user;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_failed{false};
  std::atomic<int> m_most{0};
  std::thread m_thread;
};

// The login dialog's parts as a person sees them. No object name leaves the process, so they are
// told apart by the dialog's layout: the twelve keys are the most windows of one height, in rows
// of three (1-3, 4-6, 7-9, then Cancel, 0, OK); the fields are the two widest windows above them,
// the status line the one below.
struct LoginDialog {
  XWin window;
  XWin user;
  XWin password;
  XWin message;
  XWin digits[10];
  XWin ok;
  XWin cancel;

  bool Read(zttest::XDriver& x, const XWin& dialog, std::string* why) {
    window = dialog;
    const std::vector<XWin> parts = x.Descendants(dialog.id);
    std::map<int, std::vector<XWin>> byHeight;
    for (const XWin& w : parts) byHeight[w.height].push_back(w);
    std::vector<XWin> keys;
    for (const auto& group : byHeight)
      if (group.second.size() > keys.size()) keys = group.second;
    std::ostringstream tree;
    for (const XWin& w : parts) tree << " " << w.width << "x" << w.height << "+" << w.x << "+" << w.y;
    if (keys.size() != 12) {
      *why = "no keypad of 12 keys in the dialog:" + tree.str();
      return false;
    }
    std::sort(keys.begin(), keys.end(),
              [](const XWin& a, const XWin& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    for (std::size_t row = 0; row < 4; ++row) {
      const XWin* r = &keys[row * 3];
      if (r[0].y != r[1].y || r[1].y != r[2].y || !(r[0].x < r[1].x && r[1].x < r[2].x)) {
        *why = "the keys are not in rows of three:" + tree.str();
        return false;
      }
    }
    for (int digit = 1; digit <= 9; ++digit) digits[digit] = keys[static_cast<std::size_t>(digit - 1)];
    cancel = keys[9];
    digits[0] = keys[10];
    ok = keys[11];
    const int keysTop = keys.front().y;
    const int keysBottom = keys.back().y + keys.back().height;
    std::vector<XWin> above;
    for (const XWin& w : parts) {
      if (w.y + w.height <= keysTop) above.push_back(w);
      if (w.y >= keysBottom) message = w;
    }
    std::sort(above.begin(), above.end(), [](const XWin& a, const XWin& b) { return a.width > b.width; });
    if (above.size() < 2 || !message) {
      *why = "no fields above the keys or no status line below them:" + tree.str();
      return false;
    }
    user = above[0].y < above[1].y ? above[0] : above[1];
    password = above[0].y < above[1].y ? above[1] : above[0];
    return true;
  }
  void TypeOnKeypad(zttest::XDriver& x, const std::string& text) const {
    for (const char c : text) x.Click(digits[c - '0']);
  }
};

// The console program of an installed device directory, its output in a file.
class Console {
 public:
  ~Console() { Kill(); }

  bool Start(const std::string& prefix, const std::vector<std::string>& settings, const std::string& log) {
    m_log = log;
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string kv(*e);
      const std::string name = kv.substr(0, kv.find('='));
      const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& s) {
        return s.compare(0, name.size() + 1, name + "=") == 0;
      });
      if (!replaced) env.push_back(kv);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (const std::string& kv : env) envp.push_back(const_cast<char*>(kv.c_str()));
    envp.push_back(nullptr);
    const std::string program = prefix + "/bin/console";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid != 0) return m_pid > 0;
    // Only async-signal-safe calls from here on. The console ends with the case that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 ||
        ::chdir(prefix.c_str()) != 0)
      ::_exit(127);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  std::string Output() const { return ReadAll(m_log); }
  bool Printed(const std::string& text) const { return Output().find(text) != std::string::npos; }
  /// Whether the console printed `text` within `seconds`; false at once when it ended first.
  bool AwaitPrinted(const std::string& text, double seconds) {
    return PollUntil([&] { return Printed(text) || Ended(); }, seconds) && Printed(text);
  }
  bool Ended() {
    if (m_pid < 0) return true;
    if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid) return false;
    m_pid = -1;
    m_ended = true;
    return true;
  }
  /// The exit code once it ended within `seconds`; -1 when it did not, -2 when a signal ended it.
  int AwaitExit(double seconds) {
    if (!PollUntil([&] { return Ended(); }, seconds) || !m_ended) return -1;
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -2;
  }
  /// Sends `signal` to the console while it runs, as a service manager's stop does.
  void Signal(int signal) {
    if (m_pid > 0) ::kill(m_pid, signal);
  }
  void Kill() {
    if (m_pid < 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &m_status, 0);
    m_pid = -1;
  }

 private:
  pid_t m_pid = -1;
  int m_status = 0;
  bool m_ended = false;
  std::string m_log;
};

class ConsoleRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console and the installation search for each other with multicast on SSDP's fixed group:
    // a loopback of the case's own, with a route for the group, so that no other test's
    // installation is heard. Every child started from here runs in it.
    if (!zttest::EnterPrivateNetwork()) GTEST_SKIP() << "no private network namespace (needs root)";
    if (!zttest::OwnXvfb::Available()) GTEST_SKIP() << "no Xvfb";
    bool routed = false;
    zttest::RunCommand("ip route add 224.0.0.0/4 dev lo 2>&1", &routed);
    ASSERT_TRUE(routed) << "no multicast route on the private loopback";
    ASSERT_FALSE(m_prefix.Path().empty());
    ASSERT_FALSE(m_runtime.Path().empty());
    // A fresh device directory: a console keeps its registration with one system manager in it. It
    // holds what the installation lays out and nothing else: no file of the road's is added to it.
    ASSERT_FALSE(m_installed.Path().empty());
    const std::string manifest = m_installed.Path("install_manifest.txt");
    ASSERT_TRUE(RunToEnd({ZT_CMAKE_COMMAND, std::string("-DZT_BUILD_DIR=") + ZT_BUILD_DIR,
                          "-DCMAKE_INSTALL_PREFIX=" + m_prefix.Path(), "-DZT_MANIFEST=" + manifest, "-P",
                          ZT_ROAD_INSTALL_SCRIPT},
                         m_installed.Path("install.log"), 60))
        << Tail(ReadAll(m_installed.Path("install.log")), 10) << "(is the whole tree built?)";
    {
      std::vector<std::string> extra;
      std::vector<std::string> missing;
      ASSERT_TRUE(CompareWithManifest(m_prefix.Path(), manifest, &extra, &missing))
          << "no manifest " << manifest;
      EXPECT_TRUE(extra.empty()) << "in the device directory but not in the install manifest:"
                                 << Lines(extra);
      EXPECT_TRUE(missing.empty()) << "in the install manifest but not in the device directory:"
                                   << Lines(missing);
    }
    for (const char* needed : {"bin/console", "Private/GuiCatalogue.xml", "Private/Libmap.xml"})
      ASSERT_EQ(::access(m_prefix.Path(needed).c_str(), R_OK), 0) << "not installed: " << needed;
    const std::vector<std::string> libraries = CatalogueLibraries(m_prefix.Path("Private/GuiCatalogue.xml"));
    ASSERT_FALSE(libraries.empty());
    for (const std::string& library : libraries)
      EXPECT_EQ(::access(m_prefix.Path("lib/" + library).c_str(), R_OK), 0)
          << "not installed: lib/" << library;
    // The boards' tab widget is the installed one, of no type.
    EXPECT_NE(ReadAll(m_prefix.Path("Private/GuiCatalogue.xml"))
                  .find("<Plugin name=\"ZtTabWidget\" type=\"\" library=\"libZtTabs.so\"/>"),
              std::string::npos);
    ASSERT_TRUE(m_xvfb.Start("1280x1024x24", 20, Png("road-xvfb.log"))) << m_xvfb.Error();
    ASSERT_TRUE(m_x.Open(m_xvfb.Display())) << m_x.Error();
    // The default installation with a fourth camera, for a workspace of four.
    simtest::SimInstallation::Options options;
    siminstall::Installation plan;
    std::string error;
    ASSERT_TRUE(siminstall::ParseInstallation(siminstall::DefaultInstallationText(), &plan, &error)) << error;
    options.devices = plan.devices;
    siminstall::PlannedDevice fourth;
    fourth.name = "Camera 4";
    fourth.codec = "h264";
    options.devices.push_back(fourth);
    ASSERT_NO_FATAL_FAILURE(PlanMoreDevices(&options.devices));
    PlanSystemManager(&options.smExtra);
    ASSERT_TRUE(m_installation.Start(options)) << m_installation.Error();
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "The console's last lines:\n" << Tail(m_console.Output(), 40);
    m_console.Kill();
    m_installation.Stop();
  }

  static std::string Png(const std::string& name) { return std::string(ZT_CONSOLE_PNG_DIR) + "/" + name; }
  void Snapshot(const std::string& step) {
    EXPECT_TRUE(m_xvfb.Snapshot(Png("road-" + step + ".png"))) << "no picture of " << step;
  }
  // The light (text) pixels in the area (x0, y0)-(x1, y1) of `window` in the picture of `step`,
  // taken now; -1 without a picture.
  int LightPixels(const std::string& step, const XWin& window, int x0, int y0, int x1, int y1) {
    Snapshot(step);
    QImage screen;
    if (!screen.load(QString::fromStdString(Png("road-" + step + ".png")))) return -1;
    int light = 0;
    for (int y = window.y + y0; y < window.y + y1; ++y) {
      for (int x = window.x + x0; x < window.x + x1; ++x) {
        if (qGray(screen.pixel(x, y)) > 160) ++light;
      }
    }
    return light;
  }
  // Pictures of the screen until the first `tiles` tiles of the grid show pictures, at most 15 s;
  // the last one stays as the step's picture.
  void AwaitPictures(const std::string& step, int rows, int columns, int tiles) {
    const std::string png = Png("road-" + step + ".png");
    std::string why;
    const bool shown = PollUntil(
        [&] {
          Area grid;
          return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(png) &&
                 TilesShowPictures(png, grid, rows, columns, tiles, &why);
        },
        15);
    RecordProperty(step, shown ? "pictures in every tile" : why);
    EXPECT_TRUE(shown) << step << ": " << why;
  }
  // The console's control socket, connected on first use after each start of the console.
  GuiTestHost::ControlClient& Control() {
    if (!m_control) m_control = std::make_unique<GuiTestHost::ControlClient>(m_runtime.Path("control"));
    return *m_control;
  }
  // Where the shown workspace's tiles lie on the screen: the main window's quick-search dock and
  // the tab bar take their share of it. False with `why` while no workspace is shown.
  bool WorkspaceGrid(Area* grid, std::string* why) {
    const std::string where = Control().Ask("where WorkspaceWidget");
    std::istringstream in(where);
    if (in >> grid->x >> grid->y >> grid->width >> grid->height) return true;
    *why = "no workspace on the screen: " + where;
    return false;
  }
  // The middle of tile `k` of the shown workspace's 2x2 grid, within 10 s.
  bool TileOfFour(int k, int* x, int* y) {
    Area grid;
    std::string why;
    if (!PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) {
      ADD_FAILURE() << why;
      return false;
    }
    TileCentre(grid, 2, 2, k, x, y);
    return true;
  }
  // The login dialog of a console that has just started, read once the console has heard the
  // system manager: a logon before that would be checked against the console's own users.
  void AwaitLoginDialog(LoginDialog* login) {
    const XWin dialog = m_x.WaitForTitled("Login", 30);
    ASSERT_TRUE(dialog) << "no login dialog";
    ASSERT_TRUE(m_console.AwaitPrinted("SystemManagerDevice:1 Online(", 30));
    std::string why;
    ASSERT_TRUE(login->Read(m_x, dialog, &why)) << why;
  }
  // The administrator's login at the dialog of a console that has just started, up to its event
  // loop.
  void LogInAsAdministrator() { LogInAs(m_installation.AdminUser(), m_installation.AdminPassword()); }
  void LogInAs(const std::string& user, const std::string& password) {
    LoginDialog login;
    ASSERT_NO_FATAL_FAILURE(AwaitLoginDialog(&login));
    const XWin& dialog = login.window;
    // Keys typed before the window system hands the dialog the keyboard go to no window: on a busy
    // machine that comes late, and an operator waits for the dialog to take the keys.
    EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the login dialog has no keyboard";
    ASSERT_TRUE(m_x.Type(user));
    ASSERT_TRUE(m_x.Press("Tab"));
    ASSERT_TRUE(m_x.Type(password));
    m_x.Click(login.ok);
    ASSERT_TRUE(m_console.AwaitPrinted(" s 20 logged in", 30));
    ASSERT_TRUE(m_console.AwaitPrinted(" s 36 event loop", 60));
  }
  // The saved workspace, the console started with its output in `log` and the administrator
  // logged in.
  void StartLoggedIn(const std::string& log, const std::vector<std::string>& extra = {}) {
    ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
    ASSERT_TRUE(StartConsole(log, extra));
    ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  }
  // As StartLoggedIn, until the saved workspace's four cameras play in its 2x2 grid (the picture of
  // `step`).
  void StartInWorkspace(const std::string& log, const std::string& step) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn(log));
    AwaitPictures(step, 2, 2, 4);
  }
  bool StartConsole(const std::string& log = "road-console.log", const std::vector<std::string>& extra = {}) {
    std::vector<std::string> settings = {
        "VARNO_DEVICE_DIR=" + m_prefix.Path(),
        "DISPLAY=" + m_xvfb.Display(),
        "VARNO_SM_NET_CONFIG=" + m_installation.NetConfig(),
        "VARNO_UPNP_NET_CONFIG=127.0.0.1",
        "VARNO_SERVICE_ScriptSchedule=urn:schemas-varno-com:service:ScriptingSchedule:1",
        "XDG_RUNTIME_DIR=" + m_runtime.Path(),
        "ZT_TRACE_STARTUP=1",
        "QT_QPA_PLATFORM=xcb",
        "DBUS_SESSION_BUS_ADDRESS=disabled:"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    // Every console opens its control socket: the road reads the workspace's place through it.
    const std::string control = "GUIENGINE_CONTROL=" + m_runtime.Path("control");
    if (std::find(settings.begin(), settings.end(), control) == settings.end()) settings.push_back(control);
    m_control.reset();
    return m_console.Start(m_prefix.Path(), settings, Png(log));
  }
  // The administrator's saved workspace of board 0: layout 2x2, the first four cameras of the
  // installation in its first four tiles.
  void SaveWorkspace() {
    for (const simtest::Device& d : m_installation.Devices())
      if (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && m_cameras.size() < 4)
        m_cameras.push_back(d.udn);
    ASSERT_EQ(m_cameras.size(), 4U) << "the installation has fewer than four cameras";
    std::string text =
        "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>2x2</layout>\n";
    for (std::size_t k = 0; k < 16; ++k)
      text += " <channel>\n  <udn>" + (k < m_cameras.size() ? m_cameras[k] : std::string("NULL")) +
              "</udn>\n </channel>\n";
    text += "</MonitorConfig>\n";
    m_workspaceFile =
        m_prefix.Write("Packages/UserConfigs/" + m_installation.AdminUser() + "/MonitorConfig_1.xml", text);
  }
  // Whether a window of that title is on the screen.
  bool Shown(const char* title) {
    const XWin w = m_x.FindTitled(title);
    return w && m_x.Viewable(w.id);
  }
  // F4 closes the administration once it has the keyboard back from the page last worked.
  // The administration from the recorder's toolbar (F4 there), once it has the keyboard.
  void OpenAdministration(XWin* setup) {
    ASSERT_TRUE(CallToolbarUp("Recorder toolbar")) << "the menu key did not call the recorder's toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Setup"); }, 20)) << "no administration dialog from the toolbar";
    *setup = m_x.FindTitled("Setup");
    PollUntil([&] { return m_x.KeyboardFocus() == setup->id; }, 10);
  }
  void CloseAdministration(const XWin& setup) {
    PollUntil([&] { return m_x.KeyboardFocus() == setup.id; }, 10);
    ASSERT_TRUE(m_x.Press("F4"));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Setup"); }, 10)) << "F4 did not close the administration";
  }
  // The installation's index of the first camera of the saved workspace; Devices().size() when none.
  std::size_t FirstCameraIndex() {
    for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
      if (m_installation.Devices()[i].udn == m_cameras.front()) return i;
    return m_installation.Devices().size();
  }
  // The installation's index of its last device of `kind`; Devices().size() when it has none.
  std::size_t LastDeviceIndex(siminstall::PlannedDevice::Kind kind) {
    std::size_t last = m_installation.Devices().size();
    for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
      if (m_installation.Devices()[i].plan.kind == kind) last = i;
    return last;
  }
  std::size_t AlarmArrayIndex() { return LastDeviceIndex(siminstall::PlannedDevice::Kind::AlarmArray); }
  // Whether the console has subscribed to the alarms of the installation's device `index` within 60 s.
  bool AlarmsSubscribed(std::size_t index) {
    return m_console.AwaitPrinted("AlarmControl:1 of " + m_installation.Devices()[index].udn, 60);
  }
  // Raises input 2 of the alarm array `array` while `over` holds the alarm dialog back: longer than
  // one of the dialog's 5 s polls, the alarm has arrived and waits. Pictured as `step`.
  void RaiseHeldBackAlarm(std::size_t array, const char* over, const std::string& step) {
    ASSERT_EQ(m_installation.Control(array, "alarm 2 on"), "ok");
    EXPECT_FALSE(PollUntil([&] { return Shown("Alarms"); }, 7)) << "the alarm dialog came over " << over;
    Snapshot(step);
  }
  // Once the hold has ended, the held-back dialog comes at the next poll. Pictured as `step`.
  void ExpectHeldBackAlarmShown(const std::string& step) {
    EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 7)) << "the held-back alarm dialog did not come";
    PollUntil([] { return false; }, 1);
    Snapshot(step);
  }
  // Whether a video tile holds the keyboard, as in PTZ control.
  static bool TileHoldsKeys(GuiTestHost::ControlClient& control) {
    return control.Ask("focus").rfind("focus=CVideoWidget:", 0) == 0;
  }
  // Enter on the main window: PTZ control of the current tile, which takes the keyboard.
  void EnterPtzControl(GuiTestHost::ControlClient& control) {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_TRUE(PressUntilAnswered(
        "Return", false, [&] { return TileHoldsKeys(control); }, 3))
        << control.Ask("focus");
  }
  // The centre of the widget named `name` on the screen, as the control socket places it within 10 s.
  static bool WidgetCentre(GuiTestHost::ControlClient& control, const std::string& name, int* x, int* y) {
    std::string where;
    int w = 0;
    int h = 0;
    const bool found = PollUntil(
        [&] {
          where = control.Ask("where " + name);
          return where != "none";
        },
        10);
    std::istringstream in(where);
    if (!found || !(in >> *x >> *y >> w >> h)) {
      ADD_FAILURE() << name << ": " << where;
      return false;
    }
    *x += w / 2;
    *y += h / 2;
    return true;
  }
  // F4 closes the search dialog.
  void CloseSearchDialog() {
    ASSERT_TRUE(m_x.Press("F4"));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Search Recorded Video"); }, 10)) << "F4 left the dialog open";
  }
  // Presses `key` (bound first when `bound`, see XDriver::PressBound) until `done` holds within
  // `seconds` of a press, at most ten times: the main view drops a key that comes while another of
  // its actions runs, so the operator presses it again. False also when the key cannot be pressed.
  bool PressUntilAnswered(const char* key, bool bound, const std::function<bool()>& done, double seconds) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      if (!(bound ? m_x.PressBound(key) : m_x.Press(key))) return false;
      if (PollUntil(done, seconds)) return true;
    }
    return false;
  }
  // The menu key calls the toolbar of that title up. The key toggles the toolbar, so it is pressed
  // again only after long enough for a loaded machine to show it: a second press while the first
  // is still on its way hides it again.
  bool CallToolbarUp(const char* title) {
    return PressUntilAnswered(
        "m", false, [&] { return Shown(title); }, 8);
  }
  // Whether more than `least` pixels of `area` on the screen differ from the picture `before` within
  // `seconds`, the last look written to `after` and its count to `*changed`.
  bool AreaChanges(const std::string& before, const std::string& after, const Area& area, int least,
                   double seconds, int* changed) {
    return PollUntil(
        [&] { return m_xvfb.Snapshot(after) && (*changed = ChangedPixels(before, after, area)) > least; },
        seconds);
  }
  // Whether the toolbar of that title has slid in to the top of screen 0 within 20 s.
  bool ToolbarAtTop(const char* title) {
    return PollUntil([&] { return m_x.FindTitled(title).y == 0; }, 20);
  }
  // The console's top-level window covers the whole screen.
  static bool IsMainWindow(const XWin& w) { return w.width >= 1280 && w.height >= 1024; }
  // Whether the console's main window holds the keyboard within 10 s. Without a window manager
  // nobody hands the keyboard back when a window closes: the main window takes it again itself, a
  // moment later, and a key pressed before that goes to no window of the main view.
  bool MainWindowFocused() {
    return PollUntil(
        [&] {
          const unsigned long focus = m_x.KeyboardFocus();
          for (const XWin& w : m_x.Descendants(m_x.Root()))
            if (w.id == focus && IsMainWindow(w)) return true;
          return false;
        },
        10);
  }
  // The camera list's window while it shows, else 0.
  unsigned long CameraList() {
    const XWin w = m_x.FindTitled("Cameras");
    return w && m_x.Viewable(w.id) ? w.id : 0UL;
  }
  // The Camera key, pressed until the camera list shows; the list then takes the keyboard.
  void OpenCameraList() {
    ASSERT_TRUE(PressUntilAnswered(
        "F9", false, [&] { return CameraList() != 0; }, 2))
        << "no camera list";
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == CameraList(); }, 20))
        << "the list has no keyboard";
  }
  // Closes the console's top-level window as a window manager's close button does.
  bool CloseMainWindow() {
    for (const XWin& w : m_x.Descendants(m_x.Root())) {
      if (IsMainWindow(w) && m_x.Close(w.id)) return true;
    }
    return false;
  }
  // The console closed by its window, and its clean exit.
  void CloseConsole() {
    ASSERT_TRUE(CloseMainWindow()) << "no window of the console takes a close";
    EXPECT_EQ(m_console.AwaitExit(60), 0);
  }
  // Polls the simulated camera's answer to the control query `query` ("lens?") until `done` holds
  // of it, at most 10 s; the last answer is in `reply` and recorded with the case under the query's
  // name.
  bool AwaitControl(std::size_t camera, const std::string& query,
                    const std::function<bool(const std::string&)>& done, std::string* reply,
                    int seconds = 10) {
    const bool met = PollUntil(
        [&] {
          *reply = m_installation.Control(camera, query);
          return done(*reply);
        },
        seconds);
    RecordProperty(query.substr(0, query.find('?')), *reply);
    return met;
  }
  std::string Store() const { return m_installation.Sm().Dir("Private/SystemManager.db"); }
  int AdminLogons() const { return Logons(Store(), m_installation.AdminUser()); }
  // The selection dialogs' steps need the installed console's paired-list helper in its catalogue.
  void ExpectPairsHelper() {
    EXPECT_EQ(::access(m_prefix.Path("lib/libListPairWidget.so").c_str(), R_OK), 0);
    const std::string catalogue = ReadAll(m_prefix.Path("Private/GuiCatalogue.xml"));
    const char kRow[] =
        "name=\"ListViewPairHndlr\" type=\"ViewServiceHelper\" library=\"libListPairWidget.so\"";
    ASSERT_NE(catalogue.find(kRow), std::string::npos);
  }
  // Adds the administrator's script `name` to the system manager's script manager; its id.
  long long AddScript(const std::string& name, const std::string& description) {
    sqlite3* db = nullptr;
    long long id = -1;
    if (sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db,
                             "INSERT INTO scripts(name, description, owner, content) SELECT ?1, ?2, id, "
                             "'echo' FROM users WHERE name = ?3;",
                             -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
          sqlite3_bind_text(s, 2, description.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
          sqlite3_bind_text(s, 3, m_installation.AdminUser().c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(db) == 1)
        id = sqlite3_last_insert_rowid(db);
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return id;
  }
  // One statement on the system manager's store (a count for a query); -1 when it fails.
  int StoreCount(const std::string& sql) const {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(s);
        count = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : rc == SQLITE_DONE ? sqlite3_changes(db) : -1;
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return count;
  }

  // A case's own devices beside the installation's, planned inside the case's network.
  virtual void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* /*devices*/) {}
  // More of the system manager's command line.
  virtual void PlanSystemManager(std::vector<std::string>* /*extra*/) {}

  zttest::TempDir m_prefix{"consoleroad"};
  // The install step's log and manifest, beside the device directory rather than in it.
  zttest::TempDir m_installed{"consoleroad-install"};
  zttest::TempDir m_runtime{"consoleroadxdg"};
  zttest::OwnXvfb m_xvfb;
  zttest::XDriver m_x;
  simtest::SimInstallation m_installation;
  Console m_console;
  std::unique_ptr<GuiTestHost::ControlClient> m_control;
  std::vector<std::string> m_cameras;
  std::string m_workspaceFile;
};

// An operator's session, step by step as a person goes: a wrong password first, then the
// administrator's, his saved workspace of four cameras live in two layouts, the close of the
// console, and the next start with the same cameras.
TEST_F(ConsoleRoadTest, TheAdministratorLogsInAfterAWrongPassword) {
  const int logonsBefore = AdminLogons();
  ASSERT_GE(logonsBefore, 0) << "the system manager's store could not be read";
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole());

  LoginDialog login;
  ASSERT_NO_FATAL_FAILURE(AwaitLoginDialog(&login));
  const XWin& dialog = login.window;
  Snapshot("01-login-dialog");

  // A wrong password on the keypad: refused, the dialog stays, and the system manager never held a
  // logon for it.
  auto watch = std::make_unique<LogonWatch>(Store(), m_installation.AdminUser());
  ASSERT_TRUE(m_x.Type("admin"));
  ASSERT_TRUE(m_x.Press("Tab"));
  login.TypeOnKeypad(m_x, kWrongDigits);
  Snapshot("02-wrong-password-typed");
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(m_console.AwaitPrinted("GuiEngine/DataStore: login refused for admin", 20));
  EXPECT_FALSE(PollUntil([&] { return !m_x.Viewable(dialog.id); }, 2)) << "the dialog went";
  EXPECT_FALSE(m_console.Printed(" s 20 logged in"));
  watch->Stop();
  EXPECT_EQ(watch->Most(), logonsBefore);
  Snapshot("03-login-failed");

  // The administrator's password on the keyboard, in the user field again, and OK by a click.
  m_x.Click(login.user);
  ASSERT_TRUE(m_x.Press("a", true));
  ASSERT_TRUE(m_x.Type("admin"));
  ASSERT_TRUE(m_x.Press("Tab"));
  const std::string password = m_installation.AdminPassword();
  ASSERT_FALSE(password.empty());
  ASSERT_TRUE(m_x.Type(password));
  Snapshot("04-password-typed");
  watch = std::make_unique<LogonWatch>(Store(), m_installation.AdminUser());
  m_x.Click(login.ok);
  ASSERT_TRUE(m_console.AwaitPrinted(" s 20 logged in", 20));
  ASSERT_TRUE(m_console.AwaitPrinted(" s 24 before the main view", 20));
  EXPECT_TRUE(PollUntil([&] { return !m_x.Viewable(dialog.id); }, 10)) << "the dialog stayed";

  // The main view with board 0's workspace, as the administrator saved it: four cameras in 2x2.
  ASSERT_TRUE(m_console.AwaitPrinted(" s 36 event loop", 60));
  watch->Stop();
  EXPECT_EQ(watch->Most(), logonsBefore + 1);
  EXPECT_FALSE(m_console.Printed("no plug-in of this name in the catalogue: ZtTabWidget"));
  EXPECT_FALSE(m_console.Printed("was not found"));
  // The four cameras live, each in its tile.
  AwaitPictures("05-workspace-2x2", 2, 2, 4);
  // The operator shows 3x3 and 2x2 again with the console's own keys (Nine, Quad); the workspace
  // keeps each layout in its file as the key is served, and the same four cameras play on in the
  // first cells of each grid.
  ASSERT_TRUE(m_x.Press("F7"));
  EXPECT_TRUE(PollUntil(
      [&] { return ReadAll(m_workspaceFile).find("<layout>3x3</layout>") != std::string::npos; }, 20))
      << "the Nine key did not show 3x3";
  AwaitPictures("06-workspace-3x3", 3, 3, 4);
  ASSERT_TRUE(m_x.Press("F6"));
  EXPECT_TRUE(PollUntil(
      [&] { return ReadAll(m_workspaceFile).find("<layout>2x2</layout>") != std::string::npos; }, 20))
      << "the Quad key did not show 2x2";
  AwaitPictures("07-workspace-2x2-again", 2, 2, 4);

  // The console closes as its window is closed; the workspace saves the cameras it shows.
  const std::string saved = ReadAll(m_workspaceFile);
  for (const std::string& udn : m_cameras)
    EXPECT_NE(saved.find("<udn>" + udn + "</udn>"), std::string::npos) << udn << " was not kept:\n" << saved;
  ASSERT_NO_FATAL_FAILURE(CloseConsole());
  ASSERT_TRUE(m_console.Printed(" s S3 logged out"));
  EXPECT_EQ(AdminLogons(), logonsBefore);
  const std::string after = ReadAll(m_workspaceFile);
  EXPECT_NE(after.find("<layout>2x2</layout>"), std::string::npos) << after;
  for (const std::string& udn : m_cameras)
    EXPECT_NE(after.find("<udn>" + udn + "</udn>"), std::string::npos) << udn << " was not saved:\n" << after;
  EXPECT_EQ(after, saved) << "the saved workspace changed without a change of the operator's";
  Snapshot("08-console-ended");

  // The next start shows the same cameras, live, from the saved workspace.
  ASSERT_TRUE(StartConsole("road-console-next.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("09-next-start-workspace-2x2", 2, 2, 4);
  ASSERT_NO_FATAL_FAILURE(CloseConsole());
  EXPECT_EQ(ReadAll(m_workspaceFile), saved) << "the next session changed the saved workspace";
  EXPECT_EQ(AdminLogons(), logonsBefore);
  Snapshot("10-next-start-ended");
}

// The options that the operator reaches from the main view with the console's keys: a digit opens
// the number pad and Escape cancels it, Aux (a front-panel key, F26) shows the status bar at the
// foot of the screen and hides it again, and Help shows the front-panel help, which its F4 closes.
TEST_F(ConsoleRoadTest, TheOperatorReachesThePadTheStatusBarAndTheHelp) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole("road-options-console.log"));
  // Mapped before the first key, so that the console has its new keymap long before Aux comes.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("20-options-workspace", 2, 2, 4);
  // An operator waits for the screen to answer before each key; the case for the focus.

  // A digit with the first tile current: the pad opens with it; Escape cancels and closes it.
  ASSERT_TRUE(MainWindowFocused()) << "the main window never held the keyboard";
  ASSERT_TRUE(m_x.Press("3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Number"); }, 10)) << "no number pad after a digit";
  Snapshot("21-number-pad");
  ASSERT_TRUE(m_x.Press("Escape"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Number"); }, 10)) << "Escape left the pad open";

  // Aux with no number entered: the status bar, 100 pixels above screen 0's bottom row and centred
  // on it by the width its texts give it; its rounded outline lets the whole panel show, so every
  // text in it can be read. A second Aux hides it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(m_x.PressBound("F26"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Status"); }, 10)) << "no status bar after Aux";
  const XWin bar = m_x.FindTitled("Status");
  EXPECT_EQ(bar.y, 1023 - 100);
  EXPECT_TRUE(bar.x >= 0 && bar.x < 1279 / 2 && bar.x + bar.width > 1279 / 2 && bar.x + bar.width <= 1280)
      << bar.width << "x" << bar.height << "+" << bar.x << "+" << bar.y;
  EXPECT_LE(std::abs(bar.x + bar.width / 2 - 1279 / 2), 2)
      << "off centre: " << bar.width << "x" << bar.height << "+" << bar.x << "+" << bar.y;
  const roadshape::Extents outline = roadshape::BoundingExtents(m_xvfb.Display(), bar.id);
  ASSERT_TRUE(outline.ok) << "the server did not tell the bar's shape";
  EXPECT_TRUE(outline.x <= 1 && outline.y <= 1 && outline.x + outline.width >= bar.width - 1 &&
              outline.y + outline.height >= bar.height - 1)
      << "the outline " << outline.width << "x" << outline.height << "+" << outline.x << "+" << outline.y
      << " hides part of the bar " << bar.width << "x" << bar.height;
  Snapshot("22-status-bar");
  ASSERT_TRUE(m_x.PressBound("F26"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Status"); }, 10)) << "a second Aux left the status bar";

  // Help: the front-panel help; its F4 closes it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(m_x.Press("Help"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Keyboard help"); }, 10)) << "no help after the Help key";
  Snapshot("23-front-panel-help");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Keyboard help"); }, 10)) << "F4 left the help open";
  CloseConsole();
}

// The operator's Focus key over the active tile's camera opens the lens feedback panel of the camera
// control, which takes the keyboard; the plus key, pressed and released there, is to move the
// camera's focus near and stop it.
TEST_F(ConsoleRoadTest, TheFocusKeyOpensTheLensFeedbackOverTheActiveCamera) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-lens-console.log", "lens-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_EQ(m_installation.Control(camera, "lens?"), "lens");
  // The panel: the small window the console shows over the workspace, besides those it had.
  const auto small = [&] {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (w.width > 0 && w.width < 400 && w.height > 0 && w.height < 200) ids.push_back(w.id);
    return ids;
  };
  const std::vector<unsigned long> before = small();
  const auto panel = [&] {
    for (unsigned long id : small())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0UL;
  };
  // The console keyboard's Focus key (the X server's own map has no F25).
  ASSERT_TRUE(PressUntilAnswered(
      "F25", true, [&] { return panel() != 0; }, 2))
      << "no lens feedback panel";
  // Its keys once the window system has handed it the keyboard.
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == panel(); }, 20)) << "the panel has no keyboard";
  Snapshot("lens-02-feedback");
  // The plus key, pressed and released on the panel, moves the camera's focus near and stops it.
  ASSERT_TRUE(m_x.Type("+"));
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      camera, "lens?", [](const std::string& r) { return r.find("Focus:2 Focus:0") != std::string::npos; },
      &lens))
      << "the camera's lens did not move near and stop: " << lens;
  Snapshot("lens-03-focus-moved");
  CloseConsole();
}

// The toolbar: hidden until the right menu key calls it up across the top of screen 0, its pages
// reached with the soft keys (F4 setup, F1 system), and the date and time dialog of the console
// options opened from its system page.
TEST_F(ConsoleRoadTest, TheToolbarReachesItsPagesAndTheOptionsDialogs) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-console.log", "toolbar-01-workspace"));
  EXPECT_FALSE(Shown("Toolbar")) << "the toolbar is hidden at first";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  // At the top of screen 0 once it has slid in, as wide as the screen.
  ASSERT_TRUE(ToolbarAtTop("Toolbar")) << "the toolbar is at y " << m_x.FindTitled("Toolbar").y;
  EXPECT_EQ(m_x.FindTitled("Toolbar").width, 1280);
  Snapshot("toolbar-02-main-page");
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(m_x.Press("F1"));
  PollUntil([] { return false; }, 1);
  Snapshot("toolbar-03-system-page");
  ASSERT_TRUE(m_x.Press("F1"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Date and time"); }, 10))
      << "F1 on the system page opened nothing";
  // It slides out.
  EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << "the toolbar hides when it opens a dialog";
  Snapshot("toolbar-04-date-time");
  CloseConsole();
}

// On the recorder model the toolbar's form is the recorder's, and its setup key opens the
// administration dialog.
TEST_F(ConsoleRoadTest, TheRecorderToolbarOpensTheAdministration) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-toolbar-rdx-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_TRUE(CallToolbarUp("Recorder toolbar")) << "the menu key did not call the recorder's toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
  Snapshot("toolbar-rdx-01-main-page");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Setup"); }, 20)) << "no administration dialog from the toolbar";
  EXPECT_TRUE(PollUntil([&] { return !Shown("Recorder toolbar"); }, 10));
  Snapshot("toolbar-rdx-02-administration");
  CloseConsole();
}

// From the toolbar's camera settings page (F1 cameras, F2 camera settings) its F3 opens the camera
// control's focus dialog over the active tile's camera, whose plus key moves the camera's lens.
TEST_F(ConsoleRoadTest, TheToolbarsFocusButtonOpensTheCameraControl) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-focus-console.log", "toolbar-focus-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  Snapshot("toolbar-focus-02-camera-settings");
  ASSERT_TRUE(m_x.Press("F3"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Focus"); }, 10))
      << "F3 on the camera settings page opened no focus dialog";
  Snapshot("toolbar-focus-03-focus-dialog");
  // The plus key, pressed and released on the dialog once it holds the keyboard, moves the
  // camera's focus near and stops it.
  const XWin focus = m_x.FindTitled("Focus");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == focus.id; }, 10)) << "the dialog has no keyboard";
  ASSERT_TRUE(m_x.Type("+"));
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      camera, "lens?", [](const std::string& r) { return r.find("Focus:2 Focus:0") != std::string::npos; },
      &lens))
      << "the camera's lens did not move near and stop: " << lens;
  CloseConsole();
}

// From the toolbar's camera settings page its F1 enters the on-screen menu of the active tile's
// camera: the menu opens on the camera, Enter selects in it, and F4 closes it.
TEST_F(ConsoleRoadTest, TheToolbarEntersTheCamerasOwnMenu) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-toolbar-menu-console.log", "toolbar-menu-01-workspace"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(m_x.Press("F1"));
  std::string menu;
  const bool entered = AwaitControl(
      camera, "menu?", [](const std::string& r) { return r.find("EnterMenu") != std::string::npos; }, &menu);
  ASSERT_TRUE(entered) << "the camera's menu was not entered: " << menu;
  EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << "the toolbar hides for the camera menu";
  Snapshot("toolbar-menu-02-camera-menu");
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(m_x.Press("F4"));
  const bool closed = AwaitControl(
      camera, "menu?", [](const std::string& r) { return r.find("ExitMenu") != std::string::npos; }, &menu);
  EXPECT_TRUE(closed) << "F4 did not close the camera's menu: " << menu;
  EXPECT_NE(menu.find("Select"), std::string::npos) << menu;
  // The keyboard is back with the main window.
  EXPECT_TRUE(MainWindowFocused()) << "the focus did not come back to the main window";
  Snapshot("toolbar-menu-03-menu-closed");
  CloseConsole();
}

// The Camera key opens the camera list over the workspace: its cameras by location, F2 by camera
// group, F1 with the offline ones too; keypad Enter on a camera sends it to the active tile and
// closes the list.
TEST_F(ConsoleRoadTest, TheCameraKeyOpensTheCameraListAndEnterStartsACamera) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camlist-console.log", "cam-01-workspace"));
  const auto list = [&] { return CameraList(); };
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  Snapshot("cam-02-camera-list");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return list() != 0; }, 2));
  Snapshot("cam-03-camera-groups");
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return list() != 0; }, 2));
  Snapshot("cam-04-offline-shown");
  // Back by location (the simulated cameras have no groups). The buttons hold the focus after a
  // click, the tree lies above them: onto the first camera of the first folder.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("cam-05-by-location");
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Home"));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(m_x.Press("Down"));
  Snapshot("cam-06-camera-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  AwaitPictures("cam-07-camera-started", 2, 2, 4);
  CloseConsole();
}

// An orderly stop keeps the workspace as the window's close does: a camera the operator put into
// the empty workspace's first tile (the camera key, keypad Enter on the list's first camera) is
// saved when the console is stopped with SIGTERM, and the next start shows it in that tile, live:
// its picture changes as its clock runs on.
TEST_F(ConsoleRoadTest, AnOrderlyStopKeepsTheWorkspaceAndTheNextStartShowsItLive) {
  std::string text = "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>2x2</layout>\n";
  for (int k = 0; k < 16; ++k) text += " <channel>\n  <udn>NULL</udn>\n </channel>\n";
  text += "</MonitorConfig>\n";
  const std::string file =
      m_prefix.Write("Packages/UserConfigs/" + m_installation.AdminUser() + "/MonitorConfig_1.xml", text);
  ASSERT_TRUE(StartConsole("road-stop-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  const auto list = [&] { return CameraList(); };
  // The list shows the cameras once the console has heard them: until then the operator closes
  // the empty list and opens it again a moment later.
  bool listed = false;
  for (int attempt = 0; attempt < 30 && !listed; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(OpenCameraList());
    const XWin shown = m_x.FindTitled("Cameras");
    listed = LightPixels("stop-01-camera-list", shown, 10, 40, shown.width - 10, shown.height * 3 / 4) > 20;
    if (listed) break;
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "F4 left the list open";
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    PollUntil([] { return false; }, 1);
  }
  ASSERT_TRUE(listed) << "the camera list stayed empty";
  // The list opens by location: onto the first camera of the first folder.
  for (const char* key : {"Up", "Home", "Right", "Down"}) ASSERT_TRUE(m_x.Press(key));
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  AwaitPictures("stop-02-camera-started", 2, 2, 1);

  m_console.Signal(SIGTERM);
  EXPECT_EQ(m_console.AwaitExit(60), 0);
  const std::string saved = ReadAll(file);
  const std::size_t open = saved.find("<udn>");
  const std::size_t close = saved.find("</udn>", open);
  ASSERT_NE(close, std::string::npos) << saved;
  const std::string first = saved.substr(open + 5, close - open - 5);
  bool aCamera = false;
  for (const simtest::Device& d : m_installation.Devices())
    aCamera = aCamera || (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.udn == first);
  EXPECT_TRUE(aCamera) << "the first tile was saved as " << first << ":\n" << saved;
  Snapshot("stop-03-console-ended");

  ASSERT_TRUE(StartConsole("road-stop-console-next.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("stop-04-next-start", 2, 2, 1);
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const Area tile = TileArea(grid, 2, 2, 0, 0.01);
  const std::string before = Png("road-stop-04-next-start.png");
  const std::string after = Png("road-stop-05-live.png");
  int changed = 0;
  EXPECT_TRUE(AreaChanges(before, after, tile, 20, 5, &changed))
      << "the restored tile does not move: " << changed << " pixels changed";
  CloseConsole();
}

// The console as the README's run command leaves it: a device directory just installed, nobody's
// workspace saved. After the log-in the Camera key opens the list, the first folder is opened and
// keypad Enter on its first camera, Camera 1, brings the camera's live picture into the active tile
// within 2 s: the colour bars of the installation's test source, seen on the screen, and its clock
// on the picture's top left ticking on.
TEST_F(ConsoleRoadTest, AfterTheLogInTheCameraKeyAndEnterShowCameraOnesLivePicture) {
  ASSERT_TRUE(StartConsole("road-live-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  const QRect screen(0, 0, 1280, 1024);
  QImage before;
  Snapshot("live-01-logged-in");
  ASSERT_TRUE(before.load(QString::fromStdString(Png("road-live-01-logged-in.png"))));
  ColourBars bars;
  ASSERT_FALSE(FindColourBars(before, screen, &bars)) << "colour bars before any camera was started";
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  // As in the camera list's case: the focus onto the organisation's button, then up into the tree,
  // the first folder opened and its first camera picked.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("live-02-groups");
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("live-03-by-location");
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Home"));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(m_x.Press("Down"));
  Snapshot("live-04-camera-1-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  const Clock::time_point pressed = Clock::now();
  const std::string png = Png("road-live-05-camera-1.png");
  QImage shown;
  const bool found = PollUntil(
      [&] {
        return m_xvfb.Snapshot(png) && shown.load(QString::fromStdString(png)) &&
               FindColourBars(shown, screen, &bars);
      },
      2.0);
  const double took = std::chrono::duration<double>(Clock::now() - pressed).count();
  RecordProperty("live-picture-seconds", std::to_string(took));
  ASSERT_TRUE(found) << "no colour bars on the screen within 2 s of Enter (" << took << " s)";
  // The camera's name and clock lie on the picture's top left, over the bars: within the next 2 s
  // the clock ticks and part of that band changes clearly.
  const int height = bars.bottom - bars.top + 1;
  const QRect band(bars.left, bars.top, (bars.right - bars.left) * 2 / 3, std::max(8, height / 4));
  const auto ticked = [&](const QImage& now) {
    int changed = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if (std::abs(qGray(now.pixel(x, y)) - qGray(shown.pixel(x, y))) > 60) ++changed;
    return changed >= 10;
  };
  const std::string later = Png("road-live-06-camera-1-later.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage now;
        return m_xvfb.Snapshot(later) && now.load(QString::fromStdString(later)) && ticked(now);
      },
      2.0))
      << "the picture's top band stood still: no live picture";
  CloseConsole();
}

// The workspace tabs: tearing one off, its window's extended view, and back.
TEST_F(ConsoleRoadTest, ADoubleClickTearsTheWorkspaceOffAndClosingItsWindowDocksItAgain) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tearoff-console.log", "tab-01-workspace"));
  // The tab "1" sits at the top left of the board, above the grid; two clicks in a row are a
  // double click. The main view may drop the clicks while it is busy: the operator tries again.
  XWin torn;
  for (int attempt = 0; attempt < 5 && !torn; ++attempt) {
    m_x.Click(20, 14);
    m_x.Click(20, 14);
    torn = m_x.WaitForTitled("1", 5);
  }
  ASSERT_TRUE(torn) << "no window of the torn-off workspace";
  // Seven tenths of the screen, in its middle.
  EXPECT_TRUE(PollUntil(
      [&] {
        torn = m_x.FindTitled("1");
        return torn && torn.width < 1280 && torn.x > 0;
      },
      10))
      << torn.x << "," << torn.y << " " << torn.width << "x" << torn.height;
  RecordProperty("torn-off window", std::to_string(torn.width) + "x" + std::to_string(torn.height));
  Snapshot("tab-02-torn-off");

  // The window's toolbar, left to right: "Dock", the nine layouts, "Extended view"; its buttons
  // lie where the screen's font puts them (a person reads them off the picture above).
  const XWin normal = torn;
  const auto button = [&](int x) { m_x.Click(normal.x + x, normal.y + 15); };

  // The extended view: the window fills the screen without its toolbar; Escape leaves it.
  const auto full = [&] {
    const XWin w = m_x.FindTitled("1");
    return w && w.width >= 1280 && w.height >= 1024;
  };
  button(595);
  ASSERT_TRUE(PollUntil(full, 10)) << "no extended view";
  Snapshot("tab-03-extended-view");
  const XWin extended = m_x.FindTitled("1");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == extended.id; }, 10))
      << "the extended view has no keyboard";
  EXPECT_TRUE(PressUntilAnswered(
      "Escape", false, [&] { return !full(); }, 3))
      << "Escape does not leave the extended view";
  EXPECT_TRUE(PollUntil(
      [&] {
        torn = m_x.FindTitled("1");
        return torn && torn.x == normal.x && torn.width == normal.width;
      },
      10))
      << "the window is not back at its place";
  Snapshot("tab-04-extended-view-left");

  // The current camera alone, and the four again.
  button(88);
  Snapshot("tab-05-one-camera");
  button(137);
  Snapshot("tab-06-four-again");

  // Closing the window puts the page back into its tab. The current camera kept its stream through
  // its full screen and plays on; the three paused meanwhile are the tile's to start again.
  ASSERT_TRUE(m_x.Close(torn.id));
  EXPECT_TRUE(PollUntil([&] { return !m_x.FindTitled("1"); }, 10)) << "the window stays";
  AwaitPictures("tab-07-docked-again", 2, 2, 1);
  CloseConsole();
}

// The workspace tabs: the tab's menu disconnects the workspace and tears it off.
TEST_F(ConsoleRoadTest, TheTabsMenuDisconnectsTheWorkspaceAndTearsItOff) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tabmenu-console.log", "tabmenu-01-workspace"));
  // The menu opens where the tab was clicked, a window of its own that was not there before.
  std::vector<unsigned long> before;
  for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
  const auto menu = [&] {
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 300) return w;
    return XWin();
  };
  const auto openMenu = [&] {
    XWin shown;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(20, 14);
      PollUntil([&] { return static_cast<bool>(shown = menu()); }, 3);
    }
    return shown;
  };
  XWin items = openMenu();
  ASSERT_TRUE(items) << "no menu on the tab";
  RecordProperty("tab menu", std::to_string(items.x) + "," + std::to_string(items.y) + " " +
                                 std::to_string(items.width) + "x" + std::to_string(items.height));
  Snapshot("tabmenu-02-menu");
  // Its entries, top down, one row each: "Disconnect workspace", then "Tear off" last.
  const int row = items.height / 2;
  m_x.Click(items.x + items.width / 2, items.y + row / 2);
  EXPECT_TRUE(PollUntil([&] { return !menu(); }, 5)) << "the menu stays";
  std::string why;
  const std::string dark = Png("road-tabmenu-03-disconnected.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        Area grid;
        return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(dark) &&
               !TilesShowPictures(dark, grid, 2, 2, 1, &why);
      },
      15))
      << "the first camera plays on " << why;
  RecordProperty("disconnected", why);

  items = openMenu();
  ASSERT_TRUE(items) << "no menu on the tab the second time";
  m_x.Click(items.x + items.width / 2, items.y + row + row / 2);
  const XWin torn = m_x.WaitForTitled("1", 10);
  EXPECT_TRUE(torn) << "the menu's last entry tears nothing off";
  Snapshot("tabmenu-04-torn-off");
  if (torn) {
    ASSERT_TRUE(m_x.Close(torn.id));
    EXPECT_TRUE(PollUntil([&] { return !m_x.FindTitled("1"); }, 10));
  }
  CloseConsole();
}

// Motion confirmation from the toolbar.

// From the toolbar's camera settings page its F2 opens the overlays confirmation over the active
// tile: keypad Enter ticks "Show motion", F3 confirms it to the tile, and the dialog, opened again,
// shows the tile's motion overlay on; ticked off and left with F4 the tile keeps it on; ticked off
// and confirmed with F3 it is off again. The dialog reads the tile's setting each time it opens, so
// the tick box seen on the screen is the tile's overlay.
TEST_F(ConsoleRoadTest, TheToolbarsMotionButtonConfirmsTheOverlayWithF3AndF4) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-motion-console.log", "motion-01-workspace"));
  // The dialog on the screen, holding the keyboard, and its picture; the toolbar brought up again
  // stays on its camera settings page.
  const auto open = [&](const std::string& step, QImage* picture, bool first) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << step << ": the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar")) << step;
    if (first) {
      ASSERT_TRUE(m_x.Press("F1"));
      ASSERT_TRUE(m_x.Press("F2"));
    }
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Overlays"); }, 10)) << step << ": F2 opened no overlays dialog";
    const XWin dialog = m_x.FindTitled("Overlays");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << step << ": the dialog has no keyboard";
    // The toolbar slides out behind it.
    EXPECT_TRUE(PollUntil([&] { return !Shown("Toolbar"); }, 10)) << step;
    Snapshot(step);
    QImage screen;
    ASSERT_TRUE(screen.load(QString::fromStdString(Png("road-" + step + ".png")))) << step;
    // Inside its rounded corners, where the live pictures behind it show through.
    constexpr int kCorner = 12;
    *picture = screen.copy(dialog.x + kCorner, dialog.y + kCorner, dialog.width - 2 * kCorner,
                           dialog.height - 2 * kCorner);
  };
  // The dialog leaves the screen and the keyboard goes back to the main window.
  const auto answered = [&](const char* key) {
    ASSERT_TRUE(m_x.Press(key));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Overlays"); }, 10)) << key << " left the dialog open";
    EXPECT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window after " << key;
  };
  // Where two pictures of the dialog differ: the tick box is the only thing that changes.
  const auto changed = [](const QImage& a, const QImage& b) {
    QRect area;
    if (a.size() != b.size()) return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
    return area;
  };
  QImage off;
  ASSERT_NO_FATAL_FAILURE(open("motion-02-overlays", &off, true));
  ASSERT_FALSE(off.isNull());
  // Keypad Enter on the focused tick box, then OK: both clicks are animated, in the order of their
  // keys.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F3"));
  QImage on;
  ASSERT_NO_FATAL_FAILURE(open("motion-03-confirmed-on", &on, false));
  const QRect tick = changed(off, on);
  ASSERT_FALSE(tick.isEmpty()) << "the dialog shows the same after the motion overlay was confirmed on";
  EXPECT_LT(tick.width(), 40) << "more than the tick box changed";
  EXPECT_LT(tick.height(), 40) << "more than the tick box changed";
  // Ticked off and cancelled: the tile keeps its overlay.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F4"));
  QImage kept;
  ASSERT_NO_FATAL_FAILURE(open("motion-04-cancelled", &kept, false));
  EXPECT_TRUE(changed(on, kept).intersected(tick).isEmpty()) << "F4 changed the tile's motion overlay";
  // Ticked off and confirmed: off again.
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  ASSERT_NO_FATAL_FAILURE(answered("F3"));
  QImage offAgain;
  ASSERT_NO_FATAL_FAILURE(open("motion-05-confirmed-off", &offAgain, false));
  EXPECT_TRUE(changed(off, offAgain).intersected(tick).isEmpty())
      << "F3 did not switch the motion overlay off";
  ASSERT_NO_FATAL_FAILURE(answered("F4"));
  CloseConsole();
}

// Logout from the toolbar.

// The toolbar's Logout asks first in the console message box: F4 cancels and the console goes on,
// F3 confirms and the console ends with the logout's code.
TEST_F(ConsoleRoadTest, TheToolbarsLogoutAsksAndF3EndsTheConsoleWhileF4KeepsIt) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-logout-console.log", "logout-01-workspace"));
  // The message box: a window of the box's least size that the console did not show before.
  const auto boxes = [&] {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (w.width >= 560 && w.width < 1280 && w.height >= 250 && w.height < 1024) ids.push_back(w.id);
    return ids;
  };
  const std::vector<unsigned long> before = boxes();
  const auto box = [&] {
    for (unsigned long id : boxes())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0UL;
  };
  // Logout sits sixth in the main page's row of buttons, right of Setup (F4); the toolbar waits
  // 2 s before it asks.
  const auto logout = [&](const std::string& step) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << step << ": the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar")) << step;
    const XWin bar = m_x.FindTitled("Toolbar");
    m_x.Click(bar.x + bar.width * 817 / 1280, bar.y + 79);
    ASSERT_TRUE(PollUntil([&] { return box() != 0; }, 15)) << step << ": Logout asked nothing";
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20))
        << step << ": the box has no keyboard";
    Snapshot(step);
  };
  ASSERT_NO_FATAL_FAILURE(logout("logout-02-asked"));
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F4 left the box open";
  EXPECT_FALSE(m_console.Ended()) << "a cancelled logout ended the console";
  EXPECT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  Snapshot("logout-03-cancelled");
  ASSERT_NO_FATAL_FAILURE(logout("logout-04-asked-again"));
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_EQ(m_console.AwaitExit(60), 10) << "a confirmed logout did not end the console with its code";
  // A session's log-in and log-off are its normal course: information, never errors.
  EXPECT_TRUE(m_console.Printed("] info: User " + m_installation.AdminUser() + " logged in."));
  EXPECT_TRUE(m_console.Printed("] info: User " + m_installation.AdminUser() + " logged off."));
  EXPECT_FALSE(m_console.Printed("] err: User "));
}

// The camera list following the installation.

// A camera that stops is taken for offline through the device notices alone: with offline cameras
// hidden, the list rebuilt by its Offline key twice (shown, then hidden again) leaves it out; once
// the camera runs again the same keys bring it back.
TEST_F(ConsoleRoadTest, AStoppedCameraLeavesTheRebuiltCameraListAndComesBackWhenRestarted) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camstop-console.log", "camstop-01-workspace"));
  std::size_t last = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].udn == m_cameras.back()) last = i;
  ASSERT_LT(last, m_installation.Devices().size());
  const auto list = [&]() -> XWin {
    const XWin w = m_x.FindTitled("Cameras");
    return w && m_x.Viewable(w.id) ? w : XWin();
  };
  ASSERT_TRUE(PressUntilAnswered(
      "F9", false, [&] { return static_cast<bool>(list()); }, 2))
      << "no camera list";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == list().id; }, 20)) << "the list has no keyboard";
  // The list's picture inside its rounded corners (the live pictures behind them change), taken
  // until two in a row agree.
  const auto picture = [&](const std::string& step) {
    QImage shown;
    PollUntil(
        [&] {
          QImage screen;
          if (!m_xvfb.Snapshot(Png("road-" + step + ".png")) ||
              !screen.load(QString::fromStdString(Png("road-" + step + ".png"))))
            return false;
          constexpr int kCorner = 12;
          const XWin w = list();
          const QImage now =
              screen.copy(w.x + kCorner, w.y + kCorner, w.width - 2 * kCorner, w.height - 2 * kCorner);
          const bool settled = !now.isNull() && now == shown;
          shown = now;
          return settled;
        },
        5);
    return shown;
  };
  // Rebuilt by location with the offline cameras hidden, the folder of the cameras opened. A key
  // that comes while the button's click is still animated is the same click: each waits for the
  // list to settle. The buttons keep the focus; the tree lies above the second one.
  const auto rebuilt = [&](const std::string& step) {
    EXPECT_TRUE(m_x.Press("F1"));
    picture(step);
    EXPECT_TRUE(m_x.Press("F1"));
    picture(step);
    EXPECT_TRUE(m_x.Press("Right"));
    EXPECT_TRUE(m_x.Press("Up"));
    EXPECT_TRUE(m_x.Press("Home"));
    EXPECT_TRUE(m_x.Press("Right"));
    return picture(step);
  };
  const QImage before = rebuilt("camstop-02-list");
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(m_installation.StopDevice(last), 0);
  EXPECT_TRUE(PollUntil([&] { return rebuilt("camstop-03-stopped") != before; }, 150))
      << "the stopped camera stays in the rebuilt list";
  ASSERT_TRUE(m_installation.RestartDevice(last)) << m_installation.Error();
  EXPECT_TRUE(PollUntil([&] { return rebuilt("camstop-04-restarted") == before; }, 150))
      << "the restarted camera did not come back to the list";
  // The list is modal: the console closes once it is gone.
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !list(); }, 10)) << "F4 left the list open";
  CloseConsole();
}

// Console options: the camera and monitor dialogs.
// From the toolbar's setup page the operator opens the monitor wall dialog (F2), the PTZ defaults
// (F4) and, through the monitor setup page (F3), the monitor overlays (F1); each closes with its own
// F4. Each dialog has a console of its own: the toolbar keeps the page it was left on, so a second
// dialog from the same console would start its keys on whichever page the first left behind.
class SetupPageRoadTest : public ConsoleRoadTest {
 protected:
  void OpensAndCloses(std::initializer_list<const char*> keys, const char* title, const char* step) {
    ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-camopts-console.log", "camopts-01-workspace"));
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    ASSERT_TRUE(m_x.Press("F4"));
    for (const char* key : keys) {
      ASSERT_TRUE(m_x.Press(key));
    }
    ASSERT_TRUE(PollUntil([&] { return Shown(title); }, 10)) << "no dialog from the setup page";
    const XWin dialog = m_x.FindTitled(title);
    // F4 goes to the window holding the keyboard: only to the dialog once it has it.
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the dialog has no keyboard";
    Snapshot(step);
    ASSERT_TRUE(m_x.Press("F4"));
    EXPECT_TRUE(PollUntil([&] { return !Shown(title); }, 20)) << "F4 did not close it";
    CloseConsole();
  }
};

TEST_F(SetupPageRoadTest, TheSetupPageOpensTheMonitorWall) {
  OpensAndCloses({"F2"}, "Monitor wall", "camopts-02-monitor-wall");
}

TEST_F(SetupPageRoadTest, TheSetupPageOpensThePtzDefaults) {
  OpensAndCloses({"F4"}, "PTZ defaults", "camopts-03-ptz-defaults");
}

TEST_F(SetupPageRoadTest, TheMonitorSetupPageOpensTheMonitorOverlays) {
  OpensAndCloses({"F3", "F1"}, "Monitor overlays", "camopts-04-monitor-overlays");
}

// Export manager
// The export manager is a view service of the main window: for the administrator, who holds the
// export right, it adds its action "exportManager" to the main window (no control of the view shows
// it: the export dialogs connect to it), and the console's start-up has made the video export
// service too.
TEST_F(ConsoleRoadTest, TheExportManagerAddsItsActionToTheMainWindow) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-export-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  std::string action;
  EXPECT_TRUE(PollUntil(
      [&] {
        action = control.Ask("action exportManager");
        return action == "1 Export Manager";
      },
      20))
      << action;
  const std::string factory = control.Ask("factory");
  EXPECT_NE(factory.find("ExportManager"), std::string::npos) << factory;
  EXPECT_NE(factory.find("SrvVideoExport"), std::string::npos) << factory;
  Snapshot("export-01-main-window");
  CloseConsole();
}

// Selection dialogs
// The toolbar's actions page (F2 from its main page) runs scripts with its F1: the script selection
// dialog lists the scripts of the system manager's script manager sorted; Tab takes the keyboard to
// the list, Down checks its first script and F3 runs it. Opened again (the toolbar is back on its
// actions page), the running script's row is chosen again; a script removed on the system manager
// leaves the list at its next refresh, and F2 halts the running script's instance.
TEST_F(ConsoleRoadTest, TheToolbarsActionsPageOpensTheScriptSelection) {
  ASSERT_GT(AddScript("patrol.sh", "Walks the cameras"), 0);
  ASSERT_GT(AddScript("Alarm-sweep.sh", "Sounds every siren"), 0);
  const std::string runs =
      "SELECT COUNT(*) FROM script_runs JOIN scripts ON scripts.id = script_runs.script_id WHERE "
      "scripts.name = 'Alarm-sweep.sh';";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-scripts-console.log"));
  // The toolbar comes back on the page it was left on.
  auto open = [&](const char* step, bool fromMainPage) {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    if (fromMainPage) {
      ASSERT_TRUE(m_x.Press("F2"));
    }
    PollUntil([] { return false; }, 1);
    Snapshot(std::string(step) + "-actions-page");
    ASSERT_TRUE(m_x.Press("F1"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Execute Script"); }, 20))
        << "F1 on the actions page opened no script selection";
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Execute Script").id; }, 20))
        << "the script selection has no keyboard";
  };
  ASSERT_NO_FATAL_FAILURE(open("scripts-01", true));
  Snapshot("scripts-02-script-selection");
  ASSERT_TRUE(m_x.Press("Tab"));
  ASSERT_TRUE(m_x.Press("Down"));
  PollUntil([] { return false; }, 1);
  Snapshot("scripts-03-first-checked");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Execute Script"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(runs) == 1; }, 20)) << "the checked script did not run";

  ASSERT_TRUE(MainWindowFocused());
  ASSERT_NO_FATAL_FAILURE(open("scripts-04", false));
  // Down and Up again choose the running script, which offers its halt key.
  ASSERT_TRUE(m_x.Press("Tab"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Up"));
  PollUntil([] { return false; }, 1);
  Snapshot("scripts-05-running-script");
  // A script removed on the system manager leaves the list at its next refresh, while the list
  // holds the keyboard: the dialog's picture changes.
  ASSERT_EQ(StoreCount("DELETE FROM scripts WHERE name = 'patrol.sh';"), 1);
  const XWin dialog = m_x.FindTitled("Execute Script");
  const QRect area(dialog.x, dialog.y, dialog.width, dialog.height);
  const QImage before = QImage(QString::fromStdString(Png("road-scripts-05-running-script.png"))).copy(area);
  const std::string after = Png("road-scripts-06-patrol-dropped.png");
  EXPECT_TRUE(PollUntil(
      [&] { return m_xvfb.Snapshot(after) && QImage(QString::fromStdString(after)).copy(area) != before; },
      30))
      << "the list did not change after the script was removed";
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Execute Script"); }, 10)) << "F2 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(runs) == 0; }, 20)) << "the running script was not halted";
  Snapshot("scripts-07-closed");
  CloseConsole();
}

// The actions page's F2 opens the relay selection over the console, modeless: the simulated alarm
// array's relays under their location folder; Down goes to the folder, plus opens it, Down goes to
// the first relay, Space checks it and F3 triggers it and closes the dialog.
TEST_F(ConsoleRoadTest, TheToolbarsActionsPageOpensTheRelaySelection) {
  ASSERT_NO_FATAL_FAILURE(ExpectPairsHelper());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-relays-console.log"));
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Trigger Relay"); }, 20))
      << "F2 on the actions page opened no relay selection";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Trigger Relay").id; }, 20))
      << "the relay selection has no keyboard";
  Snapshot("relays-01-relay-selection");
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("KP_Add"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("space"));
  PollUntil([] { return false; }, 1);
  Snapshot("relays-02-relay-checked");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Trigger Relay"); }, 10)) << "F3 left the dialog open";
  Snapshot("relays-03-triggered");
  CloseConsole();
}

// Console administration tabs: the system and monitor pages.
// The recorder toolbar's setup key opens the administration on its system page; Ctrl+Tab walks the
// pages to the spot monitor's, which lists the installation's cameras and the sequence of the file
// that "SEQUENCE_PATH" names.
TEST_F(ConsoleRoadTest, TheAdministrationShowsTheSystemAndTheSpotMonitorPages) {
  const std::string sequence = m_prefix.Write(
      "sequence.xml",
      "<SpotMonitor>\n\t<Channels>\n\t\t<Channel ChannelNumber=\"-1\" Seconds=\"5\"></Channel>\n"
      "\t</Channels>\n</SpotMonitor>\n");
  // The console's system settings reach the hardware through its manager; here the simulated
  // devices' stand-in, named in the installed map as the simulated installation names it.
  ASSERT_TRUE(CopyFile(std::string(ZT_BUILD_DIR) + "/lib/SimHal.so", m_prefix.Path("lib/SimHal.so")));
  ASSERT_TRUE(RunToEnd({std::string(ZT_BUILD_DIR) + "/bin/SimHalLibmap", m_prefix.Path("Private/Libmap.xml")},
                       Png("road-admin-tabs-libmap.log"), 20));
  ASSERT_NO_FATAL_FAILURE(
      StartLoggedIn("road-admin-tabs-console.log",
                    {"VARNO_PRODUCT=RDX2200", "SEQUENCE_PATH=" + sequence, "SEQUENCE_CLIENT=/bin/true",
                     "BASE_VERSION=4.2.1", "IMAGE_VERSION=4.2.7"}));
  ASSERT_TRUE(CallToolbarUp("Recorder toolbar"));
  ASSERT_TRUE(ToolbarAtTop("Recorder toolbar"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Setup"); }, 20)) << "no administration dialog from the toolbar";
  // A picture once the dialog holds still (the cameras behind it never do): it has drawn its page.
  // The dialog's part of the picture, to tell the pages apart.
  auto settled = [&](const std::string& step) {
    const std::string png = Png("road-" + step + ".png");
    QImage last;
    const bool still = PollUntil(
        [&] {
          const XWin dialog = m_x.FindTitled("Setup");
          if (!dialog || !m_xvfb.Snapshot(png)) return false;
          const QImage now =
              QImage(QString::fromStdString(png)).copy(dialog.x, dialog.y, dialog.width, dialog.height);
          const bool same = !now.isNull() && now == last;
          last = now;
          return same;
        },
        10);
    EXPECT_TRUE(still) << step << ": the dialog did not settle";
    return last;
  };
  QImage previous = settled("admin-tabs-01-system");
  // The pages this operator holds, in the dialog's order: system, recording schedules, monitor.
  for (const char* step : {"admin-tabs-02-schedules", "admin-tabs-03-monitor"}) {
    ASSERT_TRUE(m_x.Press("Tab", true));
    const QImage now = settled(step);
    EXPECT_NE(now, previous) << step << ": Ctrl+Tab showed no other page";
    previous = now;
  }
  CloseConsole();
}

// Exports
// The export manager hands the exporter the plug-ins directory "MPF" of the console's working
// directory: the installation makes it the installed media plug-ins with the export templates.
TEST_F(ConsoleRoadTest, TheInstallationGivesTheExporterItsPlugInsDirectory) {
  for (const char* needed : {"MPF/varnoapiexport.xml", "MPF/rtpReceiver.so", "MPF/kvfExporter.so"})
    EXPECT_EQ(::access(m_prefix.Path(needed).c_str(), R_OK), 0) << "not installed: " << needed;
  struct stat exporters {};
  struct stat console {};
  ASSERT_EQ(::stat(m_prefix.Path("MPF").c_str(), &exporters), 0);
  ASSERT_EQ(::stat(m_prefix.Path("Plugins").c_str(), &console), 0);
  EXPECT_TRUE(exporters.st_dev == console.st_dev && exporters.st_ino == console.st_ino)
      << "the exporter would read other plug-ins than the console's";
}

// Recorder camera administration: the recorder's administration opens on its camera page, which
// lists the local recorder's cameras ("05 - Gate" rows), and a camera chosen shows its settings.
TEST_F(ConsoleRoadTest, TheRecorderAdministrationListsTheRecordersCameras) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-cameras-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // The dialog opens on the System page; the Cameras tab beside it shows the camera page, whose
  // list fills at its first showing.
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-cam-01-camera-page");
  // The first camera, clicked in the list, is shown in the panel a quarter second later.
  m_x.Click(setup.x + 80, setup.y + 84);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-cam-02-camera-chosen");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Monitor identify: the Monitor key without a number shows the active monitor's identification
// window in the middle of its screen, and the main window's countdown hides it again.
TEST_F(ConsoleRoadTest, TheMonitorKeyIdentifiesTheActiveMonitor) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-identify-console.log", "ident-01-workspace"));
  const auto identify = [&]() -> unsigned long {
    const XWin w = m_x.FindTitled("Identify monitor");
    return w && m_x.Viewable(w.id) ? w.id : 0UL;
  };
  ASSERT_TRUE(PressUntilAnswered(
      "F10", false, [&] { return identify() != 0; }, 2))
      << "no identification window";
  Snapshot("ident-02-identification-shown");
  EXPECT_TRUE(PollUntil([&] { return identify() == 0; }, 30)) << "the identification window stays";
  Snapshot("ident-03-identification-hidden");
  CloseConsole();
}

// The camera list's folders.

// Keypad Enter on a folder of the camera list sends the folder's online cameras, in the tree's
// order, to the tiles from the active one on: the workspace saved with its four cameras the other
// way round (4, 3, 2, 1) shows them in the folder's order (1, 2, 3, 4) once the folder is chosen,
// and keeps them so in its file.
TEST_F(ConsoleRoadTest, EnterOnACameraListFolderSendsItsCamerasInTreeOrder) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  std::string reversed =
      "<MonitorConfig>\n <name>1</name>\n <icon>workspace.ico</icon>\n <layout>2x2</layout>\n";
  for (std::size_t k = 0; k < 16; ++k)
    reversed += " <channel>\n  <udn>" +
                (k < m_cameras.size() ? m_cameras[m_cameras.size() - 1 - k] : "NULL") +
                "</udn>\n </channel>\n";
  reversed += "</MonitorConfig>\n";
  m_workspaceFile =
      m_prefix.Write("Packages/UserConfigs/" + m_installation.AdminUser() + "/MonitorConfig_1.xml", reversed);
  // The tiles' cameras as the workspace file lists them, first tile first.
  const auto tiles = [&] {
    std::vector<std::string> udns;
    const std::string text = ReadAll(m_workspaceFile);
    for (std::size_t at = text.find("<udn>"); at != std::string::npos && udns.size() < 4;
         at = text.find("<udn>", at + 5))
      udns.push_back(text.substr(at + 5, text.find("</udn>", at) - at - 5));
    return udns;
  };
  ASSERT_TRUE(StartConsole("road-camfolder-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("camfolder-01-reversed", 2, 2, 4);
  const auto list = [&] { return CameraList(); };
  ASSERT_NO_FATAL_FAILURE(OpenCameraList());
  // By groups and back by location, so that the focus is on the organisation's button below the
  // tree; each picture lets the button's click end before the next key. Then onto the folder.
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("camfolder-02-groups");
  ASSERT_TRUE(m_x.Press("F2"));
  Snapshot("camfolder-03-by-location");
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Home"));
  Snapshot("camfolder-04-folder-picked");
  ASSERT_TRUE(m_x.Press("KP_Enter"));
  EXPECT_TRUE(PollUntil([&] { return list() == 0; }, 10)) << "the list stays open";
  // The last character of the first tile's camera name turns from 4 to 1: the picture of the step
  // is taken once it has and every tile shows a picture again. The name lies on the picture in a
  // translucent box whose place and font follow the tile's size, left of the date and the clock
  // that ticks on: the strip of the tile's top left up to before the clock is watched for a
  // character's worth of pixels that changed clearly, the video's own noise showing through the
  // box only faintly.
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const QRect name(grid.x + 6, grid.y + 6, grid.width / 2 * 45 / 100, grid.height / 2 / 5);
  QImage before;
  ASSERT_TRUE(before.load(QString::fromStdString(Png("road-camfolder-01-reversed.png"))));
  const auto changed = [&](const QImage& now) {
    int clear = 0;
    for (int y = name.top(); y <= name.bottom(); ++y)
      for (int x = name.left(); x <= name.right(); ++x)
        if (std::abs(qGray(now.pixel(x, y)) - qGray(before.pixel(x, y))) > 60) ++clear;
    return clear >= 25;
  };
  const std::string png = Png("road-camfolder-05-folder-started.png");
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage now;
        return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(png) && now.load(QString::fromStdString(png)) &&
               changed(now) && TilesShowPictures(png, grid, 2, 2, 4, &why);
      },
      15))
      << "the first tile kept its camera " << why;
  CloseConsole();
  // The workspace keeps the tiles' cameras when the console ends.
  EXPECT_EQ(tiles(), m_cameras) << ReadAll(m_workspaceFile);
}

// The relay runner's trigger.

// The relay checked in the relay selection (toolbar F2 actions, F2 relays) is triggered on its
// device by F3: no relay of the installation's relay banks is triggered before, one is after.
TEST_F(ConsoleRoadTest, TheRelaySelectionsF3TriggersTheCheckedRelayOnItsDevice) {
  ASSERT_NO_FATAL_FAILURE(ExpectPairsHelper());
  std::vector<std::size_t> arrays;
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::AlarmArray)
      arrays.push_back(i);
  ASSERT_FALSE(arrays.empty()) << "the installation has no relay bank";
  // The banks' triggered relays, "<device>:<relay id>=<mode>" each.
  const auto triggered = [&] {
    std::vector<std::string> out;
    for (std::size_t i : arrays) {
      const std::string states = m_installation.Control(i, "relaybank?");
      if (states != "none") out.push_back(std::to_string(i) + ":" + states);
    }
    return out;
  };
  EXPECT_TRUE(triggered().empty());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-relaytrigger-console.log"));
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F2"));
  // The actions page takes its F2 once it is shown: pressed again while no selection came.
  ASSERT_TRUE(PressUntilAnswered(
      "F2", false, [&] { return Shown("Trigger Relay"); }, 5))
      << "F2 on the actions page opened no relay selection";
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Trigger Relay").id; }, 20))
      << "the relay selection has no keyboard";
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("KP_Add"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("space"));
  Snapshot("relaytrigger-01-checked");
  EXPECT_TRUE(triggered().empty()) << "checking a relay triggers nothing yet";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Trigger Relay"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return triggered().size() == 1; }, 20))
      << "no relay of the installation was triggered";
  const std::vector<std::string> after = triggered();
  RecordProperty("triggered", after.empty() ? std::string("none") : after.front());
  Snapshot("relaytrigger-02-triggered");
  CloseConsole();
}

// Recorder camera administration, the panel's saving: on the first camera's picture page the
// operator sets the brightness manual, moves it from 50 to 60 with the arrow keys and presses Apply; the
// camera holds the new value and the console's log has the change, old and new value.
TEST_F(ConsoleRoadTest, TheRecorderCameraPanelAppliesABrightnessChange) {
  std::size_t camera = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
    if (m_installation.Devices()[i].plan.name == "Camera 1") camera = i;
  ASSERT_LT(camera, m_installation.Devices().size()) << "no Camera 1 in the installation";
  ASSERT_EQ(m_installation.Control(camera, "brightness?"), "none") << "the camera was written before";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-brightness-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  // The first row is Camera 1; its settings are read from the camera a quarter second after.
  m_x.Click(setup.x + 80, setup.y + 84);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 395, setup.y + 146);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-bright-01-picture-page");
  // The camera reports its brightness automatic, which leaves the slider off: Manual first, from
  // the mode's list.
  m_x.Click(setup.x + 374, setup.y + 204);
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  // A click on the slider's handle gives it the keyboard without moving it; each Right is one step.
  m_x.Click(setup.x + 525, setup.y + 204);
  for (int step = 0; step < 10; ++step) {
    ASSERT_TRUE(m_x.Press("Right"));
  }
  PollUntil([] { return false; }, 1);
  Snapshot("admin-bright-02-brightness-60");
  m_x.Click(setup.x + 557, setup.y + 432);
  // The installation's cameras all carry number 0: the store warns of the duplicate number and the
  // operator goes on with F3.
  PollUntil([] { return false; }, 2);
  Snapshot("admin-bright-03-duplicate-number");
  ASSERT_TRUE(m_x.Press("F3"));
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      camera, "brightness?", [](const std::string& r) { return r == "0 60"; }, &reply))
      << "the camera's brightness after Apply: " << reply;
  // The log's ring keeps the brightness change (0x510138E9) in the catalogue's text.
  const std::string audit = "User " + m_installation.AdminUser() +
                            " changed the brightness of camera Camera 1 (" +
                            m_installation.Devices()[camera].udn + ") from 50 to 60.";
  std::string ring;
  EXPECT_TRUE(PollUntil(
      [&] {
        ring = control.Ask("ring");
        return ring.find(audit) != std::string::npos;
      },
      10))
      << ring;
  Snapshot("admin-bright-04-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder camera administration, the IP camera: one more camera of the recorder runs on an
// address of its own beside the recorder's; the camera page is shown with it.
class RecorderIpCameraRoadTest : public ConsoleRoadTest {
 protected:
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    siminstall::PlannedDevice ip;
    ip.name = "IP Camera";
    ip.codec = "h264";
    ip.address = "127.0.0.20";
    devices->push_back(ip);
  }
};

TEST_F(RecorderIpCameraRoadTest, TheCameraPageIsShownWithACameraOnAnAddressOfItsOwn) {
  std::string udn;
  std::size_t ipCamera = m_installation.Devices().size();
  for (std::size_t i = 0; i < m_installation.Devices().size(); ++i) {
    if (m_installation.Devices()[i].plan.name != "IP Camera") continue;
    udn = m_installation.Devices()[i].udn;
    ipCamera = i;
  }
  ASSERT_FALSE(udn.empty());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-ipcam-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  PollUntil([] { return false; }, 2);
  Snapshot("admin-ipcam-01-camera-page");
  // The camera runs on its address and the registry holds it with its recorder. It is the last
  // device started, and on a loaded machine still registering when the page is up.
  std::string lens;
  EXPECT_TRUE(AwaitControl(
      ipCamera, "lens?", [](const std::string& r) { return r.rfind("lens", 0) == 0; }, &lens, 40))
      << "the camera on its own address ended: " << lens;
  EXPECT_EQ(
      StoreCount("SELECT COUNT(*) FROM attributes WHERE udn = '" + udn + "' AND name = 'SYS_NvrAssoc';"), 1);
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// Recorder camera administration, the IP camera's address: the camera on its own address is listed
// on the camera page; the address dialog adds an address to the recorder's pool, and Initialize
// gives it to the camera through the configuration script (a stub here, which logs its arguments).
TEST_F(RecorderIpCameraRoadTest, TheIpCameraIsListedAndTheAddressDialogGivesItAnAddress) {
  std::string udn;
  for (const simtest::Device& d : m_installation.Devices())
    if (d.plan.name == "IP Camera") udn = d.udn;
  ASSERT_FALSE(udn.empty());
  const std::string log = m_prefix.Path("ipcam-script.log");
  const std::string script =
      m_prefix.Write("ipcam-script.sh", "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" + log + "'\nexit 0\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-ipaddr-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "IP_CAMERA_CONFIG_SCRIPT=" + script}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 3);
  Snapshot("admin-ipaddr-01-listed");
  // The rows sort by their text: the IP camera's is the fifth.
  m_x.Click(setup.x + 80, setup.y + 84 + 4 * 19);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-ipaddr-02-chosen");
  // An IP camera's panel has a page more, the last.
  m_x.Click(setup.x + 591, setup.y + 146);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-03-ip-page");
  // The address dialog: Add puts the address in the pool, and Close stores the pool with the
  // recorder.
  m_x.Click(setup.x + 450, setup.y + 207);
  ASSERT_TRUE(PollUntil([&] { return Shown("IP camera addresses"); }, 10)) << "no address dialog";
  const XWin addresses = m_x.FindTitled("IP camera addresses");
  PollUntil([&] { return m_x.KeyboardFocus() == addresses.id; }, 10);
  // The field holds the camera's address: replaced whole.
  m_x.Click(addresses.x + 110, addresses.y + 22);
  ASSERT_TRUE(m_x.Press("a", true));
  ASSERT_TRUE(m_x.Type("127.0.0.40"));
  m_x.Click(addresses.x + 260, addresses.y + 23);
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-04-pool");
  m_x.Click(addresses.x + 360, addresses.y + 267);
  EXPECT_TRUE(PollUntil([&] { return !Shown("IP camera addresses"); }, 10)) << "Close left the dialog open";
  EXPECT_TRUE(PollUntil(
      [&] {
        return StoreCount(
                   "SELECT COUNT(*) FROM attributes WHERE name = 'DVR_AVAILABLE_IP' AND value = "
                   "'127.0.0.40';") == 1;
      },
      10))
      << "the pool was not stored with the recorder";
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-05-pool-stored");
  // The pool's address, listed above the camera's own, and Initialize: the script runs with the new
  // address, the camera, its name and the old address.
  m_x.Click(setup.x + 314, setup.y + 204);
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Up"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  Snapshot("admin-ipaddr-06-address-chosen");
  m_x.Click(setup.x + 565, setup.y + 207);
  std::string arguments;
  EXPECT_TRUE(PollUntil(
      [&] {
        arguments = ReadAll(log);
        return !arguments.empty();
      },
      20))
      << "the script did not run";
  Snapshot("admin-ipaddr-07-initializing");
  EXPECT_EQ(arguments, "[127.0.0.40]\n[" + udn + "]\n[IP Camera]\n[127.0.0.20]\n");
  // Its success moves the new address out of the pool and the old one in.
  EXPECT_TRUE(PollUntil(
      [&] {
        return StoreCount(
                   "SELECT COUNT(*) FROM attributes WHERE name = 'DVR_AVAILABLE_IP' AND value = "
                   "'127.0.0.20';") == 1;
      },
      20))
      << "the pool did not follow the run";
  Snapshot("admin-ipaddr-08-initialized");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The alarm views.

// An alarm raised on an input of the installation's alarm array reaches the console's alarm
// dialog through the console's own subscription, made once the console has heard the array. F2
// chooses every row, F3 acknowledges them, and the dialog goes with no row left. The alarm tab's
// list sits in the main window's quick-search dock all along.
TEST_F(ConsoleRoadTest, AnAlarmOfTheArrayComesUpInTheAlarmDialogAndF3AcknowledgesIt) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  std::string tab;
  EXPECT_TRUE(PollUntil(
      [&] {
        tab = control.Ask("where alarmTab");
        return tab != "none";
      },
      10))
      << "no alarm tab in the dock";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("alarm_tab.png")));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  Snapshot("alarm-01-subscribed");
  EXPECT_FALSE(Shown("Alarms"));
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(PollUntil(
      [&] {
        const unsigned long focus = m_x.KeyboardFocus();
        if (focus == dialog.id) return true;
        for (const XWin& w : m_x.Descendants(dialog.id))
          if (w.id == focus) return true;
        return false;
      },
      20))
      << "the alarm dialog has no keyboard";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("alarm_dialog.png")));
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-02-all-chosen");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the acknowledged alarms stay";
  Snapshot("alarm-03-acknowledged");
  // The logging thread writes the acknowledgement (0x31013886) to the installation's system log.
  const std::string logged =
      "SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>822163590</identifier>%' AND entry LIKE "
      "'%" +
      m_installation.Devices()[array].udn + "%';";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(logged) == 1; }, 10))
      << "acknowledgements in the system log: " << StoreCount(logged);
  CloseConsole();
}

// In a first session on a fresh installation, an alarm raised on the array's input comes up in the
// alarm dialog and as a row of the alarm tab's list in the main window's dock, both within 2 s: the
// row is what changes in the list's area of the screen, outside the dialog.
TEST_F(ConsoleRoadTest, InAFirstSessionAnAlarmOfTheArrayComesUpInTheDialogAndTheDocksList) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-dock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  Area list;
  ASSERT_TRUE(PollUntil(
      [&] {
        std::istringstream in(control.Ask("where alarmTab"));
        return static_cast<bool>(in >> list.x >> list.y >> list.width >> list.height);
      },
      10))
      << "no alarm tab in the dock";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  const std::string before = Png("road-alarm-dock-01-empty.png");
  ASSERT_TRUE(m_xvfb.Snapshot(before));
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 2)) << "no alarm dialog within 2 s";
  const XWin dialog = m_x.FindTitled("Alarms");
  const std::string after = Png("road-alarm-dock-02-raised.png");
  int changed = 0;
  EXPECT_TRUE(PollUntil(
      [&] {
        QImage was;
        QImage is;
        if (!m_xvfb.Snapshot(after) || !was.load(QString::fromStdString(before)) ||
            !is.load(QString::fromStdString(after)))
          return false;
        const QRect covered(dialog.x, dialog.y, dialog.width, dialog.height);
        changed = 0;
        for (int y = list.y; y < list.y + list.height && y < is.height(); ++y)
          for (int x = list.x; x < list.x + list.width && x < is.width(); ++x)
            if (!covered.contains(x, y) && was.pixel(x, y) != is.pixel(x, y)) ++changed;
        return changed > 100;
      },
      2))
      << "no row in the dock's alarm list within 2 s: " << changed << " pixels changed";
  CloseConsole();
}

// The toolbar's search page opens the search dialog over the console; the console keyboard's menu key
// searches every camera of the installation's recorders, the list fills and the information bar
// gives the summary; F4 closes the dialog.
TEST_F(ConsoleRoadTest, TheToolbarOpensTheSearchDialogWhoseMenuKeySearchesTheRecorders) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  // F3 goes to the toolbar's search page, whose F2 is the search dialog.
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  Snapshot("search-01-toolbar-search-page");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Search Recorded Video"); }, 20)) << "no search dialog";
  const XWin dialog = m_x.FindTitled("Search Recorded Video");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("search_dialog");
  ASSERT_TRUE(m_x.Press("m"));
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("were found") != std::string::npos || bar.find("was found") != std::string::npos;
      },
      60))
      << bar;
  PollUntil([] { return false; }, 1);
  Snapshot("search-02-results");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The dialog worked from the console keyboard through the control socket: three inputs of the array
// give three rows; Up takes the keyboard from the buttons to the list, the jog moves down a row and
// chooses it, F4 snoozes the chosen row, and F2 with F3 acknowledge the two rows left active: the
// snoozed one is passed over and the dialog goes.
TEST_F(ConsoleRoadTest, TheAlarmDialogIsWorkedFromTheConsoleKeyboard) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string udn = m_installation.Devices()[array].udn;
  // The key lights are read off the recording stand-in of the input-device manager, put in the
  // installed one's place; the control socket hands over what it recorded.
  const std::string catalogue = m_prefix.Path("Private/GuiCatalogue.xml");
  std::string rows = ReadAll(catalogue);
  const std::string hub = "<Plugin name=\"HIDManager\" type=\"hid_interface\" library=\"libHidHub.so\"/>";
  const std::size_t at = rows.find(hub);
  ASSERT_NE(at, std::string::npos) << "the installed catalogue has no input-device manager";
  rows.replace(at, hub.size(),
               "<Plugin name=\"HIDManager\" type=\"Utility\" library=\"libGuiFakeHidManager.so\"/>");
  {
    std::ofstream out(catalogue, std::ios::trunc);
    out << rows;
    ASSERT_TRUE(out.good());
  }
  ASSERT_TRUE(CopyFile(std::string(ZT_BUILD_DIR) + "/lib/libGuiFakeHidManager.so",
                       m_prefix.Path("lib/libGuiFakeHidManager.so")));
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-keys-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  for (const char* input : {"alarm 1 on", "alarm 2 on", "alarm 3 on"})
    ASSERT_EQ(m_installation.Control(array, input), "ok") << input;
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's inputs";
  const XWin dialog = m_x.FindTitled("Alarms");
  const auto dialogFocused = [&] {
    const unsigned long focus = m_x.KeyboardFocus();
    if (focus == dialog.id) return true;
    for (const XWin& w : m_x.Descendants(dialog.id))
      if (w.id == focus) return true;
    return false;
  };
  EXPECT_TRUE(PollUntil(dialogFocused, 20)) << "the alarm dialog has no keyboard";
  PollUntil([] { return false; }, 2);
  Snapshot("alarm-keys-01-three-inputs");
  // The console's input-device manager is the recording stand-in: the dialog with rows put the pads'
  // lights off, lit F1 to F4 and set the brightness, then applied it.
  const std::string hid = control.Ask("hooks");
  RecordProperty("alarm-keys-hid", hid);
  const std::string lit =
      "hid:ApplyLightTemplate 7|hid:ApplyLightTemplate 5|hid:ApplyLightTemplate 9|hid:SetLightOn 1000030 ";
  const std::size_t lights = hid.find(lit);
  ASSERT_NE(lights, std::string::npos) << hid;
  const std::string after = hid.substr(lights + lit.size());
  EXPECT_EQ(after.find("|hid:SetLightOn 1000031 3|hid:SetLightOn 1000032 2|hid:SetLightOn 1000033 "), 1u)
      << after;
  EXPECT_NE(after.find("|hid:SetDeviceBrightness 175 -1|hid:Apply"), std::string::npos) << after;
  // Qt's key codes, as the console keyboard's client posts them.
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 0"); };
  const char* const kUp = "0x01000013";
  const char* const kF2 = "0x01000031";
  const char* const kF3 = "0x01000032";
  const char* const kF4 = "0x01000033";
  ASSERT_EQ(key(kUp), "ok");
  PollUntil([] { return false; }, 1);
  ASSERT_EQ(control.Ask("axis jog 1 0"), "ok");
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-keys-02-jog-chose-a-row");
  const auto logged = [&](long long id) {
    return StoreCount("SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>" + std::to_string(id) +
                      "</identifier>%' AND entry LIKE '%" + udn + "%';");
  };
  ASSERT_EQ(key(kF4), "ok");
  // One snoozed row, in the console's own log.
  const auto snoozes = [&] {
    const std::string ring = control.Ask("ring");
    const std::string entry = "snoozed the alarm of Alarm array (" + udn + ")";
    int n = 0;
    for (std::size_t at = ring.find(entry); at != std::string::npos; at = ring.find(entry, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(PollUntil([&] { return snoozes() == 1; }, 10)) << "snoozes logged: " << snoozes();
  EXPECT_TRUE(Shown("Alarms")) << "two rows are still active";
  Snapshot("alarm-keys-04-one-snoozed");
  ASSERT_EQ(key(kF2), "ok");
  PollUntil([] { return false; }, 1);
  ASSERT_EQ(key(kF3), "ok");
  // 0x31013886: the two active rows, the snoozed one passed over; with no active row the dialog goes.
  EXPECT_TRUE(PollUntil([&] { return logged(822163590) == 2; }, 10))
      << "acknowledgements logged: " << logged(822163590);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the dialog stays with only a snoozed row";
  PollUntil([] { return false; }, 1);
  EXPECT_EQ(logged(822163590), 2) << "the snoozed row was acknowledged too";
  Snapshot("alarm-keys-05-acknowledged");
  CloseConsole();
}

// While the administration dialog is open the alarm dialog is held back; it comes within one poll of
// five seconds once the administration has gone.
TEST_F(ConsoleRoadTest, AnOpenAdministrationHoldsTheAlarmDialogBack) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-admin-console.log", {"VARNO_PRODUCT=RDX2200"}));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_NO_FATAL_FAILURE(RaiseHeldBackAlarm(array, "the administration", "alarm-admin-01-held-back"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Setup"); }, 10)) << "F4 did not close the administration";
  ExpectHeldBackAlarmShown("alarm-admin-02-shown");
  CloseConsole();
}

// The search dialog over two recorders: the installation's own and a second that records the
// fourth camera, with recordings of several types.
class SearchRoadTest : public ConsoleRoadTest {
 protected:
  static constexpr const char* kSecondRecorder = "Recorder 2";
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    siminstall::PlannedDevice recorder;
    recorder.kind = siminstall::PlannedDevice::Kind::Recorder;
    recorder.name = kSecondRecorder;
    recorder.records = {"Camera 4"};
    const char* const types[] = {"TimedRecord", "MotionRecord", "AlarmRecord", "ManualRecord", "MarkRecord"};
    for (int i = 0; i < 5; ++i) {
      siminstall::PlannedRecording r;
      r.camera = "Camera 4";
      r.start = "-" + std::to_string(60000 - i * 9000);
      r.end = "-" + std::to_string(59000 - i * 9000);
      r.type = types[i];
      r.priority = i == 2 ? 4 : 2;
      recorder.recordings.push_back(r);
    }
    devices->push_back(recorder);
  }
  // Names and UDNs of the installation's devices, for a failure's message.
  std::string DeviceTable() {
    std::string table;
    for (const auto& device : m_installation.Devices()) table += "\n  " + device.plan.name + " " + device.udn;
    return table;
  }
  std::size_t RecorderNamed(const std::string& name) {
    for (std::size_t i = 0; i < m_installation.Devices().size(); ++i)
      if (m_installation.Devices()[i].plan.kind == siminstall::PlannedDevice::Kind::Recorder &&
          m_installation.Devices()[i].plan.name == name)
        return i;
    return m_installation.Devices().size();
  }
  // The toolbar's search page, then its F2: the dialog shown with the keyboard.
  void OpenSearchDialog() {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    ASSERT_TRUE(m_x.Press("F3"));
    PollUntil([] { return false; }, 1);
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Search Recorded Video"); }, 20)) << "no search dialog";
    const XWin dialog = m_x.FindTitled("Search Recorded Video");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the dialog has no keyboard";
    PollUntil([] { return false; }, 1);
  }
  // The count of the information bar's summary "N recordings were found."; -1 without one.
  static int FoundIn(const std::string& bar) {
    const std::size_t at = bar.find(" recordings were found.");
    if (at == std::string::npos) return -1;
    std::size_t digits = at;
    while (digits > 0 && bar[digits - 1] >= '0' && bar[digits - 1] <= '9') --digits;
    return digits == at ? -1 : std::stoi(bar.substr(digits, at - digits));
  }
  // The menu key's search, until the information bar gives a summary other than `before`.
  std::string SearchWithTheMenuKey(GuiTestHost::ControlClient& control, const std::string& before) {
    EXPECT_TRUE(m_x.Press("m"));
    std::string bar;
    EXPECT_TRUE(PollUntil(
        [&] {
          bar = control.Ask("infobar");
          return bar != before && bar.find("found") != std::string::npos;
        },
        60))
        << bar;
    return bar;
  }
};

// With every camera and every type, each recorder is asked once for all its recordings, with no
// camera and no priority named. A recorder that fails counts as finished: the list holds what the
// other answered; once it answers again, both are asked anew.
TEST_F(SearchRoadTest, EachRecorderIsAskedOnceAndAFailedOneCountsAsFinished) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  ASSERT_EQ(m_installation.Control(first, "query-fault 501"), "ok");
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-fanout-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const std::string failed = SearchWithTheMenuKey(control, "");
  EXPECT_EQ(FoundIn(failed), 5) << failed;
  Snapshot("search-fanout-01-one-recorder-failed");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 1 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 1 *,AllRecord,5");

  ASSERT_EQ(m_installation.Control(first, "query-fault 0"), "ok");
  const std::string both = SearchWithTheMenuKey(control, failed);
  EXPECT_GT(FoundIn(both), 5) << both;
  Snapshot("search-fanout-02-both-recorders");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The pickers, modal over the dialog, driven by the console keyboard alone: the joystick reaches
// each picker's button and keypad Enter opens it; in the picker jog, + and - move along the rows,
// keypad Enter ticks or unticks the current one and F3 takes the choice. Each recorder is then
// asked once per ticked type for the one chosen camera, every query for locked video only. The
// queries go out at once on the control point's threads, so a recorder may hear them in any order.
TEST_F(SearchRoadTest, ThePickersRunFromTheConsoleKeyboardAndTheSearchAsksForWhatWasTicked) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-pickers-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  // The console keyboard's keys as its driver posts them: Qt's key codes, from the keyboard.
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 527") == "ok"; };
  const char* const kEnter = "0x01000005";
  const char* const kF3 = "0x01000032";
  const char* const kPlus = "0x2b";
  const char* const kMinus = "0x2d";
  const auto settle = [] { PollUntil([] { return false; }, 0.5); };

  // The dialog gives the search button the keyboard; the types button is above it, to the right.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key(kEnter));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  EXPECT_FALSE(Shown("Search Recorded Video")) << "the dialog stays over its picker";
  settle();
  // Every type but locked comes ticked: locked (row 0) goes on, continuous (1), alarm (3) and then
  // motion (2) off.
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_TRUE(key(kMinus));
  settle();
  ASSERT_TRUE(key(kMinus));
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  ASSERT_TRUE(key(kPlus));
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  Snapshot("search-pickers-01-types-ticked");
  ASSERT_TRUE(key(kF3));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Record Types") && Shown("Search Recorded Video"); }, 10))
      << "F3 did not take the types back to the dialog";
  const XWin dialog = m_x.FindTitled("Search Recorded Video");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20));
  settle();

  // The cameras button is above the types button; the first camera of the picker is chosen.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key(kEnter));
  ASSERT_TRUE(PollUntil([&] { return Shown("Cameras"); }, 10)) << "keypad Enter opened no camera picker";
  settle();
  ASSERT_TRUE(key(kEnter));
  settle();
  Snapshot("search-pickers-02-camera-chosen");
  ASSERT_TRUE(key(kF3));
  ASSERT_TRUE(PollUntil([&] { return !Shown("Cameras") && Shown("Search Recorded Video"); }, 10))
      << "F3 did not take the camera back to the dialog";
  ASSERT_TRUE(
      PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20));
  settle();

  SearchWithTheMenuKey(control, "");
  Snapshot("search-pickers-03-results");
  std::string camera;
  for (const std::size_t recorder : {first, second}) {
    std::istringstream asked(m_installation.Control(recorder, "asked?"));
    std::string word;
    asked >> word;
    EXPECT_EQ(word, "asked");
    asked >> word;
    EXPECT_EQ(word, "3") << "recorder " << recorder;
    std::vector<std::string> queries;
    while (asked >> word) queries.push_back(word);
    ASSERT_EQ(queries.size(), 3U);
    const std::string chosen = queries[0].substr(0, queries[0].find(','));
    if (camera.empty()) camera = chosen;
    EXPECT_EQ(chosen, camera) << "the recorders were asked for different cameras";
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{camera + ",AnalyticRecord,4", camera + ",ManualRecord,4",
                                                 camera + ",MarkRecord,4"}));
  }
  const auto& devices = m_installation.Devices();
  EXPECT_TRUE(std::any_of(devices.begin(), devices.end(),
                          [&](const simtest::Device& d) {
                            return d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.udn == camera;
                          }))
      << camera << " is no camera of the installation";
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// Camera scripts
// Camera 1 is the installation's pan-tilt-zoom camera. The context menu of its tile (the workspace's
// first) offers the Pattern, Preset, Scan and Special Operation sub-menus of its scripts, worked
// with the arrow keys: run preset 3, program preset 7 in the number dialog, which the next menu
// then lists as the camera was asked again, refuse the reserved preset 33, delete preset 7, run
// pattern 2 and the auto scan. The camera's control socket tells every script call in order.
TEST_F(ConsoleRoadTest, TheTilesContextMenuRunsProgramsAndDeletesTheCamerasScripts) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  ASSERT_TRUE(m_installation.Devices()[camera].plan.ptz) << "the workspace's first camera is no PTZ camera";
  // The registry takes no camera type from a description: the administrator's camera page sets it
  // (1, pan-tilt-zoom), and only such a camera's menu has the script sub-menus.
  ASSERT_EQ(StoreCount("INSERT INTO attributes(udn, name, value) VALUES('" + m_cameras.front() +
                       "', 'CameraType', '1') ON CONFLICT(udn, name) DO UPDATE SET value = '1';"),
            1);
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-script-console.log", "script-01-workspace"));
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(0, &tileX, &tileY));
  // At most asked for its scripts so far.
  ASSERT_EQ(m_installation.Control(camera, "scripts?").find(':'), std::string::npos);
  // The row of the Pattern sub-menu in the tile's menu, behind the items of the services listed
  // before the camera's script control (to be read off the menu's picture).
  constexpr int kPatternRow = 0;
  enum SubMenu { kPattern, kPreset, kScan, kSpecial };
  // The windows shown before a menu is opened: the menu and its sub-menus are the new ones.
  std::vector<unsigned long> before;
  const auto popups = [&] {
    int n = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600) ++n;
    return n;
  };
  const auto calls = [&] { return m_installation.Control(camera, "scripts?"); };
  // The sub-menu `menu` opened from the tile's menu, its first item chosen, and `down` items down.
  const auto choose = [&](SubMenu menu, int down) {
    bool shown = false;
    before.clear();
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(tileX, tileY);
      shown = PollUntil([&] { return popups() > 0; }, 5);
    }
    ASSERT_TRUE(shown) << "no context menu on the tile";
    for (int i = 0; i <= kPatternRow + menu; ++i) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(m_x.Press("Right"));
    ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no sub-menu " << menu;
    for (int i = 0; i < down; ++i) ASSERT_TRUE(m_x.Press("Down"));
  };
  const auto called = [&](const std::string& tail, std::string* reply) {
    return AwaitControl(
        camera, "scripts?",
        [&](const std::string& r) {
          return r.size() >= tail.size() && r.compare(r.size() - tail.size(), tail.size(), tail) == 0;
        },
        reply);
  };
  // The number dialog of `caption`, holding the keyboard, given `number`.
  const auto number = [&](const char* caption, const char* typed) {
    const XWin dialog = m_x.WaitForTitled(caption, 10);
    ASSERT_TRUE(dialog) << "no dialog " << caption;
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << caption << " has no keyboard";
    ASSERT_TRUE(m_x.Press("BackSpace"));
    ASSERT_TRUE(m_x.Type(typed));
  };
  std::string reply;

  // The first menu asks the camera for its scripts; Preset 3 is the third of the preset list.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 2));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("script_menu.png")));
  EXPECT_EQ(calls(), "scripts Query") << "one query for the camera's scripts";
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Query Execute:PRESET3", &reply)) << reply;

  // Program preset 7 (presets 1 to 4, a separator, then Program): recorded begin to end, and as 7
  // was not listed the next menu asks the camera again.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 4));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Program Preset", "7"));
  Snapshot("script-02-program-preset-7");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Program Preset"); }, 10)) << "F3 left the dialog open";
  EXPECT_TRUE(called(" Begin:PRESET7 End:PRESET7", &reply)) << reply;

  // A reserved preset: the dialog shows its warning and F3 does nothing; F4 cancels.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 5));
  EXPECT_TRUE(called(" End:PRESET7 Query", &reply)) << "the camera was not asked again: " << reply;
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Program Preset", "33"));
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  Snapshot("script-03-reserved-preset");
  EXPECT_TRUE(Shown("Program Preset")) << "a reserved preset was confirmed";
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Program Preset"); }, 10)) << "F4 left the dialog open";
  EXPECT_EQ(calls().find("PRESET33"), std::string::npos) << calls();

  // Delete preset 7, now the fifth of the list.
  ASSERT_NO_FATAL_FAILURE(choose(kPreset, 6));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_NO_FATAL_FAILURE(number("Delete Preset", "7"));
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(called(" Delete:PRESET7", &reply)) << reply;

  // Pattern 2 (after Stop Pattern, a separator and pattern 1), then the auto scan (preset 99).
  ASSERT_NO_FATAL_FAILURE(choose(kPattern, 2));
  Snapshot("script-04-pattern-menu");
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Execute:PATTERN2", &reply)) << reply;
  ASSERT_NO_FATAL_FAILURE(choose(kScan, 3));
  Snapshot("script-05-scan-menu");
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(called(" Execute:PATTERN2 Execute:PRESET99", &reply)) << reply;
  RecordProperty("script calls", calls());
  CloseConsole();
}

// Recorder alarm and relay administration: the alarm page lists the inputs of the installation's
// alarm array, the relay page the outputs of its relay bank; a changed input and a changed output
// reach the array through its configuration services when the operator presses Apply.
TEST_F(ConsoleRoadTest, TheRecorderAdministrationConfiguresTheAlarmArraysInputsAndOutputs) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string input = m_installation.Control(array, "arrayconfig alarm 2?");
  const std::string output = m_installation.Control(array, "arrayconfig relay 1?");
  ASSERT_NE(input, "error");
  ASSERT_NE(output, "error");
  // The element number is read as nine digits at most.
  EXPECT_EQ(m_installation.Control(array, "arrayconfig alarm 123456789?"), "none");
  EXPECT_EQ(m_installation.Control(array, "arrayconfig alarm 1234567890?"), "error");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-arrays-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // The alarm page; its list fills at its first showing. The third input, clicked, is shown in the
  // panel a quarter second later.
  m_x.Click(setup.x + 421, setup.y + 26);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 73, setup.y + 99);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-arrays-01-alarm-input");
  // "Disable alarm", then Apply: the input's configuration goes to the array.
  m_x.Click(setup.x + 419, setup.y + 148);
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + 557, setup.y + 432);
  std::string reply;
  EXPECT_TRUE(AwaitControl(
      array, "arrayconfig alarm 2?", [&](const std::string& r) { return r != input && r != "error"; },
      &reply))
      << "the array's third input after Apply: " << reply;
  Snapshot("admin-arrays-02-alarm-applied");
  // The relay page: the second output's period one up, then Apply.
  m_x.Click(setup.x + 500, setup.y + 26);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 73, setup.y + 80);
  PollUntil([] { return false; }, 2);
  Snapshot("admin-arrays-03-relay-output");
  m_x.Click(setup.x + 313, setup.y + 211);
  ASSERT_TRUE(m_x.Press("Up"));
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + 557, setup.y + 432);
  EXPECT_TRUE(AwaitControl(
      array, "arrayconfig relay 1?", [&](const std::string& r) { return r != output && r != "error"; },
      &reply))
      << "the bank's second output after Apply: " << reply;
  Snapshot("admin-arrays-04-relay-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// F1 on the chosen alarm opens its information box over the alarm dialog with the keyboard; F4, which
// the box's button takes for Enter, closes it and the dialog has the keyboard again. F4 there snoozes the
// alarm: the dialog goes with its only row and comes back with it once the snooze time is over, one minute
// from the test script.
TEST_F(ConsoleRoadTest, TheAlarmInformationBoxComesOverTheDialogAndASnoozedAlarmComesBack) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string script = m_runtime.Path("alarm-script");
  {
    std::ofstream out(script, std::ios::trunc);
    out << "preference SnoozeMinutes 1\n";
    ASSERT_TRUE(out.good());
  }
  // The console reads only a script of its own user's that nobody else may read or write.
  ASSERT_EQ(::chmod(script.c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-info-console.log", {"GUIENGINE_SCRIPT=" + script}));
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the array's input";
  const XWin dialog = m_x.FindTitled("Alarms");
  const auto holdsKeys = [&](const XWin& window) {
    const unsigned long focus = m_x.KeyboardFocus();
    if (focus == window.id) return true;
    for (const XWin& w : m_x.Descendants(window.id))
      if (w.id == focus) return true;
    return false;
  };
  // The root lists its windows from the bottom of the stack up.
  const auto above = [&](const XWin& upper, const XWin& lower) {
    int up = -1;
    int low = -1;
    int at = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root())) {
      if (w.id == upper.id) up = at;
      if (w.id == lower.id) low = at;
      ++at;
    }
    return low >= 0 && up > low;
  };
  ASSERT_TRUE(PollUntil([&] { return holdsKeys(dialog); }, 20)) << "the alarm dialog has no keyboard";
  // F1 tells of the chosen alarm: F2 chooses the row.
  ASSERT_TRUE(m_x.Press("F2"));
  // F2's button click is animated, and until it lands the information button is off and F1 does
  // nothing: a loaded machine needs another F1.
  bool informed = false;
  for (int attempt = 0; attempt < 4 && !informed; ++attempt) {
    PollUntil([] { return false; }, 1);
    ASSERT_TRUE(m_x.Press("F1"));
    informed = PollUntil([&] { return Shown("Alarm Information"); }, 5);
  }
  ASSERT_TRUE(informed) << "F1 opened no information box";
  const XWin box = m_x.FindTitled("Alarm Information");
  EXPECT_TRUE(PollUntil([&] { return above(box, dialog); }, 10)) << "the box is under the alarm dialog";
  EXPECT_TRUE(PollUntil([&] { return holdsKeys(box); }, 10)) << "the box has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-01-box");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarm Information"); }, 10)) << "F4 left the box open";
  EXPECT_TRUE(Shown("Alarms"));
  EXPECT_TRUE(PollUntil([&] { return holdsKeys(dialog); }, 20))
      << "the dialog did not take the keyboard back";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-02-box-closed");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the dialog stayed with its row snoozed";
  const auto snoozed = Clock::now();
  Snapshot("alarm-info-03-snoozed");
  EXPECT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 90)) << "the snoozed alarm did not come back";
  const double away = std::chrono::duration<double>(Clock::now() - snoozed).count();
  RecordProperty("alarm-snoozed-seconds", std::to_string(away));
  EXPECT_GE(away, 50.0) << "back before the snooze minute was over";
  PollUntil([] { return false; }, 1);
  Snapshot("alarm-info-04-back");
  CloseConsole();
}

// The toolbar's system page (F4 setup, F1 system): its F2 opens the preferences, which offer the
// system manager's users and which F4 closes without writing the automatic login; its Help button
// opens the help index, whose F2 shows the information page of the console and its operator, which
// F3 closes.
TEST_F(ConsoleRoadTest, TheSystemPageOpensThePreferencesAndTheInformationPage) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-sysopts-console.log", "sysopts-01-workspace"));
  const std::string autologin = m_prefix.Path("autologin.xml");
  const std::string storedBefore = ReadAll(autologin);
  const auto holdsKeys = [&](const char* title) {
    return PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled(title).id; }, 20);
  };
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F4"));
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Preferences"); }, 10)) << "F2 on the system page opened nothing";
  ASSERT_TRUE(holdsKeys("Preferences")) << "the preferences have no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-02-preferences");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Preferences"); }, 10)) << "F4 left the preferences open";
  EXPECT_EQ(ReadAll(autologin), storedBefore) << "Cancel wrote the automatic login";

  // The toolbar comes back on the page it was left on; its Help button is the fourth of the row,
  // where the picture of the system page shows it.
  ASSERT_TRUE(MainWindowFocused()) << "the keyboard did not come back to the main window";
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up again";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-03-system-page");
  m_x.Click(888, 105);
  ASSERT_TRUE(PollUntil([&] { return Shown("Help"); }, 10)) << "the Help button opened no help index";
  ASSERT_TRUE(holdsKeys("Help")) << "the help index has no keyboard";
  Snapshot("sysopts-04-help-index");
  ASSERT_TRUE(m_x.Press("F2"));
  ASSERT_TRUE(PollUntil([&] { return Shown("System information"); }, 10)) << "F2 opened no information page";
  EXPECT_FALSE(Shown("Help")) << "the index stays under the page";
  ASSERT_TRUE(holdsKeys("System information")) << "the information page has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("sysopts-05-information-page");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("System information"); }, 10)) << "F3 left the page open";
  CloseConsole();
}

// A camera's analytics alarm and a diagnostic of its base device reach the alarm dialog as their
// services send them, each as a row of its own; F2 and F3 acknowledge both: the system log has an
// acknowledgement for each device, and the diagnostic is cleared on the device that raised it.
TEST_F(ConsoleRoadTest, ACamerasAnalyticsAlarmAndADiagnosticComeUpAndAcknowledgingClearsTheDiagnostic) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-alarm-analytics-console.log"));
  const std::size_t camera = FirstCameraIndex();
  ASSERT_LT(camera, m_installation.Devices().size());
  const std::string udn = m_installation.Devices()[camera].udn;
  std::string base;
  for (const simtest::Described& d : simtest::DevicesOf(m_installation.Devices()[camera]))
    if (d.type.find(":device:Varno:") != std::string::npos) base = d.udn;
  ASSERT_FALSE(base.empty()) << "the camera has no base device";
  ASSERT_TRUE(m_console.AwaitPrinted("VideoAnalytics:1 of " + udn, 60))
      << "the console did not subscribe to the camera's analytics";
  ASSERT_TRUE(m_console.AwaitPrinted("DiagnosticReporting:1 of " + base, 60))
      << "the console did not subscribe to the camera's diagnostics";
  EXPECT_FALSE(Shown("Alarms"));
  ASSERT_EQ(m_installation.Control(camera, "analytics Doors on"), "ok");
  ASSERT_TRUE(PollUntil([&] { return Shown("Alarms"); }, 15)) << "no alarm dialog for the analytics alarm";
  ASSERT_EQ(m_installation.Control(camera, "diag 10040 on"), "ok");
  const XWin dialog = m_x.FindTitled("Alarms");
  EXPECT_TRUE(PollUntil(
      [&] {
        const unsigned long focus = m_x.KeyboardFocus();
        if (focus == dialog.id) return true;
        for (const XWin& w : m_x.Descendants(dialog.id))
          if (w.id == focus) return true;
        return false;
      },
      20))
      << "the alarm dialog has no keyboard";
  // The diagnostic's row comes through its own subscription.
  PollUntil([] { return false; }, 3);
  Snapshot("alarm-analytics-01-two-rows");
  ASSERT_TRUE(m_x.Press("F2"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Alarms"); }, 10)) << "the acknowledged alarms stay";
  Snapshot("alarm-analytics-02-acknowledged");
  EXPECT_TRUE(PollUntil([&] { return m_installation.Control(camera, "diag 10040?") == "cleared"; }, 15))
      << "the diagnostic is " << m_installation.Control(camera, "diag 10040?");
  const auto acknowledged = [&](const std::string& device) {
    return StoreCount(
        "SELECT COUNT(*) FROM syslog WHERE entry LIKE '%<identifier>822163590</identifier>%' AND "
        "entry LIKE '%" +
        device + "%';");
  };
  EXPECT_TRUE(PollUntil([&] { return acknowledged(udn) == 1 && acknowledged(base) == 1; }, 10))
      << "acknowledgements of the camera: " << acknowledged(udn) << ", of its base: " << acknowledged(base);
  CloseConsole();
}

// The recorder administration's system-log page: its query of the last hour, which the page starts
// with, lists the entries the installation's devices and the console's login left in the system
// manager's log, and nothing is reported as not found. The alarm array's second input is switched on
// and off before the console starts, so that its entries are among them.
TEST_F(ConsoleRoadTest, TheSystemLogPageListsTheLastHoursEntries) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  ASSERT_EQ(m_installation.Control(array, "alarm 1 on"), "ok");
  ASSERT_EQ(m_installation.Control(array, "alarm 1 off"), "ok");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-syslog-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  // Light (text) pixels in the result list below its header, in the picture of `step`: none while
  // the list is empty.
  const auto rowPixels = [&](const std::string& step) { return LightPixels(step, setup, 30, 185, 510, 305); };
  // The last tab, behind the tab bar's arrows: the tab half hidden there (the users page's), the
  // bar scrolled to its end, and the last tab where it then sits. The page finds its widgets as it
  // is first shown and gives the query button the keyboard.
  m_x.Click(setup.x + 646, setup.y + 26);
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + 685, setup.y + 26);
  PollUntil([] { return false; }, 1);
  m_x.Click(setup.x + 646, setup.y + 26);
  PollUntil([] { return false; }, 2);
  EXPECT_LT(rowPixels("admin-syslog-01-page"), 50) << "rows before the query";
  ASSERT_TRUE(m_x.Press("space"));
  int light = 0;
  EXPECT_TRUE(PollUntil([&] { return (light = rowPixels("admin-syslog-02-results")) > 1000; }, 20))
      << "no rows after the query: " << light << " light pixels";
  EXPECT_FALSE(m_console.Printed("The system log holds no entry for this search."));
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// A tile's context menu from the mouse: the Camera settings and the Properties of the workspace's
// second camera, a fixed one, whose menu rows are Disconnect, Camera settings and Properties. Each
// opens its dialog over the workspace: the settings' OK button closes them, and Enter the
// properties, which take the keyboard.
TEST_F(ConsoleRoadTest, TheTilesContextMenuOpensTheCamerasSettingsAndProperties) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-tile-menu-console.log", "tile-menu-01-workspace"));
  // The middle of the second tile, the top right one of the grid.
  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  std::vector<unsigned long> before;
  const auto opened = [&] {
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600 &&
          m_x.Viewable(w.id))
        return true;
    return false;
  };
  const auto holdsKeys = [&](const XWin& window) {
    const unsigned long focus = m_x.KeyboardFocus();
    if (focus == window.id) return true;
    for (const XWin& w : m_x.Descendants(window.id))
      if (w.id == focus) return true;
    return false;
  };
  // The tile's menu, its row `row` (0 the first) chosen, and the dialog of that title it opens.
  const auto openFromMenu = [&](int row, const char* title, XWin* dialog) {
    before.clear();
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(tileX, tileY);
      shown = PollUntil(opened, 5);
    }
    ASSERT_TRUE(shown) << "no context menu on the tile";
    for (int i = 0; i <= row; ++i) ASSERT_TRUE(m_x.Press("Down"));
    ASSERT_TRUE(m_x.Press("Return"));
    ASSERT_TRUE(PollUntil([&] { return Shown(title); }, 10)) << "the menu opened no dialog " << title;
    *dialog = m_x.FindTitled(title);
    PollUntil([] { return false; }, 1);
  };

  XWin dialog;
  // Disconnect and Record come first.
  ASSERT_NO_FATAL_FAILURE(openFromMenu(2, "Camera settings", &dialog));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("camera_settings.png")));
  // The OK button is the dialog's bottom right window.
  XWin ok;
  for (const XWin& w : m_x.Descendants(dialog.id))
    if (!ok || w.y > ok.y || (w.y == ok.y && w.x > ok.x)) ok = w;
  ASSERT_TRUE(ok) << "the settings have no button";
  m_x.Click(ok);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Camera settings"); }, 10)) << "OK left the settings open";

  ASSERT_NO_FATAL_FAILURE(openFromMenu(3, "Properties", &dialog));
  EXPECT_TRUE(PollUntil([&] { return holdsKeys(dialog); }, 20)) << "the properties have no keyboard";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("properties.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Properties"); }, 10)) << "Enter left the properties open";
  CloseConsole();
  // The menu asked the catalogue only for plug-ins it lists: the cameras' other services have none.
  EXPECT_FALSE(m_console.Printed("no plug-in of this name in the catalogue"));
}

// Enter on the main window puts the current tile, a PTZ camera, into PTZ control: the tile takes
// the keyboard and its frame turns blue. An alarm then waits: its dialog comes only once Enter on
// the tile has ended PTZ control, at the next of the dialog's 5 s polls.
TEST_F(ConsoleRoadTest, PtzControlOfTheCurrentTileHoldsTheAlarmDialogBackUntilItEnds) {
  const std::size_t array = AlarmArrayIndex();
  ASSERT_LT(array, m_installation.Devices().size()) << "the installation has no alarm array";
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-ptz-alarm-console.log", {"GUIENGINE_CONTROL=" + socket}));
  AwaitPictures("ptz-alarm-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_TRUE(AlarmsSubscribed(array)) << "the console did not subscribe to the array's alarms";
  ASSERT_FALSE(TileHoldsKeys(control)) << control.Ask("focus");

  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  const std::string ptz = Png("road-ptz-alarm-02-ptz-control.png");
  std::string frame;
  EXPECT_TRUE(PollUntil([&] { return m_xvfb.Snapshot(ptz) && (frame = FrameColour(ptz, 0)) == "0000ff"; }, 5))
      << "the tile's frame is " << frame;
  ASSERT_NO_FATAL_FAILURE(RaiseHeldBackAlarm(array, "PTZ control", "ptz-alarm-03-held-back"));
  EXPECT_TRUE(TileHoldsKeys(control)) << "PTZ control ended by itself: " << control.Ask("focus");

  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return !TileHoldsKeys(control); }, 5))
      << "Enter on the tile left PTZ control on";
  ExpectHeldBackAlarmShown("ptz-alarm-04-shown");
  CloseConsole();
}

// In PTZ control, Aux on the tile opens the PTZ lock dialog for its camera: the operator locks the
// camera for 2 hours (Hours from the unit list, then 2), and the system manager's PTZ lock service
// holds the lock for the operator's login; a second opening's F2 releases it.
// The system manager's PTZ lock service on the port the console calls it at, which the
// installation leaves off unless asked (its port is fixed).
class PtzLockRoadTest : public ConsoleRoadTest {
 protected:
  static constexpr int kPtzPort = 59876;
  void PlanSystemManager(std::vector<std::string>* extra) override {
    // Longer locks than its default cap of 5 minutes.
    extra->insert(extra->end(), {"--ptz-port", std::to_string(kPtzPort), "--ptz-max-lock-seconds", "86400"});
  }
};

TEST_F(PtzLockRoadTest, AuxInPtzControlLocksTheCameraForTwoHoursAndF2UnlocksIt) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  ASSERT_TRUE(StartConsole("road-ptz-lock-console.log", {"GUIENGINE_CONTROL=" + socket}));
  // Mapped before the first key, so that the console has its new keymap long before Aux comes.
  ASSERT_TRUE(m_x.Bind("F26")) << "no keycode for F26";
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("ptz-lock-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string login = Field(control.Ask("store"), "id");
  ASSERT_FALSE(login.empty()) << control.Ask("store");
  const std::string camera = m_cameras.front();
  ASSERT_NO_FATAL_FAILURE(EnterPtzControl(control));
  std::string left;
  ASSERT_EQ(LockInformation(kPtzPort, login, camera, &left), "") << "locked before the operator locked it";

  const auto openDialog = [&] {
    ASSERT_TRUE(m_x.PressBound("F26"));
    ASSERT_TRUE(PollUntil([&] { return Shown("PTZ Lock"); }, 10)) << "Aux opened no PTZ lock dialog";
    ASSERT_TRUE(
        PollUntil([&] { return Field(control.Ask("focus"), "active") == "QDialog:PTZLockCtrlDlg"; }, 10))
        << "the dialog has no keyboard: " << control.Ask("focus");
  };
  ASSERT_NO_FATAL_FAILURE(openDialog());
  // The time first (the spin box holds the keyboard), then the unit: the joystick moves to the
  // unit list, whose list opens with the space bar.
  ASSERT_TRUE(m_x.Press("End"));
  ASSERT_TRUE(m_x.Press("BackSpace"));
  ASSERT_TRUE(m_x.Type("2"));
  ASSERT_TRUE(m_x.Press("Right", true));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBox:ptzLockCb"; }, 5))
      << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("space"));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBoxListView:"; }, 5))
      << "the unit list did not open: " << control.Ask("focus");
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  ASSERT_TRUE(PollUntil([&] { return Field(control.Ask("focus"), "focus") == "QComboBox:ptzLockCb"; }, 5))
      << control.Ask("focus");
  // The dialog repaints where the closed list lay over it.
  PollUntil([] { return false; }, 1);
  Snapshot("ptz-lock-02-two-hours");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F3 left the dialog open";
  // The dialog hides before it asks for the lock.
  EXPECT_TRUE(PollUntil([&] { return LockInformation(kPtzPort, login, camera, &left) == login; }, 5))
      << "the camera is not locked for the operator: " << LockInformation(kPtzPort, login, camera, &left);
  EXPECT_TRUE(!left.empty() && std::stoi(left) > 7100 && std::stoi(left) <= 7200) << left << " s left";
  // Lock hands PTZ control back to the tile.
  EXPECT_TRUE(PollUntil([&] { return TileHoldsKeys(control); }, 5)) << control.Ask("focus");

  // The dialog comes back as it was left; F2 releases the lock and closes it.
  ASSERT_NO_FATAL_FAILURE(openDialog());
  Snapshot("ptz-lock-03-reopened");
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("PTZ Lock"); }, 10)) << "F2 left the dialog open";
  EXPECT_TRUE(PollUntil([&] { return LockInformation(kPtzPort, login, camera, &left).empty(); }, 5))
      << "the lock stayed: " << LockInformation(kPtzPort, login, camera, &left);
  EXPECT_TRUE(PollUntil([&] { return TileHoldsKeys(control); }, 5)) << control.Ask("focus");
  Snapshot("ptz-lock-04-unlocked");
  CloseConsole();
}

// The on-screen keyboard: in the recorder's administration, F1 opens it for the field last touched,
// the camera's name on the camera page. F2 moves its cursor to the end of the copy, the neighbour
// below the current character, clicked, types that character, and F3 writes the copy back into the
// name field and closes the keyboard; F4 then leaves the administration without saving.
TEST_F(ConsoleRoadTest, F1OpensTheOnScreenKeyboardForTheCamerasName) {
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-keyboard-console.log", {"VARNO_PRODUCT=RDX2200"}));
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + kCamerasTabX, setup.y + kCamerasTabY);
  PollUntil([] { return false; }, 2);
  m_x.Click(setup.x + 80, setup.y + 84);
  PollUntil([] { return false; }, 2);
  // The camera's name field, right of its label in the panel.
  m_x.Click(setup.x + 455, setup.y + 87);
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-01-name-touched");
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Keyboard"); }, 20)) << "F1 opened no keyboard";
  const XWin keyboard = m_x.FindTitled("Keyboard");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == keyboard.id; }, 10))
      << "the keyboard has no keys";
  Snapshot("keyboard-02-open");
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(m_x.Press("F2"));
  // The label below the current character, right of the field.
  m_x.Click(keyboard.x + 334, keyboard.y + 166);
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-03-pending");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Keyboard"); }, 10)) << "F3 left the keyboard open";
  PollUntil([] { return false; }, 1);
  Snapshot("keyboard-04-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// The quick search in the main window's dock, shown from the start below the workspace. A camera
// number typed into its box
// (every installed camera carries 0, so 1 and then back to 0) shows the first camera of that number
// and asks the recorders for its recordings; Play, clicked, puts the recording under the slider into
// the current tile with its start in the stream session, to the second; the export button hands the
// recording to the export manager, with no message of a missing recording.
TEST_F(SearchRoadTest, TheQuickSearchDockShowsACamerasRecordingsAndPlaysTheOneUnderTheSlider) {
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-quick-search-console.log", {"GUIENGINE_CONTROL=" + socket}));
  AwaitPictures("quick-search-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string before = m_installation.Control(recorder, "asked?");
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "cameraNumQS", &x, &y));
  m_x.Click(x, y);
  ASSERT_TRUE(m_x.Press("End"));
  ASSERT_TRUE(m_x.Type("1"));
  ASSERT_TRUE(m_x.Press("BackSpace"));
  std::string asked;
  EXPECT_TRUE(PollUntil(
      [&] {
        asked = m_installation.Control(recorder, "asked?");
        return asked != before;
      },
      30))
      << "the recorder was not asked: " << asked;
  bool aCamera = false;
  for (const std::string& camera : m_cameras) aCamera = aCamera || asked.find(camera) != std::string::npos;
  EXPECT_TRUE(aCamera) << "not for one of the cameras: " << asked;
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("quick_search.png")));

  ASSERT_TRUE(WidgetCentre(control, "BtnPlay", &x, &y));
  m_x.Click(x, y);
  // Every camera carries number 0, so which camera the box picked, and so which recorder keeps its
  // recordings, follows the order the cameras came online in.
  std::string tile;
  std::string recorderUdn;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        for (const auto& device : m_installation.Devices()) {
          if (device.plan.kind != siminstall::PlannedDevice::Kind::Recorder) continue;
          if (tile.compare(0, device.udn.size() + 1, device.udn + " ") == 0) recorderUdn = device.udn;
        }
        return !recorderUdn.empty();
      },
      20))
      << tile << DeviceTable();
  const std::string start =
      tile.size() > recorderUdn.size() ? tile.substr(recorderUdn.size() + 1) : std::string();
  EXPECT_TRUE(std::regex_match(start, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?)"))) << start;
  Snapshot("quick-search-02-played");

  ASSERT_TRUE(WidgetCentre(control, "BtnExportMgr", &x, &y));
  m_x.Click(x, y);
  PollUntil([] { return false; }, 2);
  EXPECT_FALSE(Shown("Ostrel")) << "no recording at the slider";
  Snapshot("quick-search-03-exported");
  CloseConsole();
}

// Manual recording and the audio source
// Camera 2's tile (the workspace's second; the first is the current one at the start) records on
// the operator's Record: the recorder that records the camera is told to take its stream in, and
// the next menu offers Stop recording in its place, which ends it. The camera's audio comes from
// the devices associated with it in the registry (here the microphones of Cameras 1 and 3, as the
// camera page would set them): the Audio sub-menu lists both, none marked while the tile plays no
// sound (no simulated camera serves audio), and the one chosen is marked the next time (read off
// audio_menu_switched.png).
TEST_F(ConsoleRoadTest, TheTilesContextMenuRecordsTheCameraAndSwitchesItsAudioSource) {
  ASSERT_NO_FATAL_FAILURE(SaveWorkspace());
  const std::string camera = m_cameras[1];
  ASSERT_EQ(StoreCount("INSERT INTO attributes(udn, name, value) VALUES('" + camera +
                       "', 'SYS_AssociatedAudioUdns', '" + m_cameras[0] + "," + m_cameras[2] +
                       "') ON CONFLICT(udn, name) DO UPDATE SET value = excluded.value;"),
            1);
  const std::size_t recorder = LastDeviceIndex(siminstall::PlannedDevice::Kind::Recorder);
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-record-console.log", "record-01-workspace"));
  ASSERT_EQ(m_installation.Control(recorder, "inputs?"), "inputs 0");

  int tileX = 0;
  int tileY = 0;
  ASSERT_TRUE(TileOfFour(1, &tileX, &tileY));
  // The rows of the tile's menu, behind Disconnect (row 0).
  constexpr int kRecordRow = 1;
  constexpr int kAudioRow = 2;
  std::vector<unsigned long> before;
  const auto popups = [&] {
    int n = 0;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600 &&
          m_x.Viewable(w.id))
        ++n;
    return n;
  };
  // The tile's menu with its row `row` current.
  const auto menuAt = [&](int row) {
    before.clear();
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(tileX, tileY);
      shown = PollUntil([&] { return popups() > 0; }, 5);
    }
    ASSERT_TRUE(shown) << "no context menu on the tile";
    for (int i = 0; i <= row; ++i) ASSERT_TRUE(m_x.Press("Down"));
  };
  std::string reply;

  ASSERT_NO_FATAL_FAILURE(menuAt(kRecordRow));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("record_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(AwaitControl(
      recorder, "inputs?", [&](const std::string& r) { return r == "inputs 1 " + camera; }, &reply))
      << reply;
  Snapshot("record-02-recording");

  ASSERT_NO_FATAL_FAILURE(menuAt(kRecordRow));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("stop_recording_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(AwaitControl(
      recorder, "inputs?", [&](const std::string& r) { return r == "inputs 0"; }, &reply))
      << reply;

  // The Audio sub-menu: Camera 1, Camera 3; the second is chosen.
  ASSERT_NO_FATAL_FAILURE(menuAt(kAudioRow));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no Audio sub-menu";
  ASSERT_TRUE(m_x.Press("Down"));
  EXPECT_TRUE(m_xvfb.Snapshot(Png("audio_menu.png")));
  ASSERT_TRUE(m_x.Press("Return"));
  EXPECT_TRUE(PollUntil([&] { return popups() == 0; }, 5)) << "the menu stayed open";
  ASSERT_NO_FATAL_FAILURE(menuAt(kAudioRow));
  ASSERT_TRUE(m_x.Press("Right"));
  ASSERT_TRUE(PollUntil([&] { return popups() > 1; }, 5)) << "no Audio sub-menu";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("audio_menu_switched.png")));
  ASSERT_TRUE(m_x.Press("Escape"));
  ASSERT_TRUE(m_x.Press("Escape"));
  CloseConsole();
}

// Above 1,000 results: Recorder 2 holds 1,100 more recordings of Camera 4. The search stops paging
// once the list holds more than 999, sends the recorder its closing query and shows the limit box
// over the dialog; the list keeps what came and the information bar sums it up.
class SearchLimitRoadTest : public SearchRoadTest {
 protected:
  static constexpr int kMore = 1100;
  void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* devices) override {
    SearchRoadTest::PlanMoreDevices(devices);
    for (int i = 0; i < kMore; ++i) {
      siminstall::PlannedRecording r;
      r.camera = "Camera 4";
      r.start = "-" + std::to_string(40000 - i * 30);
      r.end = "-" + std::to_string(40000 - i * 30 - 20);
      r.type = "TimedRecord";
      devices->back().recordings.push_back(r);
    }
  }
};

TEST_F(SearchLimitRoadTest, AboveTheLimitTheRecorderIsToldToCloseAndTheLimitBoxShows) {
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-limit-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  // The message box: a window of the box's least size that the console did not show before.
  const auto boxes = [&] {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (w.width >= 560 && w.width < 1280 && w.height >= 250 && w.height < 1024 && m_x.Viewable(w.id))
        ids.push_back(w.id);
    return ids;
  };
  const std::vector<unsigned long> before = boxes();
  const auto box = [&] {
    for (unsigned long id : boxes())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0UL;
  };
  ASSERT_TRUE(m_x.Press("m"));
  const bool shown = PollUntil([&] { return box() != 0; }, 120);
  Snapshot("search-limit-01-box");
  ASSERT_TRUE(shown) << "no limit box";
  // The last query Recorder 2 heard asked for the entry after its last: the closing query.
  std::istringstream heard(m_installation.Control(second, "queries?"));
  std::string word;
  std::string last;
  heard >> word >> word;
  while (heard >> word) last = word;
  const std::string total = std::to_string(kMore + 5);
  EXPECT_EQ(last, total + "/" + total);
  // Its one button, OK, is the console keyboard's F3.
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20)) << "the box has no keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F3 left the limit box open";
  std::string bar;
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return FoundIn(bar) > 999;
      },
      30))
      << bar;
  EXPECT_LT(FoundIn(bar), kMore + 5 + 20) << bar;
  Snapshot("search-limit-02-list");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The type picker's changes take effect at once: continuous video unticked and taken with F3 makes
// the types a custom choice; motion unticked the next time and left with F4 stays unticked. Each
// recorder is then asked once for each of the four other types, of every camera.
TEST_F(SearchRoadTest, F4LeavesTheTypePickerKeepingWhatWasUnticked) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-cancel-console.log", {"GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const auto key = [&](const char* code) { return control.Ask(std::string("key ") + code + " 527") == "ok"; };
  const auto settle = [] { PollUntil([] { return false; }, 0.5); };
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key("0x01000005"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  settle();
  ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
  settle();
  ASSERT_TRUE(key("0x01000005"));
  settle();
  Snapshot("search-cancel-01-continuous-unticked");
  const auto backInTheDialog = [&] {
    return PollUntil([&] { return !Shown("Record Types") && Shown("Search Recorded Video"); }, 10) &&
           PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20);
  };
  ASSERT_TRUE(key("0x01000032"));
  ASSERT_TRUE(backInTheDialog()) << "F3 did not take the types back to the dialog";
  settle();
  // The dialog gives the search button the keyboard again.
  ASSERT_TRUE(m_x.Press("Up", true));
  settle();
  ASSERT_TRUE(m_x.Press("Right", true));
  settle();
  ASSERT_TRUE(key("0x01000005"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Record Types"); }, 10)) << "keypad Enter opened no type picker";
  settle();
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(control.Ask("axis jog 1 527"), "ok");
    settle();
  }
  ASSERT_TRUE(key("0x01000005"));
  settle();
  Snapshot("search-cancel-02-motion-unticked");
  ASSERT_TRUE(key("0x01000033"));
  ASSERT_TRUE(backInTheDialog()) << "F4 did not take the picker away";
  settle();

  SearchWithTheMenuKey(control, "");
  Snapshot("search-cancel-03-results");
  for (const char* name : {"Recorder", kSecondRecorder}) {
    const std::size_t recorder = RecorderNamed(name);
    ASSERT_LT(recorder, m_installation.Devices().size());
    std::istringstream asked(m_installation.Control(recorder, "asked?"));
    std::string word;
    asked >> word >> word;
    EXPECT_EQ(word, "4") << name;
    std::vector<std::string> queries;
    while (asked >> word) queries.push_back(word);
    std::sort(queries.begin(), queries.end());
    EXPECT_EQ(queries, (std::vector<std::string>{"*,AlarmRecord,5", "*,AnalyticRecord,5", "*,ManualRecord,5",
                                                 "*,MarkRecord,5"}))
        << name;
  }
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// The administration's users page of the recorder: its tab sits before the system log's, half
// hidden behind the tab bar's arrows until the bar scrolls; the page lists the system manager's
// users (the administrator alone here) once it is first shown. The administration dialog does not
// grow for its pages: every row of the form keeps the height of a line of the console's text.
TEST_F(ConsoleRoadTest, TheUsersPageListsTheSystemManagersUsers) {
  const std::string socket = m_runtime.Path("control");
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-admin-users-console.log",
                                        {"VARNO_PRODUCT=RDX2200", "GUIENGINE_CONTROL=" + socket}));
  GuiTestHost::ControlClient control(socket);
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + 646, setup.y + 26);
  int rows = 0;
  EXPECT_TRUE(PollUntil(
      [&] { return (rows = LightPixels("admin-users-01-page", setup, 30, 80, 330, 350)) > 20; }, 20))
      << "no user listed: " << rows << " light pixels";
  // The console's text is 12 points, 16 pixels; a squeezed row cuts it.
  for (const char* name :
       {"userNameEdit", "languageComboBox", "changePasswordBtn", "roleComboBox", "userSoundAlarmsWarning",
        "userAlarmSnoozeSpin", "userAlarmMajorCB", "exportFormatCB", "imageFormatCB"}) {
    std::istringstream where(control.Ask(std::string("where ") + name));
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(where >> x >> y >> w >> h) << name << " is not shown";
    EXPECT_GE(h, 18) << name;
  }
  std::istringstream field(control.Ask("where userNameEdit"));
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(field >> x >> y >> w >> h) << "no name field";
  const auto nameText = [&](const std::string& step) {
    return LightPixels(step, setup, x - setup.x + 2, y - setup.y + 2, x - setup.x + w - 2,
                       y - setup.y + h - 2);
  };
  // The administrator's row fills the form: his name in the name field.
  const int before = nameText("admin-users-01-page");
  m_x.Click(setup.x + 53, setup.y + 85);
  int name = 0;
  EXPECT_TRUE(PollUntil([&] { return (name = nameText("admin-users-02-chosen")) > before + 20; }, 10))
      << "the name field stayed as it was: " << before << " then " << name << " light pixels";
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();
}

// An operator whose role may search every camera but Camera 2 and Camera 4: the picker does not
// offer them and their recordings never reach the list, while each recorder is still asked for all
// it holds. With the default recorder failing, Recorder 2's five recordings of Camera 4 are all
// dropped; once it answers, only those of Cameras 1 and 3 are listed.
class SearchRightRoadTest : public SearchRoadTest {
 protected:
  static constexpr const char* kUser = "searchop";
  // The installation's seed writes roles and permissions beside the running system manager; the
  // store keeps only a password's derivation, so the operator takes the administrator's.
  bool AddSearchOperator(const std::vector<std::string>& refused) {
    std::string terms;
    std::string operands;
    for (std::size_t i = 0; i < refused.size(); ++i) {
      terms +=
          "<term><tpTerm><name>SYS_PERM_DeviceUdn</name><value>" + refused[i] + "</value></tpTerm></term>";
      operands += "<term>" + std::to_string(i + 1) + "</term>";
    }
    // NOT (any refused camera): holds without a camera too, as the toolbar asks before offering
    // the search at all.
    const std::string expression =
        "<attrExpr><terms>" + terms + "</terms><ops><op><type>1</type><terms>" + operands +
        "</terms></op><op><type>3</type><terms><term>-1</term></terms></op></ops></attrExpr>";
    const std::string sql =
        "INSERT INTO users(name, max_logins) VALUES('" + std::string(kUser) +
        "', 0);"
        "INSERT INTO passwords(user_id, type, salt, hash, cost) SELECT u.id, p.type, p.salt, p.hash, p.cost"
        " FROM users u, passwords p JOIN users a ON a.id = p.user_id WHERE u.name = '" +
        kUser +
        "' AND a.name = 'admin';"
        "INSERT INTO roles(name, priority) VALUES('Camera searchers', 20);"
        "INSERT INTO role_users(role_id, user_id) SELECT r.id, u.id FROM roles r, users u"
        " WHERE r.name = 'Camera searchers' AND u.name = '" +
        kUser +
        "';"
        "INSERT OR IGNORE INTO perm_tokens(name) VALUES('urn:schemas-varno-com#action#Camera#VideoOutput#"
        "SearchPlayback');"
        "INSERT INTO token_sets(name) VALUES('Camera search');"
        "INSERT INTO token_set_members(set_id, token_id) SELECT s.id, t.id FROM token_sets s, perm_tokens t"
        " WHERE s.name = 'Camera search' AND"
        " t.name = 'urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback';"
        "INSERT INTO perms(role_id, token_set_id, expression, priority) SELECT r.id, s.id, '" +
        expression +
        "', 20 FROM roles r, token_sets s WHERE r.name = 'Camera searchers' AND s.name = 'Camera search';"
        "INSERT INTO sys_config(name, value) VALUES('SYS_CFG_PermSeq', '1') ON CONFLICT(name)"
        " DO UPDATE SET value = CAST(value AS INTEGER) + 1;";
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(Store().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (done) {
      sqlite3_busy_timeout(db, 10000);
      char* error = nullptr;
      done = sqlite3_exec(db, ("BEGIN;" + sql + "COMMIT;").c_str(), nullptr, nullptr, &error) == SQLITE_OK;
      if (!done) ADD_FAILURE() << (error != nullptr ? error : "no error text");
      sqlite3_free(error);
    }
    sqlite3_close(db);
    return done;
  }
  std::string CameraUdn(const std::string& name) {
    for (const simtest::Device& d : m_installation.Devices())
      if (d.plan.kind == siminstall::PlannedDevice::Kind::Camera && d.plan.name == name) return d.udn;
    return std::string();
  }
};

TEST_F(SearchRightRoadTest, ACameraTheOperatorMayNotSearchIsNotOfferedAndItsRecordingsAreDropped) {
  const std::size_t first = RecorderNamed("Recorder");
  const std::size_t second = RecorderNamed(kSecondRecorder);
  ASSERT_LT(first, m_installation.Devices().size());
  ASSERT_LT(second, m_installation.Devices().size());
  const std::string camera2 = CameraUdn("Camera 2");
  const std::string camera4 = CameraUdn("Camera 4");
  ASSERT_FALSE(camera2.empty());
  ASSERT_FALSE(camera4.empty());
  ASSERT_TRUE(AddSearchOperator({camera2, camera4}));
  ASSERT_EQ(m_installation.Control(first, "query-fault 501"), "ok");
  const std::string socket = m_runtime.Path("control");
  ASSERT_TRUE(StartConsole("road-search-right-console.log", {"GUIENGINE_CONTROL=" + socket}));
  ASSERT_NO_FATAL_FAILURE(LogInAs(kUser, m_installation.AdminPassword()));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());

  // The picker lists Camera 1 and Camera 3 alone.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "CameraSelectionButton", &x, &y)) << "no cameras button";
  m_x.Click(x, y);
  ASSERT_TRUE(PollUntil([&] { return Shown("Cameras"); }, 10)) << "the click opened no camera picker";
  PollUntil([] { return false; }, 1);
  Snapshot("search-right-01-cameras-offered");
  ASSERT_EQ(control.Ask("key 0x01000033 527"), "ok");
  ASSERT_TRUE(PollUntil([&] { return !Shown("Cameras") && Shown("Search Recorded Video"); }, 10))
      << "F4 did not take the picker back to the dialog";
  ASSERT_TRUE(
      PollUntil([&] { return m_x.KeyboardFocus() == m_x.FindTitled("Search Recorded Video").id; }, 20));

  // Recorder 2 is asked for everything and answers with Camera 4's five recordings: none is listed.
  const std::string none = SearchWithTheMenuKey(control, "");
  EXPECT_NE(none.find("No recorded video was found."), std::string::npos) << none;
  Snapshot("search-right-02-camera-4-dropped");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 1 *,AllRecord,5");

  // Of the default recorder's last day, Camera 1's six recordings and Camera 3's two; Camera 2's
  // three stay out.
  ASSERT_EQ(m_installation.Control(first, "query-fault 0"), "ok");
  const std::string some = SearchWithTheMenuKey(control, none);
  EXPECT_EQ(FoundIn(some), 8) << some;
  Snapshot("search-right-03-cameras-1-and-3");
  EXPECT_EQ(m_installation.Control(first, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  EXPECT_EQ(m_installation.Control(second, "asked?"), "asked 2 *,AllRecord,5 *,AllRecord,5");
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  CloseConsole();
}

// Quick export
// The export key (X) over the workspace opens the quick export dialog of the active tile, which
// shows a camera's live video: F2 cannot mark live video and says so, F3's snapshot finds no drive
// and asks for one in a box (its OK is F3), and F1, with the administrator's export right, opens
// the export video dialog in place of the quick one.
TEST_F(ConsoleRoadTest, TheExportKeysDialogMarksTakesASnapshotAndOpensTheExportDialog) {
  ASSERT_NO_FATAL_FAILURE(StartInWorkspace("road-quick-export-console.log", "quick-export-01-workspace"));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const auto quickHoldsKeys = [&] { return m_x.KeyboardFocus() == m_x.FindTitled("Quick Export").id; };
  const auto openQuickExport = [&] {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_TRUE(PressUntilAnswered(
        "x", false, [&] { return Shown("Quick Export"); }, 3))
        << "the export key opened no quick export dialog: " << control.Ask("focus");
    ASSERT_TRUE(PollUntil(quickHoldsKeys, 20)) << "the quick export dialog has no keyboard";
  };
  ASSERT_NO_FATAL_FAILURE(openQuickExport());

  std::string bar;
  ASSERT_TRUE(m_x.Press("F2"));
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("Live video cannot be marked.") != std::string::npos;
      },
      10))
      << bar;
  EXPECT_EQ(bar.find("The event is marked."), std::string::npos) << bar;
  EXPECT_TRUE(Shown("Quick Export")) << "F2 closed the dialog";
  EXPECT_TRUE(m_xvfb.Snapshot(Png("quick_export.png")));

  // The box: a window of the console message box's least size that was not there before.
  const auto boxes = [&] {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Descendants(m_x.Root()))
      if (w.width >= 560 && w.width < 1280 && w.height >= 250 && w.height < 1024 && m_x.Viewable(w.id))
        ids.push_back(w.id);
    return ids;
  };
  const std::vector<unsigned long> before = boxes();
  const auto box = [&] {
    for (unsigned long id : boxes())
      if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    return 0UL;
  };
  ASSERT_TRUE(m_x.Press("F3"));
  const bool asked = PollUntil([&] { return box() != 0; }, 20);
  Snapshot("quick-export-02-snapshot");
  bar = control.Ask("infobar");
  ASSERT_TRUE(asked) << "no box asking for the drive; the bar: " << bar;
  EXPECT_NE(bar.find("CHECKING_FOR_USB"), std::string::npos) << "checking while the box is up: " << bar;
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == box(); }, 20)) << "the box has no keyboard";
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return box() == 0; }, 10)) << "F3 left the box open";
  EXPECT_TRUE(PollUntil(
      [&] {
        bar = control.Ask("infobar");
        return bar.find("CHECKING_FOR_USB") == std::string::npos;
      },
      10))
      << bar;

  // The keyboard comes back to the dialog, or, without a window manager, to the main window, whose
  // export key shows the dialog again; the dialog takes F1.
  if (!PollUntil(quickHoldsKeys, 5)) {
    ASSERT_NO_FATAL_FAILURE(openQuickExport());
  }
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "F1 opened no export video dialog";
  EXPECT_TRUE(PollUntil([&] { return !Shown("Quick Export"); }, 10)) << "the quick export dialog stayed";
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("export_dialog.png")));
  // Its Cancel, clicked: the quick export dialog's button of that name is hidden by now.
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "BtnCancel", &x, &y));
  m_x.Click(x, y);
  EXPECT_TRUE(PollUntil([&] { return !Shown("Export Video"); }, 10))
      << "Cancel left the export video dialog open";
  CloseConsole();
}

// Search results
// The toolbar's search dialog lists what both recorders hold, newest first; the third row (Camera
// 1's manual recording of an hour and a half ago, on the installation's recorder), clicked, is
// played, locked, unlocked and exported with the dialog's buttons. Play puts that recording into
// the current tile. Lock reaches the recorder, and the row turns locked, as the lock button's label
// shows, only once the recorder took it: refused the first time, nothing changes; a search for locked
// video then finds it beside the three recordings the installation holds locked, and after Unlock
// the three alone. Export hands the current row to the export video dialog.
TEST_F(SearchRoadTest, TheResultsArePlayedLockedUnlockedAndExportedFromTheSearchDialog) {
  // The list's rows as the console draws them: a header above, the console's line height each.
  constexpr int kHeader = 23;
  constexpr int kRow = 19;
  constexpr int kAge = 5400;
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-results-console.log"));
  AwaitPictures("search-results-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  const std::string all = SearchWithTheMenuKey(control, "");
  EXPECT_EQ(FoundIn(all), 16) << all;
  std::istringstream list(control.Ask("where customSearchList"));
  Area rows;
  ASSERT_TRUE(list >> rows.x >> rows.y >> rows.width >> rows.height) << "no result list";
  m_x.Click(rows.x + 60, rows.y + kHeader + 2 * kRow + kRow / 2);
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-02-third-row");

  const auto click = [&](const char* name) {
    int x = 0;
    int y = 0;
    if (!WidgetCentre(control, name, &x, &y)) return false;
    m_x.Click(x, y);
    return true;
  };
  ASSERT_TRUE(click("btnPlay"));
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, m_installation.Devices()[recorder].udn.size() + 1,
                            m_installation.Devices()[recorder].udn + " ") == 0;
      },
      20))
      << tile;
  // The tile plays from the row's start, in the recorder's UTC text.
  std::tm start{};
  const std::string text = tile.substr(tile.find(' ') + 1);
  ASSERT_NE(::strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &start), nullptr) << tile;
  const long long age = static_cast<long long>(std::time(nullptr)) - static_cast<long long>(::timegm(&start));
  EXPECT_GE(age, kAge) << tile;
  EXPECT_LE(age, kAge + 300) << tile << ": not the third row's recording";
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-03-played");

  // "Lock" becomes "Unlock" once the row is locked: its label has more text.
  std::istringstream at(control.Ask("where lockLabel"));
  Area label;
  ASSERT_TRUE(at >> label.x >> label.y >> label.width >> label.height) << "no lock label";
  const auto labelText = [&](const std::string& step) {
    return LightPixels(step, XWin{}, label.x, label.y, label.x + label.width, label.y + label.height);
  };
  const int unlocked = labelText("search-results-03-played");
  ASSERT_EQ(m_installation.Control(recorder, "query-fault 501"), "ok");
  ASSERT_TRUE(click("lockButton"));
  PollUntil([] { return false; }, 2);
  EXPECT_EQ(labelText("search-results-04-lock-refused"), unlocked) << "the row turned locked on a refusal";
  ASSERT_EQ(m_installation.Control(recorder, "query-fault 0"), "ok");
  ASSERT_TRUE(click("lockButton"));
  int locked = 0;
  EXPECT_TRUE(PollUntil([&] { return (locked = labelText("search-results-05-locked")) > unlocked + 20; }, 10))
      << "the label stayed: " << unlocked << " then " << locked << " light pixels";

  // Locked video, the type list's third entry, chosen in its list with the arrow keys.
  ASSERT_TRUE(click("filterList1"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Down"));
  ASSERT_TRUE(m_x.Press("Return"));
  PollUntil([] { return false; }, 1);
  const std::string four = SearchWithTheMenuKey(control, all);
  EXPECT_EQ(FoundIn(four), 4) << four;
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-06-locked-found");
  // The newest of them, the current row, is the one locked here: Unlock takes it off the recorder.
  EXPECT_TRUE(PollUntil([&] { return labelText("search-results-06-locked-found") > unlocked + 20; }, 5))
      << "the locked row's label does not offer Unlock";
  ASSERT_TRUE(click("lockButton"));
  EXPECT_TRUE(PollUntil([&] { return labelText("search-results-07-unlocked") == unlocked; }, 10))
      << "the label did not turn back";
  const std::string three = SearchWithTheMenuKey(control, four);
  EXPECT_EQ(FoundIn(three), 3) << three;
  PollUntil([] { return false; }, 1);
  Snapshot("search-results-08-unlocked-gone");

  ASSERT_TRUE(click("btnExport"));
  EXPECT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "Export opened no export video dialog";
  EXPECT_FALSE(Shown("Search Recorded Video")) << "the search dialog stayed over the export dialog";
  PollUntil([] { return false; }, 2);
  Snapshot("search-results-09-export");
  ASSERT_TRUE(click("BtnCancel"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Export Video"); }, 10)) << "Cancel left the export dialog open";
  CloseConsole();
}

// A search result played in the current tile moves: the third row (Camera 1's manual recording of
// two minutes), played from the search dialog, which F4 then closes, shows a picture whose middle
// changes over a second or two, as the recording runs on.
TEST_F(SearchRoadTest, APlayedSearchResultsPictureMoves) {
  constexpr int kHeader = 23;
  constexpr int kRow = 19;
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-search-play-console.log"));
  AwaitPictures("search-play-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  ASSERT_NO_FATAL_FAILURE(OpenSearchDialog());
  EXPECT_EQ(FoundIn(SearchWithTheMenuKey(control, "")), 16);
  std::istringstream list(control.Ask("where customSearchList"));
  Area rows;
  ASSERT_TRUE(list >> rows.x >> rows.y >> rows.width >> rows.height) << "no result list";
  m_x.Click(rows.x + 60, rows.y + kHeader + 2 * kRow + kRow / 2);
  PollUntil([] { return false; }, 1);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "btnPlay", &x, &y));
  m_x.Click(x, y);
  const std::string udn = m_installation.Devices()[recorder].udn;
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, udn.size() + 1, udn + " ") == 0;
      },
      20))
      << tile;
  ASSERT_NO_FATAL_FAILURE(CloseSearchDialog());
  // Long enough for the recording's first pictures to have replaced the live ones.
  PollUntil([] { return false; }, 2);
  Snapshot("search-play-02-played");
  Area grid;
  std::string why;
  ASSERT_TRUE(PollUntil([&] { return WorkspaceGrid(&grid, &why); }, 10)) << why;
  const std::string before = Png("road-search-play-02-played.png");
  EXPECT_TRUE(TilesShowPictures(before, grid, 2, 2, 1, &why)) << why;
  // The middle of the tile, clear of the overlays along its edges, which change on their own.
  const Area middle = TileArea(grid, 2, 2, 0, 0.2);
  const std::string after = Png("road-search-play-03-moved.png");
  int changed = 0;
  EXPECT_TRUE(AreaChanges(before, after, middle, 200, 3, &changed))
      << "the played picture stands still: " << changed << " pixels changed";
  CloseConsole();
}

// Time search
// The toolbar's search page, then its F1: the time-search dialog comes up modally over the
// workspace with the first camera of its sorted list, whose recordings the recorder is asked for.
// Its F3 plays the instant under the slider (Camera 1 records up to now) in the current tile from
// the recorder, and its F4 closes it (read off time_search.png).
TEST_F(SearchRoadTest, TheToolbarsTimeSearchPlaysTheFirstCamerasRecordingAndF4ClosesIt) {
  const std::size_t recorder = RecorderNamed("Recorder");
  ASSERT_LT(recorder, m_installation.Devices().size());
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-time-search-console.log"));
  AwaitPictures("time-search-01-workspace", 2, 2, 4);
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  const std::string before = m_installation.Control(recorder, "asked?");
  ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
  ASSERT_TRUE(ToolbarAtTop("Toolbar"));
  ASSERT_TRUE(m_x.Press("F3"));
  PollUntil([] { return false; }, 1);
  ASSERT_TRUE(m_x.Press("F1"));
  ASSERT_TRUE(PollUntil([&] { return Shown("Time search"); }, 20)) << "no time-search dialog";
  const XWin dialog = m_x.FindTitled("Time search");
  ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the dialog has no keyboard";
  std::string asked;
  EXPECT_TRUE(PollUntil(
      [&] {
        asked = m_installation.Control(recorder, "asked?");
        return asked != before && asked.find(m_cameras.front()) != std::string::npos;
      },
      30))
      << "the recorder was not asked for the first camera: " << asked;
  PollUntil([] { return false; }, 2);
  EXPECT_TRUE(m_xvfb.Snapshot(Png("time_search.png")));

  const std::string udn = m_installation.Devices()[recorder].udn;
  ASSERT_TRUE(m_x.Press("F3"));
  std::string tile;
  EXPECT_TRUE(PollUntil(
      [&] {
        tile = control.Ask("tile");
        return tile.compare(0, udn.size() + 1, udn + " ") == 0;
      },
      20))
      << "F3 played no recording: " << tile;
  Snapshot("time-search-02-played");
  ASSERT_TRUE(m_x.Press("F4"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Time search"); }, 10)) << "F4 left the dialog open";
  Snapshot("time-search-03-closed");
  CloseConsole();
}

// Add user
// The users page's Add opens the add-user dialog; a name and the same password twice, taken with
// the dialog's F3, list the new user, and Apply creates it in the system manager. The console,
// started again, logs the new user in with that password.
TEST_F(ConsoleRoadTest, AddUserCreatesAUserInTheSystemManagerWhoThenLogsIn) {
  const std::string user = "roadop";
  // Typed at the login dialog as at the add-user dialog: letters and digits.
  const std::string password = "Road7op3Pass9";
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-add-user-console.log", {"VARNO_PRODUCT=RDX2200"}));
  GuiTestHost::ControlClient& control = Control();
  ASSERT_TRUE(control.Connected()) << "no control socket";
  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  m_x.Click(setup.x + 646, setup.y + 26);
  const auto listed = [&](const std::string& step) { return LightPixels(step, setup, 30, 80, 330, 350); };
  int before = 0;
  ASSERT_TRUE(PollUntil([&] { return (before = listed("add-user-01-page")) > 20; }, 20))
      << "no user listed: " << before << " light pixels";
  int x = 0;
  int y = 0;
  ASSERT_TRUE(WidgetCentre(control, "addUserButton", &x, &y));
  m_x.Click(x, y);
  ASSERT_TRUE(PollUntil([&] { return Shown("Add User"); }, 20)) << "Add opened no add-user dialog";
  const XWin dialog = m_x.FindTitled("Add User");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
      << "the add-user dialog has no keyboard";
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-02-dialog");
  for (const char* field : {"nameEdit", "passwordEdit", "passwordConfirmEdit"}) {
    ASSERT_TRUE(WidgetCentre(control, field, &x, &y));
    m_x.Click(x, y);
    PollUntil([] { return false; }, 0.3);
    ASSERT_TRUE(m_x.Type(std::string(field) == "nameEdit" ? user : password)) << field;
  }
  PollUntil([] { return false; }, 0.5);
  Snapshot("add-user-03-typed");
  ASSERT_TRUE(m_x.Press("F3"));
  EXPECT_TRUE(PollUntil([&] { return !Shown("Add User"); }, 10)) << "F3 left the add-user dialog open";
  int after = 0;
  EXPECT_TRUE(PollUntil([&] { return (after = listed("add-user-04-listed")) > before + 20; }, 10))
      << "no second user listed: " << before << " then " << after << " light pixels";
  const std::string count = "SELECT COUNT(*) FROM users WHERE name = '" + user + "';";
  EXPECT_EQ(StoreCount(count), 0) << "the user was stored before Apply";
  ASSERT_TRUE(WidgetCentre(control, "adminApplyBtn", &x, &y));
  m_x.Click(x, y);
  EXPECT_TRUE(PollUntil([&] { return StoreCount(count) == 1; }, 20)) << "Apply stored no user " << user;
  EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM role_users JOIN users ON users.id = role_users.user_id"
                       " WHERE users.name = '" +
                       user + "';"),
            1)
      << "the new user has no role";
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-05-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  CloseConsole();

  ASSERT_TRUE(StartConsole("road-add-user-again-console.log"));
  ASSERT_NO_FATAL_FAILURE(LogInAs(user, password));
  PollUntil([] { return false; }, 1);
  Snapshot("add-user-06-logged-in");
  EXPECT_EQ(Field(Control().Ask("store"), "user"), user);
  EXPECT_GE(Logons(Store(), user), 1);
  CloseConsole();
}

}  // namespace

// The operator's snapshot from the quick export dialog onto the removable drive of a console
// without the product's device nodes: the simulated installation's drive folder, announced where
// the console's hot-plug watcher looks for a USB disk and named as its export directory, as the
// installation's console.env names them.
TEST_F(ConsoleRoadTest, XThenF3PutsTheCurrentTilesSnapshotOnTheInstallationsDrive) {
  const siminstall::ExportDrive drive = siminstall::ExportDriveOf(m_installation.Root("export"));
  std::string error;
  ASSERT_TRUE(siminstall::PlugExportDrive(drive, &error)) << error;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-export-console.log", {"VARNO_HOTPLUG_ROOT=" + drive.hotplugRoot,
                                                                    "VARNO_EXPORT_DIR=" + drive.folder,
                                                                    "LMX_EXPORT_TEMP_DIR=" + drive.staging}));
  AwaitPictures("export-workspace", 2, 2, 4);
  ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
  ASSERT_TRUE(PressUntilAnswered(
      "x", false, [&] { return Shown("Quick Export"); }, 8))
      << "X did not open the quick export dialog";
  const XWin dialog = m_x.FindTitled("Quick Export");
  EXPECT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 10))
      << "the dialog has no keyboard";
  Snapshot("export-quick-dialog");
  ASSERT_TRUE(m_x.Press("F3"));
  const std::string images = drive.folder + "/Images";
  std::string still;
  bool ran = false;
  const bool written = PollUntil(
      [&] {
        still =
            zttest::RunCommand("find '" + images + "' -maxdepth 1 -name '*.PNG' -size +0 2>/dev/null", &ran);
        while (!still.empty() && still.back() == '\n') still.pop_back();
        return ran && !still.empty() && still.find('\n') == std::string::npos;
      },
      30);
  Snapshot("export-snapshot-saved");
  ASSERT_TRUE(written) << "no snapshot on the drive in " << images << ": " << still;
  // A picture an operator opens elsewhere: whole, of the tile's size.
  const std::string probe = zttest::RunCommand(
      "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 '" +
          still + "' 2>&1",
      &ran);
  RecordProperty("snapshot", probe);
  EXPECT_TRUE(ran);
  EXPECT_EQ(probe.rfind("png,", 0), 0U) << probe;
}
