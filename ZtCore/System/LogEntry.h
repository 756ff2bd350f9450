// LogEntry.h: one record of the installation's system log, with its package in the older forms.
#ifndef ZT_SYSTEM_LOGENTRY_H
#define ZT_SYSTEM_LOGENTRY_H

#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <string>

class CRkException;
class CZtExceptionDeprecated;
class CZtMsgDeprecated;
class XMLElement;

/// One system-log record: who and what it concerns, when, its sequence index
/// and one package (an older message or exception) held as XML text. A
/// counted object. Text setters throw CRkException -6 only when memory runs
/// out; the package and XML operations answer 0 instead of throwing.
class ZTRUNTIME_EXPORT LogEntry : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  enum { PACKAGE_NONE = 0, PACKAGE_EXCEPTION = 1, PACKAGE_MESSAGE = 2 };

  LogEntry();
  ~LogEntry() override;

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// 98242012-1CBE-4904-9BDE-61013F2B835A
  CRkGuid ObjGuid() const override;
  static CRkGuid Guid();

  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// The record as the XML text of an element named `rootName`.
  virtual RK_BOOL ToStr(char const* rootName, std::string& out);
  /// Reads the first element named `rootName` of the XML text; a text
  /// without one leaves the record cleared and still answers 1.
  virtual RK_BOOL FromStr(char const* rootName, std::string text);

  void SetUserName(char const* userName);
  void SetTime(char const* time);
  void SetDeviceUDN(char const* udn);
  void SetDeviceURN(char const* urn);
  void SetServiceURN(char const* urn);
  /// Any negative index is stored as -1 (none).
  void SetIndex(int index);

  std::string GetUserName() const { return m_userName; }
  std::string GetTime() const { return m_time; }
  std::string GetDeviceUDN() const { return m_deviceUDN; }
  std::string GetDeviceURN() const { return m_deviceURN; }
  std::string GetServiceURN() const { return m_serviceURN; }
  int GetIndex() const { return m_index; }
  std::string GetPackage() const { return m_package; }

  RK_BOOL HasException() const { return m_packageKind == PACKAGE_EXCEPTION ? 1 : 0; }
  RK_BOOL HasMessage() const { return m_packageKind == PACKAGE_MESSAGE ? 1 : 0; }

  RK_BOOL SetMessage(CZtMsgDeprecated& message);
  RK_BOOL SetException(CZtExceptionDeprecated& exception);
  /// Converts the exception with its chain to the older form; 0 when that
  /// fails, keeping the previous package.
  RK_BOOL SetException(CRkException& exception);
  /// Stores the object's XML form under "logException" (kind 1) or
  /// "logMessage" (kind 2); any other kind throws CRkException -7.
  void SetPackage(IXMLSerializable& object, unsigned char kind);

  /// Rebuild the package into `target`: 1 whenever the package parses,
  /// whatever the target's own reading says; 0 for another kind.
  RK_BOOL GetMsg(CZtMsgDeprecated* target);
  RK_BOOL GetException(CZtExceptionDeprecated* target);
  RK_BOOL GetException(CRkException* target);

  void Clear();

  /// Element writer and reader behind ToXML and FromXML.
  friend XMLElement& operator<<(XMLElement& element, LogEntry& entry);
  friend XMLElement& operator>>(XMLElement& element, LogEntry& entry);

 private:
  LogEntry(const LogEntry&) = delete;
  LogEntry& operator=(const LogEntry&) = delete;
  RK_BOOL GetPackageInto(IXMLSerializable* target, unsigned char kind);

  std::string m_userName;
  std::string m_time;
  std::string m_deviceUDN;
  std::string m_deviceURN;
  std::string m_serviceURN;
  int m_index;
  std::string m_package;
  unsigned char m_packageKind;
};

ZTRUNTIME_EXPORT XMLElement& operator<<(XMLElement& element, LogEntry& entry);
ZTRUNTIME_EXPORT XMLElement& operator>>(XMLElement& element, LogEntry& entry);

#endif
