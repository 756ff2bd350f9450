// EventEntry.h: one event that the installation raises or that a rule waits for, with its properties.
#ifndef ZT_VALUETYPES_EVENTENTRY_H
#define ZT_VALUETYPES_EVENTENTRY_H

#include "System/EventProperty.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/SerializableList.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// An event: where it comes from (the event URI, in two parts joined by the
/// last "/", and the event type), a UID, a zone, a friendly name, an online
/// flag that never travels, and properties that narrow it down. The entry
/// holds one reference on each property; assignment shares them.
///
/// `Clear()` empties the zone, the event URI and the properties but keeps
/// the UID, the event type, the friendly name and the online flag: holders
/// that share an entry see it emptied of what identifies a particular
/// occurrence.
///
/// XML form: "zone" (always), "uid", "eventURI" (when both parts are set),
/// "eventType", "friendlyName" (when not empty) and "propertySet" (always,
/// one "property" per property). The reader clears first and takes each
/// field from the first element of its name in the subtree of the given
/// element (that element included). `GetProperty` throws CRkException -7
/// for a position outside the list; `ToXML`, `FromXML`, `ToStr` and `FromStr`
/// answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventEntry : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventEntry();
  EventEntry(const EventEntry&) = delete;
  ~EventEntry() override;

  /// 7BD34CE1-6888-42ca-BCF3-DEA08E2317F9
  static CRkGuid Guid() { return CRkGuid(0x7BD34CE1u, 0x6888, 0x42CA, 0xBCF3DEA08E2317F9ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetZone(unsigned int zone);
  virtual unsigned int GetZone();
  virtual void SetUID(const char* uid);
  virtual std::string GetUID();
  virtual void SetOnLine(int online);
  virtual int GetOnLine();
  /// Stores both parts unchanged.
  virtual void SetEventURI(const char* first, const char* second);
  /// Both parts; empty texts when the copy fails.
  virtual void GetEventURI(std::string& first, std::string& second);
  /// Splits at the last "/"; a text without one changes nothing.
  virtual void SetEventURI(const char* uri);
  /// First part, "/", second part; empty when either part is empty.
  virtual std::string GetEventURI();
  /// Null throws -7.
  virtual void SetEventType(const char* type);
  virtual std::string GetEventType();
  /// Null throws -7.
  virtual void SetFriendlyName(const char* name);
  virtual std::string GetFriendlyName();
  /// A new property with these texts, added as by AddProperty(property).
  virtual void AddProperty(const char* name, const char* value, const char* comparator);
  /// Appends with a reference of the entry's own unless an equal property
  /// (name, value and comparator) is there already.
  virtual void AddProperty(EventProperty* property);
  /// Property `index` with a reference for the caller.
  virtual EventProperty* GetProperty(int index);
  /// 1, and the position in `*index` (when not null), for the first property
  /// equal in name, value and comparator; else 0.
  virtual int isPropertyPresent(EventProperty& property, int* index);
  virtual int GetNumberOfProperties();
  virtual void ClearProperties();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text; 0, the entry
  /// unchanged, when there is none.
  virtual int FromStr(const char* rootName, const std::string& text);
  virtual void Clear();
  /// Copies the fields and shares the other entry's properties.
  virtual EventEntry& operator=(const EventEntry& other);

 private:
  friend XMLElement& operator<<(XMLElement& element, EventEntry& entry);
  friend XMLElement& operator>>(XMLElement& element, EventEntry& entry);

  unsigned int m_zone;
  std::string m_uid;
  int m_online;
  std::string m_uriFirst;
  std::string m_uriSecond;
  std::string m_eventType;
  std::string m_friendlyName;
  SerializableList<EventProperty> m_properties;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventEntry& entry);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventEntry& entry);

#endif
