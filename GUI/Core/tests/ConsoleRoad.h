// ConsoleRoad.h: the console road's fixture, shared by the road files (one per part of the
// console). The installed console against a simulated installation on a network of the case's
// own, under an X server of the case's own, driven only by keys and clicks as an operator drives
// it; a picture of the screen after each step.
#pragma once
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

namespace road {

// Where the administration dialog's Cameras tab sits in the dialog (its second tab, after System).
constexpr int kCamerasTabX = 142;
constexpr int kCamerasTabY = 25;
// The System Log tab: the dialog is as wide as its tabs, so the bar shows every tab without arrows.
constexpr int kSystemLogTabX = 750;
// The administration's buttons keep to the dialog's bottom right corner (the dialog grows to its
// tallest page); Apply's centre is this far from its right edge and from its bottom.
constexpr int kApplyFromRight = 147;
constexpr int kApplyFromBottom = 28;

using Clock = std::chrono::steady_clock;
using zttest::XWin;

// A wrong password: keypad digits only. The installation's passwords are 20 characters.
constexpr const char* kWrongDigits = "13579";

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Tail(const std::string& text, std::size_t lines) {
  if (text.empty()) return text;
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at != std::string::npos && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// The first lines of a sanitizer's report in `text` (an address error, a leak or an undefined
// behaviour), empty when there is none: a report's tail is only its legend of shadow bytes.
inline std::string SanitizerReport(const std::string& text, std::size_t lines) {
  std::size_t at = std::string::npos;
  for (const char* mark : {"==ERROR: ", "runtime error: "}) at = std::min(at, text.find(mark));
  if (at == std::string::npos) return std::string();
  at = text.rfind('\n', at);
  at = at == std::string::npos ? 0 : at + 1;
  std::size_t end = at;
  for (std::size_t n = 0; n < lines && end != std::string::npos; ++n) end = text.find('\n', end + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

inline bool PollUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs `args` to its end within `seconds`, its output into `log`; true when it exited with 0.
inline bool RunToEnd(const std::vector<std::string>& args, const std::string& log, int seconds) {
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
inline std::vector<std::string> CatalogueLibraries(const std::string& catalogue) {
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

inline bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in.good() && static_cast<bool>(out);
}

// The files and symbolic links below `dir` (a link is not followed), as absolute paths, sorted.
inline void FilesBelow(const std::string& dir, std::vector<std::string>* files) {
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
inline bool CompareWithManifest(const std::string& dir, const std::string& manifest,
                                std::vector<std::string>* extra, std::vector<std::string>* missing) {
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

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The entries of `log` that the system log's levels mark as an error or a warning (or worse), each
// with the lines of the exception it carries ("[[" up to "]]"), and the lines printed beside the
// system log that call themselves an error or a warning, or that a program the console started
// printed as its complaint, named by the program first ("umount: /mnt/Export: not mounted."; the
// console's own start-up times name the console): an operator reads all of them alike.
inline std::vector<std::string> ErrorAndWarningEntries(const std::string& log) {
  static const std::regex kEntry(R"(\[[0-9]+\] [a-z]+: )");
  static const std::regex kLevel(R"(\[[0-9]+\] (emerg|alert|crit|err|warning): )");
  static const std::regex kPlain(R"(^\s*(error|warning)\b|^(?!console:)[A-Za-z0-9_.+-]+: \S)",
                                 std::regex::icase);
  std::vector<std::string> found;
  std::istringstream in(log);
  enum { kNone, kBadBlock, kOtherBlock } block = kNone;
  for (std::string line; std::getline(in, line);) {
    if (block != kNone) {
      if (block == kBadBlock) found.back() += "\n    " + line;
      if (line == "]]") block = kNone;
      continue;
    }
    const bool entry = std::regex_search(line, kEntry);
    const bool bad = entry ? std::regex_search(line, kLevel) : std::regex_search(line, kPlain);
    if (bad) found.push_back(line);
    if (entry && line.size() >= 2 && line.compare(line.size() - 2, 2, "[[") == 0)
      block = bad ? kBadBlock : kOtherBlock;
  }
  return found;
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
inline int BarClass(QRgb pixel) {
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
inline bool FindColourBars(const QImage& image, const QRect& area, ColourBars* bars, int minRun = 8) {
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
inline std::string FrameColour(const std::string& png, int k) {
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
inline std::string Field(const std::string& answer, const std::string& name) {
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
inline std::string LockInformation(int port, const std::string& login, const std::string& camera,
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
inline int ChangedPixels(const std::string& before, const std::string& after, const Area& area) {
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
inline Area TileArea(const Area& grid, int rows, int columns, int k, double margin) {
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
inline void TileCentre(const Area& grid, int rows, int columns, int k, int* x, int* y) {
  *x = grid.x + (k % columns) * grid.width / columns + grid.width / columns / 2;
  *y = grid.y + (k / columns) * grid.height / rows + grid.height / rows / 2;
}

// Whether each of the first `tiles` cells of a `rows` x `columns` grid of tiles that fills `grid`
// in the picture `png` shows a picture rather than one flat colour. Each cell is sampled inside a
// margin, clear of its frame and the overlays at its edges.
inline bool TilesShowPictures(const std::string& png, const Area& grid, int rows, int columns, int tiles,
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
inline int Logons(const std::string& database, const std::string& user) {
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

// The console message box that comes next: a top-level window of the box's least size that was not
// on the screen when this was made (the native windows of a page's widgets inside a dialog are no
// boxes). With `shownOnly`, only a viewable window counts, before and after.
class NewMessageBox {
 public:
  NewMessageBox(zttest::XDriver& x, bool shownOnly) : m_x(x), m_shownOnly(shownOnly), m_before(Boxes()) {}
  // The box's window while it is there, else 0.
  unsigned long operator()() const {
    for (unsigned long id : Boxes())
      if (std::find(m_before.begin(), m_before.end(), id) == m_before.end()) return id;
    return 0UL;
  }

 private:
  std::vector<unsigned long> Boxes() const {
    std::vector<unsigned long> ids;
    for (const XWin& w : m_x.Children(m_x.Root()))
      if (w.width >= 560 && w.width < 1280 && w.height >= 250 && w.height < 1024 &&
          (!m_shownOnly || m_x.Viewable(w.id)))
        ids.push_back(w.id);
    return ids;
  }

  zttest::XDriver& m_x;
  bool m_shownOnly;
  std::vector<unsigned long> m_before;
};

class ConsoleRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console and the installation search for each other with multicast on SSDP's fixed group:
    // a loopback of the case's own, with a route for the group, so that no other test's
    // installation is heard. Every child started from here runs in it.
    if (!zttest::EnterPrivateNetwork()) GTEST_SKIP() << "no private network namespace (needs root)";
    if (!zttest::OwnXvfb::Available()) GTEST_SKIP() << "no Xvfb";
    if (MulticastRoute()) {
      bool routed = false;
      zttest::RunCommand("ip route add 224.0.0.0/4 dev lo 2>&1", &routed);
      ASSERT_TRUE(routed) << "no multicast route on the private loopback";
    }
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
    options.config = plan.smConfig;
    siminstall::PlannedDevice fourth;
    fourth.name = "Camera 4";
    fourth.codec = "h264";
    options.devices.push_back(fourth);
    ASSERT_NO_FATAL_FAILURE(PlanMoreDevices(&options.devices));
    PlanSystemManager(&options.smExtra);
    options.smBasePort = SystemManagerBasePort();
    PlanInstallation(&options);
    ASSERT_TRUE(m_installation.Start(options)) << m_installation.Error();
  }
  void TearDown() override {
    if (HasFailure()) {
      const std::string output = m_console.Output();
      const std::string report = SanitizerReport(output, 30);
      if (!report.empty()) std::cerr << "The console's sanitizer report:\n" << report;
      std::cerr << "The console's last lines:\n" << Tail(output, 40);
    }
    m_console.Kill();
    m_installation.Stop();
  }

  static std::string Png(const std::string& name) { return std::string(ZT_CONSOLE_PNG_DIR) + "/" + name; }
  // Whether the private loopback carries multicast: a case of a network without it says no.
  virtual bool MulticastRoute() const { return true; }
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
  // What a picture of the screen shows of the first `tiles` tiles of a grid (as TilesShowPictures
  // takes them): true, or false with why not.
  using TilesCheck = std::function<bool(const std::string& png, const Area& grid, int rows, int columns,
                                        int tiles, std::string* why)>;
  // Pictures of the screen until `check` holds of the first `tiles` tiles of the grid, at most 15 s;
  // the last one stays as the step's picture, recorded as `held` or why not.
  void AwaitTiles(const std::string& step, int rows, int columns, int tiles, const TilesCheck& check,
                  const std::string& held) {
    const std::string png = Png("road-" + step + ".png");
    std::string why;
    const bool shown = PollUntil(
        [&] {
          Area grid;
          return WorkspaceGrid(&grid, &why) && m_xvfb.Snapshot(png) &&
                 check(png, grid, rows, columns, tiles, &why);
        },
        15);
    RecordProperty(step, shown ? held : why);
    EXPECT_TRUE(shown) << step << ": " << why;
  }
  // Pictures of the screen until the first `tiles` tiles of the grid show pictures, at most 15 s;
  // the last one stays as the step's picture.
  void AwaitPictures(const std::string& step, int rows, int columns, int tiles) {
    AwaitTiles(step, rows, columns, tiles, TilesShowPictures, "pictures in every tile");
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
  // `clicked`, when given, takes the moment OK is clicked.
  void LogInAsAdministrator(Clock::time_point* clicked = nullptr) {
    LogInAs(m_installation.AdminUser(), m_installation.AdminPassword(), clicked);
  }
  void LogInAs(const std::string& user, const std::string& password, Clock::time_point* clicked = nullptr) {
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
    if (clicked != nullptr) *clicked = Clock::now();
    m_x.Click(login.ok);
    if (!m_console.AwaitPrinted(" s 20 logged in", 30)) {
      // What the operator would see and what the console said of the login, for a run that failed
      // here once with nothing else to go on.
      Snapshot("login-not-done-" + user);
      std::istringstream lines(m_console.Output());
      std::string said;
      for (std::string line; std::getline(lines, line);)
        if (line.find("login") != std::string::npos || line.find("Login") != std::string::npos)
          said += line + "\n";
      FAIL() << "no log-in within 30 s of OK (picture road-login-not-done-" << user
             << ".png); the console's lines of the login:\n"
             << said << "its last lines:\n"
             << Tail(m_console.Output(), 12);
    }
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
  // In the administration dialog: Ctrl+Tab until the page holding the widget `name` shows, each
  // press answered by a page of its own before the next; at most one round of the dialog's pages.
  bool ShowAdminPage(const std::string& name) {
    const auto shown = [&] { return Control().Ask("where " + name) != "none"; };
    for (int press = 0; press < 14; ++press) {
      if (shown()) return true;
      const std::string before = Control().Ask("focus");
      if (!m_x.Press("Tab", true)) return false;
      // The page changes with the key: the focus moves into the next page.
      PollUntil([&] { return shown() || Control().Ask("focus") != before; }, 10);
    }
    return shown();
  }
  // Of a tree's '|'-joined row paths `rows`, the first row whose text begins with `start`, under
  // `under` (a row path, or empty for the top); empty when there is none.
  static std::string TreeRowPath(const std::string& rows, const std::string& under,
                                 const std::string& start) {
    const std::string prefix = under.empty() ? start : under + "/" + start;
    std::size_t at = 0;
    while (at <= rows.size()) {
      const std::size_t end = std::min(rows.find('|', at), rows.size());
      std::string row = rows.substr(at, end - at);
      if (row.rfind(prefix, 0) == 0 && row.find('/', prefix.size()) == std::string::npos) return row;
      at = end + 1;
    }
    return std::string();
  }
  // Clicks the middle of row `path` of the tree `tree` once it is in view, within 10 s.
  bool ClickTreeRow(const std::string& tree, const std::string& path) {
    std::string where;
    if (!PollUntil([&] { return (where = Control().Ask("row " + tree + " " + path)) != "none"; }, 10))
      return false;
    std::istringstream in(where);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    if (!(in >> x >> y >> w >> h)) return false;
    m_x.Click(x + std::min(w / 2, 60), y + h / 2);
    return true;
  }
  // The devices page's tree row below `under` (a row path, or empty for the top) whose text begins
  // with `start`, within 10 s; the tree adds counts to its rows ("Lobby (1)"). Empty when none shows.
  std::string DevicesTreeRow(const std::string& under, const std::string& start) {
    std::string found;
    PollUntil(
        [&] { return !(found = TreeRowPath(Control().Ask("tree deviceListView"), under, start)).empty(); },
        10);
    return found;
  }
  // On the devices page: opens the tree down to the camera `name` at its place `location` ("Main
  // building/Lobby"), each folder clicked and opened with Right, and chooses it: the camera panel
  // shows its name.
  void ChooseCamera(const std::string& location, const std::string& name) {
    std::string path;
    std::istringstream folders(location);
    for (std::string folder; std::getline(folders, folder, '/');) {
      path = DevicesTreeRow(path, folder + " (");
      ASSERT_FALSE(path.empty()) << "no row of " << folder << ": " << Control().Ask("tree deviceListView");
      ASSERT_TRUE(ClickTreeRow("deviceListView", path));
      ASSERT_TRUE(m_x.Press("Right")) << "no key to open " << path;
    }
    const std::string camera = DevicesTreeRow(path, name + " (");
    ASSERT_FALSE(camera.empty()) << "no row of " << name << ": " << Control().Ask("tree deviceListView");
    ASSERT_TRUE(ClickTreeRow("deviceListView", camera));
    // The panel fills a quarter second after the choice.
    ASSERT_TRUE(PollUntil([&] { return Control().Ask("text deviceNameEdit") == name; }, 10))
        << Control().Ask("text deviceNameEdit");
  }
  // The rows of the recorder's camera page as it shows them ("05 - Gate"), once it lists any,
  // within 10 s; empty without them.
  std::vector<std::string> CameraPageRows() {
    std::string rows;
    PollUntil(
        [&] {
          rows = Control().Ask("tree cameraListView");
          return !rows.empty() && rows != "none";
        },
        10);
    std::vector<std::string> out;
    if (rows == "none") return out;
    std::istringstream listed(rows);
    for (std::string row; std::getline(listed, row, '|');) out.push_back(row);
    return out;
  }
  // The camera page's row of the camera named `name`; empty without one.
  std::string CameraPageRow(const std::string& name) {
    for (const std::string& row : CameraPageRows()) {
      const std::size_t dash = row.find(" - ");
      if (dash != std::string::npos && row.substr(dash + 3) == name) return row;
    }
    return std::string();
  }
  // Whether a window of that title is on the screen.
  bool Shown(const char* title) {
    const XWin w = m_x.FindTitled(title);
    return w && m_x.Viewable(w.id);
  }
  // Whether `window` or a window inside it holds the keyboard within `seconds`: a dialog hands it
  // on to its list or a button.
  bool HasKeyboard(const XWin& window, double seconds) {
    return PollUntil(
        [&] {
          const unsigned long focus = m_x.KeyboardFocus();
          if (focus == window.id) return true;
          for (const XWin& w : m_x.Descendants(window.id))
            if (w.id == focus) return true;
          return false;
        },
        seconds);
  }
  // In the alarm dialog: F2 chooses the rows and F1, pressed right after it, shows the "Alarm
  // Information" box within 10 s.
  bool ChooseAlarmAndAskItsInformation() {
    if (!m_x.Press("F2") || !m_x.Press("F1")) return false;
    return PollUntil([&] { return Shown("Alarm Information"); }, 10);
  }
  // Right-clicks (x, y), a tile's middle, until its context menu shows: a window under 600 high that
  // was not on the screen before, within 5 s of a click, at most five clicks. The main view may drop
  // a click while it is busy.
  bool OpenTileMenu(int x, int y) {
    std::vector<unsigned long> before;
    for (const XWin& w : m_x.Descendants(m_x.Root())) before.push_back(w.id);
    const auto opened = [&] {
      for (const XWin& w : m_x.Descendants(m_x.Root()))
        if (std::find(before.begin(), before.end(), w.id) == before.end() && w.height < 600 &&
            m_x.Viewable(w.id))
          return true;
      return false;
    };
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
      m_x.RightClick(x, y);
      shown = PollUntil(opened, 5);
    }
    return shown;
  }
  // Double-clicks the tab "1", at the board's top left, until the workspace is torn off into a
  // window of its own, at most five times; that window, or none. The main view may drop the clicks
  // while it is busy.
  XWin TearOffWorkspace() {
    XWin torn;
    for (int attempt = 0; attempt < 5 && !torn; ++attempt) {
      m_x.Click(20, 14);
      m_x.Click(20, 14);
      torn = m_x.WaitForTitled("1", 5);
    }
    return torn;
  }
  // F3 on the toolbar's page, then its F2: the search dialog shown with the keyboard.
  void CallSearchDialogUp() {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    ASSERT_TRUE(m_x.Press("F3"));
    PollUntil([] { return false; }, 1);
    ASSERT_TRUE(m_x.Press("F2"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Search Recorded Video"); }, 20)) << "no search dialog";
    const XWin dialog = m_x.FindTitled("Search Recorded Video");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 20))
        << "the dialog has no keyboard";
  }
  // X over the main window, pressed until the current tile's quick export dialog shows, and the
  // dialog with the keyboard.
  void OpenQuickExport() {
    ASSERT_TRUE(MainWindowFocused()) << "the main window has no keyboard";
    ASSERT_TRUE(PressUntilAnswered(
        "x", false, [&] { return Shown("Quick Export"); }, 8))
        << "X did not open the quick export dialog";
    const XWin quick = m_x.FindTitled("Quick Export");
    ASSERT_TRUE(PollUntil([&] { return m_x.KeyboardFocus() == quick.id; }, 20))
        << "the dialog has no keyboard";
  }
  // The export video dialog of the current tile: the quick export dialog's F1.
  void OpenExportVideo() {
    ASSERT_NO_FATAL_FAILURE(OpenQuickExport());
    ASSERT_TRUE(m_x.Press("F1"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Export Video"); }, 20)) << "F1 opened no export video dialog";
  }
  // Whether the export video dialog's duration reads `wanted` within `seconds`; its last reading in
  // `duration`.
  static bool DurationReads(GuiTestHost::ControlClient& control, const std::string& wanted, double seconds,
                            std::string* duration) {
    return PollUntil(
        [&] {
          *duration = control.Ask("text DurationLabel");
          return *duration == wanted;
        },
        seconds);
  }
  // The export video dialog's Cancel, clicked, and the dialog gone.
  void CancelExportVideo(GuiTestHost::ControlClient& control) {
    ASSERT_NO_FATAL_FAILURE(ClickWidget(control, "BtnCancel"));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Export Video"); }, 10))
        << "Cancel left the export video dialog open";
  }
  // The date and time dialog from the toolbar: F4 for the setup page, F1 for its system page and,
  // once that shows, the system page's F1.
  void OpenDateAndTimeDialog() {
    ASSERT_TRUE(CallToolbarUp("Toolbar")) << "the menu key did not call the toolbar up";
    ASSERT_TRUE(ToolbarAtTop("Toolbar"));
    ASSERT_TRUE(m_x.Press("F4"));
    ASSERT_TRUE(m_x.Press("F1"));
    PollUntil([] { return false; }, 1);
    ASSERT_TRUE(m_x.Press("F1"));
    ASSERT_TRUE(PollUntil([&] { return Shown("Date and time"); }, 10))
        << "F1 on the system page opened nothing";
  }
  // The date and time dialog's format box `box` opened with a click and its next row taken with Down
  // and Return, up to three times, until it reads `wanted`; whether it does.
  bool ChooseNextFormat(const char* box, const std::string& wanted) {
    GuiTestHost::ControlClient& control = Control();
    const std::string ask = std::string("text ") + box;
    for (int attempt = 0; attempt < 3 && control.Ask(ask) != wanted; ++attempt) {
      int x = 0;
      int y = 0;
      if (!WidgetCentre(control, box, &x, &y)) return false;
      m_x.Click(x, y);
      PollUntil([] { return false; }, 0.5);
      if (!m_x.Press("Down") || !m_x.Press("Return")) return false;
      PollUntil([&] { return control.Ask(ask) == wanted; }, 3);
    }
    return control.Ask(ask) == wanted;
  }
  // F3, the date and time dialog's OK, once the dialog has the keyboard, pressed until `done` holds.
  bool PressDateAndTimeOk(const std::function<bool()>& done) {
    const XWin dialog = m_x.FindTitled("Date and time");
    PollUntil([&] { return m_x.KeyboardFocus() == dialog.id; }, 10);
    return PressUntilAnswered("F3", false, done, 5);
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
  // The administration's camera page with the settings of the camera listed as `name`, read from the
  // camera a quarter second after its row is chosen.
  void OpenCameraSettings(XWin* setup, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(OpenAdministration(setup));
    m_x.Click(setup->x + kCamerasTabX, setup->y + kCamerasTabY);
    PollUntil([] { return false; }, 2);
    ASSERT_TRUE(ClickTreeRow("cameraListView", CameraPageRow(name))) << "no row of " << name;
    PollUntil([] { return false; }, 2);
  }
  void CloseAdministration(const XWin& setup) {
    PollUntil([&] { return m_x.KeyboardFocus() == setup.id; }, 10);
    ASSERT_TRUE(m_x.Press("F4"));
    EXPECT_TRUE(PollUntil([&] { return !Shown("Setup"); }, 10)) << "F4 did not close the administration";
  }
  // The installation's last device named `name`; null when it has none.
  const simtest::Device* InstalledDevice(const std::string& name) {
    const simtest::Device* named = nullptr;
    for (const simtest::Device& d : m_installation.Devices())
      if (d.plan.name == name) named = &d;
    return named;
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
  // The place of the widget named `name` on the screen, as the control socket gives it ("x y w h")
  // within 10 s; the last answer in `where` when given.
  static bool WidgetArea(GuiTestHost::ControlClient& control, const std::string& name, Area* area,
                         std::string* where = nullptr) {
    std::string answer;
    const bool found = PollUntil(
        [&] {
          answer = control.Ask("where " + name);
          return answer != "none";
        },
        10);
    if (where != nullptr) *where = answer;
    std::istringstream in(answer);
    return found && static_cast<bool>(in >> area->x >> area->y >> area->width >> area->height);
  }
  // The centre of the widget named `name` on the screen, as the control socket places it within 10 s.
  static bool WidgetCentre(GuiTestHost::ControlClient& control, const std::string& name, int* x, int* y) {
    Area area;
    std::string where;
    if (!WidgetArea(control, name, &area, &where)) {
      ADD_FAILURE() << name << ": " << where;
      return false;
    }
    *x = area.x + area.width / 2;
    *y = area.y + area.height / 2;
    return true;
  }
  // Clicks the middle of the widget named `name`, once the control socket places it.
  void ClickWidget(GuiTestHost::ControlClient& control, const std::string& name) {
    int x = 0;
    int y = 0;
    ASSERT_TRUE(WidgetCentre(control, name, &x, &y));
    m_x.Click(x, y);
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
  // Whether the toolbar of that title has slid in to the top of screen 0 within 20 s. A hidden
  // toolbar keeps its place: it must show too.
  bool ToolbarAtTop(const char* title) {
    return PollUntil([&] { return m_x.FindTitled(title).y == 0 && Shown(title); }, 20);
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
  // A session of the operator's road logs nothing an operator would take for a fault: the console's
  // log so far holds no error or warning line.
  void ExpectNoErrorOrWarningLogged() {
    const std::vector<std::string> bad = ErrorAndWarningEntries(m_console.Output());
    EXPECT_TRUE(bad.empty()) << bad.size() << " error or warning lines in the console's log:" << Lines(bad);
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
  // The registry takes no camera type from a description: the administrator's camera page sets it
  // (1, pan-tilt-zoom), here straight in the store for the workspace's first camera, and only such a
  // camera's menu has the script sub-menus.
  void MakeFirstCameraPanTiltZoom() {
    ASSERT_EQ(StoreCount("INSERT INTO attributes(udn, name, value) VALUES('" + m_cameras.front() +
                         "', 'CameraType', '1') ON CONFLICT(udn, name) DO UPDATE SET value = '1';"),
              1);
  }

  // A case's own devices beside the installation's, planned inside the case's network.
  virtual void PlanMoreDevices(std::vector<siminstall::PlannedDevice>* /*devices*/) {}
  // More of the system manager's command line.
  virtual void PlanSystemManager(std::vector<std::string>* /*extra*/) {}
  // The case's last word on the whole installation (another installation's devices and records).
  virtual void PlanInstallation(simtest::SimInstallation::Options* /*options*/) {}
  // The scale installation's devices and system manager, for a case's PlanInstallation; its records
  // stay in `plan` for the case that takes them.
  void PlanScaleInstallation(simtest::SimInstallation::Options* options, siminstall::Installation* plan) {
    std::string error;
    ASSERT_TRUE(siminstall::ParseInstallation(siminstall::ScaleInstallationText(), plan, &error)) << error;
    options->devices = plan->devices;
    options->config = plan->smConfig;
  }
  // Seconds since `since`, printed and recorded as `what`.
  void Took(const std::string& what, Clock::time_point since) {
    const double seconds = std::chrono::duration<double>(Clock::now() - since).count();
    std::printf("scale: %s took %.1f s\n", what.c_str(), seconds);
    RecordProperty(what, std::to_string(seconds));
  }
  // The system manager's first port; 0 for a free pair of the case's choosing.
  virtual int SystemManagerBasePort() const { return 0; }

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

}  // namespace road
