// ExportFixtureHost.cpp: the host side of the export tests' fixture message box.
#include "ExportFixtureHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_mutex;
QList<exportfixture::Box> g_boxes;
QList<int> g_answers;
int g_shown = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int ExportFixtureBox(const char* caption, const char* text,
                                                                       const char* buttons) {
  QMutexLocker lock(&g_mutex);
  ++g_shown;
  g_boxes.append({QString::fromUtf8(caption), QString::fromUtf8(text), QString::fromUtf8(buttons)});
  return g_answers.isEmpty() ? 0 : g_answers.takeFirst();
}

namespace exportfixture {

const char* const kStandInCdrecord = R"sh(#!/bin/sh
d=$(dirname "$0")
echo "cdrecord $*" >> "$d/calls"
take() { if [ -s "$d/$1" ]; then head -n1 "$d/$1"; sed -i 1d "$d/$1"; else echo "$2"; fi; }
case "$*" in
  "--load -dev=/dev/cdrom") exit "$(take load 0)" ;;
  "--eject -dev=/dev/cdrom") exit 0 ;;
  "-toc dev=/dev/cdrom")
    case "$(take toc full)" in
      blank) echo "cdrecord: Input/output error. Cannot read TOC header" >&2; exit 255 ;;
      at240) printf '%240s' '' | tr ' ' x; echo "Cannot read TOC"; exit 255 ;;
      at241) printf '%241s' '' | tr ' ' x; echo "Cannot read TOC"; exit 255 ;;
      *) echo "first: 1 last: 1"; exit 0 ;;
    esac ;;
  "dev=/dev/cdrom -atip") cat "$d/atip"; echo "mmc_dvd" >&2; exit 0 ;;
esac
exit 2
)sh";

bool WriteFile(const QString& path, const QByteArray& data, bool executable) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(data);
  file.close();
  return !executable || file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// The export manager and the options plug-in are the tests' own fakes, shared while a test holds
// them: the device directory's catalogue also lists the real ones, which the factory would load,
// where they are built, once a test withdraws its fake to see how the code does without.
bool StartWithoutRealPlugins() {
  const QByteArray catalogue = ReadFile(QStringLiteral(ZT_EXPORT_TEST_CATALOGUE));
  if (catalogue.isEmpty()) return false;
  QByteArray kept;
  for (const QByteArray& line : catalogue.split('\n')) {
    if (line.contains("name=\"ExportManager\"") || line.contains("name=\"LMXOptions\"")) continue;
    kept += line + '\n';
  }
  const QString path = QDir::temp().filePath(
      QStringLiteral("zt-export-catalogue-%1.xml").arg(QCoreApplication::applicationPid()));
  const bool written = WriteFile(path, kept, false);
  const bool read = written && CFactory::Instance()->InitializeFrom(path);
  QFile::remove(path);
  return read;
}

}  // namespace

bool Start() {
  if (!GuiTestHost::EnsureApp()) return false;
  static const bool started = StartWithoutRealPlugins();
  return started;
}

void Answer(const QList<int>& codes) {
  QMutexLocker lock(&g_mutex);
  g_answers = codes;
}

QList<Box> TakeBoxes() {
  QMutexLocker lock(&g_mutex);
  QList<Box> boxes;
  boxes.swap(g_boxes);
  g_answers.clear();
  return boxes;
}

int BoxesShown() {
  QMutexLocker lock(&g_mutex);
  return g_shown;
}

}  // namespace exportfixture
