// EventVideoConfig.h: the settings of video kept around an event, with the event that triggers it.
#ifndef ZT_VALUETYPES_EVENTVIDEOCONFIG_H
#define ZT_VALUETYPES_EVENTVIDEOCONFIG_H

#include "System/EventEntry.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// Video kept around an event: lock TTL, event key, buffer size, the share
/// of the buffer before the event in percent, a hold interval (16 bits) and
/// the trigger, an event held by reference that is never absent. Values are
/// stored unchecked.
///
/// XML form: "lockTTL", "eventKey", "bufferSize", "preEventPercent",
/// "holdInterval", "trigger", always. The reader does not clear: a missing
/// element leaves its field, the trigger reads itself (clearing as an event
/// does) and stays the same object, and "holdInterval" keeps the low 16 bits
/// of its number. `ToXML`, `FromXML`, `ToStr` and `FromStr` answer 0 for any
/// failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventVideoConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventVideoConfig();
  EventVideoConfig(const EventVideoConfig&) = delete;
  EventVideoConfig& operator=(const EventVideoConfig&) = delete;
  ~EventVideoConfig() override;

  /// C7AFE5A5-28B5-4349-A1CB-C34791F05A3A
  static CRkGuid Guid() { return CRkGuid(0xC7AFE5A5u, 0x28B5, 0x4349, 0xA1CBC34791F05A3Aull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetLockTTL(unsigned int ttl);
  virtual unsigned int GetLockTTL();
  virtual void SetEventKey(unsigned int key);
  virtual unsigned int GetEventKey();
  virtual void SetBufferSize(unsigned int size);
  virtual unsigned int GetBufferSize();
  virtual void SetPreEventPercent(unsigned int percent);
  virtual unsigned int GetPreEventPercent();
  virtual void SetHoldInterval(unsigned short interval);
  virtual unsigned short GetHoldInterval();
  /// Shares `entry` as the trigger (null keeps the trigger held).
  virtual void SetEventEntry(EventEntry* entry);
  /// The trigger with a reference for the caller.
  virtual EventEntry* GetEventEntry();
  /// The numbers 0 and the trigger's own Clear.
  virtual void Clear();
  virtual int ToStr(const char* rootName, std::string& out);
  /// Reads the first element `rootName` of the text without clearing; 0,
  /// every value unchanged, when there is none.
  virtual int FromStr(const char* rootName, const std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, EventVideoConfig& config);
  friend XMLElement& operator>>(XMLElement& element, EventVideoConfig& config);

  unsigned int m_lockTTL;
  unsigned int m_eventKey;
  unsigned int m_bufferSize;
  unsigned int m_preEventPercent;
  unsigned short m_holdInterval;
  EventEntry* m_trigger;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventVideoConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventVideoConfig& config);

#endif
