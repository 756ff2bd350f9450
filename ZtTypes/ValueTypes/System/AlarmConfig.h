// AlarmConfig.h: the configuration of one alarm input, optionally with a combined event attached.
#ifndef ZT_VALUETYPES_ALARMCONFIG_H
#define ZT_VALUETYPES_ALARMCONFIG_H

#include "System/CombinedEventEntry.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

namespace ALARM {
/// Held and carried as their numbers; any value is stored.
enum ALARM_SEVERITY : int { ALARM_SEVERITY_DEFAULT = 1, NORMAL = 1 };
enum ALARM_POLARITY : int { ALARM_POLARITY_DEFAULT = 0 };
enum ALARM_SUPERVISED : int { ALARM_SUPERVISED_DEFAULT = 0 };
}  // namespace ALARM

/// An alarm input: severity (1), polarity (0), enabled flag (0),
/// supervision (0), dwell time (0), physical input (-1) and optionally a
/// combined event, held by reference: `SetCombinedEventEntry` shares the
/// caller's object, `Assign` gives the target a copy of its own.
///
/// XML form: "severity", "polarity", "enabled", "supervised", "dwellTime",
/// "physicalInput", always, then "combinedEventEntry" while one is held.
/// `FromXML` clears (dropping a held combined event) and reads; the reader
/// makes a new combined event when it meets the element. `ToXML`,
/// `FromXML` and `ToStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT AlarmConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  AlarmConfig();
  AlarmConfig(const AlarmConfig&) = delete;
  ~AlarmConfig() override;

  /// 0B376EC6-BE3E-4a94-8564-5EDA1E005267
  static CRkGuid Guid() { return CRkGuid(0x0B376EC6u, 0xBE3E, 0x4A94, 0x85645EDA1E005267ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetSeverity(ALARM::ALARM_SEVERITY severity);
  virtual ALARM::ALARM_SEVERITY GetSeverity();
  virtual void SetPolarity(ALARM::ALARM_POLARITY polarity);
  virtual ALARM::ALARM_POLARITY GetPolarity();
  virtual void SetEnabled(int enabled);
  virtual int GetEnabled();
  virtual void SetSupervised(ALARM::ALARM_SUPERVISED supervised);
  virtual ALARM::ALARM_SUPERVISED GetSupervised();
  virtual void SetDwellTime(int dwellTime);
  virtual int GetDwellTime();
  virtual void SetPhysicalInput(int input);
  virtual int GetPhysicalInput();
  /// Holds `entry` with a reference of its own (1); null releases the held
  /// one and answers -1.
  virtual int SetCombinedEventEntry(CombinedEventEntry* entry);
  /// The held entry with a reference for the caller, or null.
  virtual CombinedEventEntry* GetCombinedEventEntry() const;
  /// Releases the held entry; 1.
  virtual int ClearCombinedEventEntry();
  virtual void Clear();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Copies the fields and gives this alarm a copy of the source's combined
  /// event; assigning the alarm to itself changes nothing.
  virtual void Assign(AlarmConfig& source);
  virtual AlarmConfig& operator=(AlarmConfig& source);

 private:
  friend XMLElement& operator<<(XMLElement& element, AlarmConfig& config);
  friend XMLElement& operator>>(XMLElement& element, AlarmConfig& config);

  int m_severity;
  int m_polarity;
  int m_enabled;
  int m_supervised;
  int m_dwellTime;
  int m_physicalInput;
  CombinedEventEntry* m_combined;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, AlarmConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, AlarmConfig& config);

#endif
