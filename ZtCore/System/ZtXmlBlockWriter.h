// ZtXmlBlockWriter.h: streams a page file out item by item.
#ifndef ZT_SYSTEM_ZTXMLBLOCKWRITER_H
#define ZT_SYSTEM_ZTXMLBLOCKWRITER_H

#include "System/RkTypes.h"
#include "ZtRuntimeExport.h"

#include <cstdio>

class IXMLSerializable;
class IZentorr;
class XMLElement;

/// Writes a page file: the XML declaration, an optional comment line, the
/// "root" start tag, then one printed element per item, and the end tag when
/// closed. Files are created readable by their owner only (mode 0600), since
/// they hold list replies meant for one requester. Failures throw
/// CRkException ("System/MsgZtXmlBlockWriter"); used by one thread at a time.
class ZTRUNTIME_EXPORT CZtXmlBlockWriter {
 public:
  CZtXmlBlockWriter();
  virtual ~CZtXmlBlockWriter();

  /// Closes any open file, creates or truncates `pFilePath` and writes the
  /// header; `comment` may be null (no comment line).
  virtual void Open(const char* pFilePath, const char* comment);
  /// Writes the text's bytes; answers their number.
  virtual unsigned Write(const char* text);
  virtual unsigned Write(XMLElement& element);
  /// Writes the object as an "item" element.
  virtual unsigned Write(IXMLSerializable* piObject);
  virtual unsigned Write(IZentorr* piObject);
  /// Writes the footer and closes; nothing when no file is open.
  virtual void Close();
  virtual void WriteXmlHeader(const char* comment);
  virtual void WriteXmlFooter();

  RK_BOOL IsOpen() const { return m_file != nullptr ? 1 : 0; }
  /// The offset in the file the next text is written at; -1 when closed.
  long Tell() const;

 private:
  CZtXmlBlockWriter(const CZtXmlBlockWriter&) = delete;
  CZtXmlBlockWriter& operator=(const CZtXmlBlockWriter&) = delete;

  FILE* m_file;
};

#endif
