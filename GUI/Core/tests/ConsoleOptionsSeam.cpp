// ConsoleOptionsSeam.cpp: the console options plug-in for the console's runs, with the system seam
// pointed at a test's own tree before the plug-in's first instance: the zone files, the localtime
// link and the clock file under "ZT_OPTIONS_RUN_ROOT", and a command runner that runs nothing and
// writes each command as one line into "commands" there. Without that root every command is refused
// and the paths lead nowhere, so that no run reaches the machine's own clock or zone files.
#include "LMXOptsPI.h"
#include "OptionsSystem.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace {

class RecordingRunner : public IOptionsCommandRunner {
 public:
  explicit RecordingRunner(QString log) : m_log(std::move(log)) {}
  int run(const QString& program, const QStringList& argv) override {
    if (m_log.isEmpty()) return -1;
    QFile file(m_log);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return -1;
    file.write((QStringList{program} + argv).join(QLatin1Char(' ')).toUtf8() + '\n');
    return 0;
  }

 private:
  QString m_log;
};

void PointTheSeamAtTheTestTree() {
  static bool done = false;
  if (done) return;
  done = true;
  const QString root = qEnvironmentVariable("ZT_OPTIONS_RUN_ROOT");
  const QString base = root.isEmpty() ? QStringLiteral("/nonexistent/options-run") : root;
  static RecordingRunner runner(root.isEmpty() ? QString() : root + QStringLiteral("/commands"));
  OptionsSystemPaths paths;
  paths.zoneDirectory = base + QStringLiteral("/zoneinfo");
  paths.localtimeLink = base + QStringLiteral("/localtime");
  paths.clockFile = base + QStringLiteral("/clock");
  OptionsSystem::SetPaths(paths);
  OptionsSystem::SetRunner(&runner);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* name,
                                                                  QString* type) {
  PointTheSeamAtTheTestTree();
  IZtPlugin* p = LMXOptsPI::NewEntryInstance();
  *instance = p;
  if (p != nullptr) {
    *name = p->GetPluginName();
    *type = p->GetPluginType();
  }
  return 1;
}
