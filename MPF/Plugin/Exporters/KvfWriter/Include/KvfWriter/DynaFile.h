// DynaFile.h: the file of the export file library: a disk, memory or sizing file with big-endian
// integers and bit-level reading and writing.
#ifndef KVFWRITER_DYNAFILE_H
#define KVFWRITER_DYNAFILE_H

#include "KvfWriter/AppFile.h"
#include "KvfWriterExport.h"

#include <string>

/// A disk file (kind 1), a read-only memory file over the caller's bytes
/// (kind 2), or a sizing file (kind 3) that stores nothing and only counts
/// what is written to it. Integers are big-endian; bits fill each byte from
/// its top bit. Every byte-wise operation first leaves bit mode: a write pads
/// the collected byte with 0 bits, a read drops what is left of the current
/// input byte. Nothing throws; a closed file does nothing and returns 0.
class KVFWRITER_EXPORT CDynaFile : protected KVF_EXPORT::CAppFile {
 public:
  enum { kClosed = 0, kDisk = 1, kMemory = 2, kSizing = 3 };

  CDynaFile();
  ~CDynaFile() override;

  /// Opens a disk file; 1 on success.
  int Open(const std::string& name, std::string mode) override;
  int IsOpen() override;
  /// The kind the file had (0 when it was not open); pending bits are
  /// written out first.
  int Close() override;
  using KVF_EXPORT::CAppFile::Read;
  using KVF_EXPORT::CAppFile::Write;
  /// Memory file: its size; sizing file: the bytes written; disk file: the
  /// size, leaving the file at its start (take the position with Pos(),
  /// never with this). A pending partial byte counts as one more.
  long long Length() override;
  long long Pos() override;
  /// Writes out pending bits and drops unread ones first. A memory or sizing
  /// file takes only positions from 0 to its size.
  int Seek(long long position) override;
  /// Closes; deletes a disk file that was open last.
  int Remove() override;
  std::string GetFileName() const override;

  /// Each writes its bytes and returns 1, or 0 when the file took fewer
  /// bytes than given (a full disk, a memory or closed file).
  virtual int WriteUint8(unsigned char value);
  virtual int WriteUint16(unsigned short value);
  virtual int WriteUint24(unsigned int value);
  virtual int WriteUint32(unsigned int value);
  virtual int WriteUint64(unsigned long long value);
  /// Appends the low `count` bits of `value`, most significant first.
  virtual int WriteBits(unsigned long long value, unsigned int count);
  virtual int FlushWriteBits();
  /// A byte missing at the end of the data reads as 0.
  virtual unsigned char ReadUint8();
  virtual unsigned short ReadUint16();
  virtual unsigned int ReadUint24();
  virtual unsigned int ReadUint32();
  virtual unsigned long long ReadUint64();
  /// The next `count` (at most 64) bits, most significant first; bits past
  /// the end of the data read as 0.
  virtual unsigned long long ReadBits(unsigned int count);
  virtual void FlushReadBits();
  virtual int ZeroPadWriteBits();
  /// The stuffing of MPEG-4's next_start_code(): a 0 bit, then 1 bits up to
  /// the byte boundary.
  virtual int WriteNextStartCodeBits();
  /// Becomes a memory file over `size` bytes that the caller keeps alive; 0
  /// and closed for a null pointer or a size of 0.
  virtual int Open(const unsigned char* bytes, unsigned int size);
  /// Becomes an empty sizing file.
  virtual int Open();
  /// The count read (memory, sizing, disk file).
  virtual int ReadBytes(void* buffer, int count, int dropUnreadBits);
  /// The count written to a disk file; a sizing file advances and returns 0.
  virtual int WriteBytes(const void* data, int count, int flushPendingBits);

  int GetFileType() const { return m_kind; }
  /// Drops unread bits and writes out pending bits as asked; `label` names
  /// the caller and has no effect.
  void CheckForBits(const char* label, int dropRead, int flushWrite);
  /// The bytes from the position to the end of the data, the position kept;
  /// 0 when closed. Readers check every size they read against it before
  /// they allocate or seek.
  long long BytesLeft();

 private:
  int WriteBigEndian(unsigned long long value, int bytes);
  unsigned long long ReadBigEndian(int bytes);

  unsigned int m_pendingBitCount;
  unsigned char m_pendingByte;
  unsigned int m_unreadBitCount;
  unsigned char m_unreadByte;
  int m_kind;
  int m_kindBeforeClose;
  const unsigned char* m_bytes;
  unsigned int m_size;
  unsigned int m_position;
};

#endif
