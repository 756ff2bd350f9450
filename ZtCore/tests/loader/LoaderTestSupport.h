// LoaderTestSupport.h: helpers of the loader and factory tests: exception contents and captured log lines.
#ifndef ZT_TESTS_LOADER_LOADERTESTSUPPORT_H
#define ZT_TESTS_LOADER_LOADERTESTSUPPORT_H

#include "../ExceptionTestSupport.h"
#include "System/RkException.h"
#include "System/ZtOS.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace loadertest {

/// The catalogue message of an exception: its number, catalogue and
/// constant parameter texts.
struct Message {
  unsigned int msg = 0;
  std::string mfi;
  std::vector<std::string> params;
};

inline Message MessageOf(const CRkException& e) {
  Message m;
  m.msg = zttest::MsgIdOf(e);
  m.mfi = zttest::CatalogueOf(e);
  m.params = zttest::ParamsOf(e, "?");
  return m;
}

/// Collects the lines written through ZtOS::ZtWriteLog while it lives.
class LogCapture {
 public:
  LogCapture() {
    Lines().clear();
    m_previous = ZtOS::SetSyslogWriter(&Write);
  }
  ~LogCapture() { ZtOS::SetSyslogWriter(m_previous); }

  static std::vector<std::pair<int, std::string>>& Lines() {
    static std::vector<std::pair<int, std::string>> lines;
    return lines;
  }
  /// Whether a line of `level` equals `text`.
  static bool Has(int level, const std::string& text) {
    std::lock_guard<std::mutex> guard(Mutex());
    for (const auto& line : Lines())
      if (line.first == level && line.second == text) return true;
    return false;
  }
  /// Whether a line of `level` starts with `prefix`.
  static bool HasPrefix(int level, const std::string& prefix) {
    std::lock_guard<std::mutex> guard(Mutex());
    for (const auto& line : Lines())
      if (line.first == level && line.second.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static void Write(int level, const char* text) {
    std::lock_guard<std::mutex> guard(Mutex());
    Lines().emplace_back(level, text != nullptr ? text : "");
  }
  ZtOS::SyslogWriter m_previous;
};

}  // namespace loadertest

#endif
