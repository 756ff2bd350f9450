// LoggableEvent.h: an event about a device or service handed on for the system log.
#ifndef ZT_VALUETYPES_LOGGABLEEVENT_H
#define ZT_VALUETYPES_LOGGABLEEVENT_H

#include "System/LoggableParameter.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

namespace ZENTORR {
class DateTime;
}

/// An event for the system log: the device's UDN and type URN, the service
/// type URN (empty for an event about the device), a log id, a 32-bit event
/// category, the time of the event (a shared date-time object, or none) and
/// named parameters (one reference each, in the order added).
///
/// XML form: "deviceUdn", "deviceUrn", "serviceUrn", "logId", "categoryId"
/// (signed decimal), "eventTime" (the UTC text, only when there is a time)
/// and "parameters" (one "param" per parameter, always). The reader clears
/// first and takes each field from the first element of its name in the
/// subtree of the given element (that element included); a time text that
/// does not parse gives the time of reading. Null texts throw CRkException
/// -7; `ToXML`, `FromXML`, `ToStr` and `FromStr` answer 0 for any failure.
/// Takes no lock.
class ZTVALUETYPES_EXPORT LoggableEvent : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  LoggableEvent();
  LoggableEvent(const LoggableEvent&) = delete;
  LoggableEvent& operator=(const LoggableEvent&) = delete;
  ~LoggableEvent() override;

  /// D6084140-7EFD-4d1b-B618-B176CD6BE6BA
  static CRkGuid Guid() { return CRkGuid(0xD6084140u, 0x7EFD, 0x4D1B, 0xB618B176CD6BE6BAull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Empty texts, category 0, no time, no parameters.
  virtual void Clear();
  virtual void SetDeviceUDN(const char* udn);
  virtual std::string GetDeviceUDN() const;
  virtual void SetDeviceURN(const char* urn);
  virtual std::string GetDeviceURN() const;
  virtual void SetServiceURN(const char* urn);
  virtual std::string GetServiceURN() const;
  virtual RK_INT32 GetEventCategory() const;
  virtual void SetEventCategory(RK_INT32 category);
  virtual void SetLogId(const char* id);
  virtual std::string GetLogId() const;
  /// A new time object set from the UTC text (the present time when the
  /// text does not parse).
  virtual void SetEventTime(std::string text);
  /// A new time object holding the present time.
  virtual void SetEventTime();
  /// The UTC text of the time; `out` unchanged without one.
  virtual void GetEventTime(std::string& out);
  virtual int GetNumberOfParameters() const;
  /// Appends with a reference of the event's own unless a parameter equal in
  /// name, value and type is there already.
  virtual void AddParameter(LoggableParameter* parameter);
  /// Parameter `i` with a reference for the caller; -7 outside the list.
  virtual LoggableParameter* GetParameter(int i);
  virtual int isParameterPresent(const LoggableParameter& parameter);
  virtual void ClearParameters();
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text; 0, the event
  /// unchanged, when the text holds none or does not parse.
  virtual int FromStr(const char* rootName, std::string text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, LoggableEvent& event);
  friend XMLElement& operator>>(XMLElement& element, LoggableEvent& event);

  std::string m_deviceUdn;
  std::string m_deviceUrn;
  std::string m_serviceUrn;
  std::string m_logId;
  RK_INT32 m_category;
  ZENTORR::DateTime* m_eventTime;
  SerializableList<LoggableParameter> m_parameters;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, LoggableEvent& event);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, LoggableEvent& event);

#endif
