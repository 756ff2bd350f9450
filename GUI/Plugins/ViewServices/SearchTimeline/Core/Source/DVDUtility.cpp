// DVDUtility.cpp: the optical drive through cdrecord and the eject program.
#include "System/DVDUtility.h"

#include "System/ExportText.h"
#include "System/ZtMessageBox.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QThread>

#include <utility>

namespace {

// Drives the optical drive through external programs and asks the operator for a disc when one is
// needed. The public checks build on one another: the media type is read after a blank disc has
// been confirmed, and that check loads the drive first. Every tool call ends in RunDiscTool, which
// waits in a local event loop and gives the exit code, or -1 if the program did not run properly.
// Program names and the pause hook are shared between threads under one mutex.
constexpr RK_UINT64 kCdBytes = 734003200ULL;
constexpr RK_UINT64 kDvdBytes = 4700000000ULL;
// The tools' lines are read as a 256-byte line buffer would read them.
constexpr int kLinePiece = 255;
constexpr int kOk = 0x400;
constexpr int kReloadPauseSeconds = 10;

const char* const kDevice = "/dev/cdrom";

struct Tools {
  QString cdrecord = QStringLiteral("cdrecord");
  QString eject = QStringLiteral("/usr/bin/eject");
  std::function<void(int)> pause;
};

QMutex g_toolsMutex;
Tools g_tools;

// Hands out a copy, so the mutex is free again before a tool runs or the pause hook is called.
Tools CurrentTools() {
  QMutexLocker lock(&g_toolsMutex);
  return g_tools;
}

void Pause(int seconds) {
  const Tools tools = CurrentTools();
  if (tools.pause) {
    tools.pause(seconds);
    return;
  }
  QThread::sleep(static_cast<unsigned long>(seconds));
}

int Cdrecord(const QStringList& arguments, bool withErrors, QStringList* lines) {
  return RunDiscTool(CurrentTools().cdrecord, arguments, withErrors, lines);
}

int LoadDrive() {
  return Cdrecord({QStringLiteral("--load"), QStringLiteral("-dev=%1").arg(QLatin1String(kDevice))}, false,
                  nullptr);
}

// A bare program name does not pass this test unless such a file is in the working directory,
// because QFileInfo looks at a path and does not search PATH. In that case cdrecord opens the
// drive.
void Eject() {
  const QString eject = CurrentTools().eject;
  if (!eject.isEmpty() && QFileInfo::exists(eject)) {
    RunDiscTool(eject, {}, false, nullptr);
    return;
  }
  Cdrecord({QStringLiteral("--eject"), QStringLiteral("-dev=%1").arg(QLatin1String(kDevice))}, false,
           nullptr);
}

bool AnyLineHas(const QStringList& lines, std::initializer_list<const char*> needles) {
  for (const QString& line : lines) {
    for (const char* needle : needles) {
      if (line.contains(QLatin1String(needle))) return true;
    }
  }
  return false;
}

/// The disc boxes: OK and Cancel; only OK goes on (a box that cannot be shown does not).
struct DiscBox {
  QString ok = exporttext::Text("DLG_OK");
  QString cancel = exporttext::Text("DLG_CANCEL");
  QString title = exporttext::Text("EXPORT_VIDEO_TITLE");

  bool Ask(const QString& text) const {
    return ZtMessageBox::information(nullptr, title, text, ok, cancel, QString(), 0, -1) == kOk;
  }
};

}  // namespace

// An empty name restores the default program and an empty `pause` restores the real sleep. All
// three change under one lock, so CurrentTools cannot return a mix of old and new.
void SetDiscTools(const QString& cdrecord, const QString& eject, std::function<void(int seconds)> pause) {
  QMutexLocker lock(&g_toolsMutex);
  g_tools.cdrecord = cdrecord.isEmpty() ? QStringLiteral("cdrecord") : cdrecord;
  g_tools.eject = eject.isEmpty() ? QStringLiteral("/usr/bin/eject") : eject;
  g_tools.pause = std::move(pause);
}

int RunDiscTool(const QString& program, const QStringList& arguments, bool withErrors, QStringList* lines) {
  QProcess process;
  process.setProcessChannelMode(withErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
  if (!withErrors) process.setStandardErrorFile(QProcess::nullDevice());
  if (lines == nullptr) process.setStandardOutputFile(QProcess::nullDevice());
  QEventLoop loop;
  // The start can fail inside start() itself, before the loop runs, when quit() would have no
  // effect. The flag is therefore tested before exec().
  bool failedToStart = false;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      failedToStart = true;
      loop.quit();
    }
  });
  process.start(program, arguments, QIODevice::ReadOnly);
  // The operator's input waits: the drive is asked on the operator's behalf, in the order asked.
  if (!failedToStart && process.state() != QProcess::NotRunning)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (failedToStart || process.exitStatus() == QProcess::CrashExit) return -1;
  if (lines != nullptr) {
    const QString text = QString::fromLocal8Bit(process.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
      // The test `at == 0` keeps empty lines, which would otherwise yield no piece. A line of 600
      // characters becomes pieces of 255, 255 and 90.
      for (int at = 0; at == 0 || at < line.size(); at += kLinePiece) lines->append(line.mid(at, kLinePiece));
    }
  }
  return process.exitCode();
}

RK_UINT64 GetMediaTypeSize(DRIVE_MEDIA_TYPE type) {
  switch (type) {
    case DRIVE_MEDIA_TYPE_CD:
      return kCdBytes;
    case DRIVE_MEDIA_TYPE_DVD:
      return kDvdBytes;
    default:
      return 0;
  }
}

bool CheckBlankDiscInDrive() {
  QStringList lines;
  // The error output is merged in because the message is searched for there too. Just a negative
  // result is a failure here; a non-zero exit code still has its lines examined.
  if (Cdrecord({QStringLiteral("-toc"), QStringLiteral("dev=%1").arg(QLatin1String(kDevice))}, true, &lines) <
      0)
    return false;
  return AnyLineHas(lines, {"Cannot read TOC"});
}

bool CheckMediaInDrive() {
  const DiscBox box;
  const QString insert = exporttext::Text("INSERT_MEDIA_IN_DRIVE");
  const QString insertBlank = exporttext::Text("INSERT_BLANK_MEDIA_IN_DRIVE");
  for (;;) {
    if (LoadDrive() == 0) {
      // Once the drive has loaded, this loop repeats the blank test alone after each OK, without
      // loading again. Cancel in either box ends the whole check with false.
      while (!CheckBlankDiscInDrive()) {
        if (!box.Ask(insertBlank)) return false;
      }
      return true;
    }
    if (!box.Ask(insert)) return false;
  }
}

DRIVE_MEDIA_TYPE GetDriveMediaType() {
  if (!CheckMediaInDrive()) return DRIVE_MEDIA_TYPE_UNKNOWN;
  QStringList lines;
  if (Cdrecord({QStringLiteral("dev=%1").arg(QLatin1String(kDevice)), QStringLiteral("-atip")}, false,
               &lines) < 0)
    return DRIVE_MEDIA_TYPE_UNKNOWN;
  // CD is the fallback: output with neither DVD driver name counts as a CD, even after a non-zero
  // exit code.
  return AnyLineHas(lines, {"mmc_dvd", "mmc_mdvd"}) ? DRIVE_MEDIA_TYPE_DVD : DRIVE_MEDIA_TYPE_CD;
}

bool ReloadDisc() {
  const DiscBox box;
  const QString reinsert = exporttext::Text("REINSERT_MEDIA_IN_DRIVE_TO_VERIFY_EXPORT");
  for (;;) {
    // Each failed load starts over with an eject, so the operator can put the disc in again before
    // the next OK.
    Eject();
    if (!box.Ask(reinsert)) return false;
    Pause(kReloadPauseSeconds);
    if (LoadDrive() == 0) return true;
  }
}
