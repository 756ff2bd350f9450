// SystemLogDatabase.h: the connection settings of one database of the system log.
#ifndef ZT_VALUETYPES_SYSTEMLOGDATABASE_H
#define ZT_VALUETYPES_SYSTEMLOGDATABASE_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A database of the system log: name ("systemlog"), driver library
/// ("libLogStoreDriver.so"), host name (""), user name ("postgres") and the
/// user's password (""), a secret that only the XML form carries: log
/// through `LogText`, which leaves it out.
///
/// The driver is a library the system log service loads from its installed
/// libraries, so it is taken only as a bare library file name
/// ("lib<name>.so" of letters, digits and "_.+-", no path); any other text
/// is ignored.
///
/// XML form (upper camel case): "Database", "HostName", "UserName",
/// "Password", "Driver", always. The reader resets to the defaults first.
/// Setters never throw (a null text is ignored); `ToXML` and `FromXML`
/// answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT SystemLogDatabase : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  SystemLogDatabase();
  SystemLogDatabase(const SystemLogDatabase&) = delete;
  SystemLogDatabase& operator=(const SystemLogDatabase&) = delete;
  ~SystemLogDatabase() override;

  /// B9C26AA5-76D8-4d68-8932-16C507DE58A2
  static CRkGuid Guid() { return CRkGuid(0xB9C26AA5u, 0x76D8, 0x4D68, 0x893216C507DE58A2ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  virtual std::string GetDatabase();
  virtual void SetDatabase(const char* database);
  virtual std::string GetDriver();
  /// Ignored unless IsDriverName(driver).
  virtual void SetDriver(const char* driver);
  virtual std::string GetHostName();
  virtual void SetHostName(const char* host);
  virtual std::string GetUserName();
  virtual void SetUserName(const char* user);
  virtual std::string GetPassword();
  virtual void SetPassword(const char* password);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// The XML text under `rootName` with the password replaced by "*****"
  /// (left empty when empty): the form for logs and messages.
  std::string LogText(const char* rootName);
  /// The XML form with the password replaced as in LogText.
  void ToLogXML(XMLElement& element);
  /// Whether `name` is a bare driver library file name.
  static bool IsDriverName(const char* name);

 private:
  friend XMLElement& operator<<(XMLElement& element, SystemLogDatabase& database);
  friend XMLElement& operator>>(XMLElement& element, SystemLogDatabase& database);

  void Write(XMLElement& element, bool redacted);

  std::string m_database;
  std::string m_driver;
  std::string m_hostName;
  std::string m_userName;
  std::string m_password;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, SystemLogDatabase& database);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, SystemLogDatabase& database);

#endif
