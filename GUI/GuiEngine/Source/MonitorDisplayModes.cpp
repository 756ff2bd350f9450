// MonitorDisplayModes.cpp: the screens' resolutions, offered, configured and switched.
#include "System/MonitorDisplay.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Lists, reads and switches screen resolutions. GetMonitorRes and SetResolution go through the
// IMonitorModes object that Modes picks, either the one set for tests or the default that runs
// xrandr, whereas ReadMonitorRes only reads a configuration file. Output from xrandr is turned
// into a list of names by ParseXrandrModes.
constexpr const char* kXrandr = "/usr/bin/xrandr";
// Applies to each wait separately, and the calling thread blocks meanwhile.
constexpr int kXrandrMs = 10000;

// The program by its absolute path, its words as arguments: no shell reads them. What it printed
// when it ended with 0 within the time; otherwise nothing.
bool RunXrandr(const QStringList& args, QByteArray* output) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(QLatin1String(kXrandr), args, QIODevice::ReadOnly);
  if (!process.waitForStarted(kXrandrMs)) return false;
  if (!process.waitForFinished(kXrandrMs)) {
    process.kill();
    // Collects the killed process, so that the QProcess is not destroyed while its program still
    // runs.
    process.waitForFinished(kXrandrMs);
    return false;
  }
  // Filled before the exit status is judged, so only the return value tells whether the output
  // counts.
  if (output != nullptr) *output = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class XrandrModes : public IMonitorModes {
 public:
  QStringList Offered(int screen) override {
    QByteArray output;
    if (!RunXrandr({QStringLiteral("--screen"), QString::number(screen), QStringLiteral("-q")}, &output))
      return {};
    return CMonitorDisplay::ParseXrandrModes(QString::fromLocal8Bit(output));
  }
  bool Switch(int screen, const QString& resolution) override {
    return RunXrandr({QStringLiteral("--screen"), QString::number(screen), QStringLiteral("-s"), resolution},
                     nullptr);
  }
};

QMutex g_modesMutex;
IMonitorModes* g_modes = nullptr;

// The lock covers the choice, not the use: the returned object is called after it is released, so
// one set for tests has to outlive any call in progress.
IMonitorModes* Modes() {
  static XrandrModes xrandr;
  QMutexLocker lock(&g_modesMutex);
  return g_modes != nullptr ? g_modes : &xrandr;
}

}  // namespace

QStringList CMonitorDisplay::GetMonitorRes(int screen) {
  if (screen < 0) return {};
  return Modes()->Offered(screen);
}

// Takes the first line of the file, whose path is relative to the working directory. A negative
// screen, an unreadable file or a blank line gives "default".
QString CMonitorDisplay::ReadMonitorRes(int screen) {
  QString fallback = QStringLiteral("default");
  if (screen < 0) return fallback;
  QFile file(QStringLiteral("Configuration/screen%1").arg(screen));
  if (!file.open(QIODevice::ReadOnly)) return fallback;
  const QString line = QString::fromUtf8(file.readLine()).trimmed();
  return line.isEmpty() ? fallback : line;
}

bool CMonitorDisplay::IsResolutionText(const QString& text) {
  // Accepts "1920x1080" but not "0x600", "-1x5" or a text with a trailing newline, which \z
  // refuses where $ would let it through.
  static const QRegularExpression pattern(QStringLiteral("\\A[1-9][0-9]{0,4}x[1-9][0-9]{0,4}\\z"));
  return pattern.match(text).hasMatch();
}

// The index is only checked for being non-negative; the text alone names the size to switch to.
bool CMonitorDisplay::SetResolution(int screen, int index, const QString& text) {
  // The text becomes a program's argument: only a plain size gets that far.
  if (screen < 0 || index < 0 || !IsResolutionText(text)) return false;
  return Modes()->Switch(screen, text);
}

QStringList CMonitorDisplay::ParseXrandrModes(const QString& output) {
  // A mode line is indented: "   1920x1080i  60.00" yields "1920x1080", while an unindented
  // heading does not match.
  static const QRegularExpression mode(QStringLiteral("\\A\\s+([0-9]+x[0-9]+)i?(\\s|\\z)"));
  QStringList modes;
  for (const QString& line : output.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch found = mode.match(line);
    if (!found.hasMatch()) continue;
    const QString name = found.captured(1);
    // Dropping the "i" can make two lines yield the same name, so repeats are skipped and the
    // printed order is kept.
    if (!modes.contains(name)) modes.append(name);
  }
  return modes;
}

void CMonitorDisplay::SetModesForTests(IMonitorModes* modes) {
  QMutexLocker lock(&g_modesMutex);
  g_modes = modes;
}
