// ConsoleRunHost.cpp: the console's run inside a test program: the fixture plug-ins' events and a
// snapshot of the engine's state go to the file "ZT_CONSOLE_TRACE" names, one line each, written
// at once (the console ends with _exit); with "ZT_CONSOLE_TRACE_TIMES" set each line starts with
// the monotonic clock's time.
#include "ConsoleMain.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Utility.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Line(const QString& text) {
  static const int fd = [] {
    const QByteArray path = qgetenv("ZT_CONSOLE_TRACE");
    return path.isEmpty() ? -1 : open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }();
  if (fd < 0) return;
  // The monotonic clock in nanoseconds before each line, when the benchmark asks for it.
  static const bool timed = qEnvironmentVariableIsSet("ZT_CONSOLE_TRACE_TIMES");
  QByteArray bytes;
  if (timed) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    bytes = QByteArray::number(static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec) + ' ';
  }
  bytes += text.toUtf8() + '\n';
  (void)!write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int GuiFixtureHook(const char* event) {
  if (std::strcmp(event, "snapshot") != 0) {
    Line(QString::fromUtf8(event));
    return 0;
  }
  for (const QString& line : CMsgLogger::Instance()->Ring()) Line(QStringLiteral("log:") + line);
  Line(QStringLiteral("notices:") + CDataStore::Instance()->Notices().join(QLatin1Char(',')));
  Line(QStringLiteral("running:%1").arg(CUtility::IsRunning() ? 1 : 0));
  struct sigaction abortAction = {};
  sigaction(SIGABRT, nullptr, &abortAction);
  Line(QStringLiteral("crash-handler:%1").arg(abortAction.sa_handler != SIG_DFL ? 1 : 0));
  return 0;
}

int main(int argc, char** argv) { ConsoleRun(argc, argv); }
