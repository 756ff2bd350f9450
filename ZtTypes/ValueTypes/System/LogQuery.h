// LogQuery.h: the filter of a system-log search: log id, time range, users, devices and types.
#ifndef ZT_VALUETYPES_LOGQUERY_H
#define ZT_VALUETYPES_LOGQUERY_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/StringList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A system-log filter: a log id, a time range of two texts (neither
/// checked nor converted), and lists of user names, device UDNs, device
/// type URNs and service type URNs (in the order added, repeats kept).
///
/// XML form, each part only when not empty: "logID" (capital D),
/// "startTime" and "endTime" (only both together), "users" ("userName"
/// items), "devices" ("deviceUDN"), "deviceTypes" ("deviceURN") and
/// "serviceTypes" ("serviceURN"). The reader clears first and reads the
/// time range only when both elements are there. Failures to store, and
/// null texts, throw CRkException -6 (-21 for a failed copy out of a list);
/// `ToXML`, `FromXML`, `ToStr` and `FromStr` answer 0. Takes no lock.
class ZTVALUETYPES_EXPORT LogQuery : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  LogQuery();
  LogQuery(const LogQuery&) = delete;
  LogQuery& operator=(const LogQuery&) = delete;
  ~LogQuery() override;

  /// 43AC426B-A1B5-4f69-9EC7-DDB78E68581B
  static CRkGuid Guid() { return CRkGuid(0x43AC426Bu, 0xA1B5, 0x4F69, 0x9EC7DDB78E68581Bull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  virtual void SetLogId(const char* id);
  virtual std::string GetLogId() const;
  /// Stores both texts; a failure empties both before it is thrown.
  virtual void SetTimeRange(const char* start, const char* end);
  virtual std::string GetStartTime() const;
  virtual std::string GetEndTime() const;
  virtual void AddUser(const char* user);
  /// Item `i`; an empty text at or past the end.
  virtual std::string GetUser(unsigned int i);
  virtual int NumberOfUsers();
  virtual int ClearUsers();
  virtual void AddDevice(const char* udn);
  virtual std::string GetDevice(unsigned int i);
  virtual int NumberOfDevices();
  virtual int ClearDevices();
  virtual void AddDeviceType(const char* urn);
  virtual std::string GetDeviceType(unsigned int i);
  virtual int NumberOfDeviceTypes();
  virtual int ClearDeviceTypes();
  virtual void AddServiceType(const char* urn);
  virtual std::string GetServiceType(unsigned int i);
  virtual int NumberOfServiceTypes();
  virtual int ClearServiceTypes();
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text (the reader clears);
  /// 0, the query unchanged, when there is none.
  virtual int FromStr(const char* rootName, std::string text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, LogQuery& query);
  friend XMLElement& operator>>(XMLElement& element, LogQuery& query);

  std::string m_logId;
  std::string m_startTime;
  std::string m_endTime;
  StringList m_users;
  StringList m_devices;
  StringList m_deviceTypes;
  StringList m_serviceTypes;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, LogQuery& query);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, LogQuery& query);

#endif
