// ZtOS.h: the framework's logger, its process-wide catalogue caches and small OS helpers.
#ifndef ZT_SYSTEM_ZTOS_H
#define ZT_SYSTEM_ZTOS_H

#include "System/RkTimeZone.h"
#include "System/ZtAutoRef.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CRkException;
class CRkText;
class CZtMsgDeprecated;
class CZtExceptionDeprecated;
class CRkMsgCacheMt;
class CZtMsgCacheMt;

/// Static OS layer of the framework: logging to syslog (or standard output
/// with the print switch), evaluation of texts and exception chains into log
/// text, the two process-wide message-catalogue caches, file, process,
/// signal and network helpers, and the system's time-zone database. Nothing
/// here throws except ZtGetMsgAux and the zone listing (GetTimeZones, its Aux
/// and Next, GetTimeZoneNameByCoord); failures are the return values
/// documented per operation.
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
  /// "]]\n". The lines keep together to CRkTextEvaluator::kMaxLength bytes:
  /// past it the chain is cut as an evaluated text is. May throw.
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

  // --- time zones --------------------------------------------------------
  //
  // Read from the zone table "zone.tab" and the compiled zone files under
  // the zone root; the objects are made through the types library (object
  // ids 1310 and 1320). Offsets are minutes, positive west of Greenwich:
  // the GMT offset is the standard one, the DST offset what daylight saving
  // time adds. Instants are seconds since 1970 in 64 bits. Only the first
  // (32-bit) block of a zone file is read, so its changes end in 2037.
  //
  // Zone names may come from peers: a name becomes a path only when the zone
  // table lists it (and has no ".." part and no leading "/"); a path is taken
  // only when it is the system's own zone or the file of such a name. Zone
  // files are opened without blocking and must be regular files that start
  // with "TZif". Every call opens and closes its own files; no shared state.

  static constexpr const char* TIME_ZONE_ROOT_PATH = "/usr/share/zoneinfo";
  static constexpr const char* TIME_ZONE_TAB_FILE = "zone.tab";
  static constexpr const char* TIME_ZONE_OS_DEFAULT = "/etc/localtime";

  typedef std::vector<CZtAutoRef<CRkTimeZone>> TimeZones;
  typedef std::vector<CZtAutoRef<CRkDstTransition>> DstTransitions;

  /// Replaces `zones` with every usable zone of the table, in its order;
  /// with `when` not 0 each also carries its offsets and next change after
  /// `when` (a zone whose file cannot be read is then left out). Throws
  /// CRkException (-1 wrapping the cause, or -21), `zones` then empty.
  static void GetTimeZones(TimeZones& zones, std::int64_t when);
  /// The work of GetTimeZones with the raw exceptions: -1 when the table
  /// cannot be opened or a read of it fails, or what making a zone throws.
  static void GetTimeZonesAux(TimeZones& zones, std::int64_t when);
  /// The next usable zone of an open zone table (one reference for the
  /// caller), or null at its end. Lines of 255 characters or more, a last
  /// line without a line end, comments, lines of fewer than three fields or
  /// with an empty one, names with a ".." part or a leading "/", and names
  /// without a regular compiled file are passed over; with `when` not 0 so
  /// is a zone whose next change cannot be read.
  static CRkTimeZone* GetTimeZonesNext(std::FILE* table, std::int64_t when);
  /// The compiled file of a zone: the system's own zone for null, "" and
  /// "/etc/localtime", the file under the zone root for a name the table
  /// lists, and "" (no path) for any other name.
  static std::string GetTimeZonePath(const char* name);
  /// The name of the first zone of the table whose coordinates are exactly
  /// `coord`; "" when none is; the system's own zone for null and "".
  /// Throws what the listing throws.
  static std::string GetTimeZoneNameByCoord(const char* coord);
  /// Replaces `out` with the changes of the open zone file around the
  /// window (`from`, `from` + `range`]: the change in force at `from`, those
  /// in the window and the first one after it (or the file's last). When
  /// `from` precedes every change, or the file has a single type or change,
  /// one entry carries only the GMT offset of the file's last change. 1, or
  /// 0 for a file that is not a zone file or is cut short (`out` empty), and
  /// for a change of an unknown type (the changes before it stay). Never
  /// throws.
  static int GetDstTransitionTimes(std::FILE* file, std::int64_t from, unsigned int range,
                                   DstTransitions& out);
  /// GetDstTransitionTimes with the raw exceptions.
  static int GetDstTransitionTimesAux(std::FILE* file, std::int64_t from, unsigned int range,
                                      DstTransitions& out);
  /// GetDstTransitionTimes on the file of a zone name or path (see
  /// GetTimeZonePath; a path must be one of those it gives). 0 when there is
  /// no such file. Never throws.
  static int GetDstTransitionTimesByName(const char* name, std::int64_t from, unsigned int range,
                                         DstTransitions& out);
  /// GetDstTransitionTimesByName on the zone of the coordinates. Never
  /// throws.
  static int GetDstTransitionTimesByCoord(const char* coord, std::int64_t from, unsigned int range,
                                          DstTransitions& out);
  /// The next daylight-saving change of a zone (name or path as for
  /// GetDstTransitionTimesByName) after `when`: its time, positive when
  /// daylight saving time begins then and negated when it ends, the DST
  /// offset of that daylight saving time and the GMT offset. With no change
  /// ahead only the GMT offset is set (the others 0). 1, or 0 when an output
  /// is null or the zone cannot be read. Never throws.
  static int GetNextDSTTransition(std::int64_t when, std::int64_t* changeTime, int* dstOffset, int* gmtOffset,
                                  const char* name);

  /// Test seam: replaces the call that hands a finished line to syslog
  /// (null restores syslog); returns the previous writer.
  typedef void (*SyslogWriter)(int level, const char* text);
  static SyslogWriter SetSyslogWriter(SyslogWriter writer);

 private:
  static int WriteText(int level, const char* text);
};

#endif
