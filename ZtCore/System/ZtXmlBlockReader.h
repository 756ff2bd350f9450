// ZtXmlBlockReader.h: scans a page file through a bounded buffer and hands out whole elements in place.
#ifndef ZT_SYSTEM_ZTXMLBLOCKREADER_H
#define ZT_SYSTEM_ZTXMLBLOCKREADER_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <cstdio>
#include <string>

/// Reads a page file sequentially. It finds begin and end tags by name and,
/// between `MarkSet` and `MarkLock`, keeps one element's text contiguous in
/// its buffer however many blocks are loaded meanwhile, so that the text can
/// be handed out without a copy.
///
/// The buffer starts at one increment (512 bytes) and grows only while the
/// mark or the start of the current tag holds its first byte; the maximum
/// (0: none) caps that growth. A NUL byte in the file ends the input.
/// Failures throw CRkException ("System/MsgZtXmlBlockReader"); used by one
/// thread at a time.
class ZTRUNTIME_EXPORT CZtXmlBlockReader {
 public:
  enum { TAG_BEGIN = 1, TAG_EMPTY = 0, TAG_END = -1 };

  CZtXmlBlockReader();
  virtual ~CZtXmlBlockReader();

  virtual void SetBuffMax(unsigned max);
  virtual unsigned GetBuffMax() const;
  /// 0 leaves the increment unchanged.
  virtual void SetBuffInc(unsigned inc);
  virtual unsigned GetBuffInc() const;
  /// Opens the file at the position set before and loads the first block;
  /// the first GetCh returns the byte at that position.
  virtual void Open(const char* pFilePath);
  /// Starts again at the file's first byte; nothing without an open file.
  virtual void Rewind();
  virtual RK_BOOL MarkIsSet();
  /// Sets the mark at the '<' of the tag found last and returns it.
  virtual char* MarkSet();
  virtual RK_BOOL MarkIsLocked();
  /// Terminates the text from the mark up to the current character in place
  /// and returns it ("" without a mark). No character is read while locked.
  virtual char* MarkLock();
  virtual void MarkUnlock();
  virtual void MarkClear();
  /// The next tag: 1 with its name and kind (TAG_BEGIN, TAG_END, TAG_EMPTY),
  /// or 0 at the end of the input. `kind` may be null.
  virtual RK_BOOL ElemNext(std::string& name, int* kind);
  /// Advances to the next begin tag named `name`; 0 at the end or for null.
  virtual RK_BOOL ElemScanBeg(const char* name);
  /// Advances to the end tag that closes the element begun last; nested
  /// elements of the same name are balanced. 0 at the end or for null.
  virtual RK_BOOL ElemScanEnd(const char* name);
  /// Closes the file and forgets the data; the buffer is kept for reuse.
  virtual void Close();
  /// The offset at which the next Open starts.
  virtual void SetPosition(unsigned position);
  /// The offset of the character returned last.
  virtual RK_INT32 GetPosition();

  virtual void BuffShift(char* keep, char*& free, unsigned& count);
  virtual void BuffInc(char*& free, unsigned& count);
  virtual void BuffLoad();
  virtual void BuffReset();
  /// The next character (1-255), or 0 at the end of the input.
  virtual int GetCh();

 private:
  CZtXmlBlockReader(const CZtXmlBlockReader&) = delete;
  CZtXmlBlockReader& operator=(const CZtXmlBlockReader&) = delete;

  unsigned m_buffMax;
  unsigned m_buffInc;
  unsigned m_buffSize;
  char* m_buffStart;
  char* m_dataEnd;
  char* m_mark;
  char* m_elemStart;
  char* m_current;
  FILE* m_file;
  RK_INT32 m_position;
};

#endif
