// OptionsSystem.h: the one way the options plug-in reaches the operating system: a command runner
// that starts a program by absolute path with an argument vector (never through a shell), and the
// paths of the zone files, the clock file and the device directory. Tests replace both, so that no
// test reaches the machine's own clock or zone files.
#ifndef ZT_CONSOLEOPTIONS_OPTIONSSYSTEM_H
#define ZT_CONSOLEOPTIONS_OPTIONSSYSTEM_H

#include <QString>
#include <QStringList>

/// Runs one program; the exit status, or -1 when it could not be started or did not exit.
class IOptionsCommandRunner {
 public:
  virtual ~IOptionsCommandRunner() = default;
  virtual int run(const QString& program, const QStringList& argv) = 0;
};

/// posix_spawn of `program` (an absolute path) with `argv` as its arguments; waits for its end.
class CSpawnCommandRunner : public IOptionsCommandRunner {
 public:
  int run(const QString& program, const QStringList& argv) override;
};

/// Where the system's clock and zone files are.
struct OptionsSystemPaths {
  QString zoneDirectory = QStringLiteral("/usr/share/zoneinfo");
  QString localtimeLink = QStringLiteral("/etc/localtime");
  QString clockFile = QStringLiteral("/etc/sysconfig/clock");
  /// The console's device directory, which relative data files are read from; empty: the working
  /// directory.
  QString deviceDirectory;
};

namespace OptionsSystem {
/// The runner in use (the spawning one unless replaced). GUI thread.
IOptionsCommandRunner* Runner();
/// `runner` stays the caller's; null puts the spawning runner back.
void SetRunner(IOptionsCommandRunner* runner);
OptionsSystemPaths Paths();
void SetPaths(const OptionsSystemPaths& paths);
/// `relative` under the device directory.
QString DeviceFile(const QString& relative);
/// The programs of the clock.
inline constexpr const char* kDateProgram = "/bin/date";
inline constexpr const char* kHwclockProgram = "/sbin/hwclock";
}  // namespace OptionsSystem

#endif
