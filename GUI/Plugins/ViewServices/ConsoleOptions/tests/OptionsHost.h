// OptionsHost.h: what the options tests share: the answers the fixture stand-ins ask the host for,
// a command runner that records, and a temporary system tree (zone files, localtime link, clock
// file, device directory) that the system paths point at.
#ifndef ZT_CONSOLEOPTIONS_TESTS_OPTIONSHOST_H
#define ZT_CONSOLEOPTIONS_TESTS_OPTIONSHOST_H

#include "OptionsSystem.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTemporaryDir;

namespace OptionsHost {
/// What the fakes answer: the disk's presence, mount result and free bytes; rights granted; the
/// keyboard mode (1 UI); the message box's answer (1024 the first button).
extern std::atomic<int> g_diskPresent;
extern std::atomic<int> g_diskMount;
extern std::atomic<int> g_diskFree;
extern std::atomic<int> g_access;
extern std::atomic<int> g_hidMode;
extern std::atomic<int> g_boxAnswer;
/// The console device's embedded devices present: 1 the base device, 2 the remote-UI device.
extern std::atomic<int> g_tree;
/// 1: the plug-in under the diagnostics agent's name is one that is not the agent.
extern std::atomic<int> g_foreignDiagnostics;
/// The numbers of the script control service's patterns and presets, one bit each (bit n: script
/// number n); the system key the device manager refuses to store (none when empty).
extern std::atomic<int> g_patterns;
extern std::atomic<int> g_presets;
void SetRefusedKey(const QString& key);
/// The temperatures the diagnostics agent reports, in its list's order.
void SetReadings(const std::vector<int>& readings);
/// The users the device manager lists.
void SetUsers(const QMap<int, QString>& users);

/// Runs the GUI thread's events, timers included, until `done` holds or `seconds` have passed; its
/// last answer.
bool WaitEvents(const std::function<bool()>& done, int seconds);
/// The factory on the fixture directory's catalogue (once per process).
void UseFixtureCatalogue();
/// Logs "operator" on through the fixture device manager.
void LogOn();

/// Records each run as "program arg arg..." and answers `status` (per program name, else 0).
class RecordingRunner : public IOptionsCommandRunner {
 public:
  int run(const QString& program, const QStringList& argv) override;
  QStringList runs;
  QMap<QString, int> status;
};

/// A temporary tree: zoneinfo/ with a few zones and a zone.tab, a "localtime" link to one of them,
/// a "clock" file and a device directory; the system paths point at it while it lives.
class SystemTree {
 public:
  explicit SystemTree(const char* clockText = "ZONE=\"Europe/Berlin\"\nUTC=true\n");
  ~SystemTree();
  SystemTree(const SystemTree&) = delete;
  SystemTree& operator=(const SystemTree&) = delete;

  QString Root() const;
  QString ZoneDir() const { return Root() + QStringLiteral("/zoneinfo"); }
  QString Link() const { return Root() + QStringLiteral("/localtime"); }
  QString Clock() const { return Root() + QStringLiteral("/clock"); }
  QString DeviceDir() const { return Root() + QStringLiteral("/device"); }
  /// Where the localtime link points.
  QString LinkTarget() const;
  QString ClockText() const;
  void WriteFile(const QString& relative, const QByteArray& bytes) const;

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
};
}  // namespace OptionsHost

#endif
