// ZtExceptionDeprecated.h: the older flat form of a framework exception with its chain of causes.
#ifndef ZT_SYSTEM_ZTEXCEPTIONDEPRECATED_H
#define ZT_SYSTEM_ZTEXCEPTIONDEPRECATED_H

#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtMsgDeprecated.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <string>
#include <vector>

class CRkException;
class XMLElement;

/// The older exception: a CZtMsgDeprecated, result code, log id, source
/// (types 0 to 4), throw point and a chain of causes. The object itself is
/// uncounted; chain members live on the heap and are counted by a 16-bit
/// chain count (IncRef/DecRef), so a chain goes with its last holder. XML
/// and text forms never throw: they answer 0 on failure. Not thread-safe.
class ZTRUNTIME_EXPORT CZtExceptionDeprecated : public Zentorr<StaticRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  using Zentorr<StaticRef<MultiLock>>::QueryInterface;
  typedef RK_UINT32 SRC_TYPE;

  CZtExceptionDeprecated();
  explicit CZtExceptionDeprecated(CZtMsgDeprecated const& message);
  CZtExceptionDeprecated(int eResult, unsigned int number, ...);
  CZtExceptionDeprecated(va_list& args, int eResult, unsigned int number);
  CZtExceptionDeprecated(char const* fileId, int eResult, unsigned int number, ...);
  CZtExceptionDeprecated(va_list& args, char const* fileId, int eResult, unsigned int number);
  CZtExceptionDeprecated(CZtExceptionDeprecated& cause, int eResult, unsigned int number, ...);
  CZtExceptionDeprecated(va_list& args, CZtExceptionDeprecated& cause, int eResult, unsigned int number);
  CZtExceptionDeprecated(CZtExceptionDeprecated& cause, char const* fileId, int eResult, unsigned int number,
                         ...);
  CZtExceptionDeprecated(va_list& args, CZtExceptionDeprecated& cause, char const* fileId, int eResult,
                         unsigned int number);
  CZtExceptionDeprecated(CZtExceptionDeprecated const& other);
  ~CZtExceptionDeprecated() override;

  CZtMsgDeprecated& GetMsg() { return m_msg; }
  CZtMsgDeprecated const& GetMsg() const { return m_msg; }
  int GetEResult() const { return m_eResult; }
  CZtExceptionDeprecated& SetEResult(int eResult);
  /// Null when empty.
  char const* GetLogId() const;
  /// 1 when there is no log id (the message stands for the exception).
  RK_BOOL HasMsg() const;
  /// Null or empty changes nothing; `clear` first clears all but eResult.
  CZtExceptionDeprecated& SetLogId(char const* logId, int clear);

  SRC_TYPE GetSrcType() const { return m_srcType; }
  char const* GetSrc(unsigned int index) const;
  RK_BOOL IsKnownSrcType(SRC_TYPE type) const;
  unsigned int GetSrcNamePartCount(SRC_TYPE type) const;
  /// Types above 3 change nothing; otherwise reads the type's part count
  /// of C strings (null as empty).
  CZtExceptionDeprecated& SetSrc(SRC_TYPE type, ...);
  CZtExceptionDeprecated& SetSrc(va_list& args, SRC_TYPE type);
  /// Keeps only the file name after the last "/" or "\"; a null file
  /// leaves the stored one.
  CZtExceptionDeprecated& SetThrowPoint(unsigned int line, char const* file);
  unsigned int GetThrowLine() const { return m_throwLine; }
  /// Null when empty.
  char const* GetThrowSrcFile() const;

  CZtExceptionDeprecated* GetNext() { return m_next; }
  CZtExceptionDeprecated const* GetNext() const { return m_next; }
  /// Puts a copy of `cause` (with a private copy of its causes) directly
  /// behind this exception, in front of the causes it already had. Out of
  /// memory sets eResult -29.
  void Chain(CZtExceptionDeprecated const& cause);
  CZtExceptionDeprecated* IncRef();
  /// Drops one chain count and destroys the member at 0; returns null.
  CZtExceptionDeprecated* DecRef();
  void ReleaseLinkedExceptions();
  RK_UINT16 GetChainCount() const { return m_chainCount; }

  void Clear();
  /// Copies everything but the chain count; shares the other's causes.
  CZtExceptionDeprecated& operator=(CZtExceptionDeprecated const& other);

  /// Converts one current exception without its causes: 1, or 0 with
  /// this exception cleared.
  RK_BOOL ConvertCopy(CRkException const* source);
  /// Converts a current exception with its chain (the causes come out last
  /// first): 1, or 0 with this exception cleared.
  RK_BOOL Convert(CRkException const* source);

  /// The exception as an XML document text under `rootName`; 0 and an
  /// empty text for a null name or any failure.
  RK_BOOL ToStr(char const* rootName, std::string& out) const;
  RK_BOOL ToStrAux(char const* rootName, std::string& out) const;
  RK_BOOL FromStr(char const* text);

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  RK_BOOL ToXMLAux(XMLElement& element, int level) const;
  RK_BOOL FromXMLAux(XMLElement& element);
  RK_BOOL FromXMLExceptionSrc(XMLElement& source);
  RK_BOOL FromXMLExceptionSrcName(XMLElement& name);

 private:
  void InitOnConstruct();
  // What every message constructor does: code, message from `args` (with
  // `fileId` when not null) and, with a cause, the chain behind it.
  void InitFromArgs(va_list& args, char const* fileId, int eResult, unsigned int number,
                    CZtExceptionDeprecated const* cause);

  CZtMsgDeprecated m_msg;
  int m_eResult;
  std::string m_logId;
  SRC_TYPE m_srcType;
  std::vector<std::string> m_srcParts;
  CZtExceptionDeprecated* m_next;
  RK_UINT16 m_chainCount;
  unsigned int m_throwLine;
  std::string m_throwSrcFile;
};

#endif
