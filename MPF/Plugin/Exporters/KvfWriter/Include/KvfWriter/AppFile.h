// AppFile.h: a thin wrapper of one glibc stdio file, the lowest layer of the export file library.
#ifndef KVFWRITER_APPFILE_H
#define KVFWRITER_APPFILE_H

#include "KvfWriterExport.h"

#include <cstdio>
#include <string>

namespace KVF_EXPORT {

/// One named disk file opened through stdio with 64-bit offsets. Every
/// operation on a closed file does nothing and returns 0; nothing throws.
class KVFWRITER_EXPORT CAppFile {
 public:
  CAppFile();
  virtual ~CAppFile();
  CAppFile(const CAppFile&) = delete;
  CAppFile& operator=(const CAppFile&) = delete;

  /// Closes any open file, then opens `name` with the stdio `mode` ("wb",
  /// "rb", ...). The open flag (1 when opened).
  virtual int Open(const std::string& name, std::string mode);
  virtual int IsOpen();
  /// stdio's result when a file was open, else 0; the file is closed after.
  virtual int Close();
  /// The number of bytes transferred.
  virtual int Read(void* buffer, int count);
  virtual int Write(const void* buffer, int count);
  /// The size of the file. Leaves the file positioned at its start: callers
  /// take the length first, or seek afterwards.
  virtual long long Length();
  virtual long long Pos();
  virtual int Seek(long long position);
  /// Deletes the file by its stored name; 1 even when that fails.
  virtual int Remove();
  virtual std::string GetFileName() const;

  /// `name` with every space, colon, double quote, vertical bar, greater-than
  /// sign, asterisk, question mark, slash and backslash replaced by an
  /// underscore; nothing else changes.
  static std::string CleanupFriendlyName(const std::string& name);

 protected:
  /// The size of the open file with the position kept; -1 when it cannot be
  /// told (closed, or stdio fails).
  long long SizeKeepingPosition();

 private:
  FILE* m_file;
  std::string m_name;
  int m_open;
};

}  // namespace KVF_EXPORT

#endif
