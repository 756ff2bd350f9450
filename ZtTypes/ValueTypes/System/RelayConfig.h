// RelayConfig.h: the configuration of one relay output.
#ifndef ZT_VALUETYPES_RELAYCONFIG_H
#define ZT_VALUETYPES_RELAYCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A relay output: mode (1), period, duty cycle and pulses (0), all
/// unsigned and carried unchecked, and the physical output (-1).
///
/// XML form: "mode", "period", "dutyCycle", "pulses", "physicalOutput",
/// always. `FromXML` clears and reads; an unsigned text with a minus sign
/// reads as 0. `ToXML`, `FromXML` and `ToStr` answer 0 for any failure.
/// Takes no lock.
class ZTVALUETYPES_EXPORT RelayConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  RelayConfig();
  RelayConfig(const RelayConfig&) = delete;
  RelayConfig& operator=(const RelayConfig&) = delete;
  ~RelayConfig() override;

  /// 1D977267-BBC4-45e5-AC2C-490F4EBBB73D
  static CRkGuid Guid() { return CRkGuid(0x1D977267u, 0xBBC4, 0x45E5, 0xAC2C490F4EBBB73Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetMode(unsigned int mode);
  virtual unsigned int GetMode();
  virtual void SetPeriod(unsigned int period);
  virtual unsigned int GetPeriod();
  virtual void SetDutyCycle(unsigned int dutyCycle);
  virtual unsigned int GetDutyCycle();
  virtual void SetPulses(unsigned int pulses);
  virtual unsigned int GetPulses();
  virtual void SetPhysicalOutput(int output);
  virtual int GetPhysicalOutput();
  virtual void Clear();
  virtual int ToStr(const char* rootName, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, RelayConfig& config);
  friend XMLElement& operator>>(XMLElement& element, RelayConfig& config);

  unsigned int m_mode;
  unsigned int m_period;
  unsigned int m_dutyCycle;
  unsigned int m_pulses;
  int m_physicalOutput;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, RelayConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, RelayConfig& config);

#endif
