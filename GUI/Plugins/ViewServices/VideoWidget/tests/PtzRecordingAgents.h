// PtzRecordingAgents.h: stand-ins of the positioning and lens GUI agents for the PTZ input's tests
// and benchmark: each command is written to one log with the time it came, nothing is sent.
#ifndef ZT_VIDEOTILE_TESTS_PTZRECORDINGAGENTS_H
#define ZT_VIDEOTILE_TESTS_PTZRECORDINGAGENTS_H

#include "GuiLensCtrlAg.h"
#include "GuiPositioningCtrlAg.h"

#include <QElapsedTimer>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ptz_test {

/// One command: when it came (milliseconds of the log's clock) and what it was ("udp 139 0",
/// "async 0 0", "zoom 2", "focus 1", "autoiris 0", "lens prep", "positioning gone" ...).
struct Command {
  qint64 ms;
  std::string text;
  /// The same time in nanoseconds.
  qint64 ns = 0;
};

/// The commands of every stand-in, in order.
class CommandLog {
 public:
  static void Add(std::string text) {
    std::lock_guard<std::mutex> lock(Mutex());
    const qint64 ns = Clock().nsecsElapsed();
    Commands().push_back({ns / 1000000, std::move(text), ns});
  }
  static std::vector<Command> Take() {
    std::lock_guard<std::mutex> lock(Mutex());
    return std::exchange(Commands(), {});
  }
  static std::size_t Size() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Commands().size();
  }
  /// The text of the latest command, empty without one.
  static std::string Last() {
    std::lock_guard<std::mutex> lock(Mutex());
    return Commands().empty() ? std::string() : Commands().back().text;
  }
  static qint64 Now() { return Clock().elapsed(); }

 private:
  static QElapsedTimer& Clock() {
    static QElapsedTimer clock = [] {
      QElapsedTimer t;
      t.start();
      return t;
    }();
    return clock;
  }
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
  }
};

/// Runs before a command is logged; may throw (a failing send) or look at the caller's locks.
using BeforeCommand = std::function<void(const std::string& command)>;

class RecordingPositioning : public CGuiPositioningCtrlAg {
 public:
  ~RecordingPositioning() override { CommandLog::Add("positioning gone"); }
  bool SetVelocityUDP(RK_INT32 x, RK_INT32 y) override { return Log("udp", x, y); }
  bool SetVelocityAsync(RK_INT32 x, RK_INT32 y) override { return Log("async", x, y); }
  void PrepFinalRelease() override { CommandLog::Add("positioning prep"); }

  BeforeCommand before;

 private:
  bool Log(const char* what, RK_INT32 x, RK_INT32 y) {
    const std::string text = std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
    if (before) before(text);
    CommandLog::Add(text);
    return true;
  }
};

class RecordingLens : public CGuiLensCtrlAg {
 public:
  ~RecordingLens() override { CommandLog::Add("lens gone"); }
  bool ZoomAsync(RK_UINT16 code) override { return Log("zoom", code); }
  bool FocusAsync(RK_UINT16 code) override { return Log("focus", code); }
  bool IrisAsync(RK_UINT16 code) override { return Log("iris", code); }
  bool AutoFocusAsync(bool on) override { return Log("autofocus", on ? 1 : 0); }
  bool AutoIrisAsync(bool on) override { return Log("autoiris", on ? 1 : 0); }
  void PrepFinalRelease() override { CommandLog::Add("lens prep"); }

  BeforeCommand before;
  /// What the lens steps answer; a refused step has the tile write its debug line.
  bool answer = true;

 private:
  bool Log(const char* what, int value) {
    const std::string text = std::string(what) + " " + std::to_string(value);
    if (before) before(text);
    CommandLog::Add(text);
    return answer;
  }
};

}  // namespace ptz_test

#endif
