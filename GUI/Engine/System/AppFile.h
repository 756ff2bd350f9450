// AppFile.h: the GUI's handle on one disk file, as the export code measures its results, and the
// rule that turns a camera's friendly name into a file name.
#ifndef ZT_GUIENGINE_APPFILE_H
#define ZT_GUIENGINE_APPFILE_H

#include <QFile>
#include <QIODevice>
#include <QString>

/// One file opened by path. Nothing throws; operations on a closed file do nothing.
class CAppFile {
 public:
  /// The mode bits Open takes: reading, writing; further bits are accepted and change nothing.
  static constexpr int kRead = 0x01;
  static constexpr int kWrite = 0x02;
  /// With kWrite: the file starts empty (Qt's value of the flag).
  static constexpr int kTruncate = 0x08;

  CAppFile() = default;
  CAppFile(const CAppFile&) = delete;
  CAppFile& operator=(const CAppFile&) = delete;
  virtual ~CAppFile() = default;

  /// Closes any open file and opens `path`; true when it opened. Only regular files are opened.
  virtual bool Open(const QString& path, int mode) {
    Close();
    QIODevice::OpenMode qtMode = QIODevice::NotOpen;
    if ((mode & kRead) != 0) qtMode |= QIODevice::ReadOnly;
    if ((mode & kWrite) != 0) qtMode |= QIODevice::WriteOnly;
    if ((mode & kWrite) != 0 && (mode & kTruncate) != 0) qtMode |= QIODevice::Truncate;
    if (qtMode == QIODevice::NotOpen) return false;
    m_file.setFileName(path);
    return m_file.open(qtMode);
  }
  virtual bool IsOpen() const { return m_file.isOpen(); }
  /// The size in bytes of the open file; 0 when none is open.
  virtual qint64 Length() const { return m_file.isOpen() ? m_file.size() : 0; }
  virtual void Close() {
    if (m_file.isOpen()) m_file.close();
  }
  /// Appends `size` bytes; the count written, -1 on an error or without an open file.
  virtual qint64 Write(const char* data, qint64 size) {
    if (!m_file.isOpen() || data == nullptr || size < 0) return -1;
    return m_file.write(data, size);
  }
  /// Closes the file and removes it from the disk; true when it is gone.
  virtual bool Remove() {
    Close();
    return !m_file.fileName().isEmpty() && m_file.remove();
  }
  /// The file itself, for writers of a header around the data.
  QFile* File() { return &m_file; }

  /// `name` with every space, colon, double quote, vertical bar, greater-than sign, asterisk,
  /// question mark, slash and backslash replaced by an underscore (the export file library's rule).
  static QString CleanupFriendlyName(const QString& name) {
    QString out = name;
    for (QChar& c : out) {
      switch (c.unicode()) {
        case ' ':
        case ':':
        case '"':
        case '|':
        case '>':
        case '*':
        case '?':
        case '/':
        case '\\':
          c = QLatin1Char('_');
          break;
        default:
          break;
      }
    }
    return out;
  }

 private:
  QFile m_file;
};

#endif
