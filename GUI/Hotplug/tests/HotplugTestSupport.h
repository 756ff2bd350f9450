// HotplugTestSupport.h: what the hotplug tests share: a listener that records what it is told, and
// a scratch directory with the owner-only test script that points the plug-ins into it.
#ifndef ZT_HOTPLUG_TESTS_HOTPLUGTESTSUPPORT_H
#define ZT_HOTPLUG_TESTS_HOTPLUGTESTSUPPORT_H

#include "System/ConsoleOptionsPlugin.h"
#include "System/ZtPlugin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hotplug_test {

/// Records "add <path>" and "remove <path>" with the thread that heard it; never deletes itself.
class Listener : public IZtHotplugEventListener {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("TestListener"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void AddHotplugDevice(const char* path) override { Record("add ", path); }
  void RemoveHotplugDevice(const char* path) override { Record("remove ", path); }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    out.swap(m_heard);
    return out;
  }
  std::vector<std::string> Peek() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heard;
  }
  std::thread::id LastThread() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread;
  }
  /// Runs inside each notification, after it is recorded.
  std::function<void(const std::string&)> onHeard;

 private:
  void Record(const char* what, const char* path) {
    const std::string line = std::string(what) + (path != nullptr ? path : "<null>");
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_heard.push_back(line);
      m_thread = std::this_thread::get_id();
    }
    if (onHeard) onHeard(line);
  }
  std::mutex m_mutex;
  std::vector<std::string> m_heard;
  std::thread::id m_thread;
};

/// Polls `done` every 2 ms for at most `limit`.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

/// A scratch directory of the process, removed with the object.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hotplug-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& Dir() const { return m_dir; }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  /// Writes the owner-only test script with `lines` and names it in GUIENGINE_SCRIPT; the engine
  /// reads it once, so this comes before the first plug-in is made.
  void Script(const std::vector<std::string>& lines) const {
    const std::string path = Path("script");
    {
      std::ofstream out(path);
      for (const std::string& l : lines) out << l << "\n";
    }
    chmod(path.c_str(), 0600);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the case starts any thread
    setenv("GUIENGINE_SCRIPT", path.c_str(), 1);
  }
  static void Touch(const std::string& path) { std::ofstream out(path); }

 private:
  std::string m_dir;
};

}  // namespace hotplug_test

#endif
