// DebugUtility.h: the crash signal handler and the exit value of the console.
#ifndef ZT_GUIENGINE_DEBUGUTILITY_H
#define ZT_GUIENGINE_DEBUGUTILITY_H

#include "GuiEngineExport.h"

#include <atomic>

/// Writes a backtrace to standard error when the process gets a crash
/// signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), then lets the signal end
/// it as it would have; other signals are left alone. Keeps the exit value
/// the console ends with.
class GUIENGINE_EXPORT CDebugUtility {
 public:
  static CDebugUtility* Instance();
  /// Installs the handler when `on` is non-zero.
  void installSignalHandler(int on);
  void SetExitValue(int value) { m_exitValue.store(value); }
  int GetExitValue() const { return m_exitValue.load(); }

 private:
  CDebugUtility() = default;
  std::atomic<int> m_exitValue{0};
};

#endif
