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

namespace SYSMAN {
/// The 32-bit category of a loggable event: major (bits 24-31, signed),
/// minor (16-23), type (8-15) and reason (0-7). Any value is stored.
typedef RK_INT32 EVENT_CATEGORY;

/// The state events a loggable event makes itself (CreateStateEvent).
constexpr EVENT_CATEGORY kBasicDeviceOnline = 0x08011301;
constexpr EVENT_CATEGORY kBasicDeviceOffline = 0x08011302;
constexpr EVENT_CATEGORY kVarnoDeviceOnline = 0x08011401;
constexpr EVENT_CATEGORY kVarnoDeviceOffline = 0x08011402;
constexpr EVENT_CATEGORY kOtherDeviceOnline = 0x08011501;
constexpr EVENT_CATEGORY kOtherDeviceOffline = 0x08011502;
constexpr EVENT_CATEGORY kServiceOnline = 0x08011601;
constexpr EVENT_CATEGORY kServiceOffline = 0x08011602;
}  // namespace SYSMAN

/// An event for the system log: the device's UDN and type URN, the service
/// type URN (empty for an event about the device), a log id, a 32-bit event
/// category, the time of the event (a shared date-time object, or none) and
/// named parameters (one reference each, in the order added). A priority and
/// a sequence number order events in a device's queue (`operator<`); they
/// never travel.
///
/// XML form: "deviceUdn", "deviceUrn", "serviceUrn", "logId", "categoryId"
/// (signed decimal), "eventTime" (the UTC text, only when there is a time)
/// and "parameters" (one "param" per parameter, always). The reader clears
/// first and takes each field from the first element of its name in the
/// subtree of the given element (that element included); a time text that
/// does not parse gives the time of reading, and equal parameters are all
/// kept. Null texts throw CRkException -7, `GetEventTime()` without a time
/// -9; `ToXML`, `FromXML`, `ToStr` and `FromStr` answer 0 for any failure.
/// Copies (`operator=`, the copy constructor) share the time object and the
/// parameters. Takes no lock.
class ZTVALUETYPES_EXPORT LoggableEvent : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Queue priority: a higher value goes first; any value is stored.
  enum ePRIORITY_LEVEL : int { ePRIORITY_LOW = 0, ePRIORITY_NORMAL = 1, ePRIORITY_HIGH = 3 };

  LoggableEvent();
  /// A fresh object that shares the other's time object and parameters.
  LoggableEvent(const LoggableEvent& other);
  ~LoggableEvent() override;

  /// D6084140-7EFD-4d1b-B618-B176CD6BE6BA
  static CRkGuid Guid() { return CRkGuid(0xD6084140u, 0x7EFD, 0x4D1B, 0xB618B176CD6BE6BAull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Empty texts, category 0, no time, no parameters, priority 1, sequence 0.
  virtual void Clear();
  virtual void SetDeviceUDN(const char* udn);
  virtual void GetDeviceUDN(std::string& out) const;
  virtual std::string GetDeviceUDN() const;
  virtual void SetDeviceURN(const char* urn);
  virtual void GetDeviceURN(std::string& out) const;
  virtual std::string GetDeviceURN() const;
  virtual void SetServiceURN(const char* urn);
  virtual void GetServiceURN(std::string& out) const;
  virtual std::string GetServiceURN() const;
  /// The four bytes of the category; the major one signed.
  virtual void GetEventCategory(int& major, int& minor, int& type, int& reason) const;
  virtual RK_INT32 GetEventCategory() const;
  virtual void SetEventCategory(const SYSMAN::EVENT_CATEGORY& category);
  virtual int GetMajor();
  virtual int GetMinor();
  virtual int GetType();
  virtual int GetReason();
  /// Makes this the online (`online` not 0) or offline event of a service
  /// (`serviceUrn` not null) or of a device, whose exact type URN then picks
  /// the category: time now, priority 3 online and 0 offline. Null texts
  /// are stored empty; log id, parameters and sequence number stay.
  virtual void CreateStateEvent(int online, const char* deviceUdn, const char* deviceUrn,
                                const char* serviceUrn);
  virtual int IsEvent(const SYSMAN::EVENT_CATEGORY& category) const;
  /// Null makes a fresh log id: a new GUID's 36-character text.
  virtual void SetLogId(const char* id);
  virtual void GetLogId(std::string& out) const;
  virtual std::string GetLogId() const;
  /// A new time object set from the UTC text (the present time when the
  /// text does not parse).
  virtual void SetEventTime(std::string text);
  /// A new time object holding the present time; a time object shared with
  /// another event is never changed.
  virtual void SetEventTime();
  /// The UTC text of the time; `out` unchanged without one.
  virtual void GetEventTime(std::string& out);
  /// The UTC text of the time; -9 without one.
  virtual std::string GetEventTime();
  virtual int GetNumberOfParameters() const;
  /// Appends with a reference of the event's own unless a parameter equal in
  /// name, value and type is there already. Null is refused (-9).
  virtual void AddParameter(LoggableParameter* parameter);
  /// Parameter `i` with a reference for the caller; -7 outside the list.
  virtual LoggableParameter* GetParameter(int i);
  virtual int isParameterPresent(const LoggableParameter& parameter);
  virtual void ClearParameters();
  /// The XML text of an element "parameters" holding the parameters.
  virtual std::string GetParamsAsXmlStr();
  /// Replaces the parameters with the "param" elements below the root of
  /// `text` (any root name); a text that does not parse throws and keeps
  /// them.
  virtual void SetParamsFromXmlStr(std::string text);
  /// IsEvent with the other event's category.
  virtual int CompareType(const LoggableEvent& other);
  virtual void SetPriority(ePRIORITY_LEVEL priority);
  virtual ePRIORITY_LEVEL GetPriority();
  virtual void SetSequenceNumber(unsigned int sequence);
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text; 0, the event
  /// unchanged, when the text holds none or does not parse.
  virtual int FromStr(const char* rootName, std::string text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// The length of the event's XML text under the element "LoggableEvent",
  /// as XMLObject::GetStrLen counts it (line ends count one byte); 0 when
  /// writing fails. A sender that budgets bytes keeps headroom for that.
  virtual unsigned int GetLength();
  /// Lower priority is less; at equal priority the higher sequence number
  /// is less, so a greatest-on-top queue yields the highest priority first
  /// and, within it, the earliest arrival.
  virtual bool operator<(const LoggableEvent& other) const;
  /// Copies the texts, category, priority and sequence number and shares the
  /// other event's time object and parameters.
  virtual LoggableEvent& operator=(const LoggableEvent& other);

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
  int m_priority;
  unsigned int m_sequence;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, LoggableEvent& event);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, LoggableEvent& event);

#endif
