// DecoderConfig.h: a video decoder's language, relay follow and serial port numbers.
#ifndef ZT_VALUETYPES_DECODERCONFIG_H
#define ZT_VALUETYPES_DECODERCONFIG_H

#include "System/CommSettings.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

/// The configuration of a video decoder: its language (empty when new, kept
/// by `Clear`), the relay follow of its alarm inputs 0 to 2 (0 each) and the
/// four numbers of its serial port held inline (2400, 8, 1, 0; no port
/// name). The relay-follow map behaves as the encoder's does.
///
/// XML form: "language", "relayFollow" (one "alarm" per input with the
/// attribute "id", no "configurable") and "serial" with "bps", "databits",
/// "stopbits" and "parity", always all of them. The numbers are written as
/// unsigned decimals but read as signed, so a negative one comes back as 0.
/// `FromXML` clears first. `ToXML`, `FromXML` and `ToStr` answer 0 for any
/// failure; `SetLanguage` refuses null (CRkException -9). Takes no lock.
class ZTVALUETYPES_EXPORT DecoderConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Index of an alarm input of the device: the device counts its inputs
  /// from 1, the index from 0.
  enum ALARM : int { ALARM_1 = 0, ALARM_2 = 1, ALARM_3 = 2 };

  DecoderConfig();
  DecoderConfig(const DecoderConfig&) = delete;
  DecoderConfig& operator=(const DecoderConfig&) = delete;
  ~DecoderConfig() override;

  /// 27D703EB-46FF-456d-AA7C-0EB62BF164B0
  static CRkGuid Guid() { return CRkGuid(0x27D703EBu, 0x46FF, 0x456D, 0xAA7C0EB62BF164B0ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetLanguage(const char* language);
  virtual std::string GetLanguage();
  virtual void SetRelayFollow(ALARM alarm, int setting);
  /// Inserts the input with 0 when it is missing.
  virtual int GetRelayFollow(ALARM alarm);
  /// Stores the four numbers (note: parity before stop bits).
  virtual void SetSerial(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                         SERIAL::STOP_BITS stopBits);
  /// The four numbers, through the pointers not null.
  virtual void GetSerial(SERIAL::BPS* bps, SERIAL::DATA_BITS* dataBits, SERIAL::PARITY* parity,
                         SERIAL::STOP_BITS* stopBits);
  /// Everything but the language back to its default.
  virtual void Clear();
  virtual void Assign(const DecoderConfig& source);
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, DecoderConfig& config);
  friend XMLElement& operator>>(XMLElement& element, DecoderConfig& config);

  std::string m_language;
  std::map<int, int> m_relayFollow;
  SERIAL::BPS m_bps;
  SERIAL::DATA_BITS m_dataBits;
  SERIAL::STOP_BITS m_stopBits;
  SERIAL::PARITY m_parity;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader does not clear first.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, DecoderConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, DecoderConfig& config);

#endif
