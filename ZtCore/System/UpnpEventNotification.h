// UpnpEventNotification.h: a GENA event with the framework's system attributes and typed variables.
#ifndef ZT_SYSTEM_UPNPEVENTNOTIFICATION_H
#define ZT_SYSTEM_UPNPEVENTNOTIFICATION_H

#include "System/UpnpEvent.h"
#include "System/XMLDocument.h"
#include "ZtRuntimeExport.h"

#include <string>

class IXMLSerializable;
class XMLAttribute;
class XMLElement;
struct Upnp_Event;

/// One GENA notification: the SDK's record `Upnp_Event` (SID, sequence number,
/// property set) with system attributes on the "e:propertyset" root (origin
/// SID, status, combined and acknowledgement flags, event URI, service and
/// device type, event id, UTC event time) and one "e:property" per variable.
///
/// A record bound with `SetUpnpMessage` belongs to the SDK and lives only
/// during its callback; `Clone` (or assignment) makes an owned copy. Setters
/// throw CRkException; getters never throw and answer as for a missing value.
class ZTRUNTIME_EXPORT UpnpEventNotification : public UpnpEvent {
 public:
  enum STATUS { STATUS_MISSING = -3, STATUS_UNSUBSCRIBED = -2, STATUS_OK = 0, STATUS_ONE = 1 };

  UpnpEventNotification();
  ~UpnpEventNotification() override;

  /// Gives a fresh notification a record and an empty property set with the
  /// default system attributes.
  void Create() override;
  void Free() override;

  void SetUpnpMessage(Upnp_Event* event);
  Upnp_Event* GetUpnpMessage() { return m_event; }

  /// Deep copy into an owned record. Never throws: on a failure the partial
  /// copy is freed (this notification is then unbound) and the failure logged.
  void Clone(UpnpEventNotification& other);
  UpnpEventNotification& operator=(UpnpEventNotification& other);

  std::string GetSID();
  void SetSID(const char* sid);
  int GetEventKey();
  void SetEventKey(int key);

  int GetArbiterAttribute(const char* name, XMLAttribute& attribute);
  void SetArbiterAttribute(const char* name, const char* value);

  std::string GetOriginSID();
  void SetOriginSID(const char* sid);
  /// -3 when the attribute is missing.
  int GetStatus();
  void SetStatus(STATUS status);
  int IsCombinedEvent();
  void SetCombinedEvent(int combined);
  int GetRequireAcknowledge();
  void SetRequireAcknowledge(int requireAck);
  std::string GetEventURI();
  void GetEventURI(std::string& udn, std::string& serviceId);
  void SetEventURI(std::string uri);
  void SetEventURI(const char* udn, const char* serviceId);
  std::string GetServiceType();
  void SetServiceType(std::string serviceType);
  std::string GetDeviceType();
  void SetDeviceType(std::string deviceType);
  std::string GetEventId();
  void SetEventId(std::string eventId);
  std::string GetUTCEventTime();
  int GetUTCEventTime(long& seconds, int& milliseconds);
  /// Stamps the current UTC time.
  void SetUTCEventTime();

  void AddVariable(const char* name, const char* text);
  /// Throws when the value's ToXML fails; the half-written property is removed.
  void AddVariable(const char* name, IXMLSerializable* value);
  void SetVariable(const char* name, const char* text);
  int RemoveVariable(const char* name);
  int HasVariable(const char* name);
  int FindVariable(const char* name, XMLElement& property);
  int GetVariable(const char* name, std::string& text);
  int GetVariable(const char* name, IXMLSerializable* value);
  /// Restartable cursor: start with an empty name, pass the returned name back.
  bool GetNextVariableInfo(std::string& name, int& objIdValue);

  void GetXMLDocument(XMLDocument& out);
  void ToStr(int withRequestLine, std::string& header, std::string& body);
  bool ToStr(const char* url, const char* sid, unsigned seq, std::string& text);
  void CreateFromString(std::string text);

  void SetDeliveryPath(std::string path);
  std::string GetDeliveryPath();
  void SetHostURL(std::string host);
  std::string GetHostURL();

 private:
  UpnpEventNotification(const UpnpEventNotification&) = delete;
  void RequireRecord(const char* op, unsigned line);
  void AppendProperty(const char* name, const char* text, IXMLSerializable* value);
  std::string GetAttributeText(const char* name);

  Upnp_Event* m_event;
  XMLDocument m_doc;
  std::string m_hostURL;
  std::string m_deliveryPath;
};

#endif
