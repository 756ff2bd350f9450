// AlarmRelayConfig.h: a device's alarm inputs and relay outputs by number, with names and enabled flags.
#ifndef ZT_VALUETYPES_ALARMRELAYCONFIG_H
#define ZT_VALUETYPES_ALARMRELAYCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

/// Two maps, alarms and relays, ordered by unsigned number, each entry a
/// friendly name and an enabled flag (stored unchanged). Entries are set or
/// replaced by number; only `Clear` removes them.
///
/// XML form: "alarms" (one "alarm" with "physicalInput", "friendlyName",
/// "enabled" per entry) and "relays" (one "relay" with "physicalOutput",
/// ...), each only when not empty. The reader takes every "alarm" and
/// "relay" element below the given one; an item lacking any of its three
/// children is skipped, the last item of a number wins. `FromXML` clears
/// first, `FromStr` adds to what is held. `ToXML`, `FromXML`, `ToStr` and
/// `FromStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT AlarmRelayConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// One alarm input or relay output.
  struct AR_INFO {
    std::string friendlyName;
    int enabled = 0;
  };

  AlarmRelayConfig();
  AlarmRelayConfig(const AlarmRelayConfig&) = delete;
  AlarmRelayConfig& operator=(const AlarmRelayConfig&) = delete;
  ~AlarmRelayConfig() override;

  /// 12C41606-E2FA-40ff-8A0F-7B1BD2C17439
  static CRkGuid Guid() { return CRkGuid(0x12C41606u, 0xE2FA, 0x40FF, 0x8A0F7B1BD2C17439ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Inserts or replaces entry `number`; `name` must not be null (-7).
  virtual void SetAlarm(unsigned int number, const char* name, int enabled);
  /// 1 and the entry's fields; 0, the outputs untouched, when there is none.
  virtual int GetAlarm(unsigned int number, std::string& name, int& enabled);
  virtual int GetNumberOfAlarms();
  virtual void SetRelay(unsigned int number, const char* name, int enabled);
  virtual int GetRelay(unsigned int number, std::string& name, int& enabled);
  virtual int GetNumberOfRelays();
  virtual void Clear();
  virtual int ToStr(const char* rootName, std::string& out);
  /// Adds the entries of the first element `rootName` of `text`.
  virtual int FromStr(const char* rootName, const char* text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, AlarmRelayConfig& config);
  friend XMLElement& operator>>(XMLElement& element, AlarmRelayConfig& config);

  std::map<unsigned int, AR_INFO> m_alarms;
  std::map<unsigned int, AR_INFO> m_relays;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, AlarmRelayConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, AlarmRelayConfig& config);

#endif
