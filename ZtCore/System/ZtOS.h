// ZtOS.h: the framework's logger, its process-wide catalogue caches and small OS helpers.
#ifndef ZT_SYSTEM_ZTOS_H
#define ZT_SYSTEM_ZTOS_H

#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <string>

class CRkException;
class CRkText;
class CZtMsgDeprecated;
class CZtExceptionDeprecated;
class CRkMsgCacheMt;
class CZtMsgCacheMt;

/// Static OS layer of the framework: logging to syslog (or standard output
/// with the print switch), evaluation of texts and exception chains into log
/// text, the two process-wide message-catalogue caches, and file, process,
/// signal and network helpers. Nothing here throws except ZtGetMsgAux;
/// failures are the return values documented per operation.
class ZTRUNTIME_EXPORT ZtOS {
 public:
  /// Syslog priorities the framework logs with.
  enum { LevelError = 3, LevelWarning = 4, LevelInfo = 6 };

  // --- logging -----------------------------------------------------------

  /// Formats with printf rules into a 64 KiB stack buffer (cut at 65,535
  /// characters) and writes it to syslog as data, or to standard output as
  /// "ZtOS::<text>\n" when the print switch is on. Returns 1, 0 on failure.
  static int ZtWriteLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// The va_list form of the format overload.
  static int ZtWriteLogV(int level, const char* format, va_list args);
  /// Writes the text form of the exception chain (see ZtGetMsg).
  static int ZtWriteLog(int level, const CRkException& exception);
  /// Evaluates the text against the process-wide catalogues and writes it;
  /// 0 when no evaluator could be had or evaluation threw.
  static int ZtWriteLog(int level, const CRkText& text);
  /// Evaluates the older message against the older cache and writes it;
  /// 0 when the evaluation failed.
  static int ZtWriteLog(int level, const CZtMsgDeprecated& message);
  /// Writes the text form of an older exception and its chain.
  static int ZtWriteLog(int level, const CZtExceptionDeprecated& exception);

  /// Sets the print switch (non-zero: standard output instead of syslog);
  /// returns its argument.
  static int SetZtWriteLogUsePrintf(int on);

  // --- message texts -----------------------------------------------------

  /// Evaluates the text with a default evaluator; 1 when Eval succeeded.
  static int ZtGetMsg(std::string& out, const CRkText& text);
  static std::string ZtGetMsg(const CRkText& text);
  /// Evaluates the older message on the older cache; its result code.
  static int ZtGetMsg(std::string& out, const CZtMsgDeprecated& message);
  static std::string ZtGetMsg(const CZtMsgDeprecated& message);
  /// Text form of the exception chain; empty when building it throws.
  static std::string ZtGetMsg(const CRkException& exception);
  /// Text form of the exception chain: "[[\n", one line per exception,
  /// "]]\n". May throw.
  static std::string ZtGetMsgAux(const CRkException& exception);

  /// The process-wide caches, created when the library loads on the
  /// directory "Messages" and alive for the life of the process.
  static CZtMsgCacheMt* ZtGetMsgCache();
  static CRkMsgCacheMt* RkGetMsgCache();

  // --- files and processes -----------------------------------------------

  /// 1 when stat of the path succeeds (links followed), else 0.
  static int ZtFileExists(const char* path);
  /// mkdir with no permission bits; mkdir's result (0 or -1). Callers set
  /// the mode afterwards with ZtChmod.
  static int ZtCreateDirectory(const char* path);
  /// 1 on success, 0 on failure.
  static int ZtRenameFile(const char* oldPath, const char* newPath);
  /// 1 on success, 0 on failure.
  static int ZtDeleteFile(const char* path);
  /// chmod, optionally down a directory tree (regular files and directories
  /// only; links are left alone). 0 success, -1 chmod failed, -2 stat
  /// failed, -3 opendir failed, -4 path building failed.
  static int ZtChmod(const char* path, unsigned int mode, int recursive);
  /// Copies a file; 1 copied, 0 not copied (destination exists and
  /// overwrite is 0, or a file could not be opened).
  static int ZtCopyTextFile(const char* source, const char* destination, int overwrite);
  /// Follows at most six symbolic links; 1 with the final path in out, or
  /// 0 with out empty.
  static int ResolveSymlink(const std::string& path, std::string& out);
  static int ZtMSleep(int milliseconds);
  static int ZtSleep(int seconds);
  /// Value of the variable, empty when unset or name is null; *exists
  /// (when given) receives 1 if the variable is set, else 0.
  static std::string GetEnvVariable(const char* name, int* exists);

  typedef void (*SignalHandler)(int);
  /// Installs handler with every signal blocked while it runs and no
  /// restart of interrupted calls. Returns the previous plain handler, or
  /// SIG_ERR (-1) when sigaction failed or the previous one was a
  /// siginfo handler.
  static SignalHandler SetSignalHandler(int signal, SignalHandler handler);

  /// MAC address "XX:XX:XX:XX:XX:XX" of the interface carrying the host's
  /// UPnP address ("eth0" when that cannot be found); empty on failure.
  static std::string GetMAC();
  /// Seeds rand() from the MAC address. Only for non-security uses.
  static void SetRandomSeed();

  /// Test seam: replaces the call that hands a finished line to syslog
  /// (null restores syslog); returns the previous writer.
  typedef void (*SyslogWriter)(int level, const char* text);
  static SyslogWriter SetSyslogWriter(SyslogWriter writer);

 private:
  static int WriteText(int level, const char* text);
};

#endif
