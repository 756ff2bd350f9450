// RkException.h: the framework exception with its catalogue text, throw point, source and chain of causes.
#ifndef ZT_SYSTEM_RKEXCEPTION_H
#define ZT_SYSTEM_RKEXCEPTION_H

#include "System/RkTypes.h"
#include "System/RkGuid.h"
#include "System/RkText.h"
#include "System/XMLSerializable.h"
#include "System/ZtAutoRef.h"
#include "System/Zentorr.h"
#include "System/ZtResult.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <exception>
#include <string>
#include <vector>

class XMLElement;

/// The one exception class of the framework and of every library built on it.
/// It carries a result code, a message text (evaluated into words only when
/// read), the throw point, an optional source, an optional log id and a chain
/// of causes, and travels as XML in the fault of a failed action.
///
/// Nothing here throws except StrThrow: constructors and setters that fail
/// leave the exception cleared with code -6 (setters answer 0). The copy
/// constructor runs while an exception propagates, so it never throws either;
/// a failed copy is a cleared exception. Copies clone the text and share the
/// causes.
///
/// The class is exported with default visibility and its key function (the
/// destructor) lives in libZtRuntime, so that every library, plug-ins opened
/// with dlopen included, throws and catches the same type.
class ZTRUNTIME_EXPORT CRkException : public std::exception,
                                      public Zentorr<DynamicRef<MultiLock>>,
                                      public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Kind of the source the failure belongs to (0 to 5).
  typedef RK_UINT32 SRC_TYPE;

  static constexpr E_RESULT DEFAULT_ERROR_CODE = ZT_RESULT::kUnexpected;
  static constexpr unsigned int THROW_STR_VERSION = 0;
  /// Number of source name parts of each source kind.
  static const unsigned int SRC_NAME_PART_COUNT[6];

  static constexpr const char* XML_ELEM_E_RESULT = "eResult";
  static constexpr const char* XML_ELEM_LOG_ID = "logId";
  static constexpr const char* XML_ELEM_SOURCE = "source";
  static constexpr const char* XML_ELEM_SOURCE_TYPE = "type";
  static constexpr const char* XML_ELEM_SOURCE_NAME = "name";
  static constexpr const char* XML_ELEM_ENTRY = "entry";
  static constexpr const char* XML_ELEM_THROW_LINE = "throwLine";
  static constexpr const char* XML_ELEM_THROW_SRC_FILE = "throwSrcFile";
  static constexpr const char* XML_ELEM_TEXT = "text";
  static constexpr const char* XML_ELEM_CHAIN = "chain";
  static constexpr const char* XML_ELEM_EXCEPTION = "exception";
  static constexpr const char* RK_STR_THROW_TEXT_MF = "MFT";
  static constexpr const char* RK_STR_THROW_TEXT_CS = "CST";
  static constexpr const char* RK_STR_THROW_TEXT_DB = "DBT";

  // Construction: after `format` come exactly format->GetParamNum() further
  // CRkText* arguments; after `msgNo` exactly (msgNo >> 28) C strings.
  CRkException();
  explicit CRkException(CRkText* format, ...);
  CRkException(int code, CRkText* format, ...);
  CRkException(const char* mfi, unsigned int msgNo, ...);
  CRkException(const char* mfi, int code, unsigned int msgNo, ...);
  CRkException(const CRkException& cause, CRkText* format, ...);
  CRkException(const CRkException& cause, int code, CRkText* format, ...);
  CRkException(const CRkException& cause, const char* mfi, unsigned int msgNo, ...);
  CRkException(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...);
  CRkException(va_list& args, CRkText* format);
  CRkException(va_list& args, int code, CRkText* format);
  CRkException(va_list& args, const char* mfi, unsigned int msgNo);
  CRkException(va_list& args, const char* mfi, int code, unsigned int msgNo);
  CRkException(va_list& args, const CRkException& cause, CRkText* format);
  CRkException(va_list& args, const CRkException& cause, int code, CRkText* format);
  CRkException(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo);
  CRkException(va_list& args, const CRkException& cause, const char* mfi, int code, unsigned int msgNo);
  CRkException(const CRkException& other) noexcept;
  ~CRkException() override;

  CRkException& operator=(const CRkException& other) noexcept;

  // Setters of the construction forms: 1, or 0 with the exception cleared.
  int Set(CRkText* format, ...);
  int Set(int code, CRkText* format, ...);
  int Set(const char* mfi, unsigned int msgNo, ...);
  int Set(const char* mfi, int code, unsigned int msgNo, ...);
  int Set(const CRkException& cause, CRkText* format, ...);
  int Set(const CRkException& cause, int code, CRkText* format, ...);
  int Set(const CRkException& cause, const char* mfi, unsigned int msgNo, ...);
  int Set(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...);
  int Set(va_list& args, CRkText* format);
  int Set(va_list& args, int code, CRkText* format);
  int Set(va_list& args, const char* mfi, unsigned int msgNo);
  int Set(va_list& args, const char* mfi, int code, unsigned int msgNo);
  int Set(va_list& args, const CRkException& cause, CRkText* format);
  int Set(va_list& args, const CRkException& cause, int code, CRkText* format);
  int Set(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo);
  int Set(va_list& args, const CRkException& cause, const char* mfi, int code, unsigned int msgNo);
  /// Copy: the text is cloned, the causes are shared.
  int Set(const CRkException& other) noexcept;

  CRkException& SetEResult(int code);
  /// Takes a reference of its own; null leaves the exception without text.
  void SetText(CRkText* text);
  /// The text step of the setters: 1, or 0 with the old text kept.
  int SetText(CRkText* format, va_list& args);
  /// Keeps only the file name after the last "/" or "\". A null file answers
  /// 0 and keeps the old file (the line is stored anyway).
  int SetThrowPoint(unsigned int line, const char* file);
  /// With `reset` the exception is first cleared except for its code.
  int SetLogId(const char* id, int reset);
  void Clear();
  /// Takes GetSrcNamePartCount(kind) C strings (null gives an empty part).
  int SetSrc(SRC_TYPE kind, ...);
  int SetSrc(va_list& args, SRC_TYPE kind);
  int AppendSrcNamePart(const char* part, int reset);
  int AppendSrcNamePartDone(SRC_TYPE kind);

  static int IsKnownSrcType(SRC_TYPE kind);
  static unsigned int GetSrcNamePartCount(SRC_TYPE kind);

  // Accessors: no reference is added; empty strings read as null.
  E_RESULT GetEResult() const;
  CRkText* GetText();
  const CRkText* GetText() const;
  const char* GetLogId() const;
  const char* GetThrowSrcFile() const;
  unsigned int GetThrowLine() const;
  SRC_TYPE GetSrcType() const;
  const char* GetSrc(unsigned int i) const;
  CRkException* GetNext();
  const CRkException* GetNext() const;

  /// A new default exception with one reference, or null.
  static CRkException* Alloc();
  /// CloneAux(1).
  CRkException* Clone() const;
  /// A heap copy with one reference, with or without the shared causes.
  CRkException* CloneAux(int withChain) const;
  /// withSelf: a copy without causes continued by this one's causes;
  /// otherwise this one's first cause. One reference for the caller.
  CRkException* BuildChain(int withSelf) const;
  /// Links a copy of `other` (without its causes) first or last.
  int Chain(const CRkException& other, int asFirst);

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  int ToXMLAux(XMLElement& element, int asChainEntry);
  int FromXMLAux(XMLElement& element);
  int FromXMLSource(XMLElement& source);
  int FromXMLSrcName(XMLElement& name);
  int FromXMLChain(XMLElement& chain);

  /// XML text under a root named `name` ("exception" when null or empty).
  int ToStr(const char* name, std::string& out) const;
  std::string ToStr(const char* name) const;
  int ToStrAux(const char* name, std::string& out) const;
  int FromStr(const char* text);

  /// Builds the chain written in a throw string, gives every exception of it
  /// `code` and throws it. Never returns.
  [[noreturn]] static void StrThrow(const char* text, int code);
  static int StrThrowGetAux(const char*& cursor, std::string& field);
  static int StrThrowGet(const char*& cursor, std::string& field, char& separator);
  static int StrThrowVersion(const char*& cursor);
  static int StrThrowGetSrc(const char*& cursor, std::string& file, unsigned int& line);
  static int StrThrowGetText(const char*& cursor, const std::string& kind, CRkText*& text);
  static int StrThrowGetTextMf(const char*& cursor, CRkText*& text);
  static int StrThrowGetTextCs(const char*& cursor, CRkText*& text);
  static int StrThrowGetTextDb(const char*& cursor, CRkText*& text);
  static int StrThrowGetException(const char*& cursor, CRkException& exception);

 private:
  void Init();
  int SetMfiAux(va_list& args, const char* mfi, int code, unsigned int msgNo);
  int SetFormatAux(va_list& args, int code, CRkText* format);
  int CopyAux(const CRkException& other, int withChain) noexcept;

  E_RESULT m_eResult;
  std::string m_logId;
  SRC_TYPE m_srcType;
  std::vector<std::string> m_src;
  unsigned int m_throwLine;
  std::string m_throwSrcFile;
  CZtAutoRef<CRkText> m_text;
  CZtAutoRef<CRkException> m_next;
};

#endif
