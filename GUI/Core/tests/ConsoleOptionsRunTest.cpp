// ConsoleOptionsRunTest.cpp: the console's run with the options plug-in on the shared display: a
// clock change in the date and time dialog that the operator answers with Reboot ends the console
// process with exit code 40. The plug-in's system seam points at the case's own tree; no command
// runs, each is recorded.
#include <gtest/gtest.h>

#include "ZtTesting/XvfbPool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace {

QString SkipReason() {
  if (zttest::XvfbPoolCase())
    return zttest::XvfbPoolDisplay().empty() ? QStringLiteral("the fixture's pool server did not start")
                                             : QString();
  QFile state(QString::fromLocal8Bit(qgetenv("ZT_XVFB_STATE")));
  if (!state.open(QIODevice::ReadOnly)) return QStringLiteral("no Xvfb state: run the tests through ctest");
  const QString line = QString::fromUtf8(state.readLine()).trimmed();
  return line == QLatin1String("started") ? QString() : QStringLiteral("display :0 not usable: ") + line;
}

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

struct ConsoleRun {
  int exitCode = -1;
  bool crashed = false;
  bool ended = false;
  QStringList trace;
  QString output;
  int Index(const QString& prefix, const QString& text) const {
    for (int i = 0; i < trace.size(); ++i)
      if (trace[i].startsWith(prefix) && trace[i].contains(text)) return i;
    return -1;
  }
};

// The console with `scenario` from the options' device directory, its seam on `root`.
ConsoleRun RunConsole(const QString& scenario, const QString& root) {
  const QString tracePath = root + QStringLiteral("/trace");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZT_CONSOLE_SCENARIO"), scenario);
  env.insert(QStringLiteral("ZT_CONSOLE_TRACE"), tracePath);
  env.insert(QStringLiteral("ZT_OPTIONS_RUN_ROOT"), root);
  env.insert(QStringLiteral("VARNO_DEVICE_DIR"), QStringLiteral(ZT_CONSOLE_OPTIONS_DIR));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (zttest::XvfbPoolCase())
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(zttest::XvfbPoolDisplay()));
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QStringLiteral(ZT_CONSOLE_OPTIONS_DIR));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(ZT_CONSOLE_HOST), QStringList());
  ConsoleRun run;
  if (!process.waitForStarted(30000)) return run;
  // Bounded: a start-up and the shut-down's fixed 5.5 s fit many times over on a loaded machine.
  run.ended = process.waitForFinished(90000);
  if (!run.ended) {
    process.kill();
    process.waitForFinished(10000);
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.output = QString::fromUtf8(process.readAll());
  run.trace = ReadText(tracePath).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return run;
}

// The zone files, a localtime link to Berlin and a clock file naming it, as the seam expects them.
void WriteSystemTree(const QString& root) {
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "America/Argentina/Buenos_Aires"})
    Write(root + QStringLiteral("/zoneinfo/") + QLatin1String(zone), "TZif2");
  Write(root + QStringLiteral("/zoneinfo/zone.tab"),
        "DE\t+5230+01322\tEurope/Berlin\n"
        "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
        "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n");
  Write(root + QStringLiteral("/clock"), "ZONE=\"Europe/Berlin\"\nUTC=true\n");
  ASSERT_TRUE(
      QFile::link(root + QStringLiteral("/zoneinfo/Europe/Berlin"), root + QStringLiteral("/localtime")));
}

// Zone and date changed, OK: the zone question first, then the date's; both answered Reboot (the
// message box fixture's first button). The zone is written through the link and the clock file, the
// date through date and hwclock as argument vectors, and the console ends with 40.
TEST(ConsoleOptionsRun, ARebootAfterAClockChangeEndsTheConsoleWith40) {
  const QString why = SkipReason();
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  WriteSystemTree(root);
  const ConsoleRun run = RunConsole(QStringLiteral("options-reboot"), root);
  SCOPED_TRACE(run.trace.join(QLatin1Char('\n')).toStdString() + "\n" + run.output.toStdString());
  ASSERT_TRUE(run.ended) << "the console did not end";
  ASSERT_FALSE(run.crashed);
  ASSERT_GE(run.Index(QStringLiteral("host:date-dialog"), QStringLiteral("America/Argentina/Buenos Aires")),
            0);
  const int zoneQuestion = run.Index(QStringLiteral("lmxbox:"), QStringLiteral("The time zone has changed."));
  const int dateQuestion =
      run.Index(QStringLiteral("lmxbox:"), QStringLiteral("The date and time have changed."));
  ASSERT_GE(zoneQuestion, 0);
  EXPECT_GT(dateQuestion, zoneQuestion);
  EXPECT_EQ(ReadText(root + QStringLiteral("/commands")),
            QStringLiteral("/bin/date 030405062027.07\n/sbin/hwclock --systohc\n"));
  EXPECT_EQ(QFileInfo(root + QStringLiteral("/localtime")).symLinkTarget(),
            root + QStringLiteral("/zoneinfo/America/Argentina/Buenos_Aires"));
  EXPECT_TRUE(ReadText(root + QStringLiteral("/clock"))
                  .startsWith(QStringLiteral("ZONE=America/Argentina/Buenos_Aires\n")))
      << ReadText(root + QStringLiteral("/clock")).toStdString();
  // The main widget closed, the loop ended with the session store's code.
  EXPECT_GE(run.Index(QStringLiteral("view:widget-deleted"), QString()), 0);
  EXPECT_EQ(run.exitCode, 40);
}

}  // namespace
