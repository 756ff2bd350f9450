// GuiTestScript.cpp: the owner-only test script.
#include "System/GuiTestScript.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Loads a small command script named by the GUIENGINE_SCRIPT environment variable and hands out
// its lines by keyword. The first call to Accepted or Lines reads the file through TheScript and
// the result is kept for the life of the process, so later changes to the variable or the file
// have no effect. Read takes only a regular file that belongs to the effective user and gives
// group and others no permissions.
constexpr qint64 kMaxScriptBytes = 64 * 1024;

struct Script {
  bool accepted = false;
  QList<QStringList> lines;
};

const Script& TheScript() {
  static const Script script = [] {
    Script s;
    const QByteArray path = qgetenv("GUIENGINE_SCRIPT");
    if (!path.isEmpty()) s.accepted = CGuiTestScript::Read(QString::fromLocal8Bit(path), &s.lines);
    return s;
  }();
  return script;
}
}  // namespace

bool CGuiTestScript::Read(const QString& path, QList<QStringList>* lines) {
  lines->clear();
  // Opened once, then checked through the descriptor: the file checked is the file read.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  QFile file;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0077) != 0 ||
      st.st_size > kMaxScriptBytes || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  // One byte more than the limit is asked for, so a file that grew after the size check is refused
  // instead of being cut short.
  const QByteArray bytes = file.read(kMaxScriptBytes + 1);
  if (bytes.size() > kMaxScriptBytes) return false;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    lines->append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
  }
  return true;
}

bool CGuiTestScript::Accepted() { return TheScript().accepted; }

QList<QStringList> CGuiTestScript::Lines(const char* keyword) {
  QList<QStringList> out;
  for (QStringList words : TheScript().lines) {
    if (words.value(0) != QLatin1String(keyword)) continue;
    // The keyword itself is dropped: "key a b" comes back as the two words a and b, and a line
    // with the keyword alone as an empty list.
    words.removeFirst();
    out.append(words);
  }
  return out;
}
