// EncoderConfig.h: a video encoder's media signing, hash algorithm, relay follow, dual streams and serial
// port.
#ifndef ZT_VALUETYPES_ENCODERCONFIG_H
#define ZT_VALUETYPES_ENCODERCONFIG_H

#include "System/CommSettings.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <map>
#include <string>

class XMLElement;

namespace SECURITY {
/// Media-signing (watermark) option, carried as its number.
enum WATERMARK_OPTION : int {};
/// Hash algorithm; 0 stands for none and is refused by the setter.
enum HASH_ALG_ID : int {
  HASH_ALG_NONE = 0,
  HASH_ALG_CRC32 = 1,
  HASH_ALG_SHA1 = 2,
  HASH_ALG_RIPEMD160 = 3,
  HASH_ALG_MD5 = 4,
  HASH_ALG_SHA256 = 5
};
}  // namespace SECURITY

namespace ZENTORR {
/// A setting that can be on, off or left to the device, carried as its
/// number.
enum _TRI_STATE_CONFIG : int {};
}  // namespace ZENTORR

/// The configuration of a video encoder: media signing (2), hash algorithm
/// (2, SHA-1), dual streams (1), whether relay follow can be configured (1),
/// the relay follow of its alarm inputs 0 to 2 (0 each) and the settings of
/// its serial port, a CommSettings held with one reference.
///
/// The serial settings are made through the framework loader (object id
/// 1170): the constructor throws what the loader throws, and `Clear` makes
/// the new settings before it lets the old ones go, so that a failure keeps
/// the held object (reset in place) instead of leaving none. `SetSerial`
/// takes over the reference the caller passes; `Assign` copies into the held
/// settings, which every holder then sees.
///
/// The relay-follow map may hold other inputs than 0 to 2: the getter and
/// the writer insert a missing input with 0, `Clear` keeps the others,
/// `Compare` and `Assign` take the whole map, the writer writes 0 to 2 only.
///
/// XML form: "relayFollow" (attribute "configurable", one "alarm" per input
/// with the attribute "id"), "serial", "dualStreams", "watermark",
/// "hashAlgId", always all five. `FromXML` clears first; a "hashAlgId" of 0
/// is stored as read. `ToXML`, `FromXML` and `ToStr` answer 0 for any
/// failure; the refusals of `SetHashAlgId` and `SetSerial` throw
/// CRkException -7. Takes no lock.
class ZTVALUETYPES_EXPORT EncoderConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// Index of an alarm input of the device: the device counts its inputs
  /// from 1, the index from 0.
  enum ALARM : int { ALARM_1 = 0, ALARM_2 = 1, ALARM_3 = 2 };

  EncoderConfig();
  EncoderConfig(const EncoderConfig&) = delete;
  ~EncoderConfig() override;

  /// B8F2B3A9-5109-421c-AFF2-0367B83BAD9C
  static CRkGuid Guid() { return CRkGuid(0xB8F2B3A9u, 0x5109, 0x421C, 0xAFF20367B83BAD9Cull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetMediaSigning(SECURITY::WATERMARK_OPTION option);
  virtual SECURITY::WATERMARK_OPTION GetMediaSigning();
  /// Refuses 0.
  virtual void SetHashAlgId(SECURITY::HASH_ALG_ID id);
  virtual SECURITY::HASH_ALG_ID GetHashAlgId();
  virtual void SetRelayFollowConfigurable(int configurable);
  virtual int IsRelayFollowConfigurable();
  virtual void SetRelayFollow(ALARM alarm, int setting);
  /// Inserts the input with 0 when it is missing.
  virtual int GetRelayFollow(ALARM alarm);
  virtual void SetDualStream(ZENTORR::_TRI_STATE_CONFIG dualStream);
  virtual ZENTORR::_TRI_STATE_CONFIG GetDualStream();
  /// Holds `settings` in place of the current ones, taking over the
  /// caller's reference (no reference is added); refuses null.
  virtual void SetSerial(CommSettings* settings);
  /// Create on the held settings (parity before stop bits).
  virtual void SetSerial(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                         SERIAL::STOP_BITS stopBits);
  /// The held settings themselves, with one reference for the caller.
  virtual CommSettings* GetSerial();
  /// The four numbers of the held settings, through the pointers not null.
  virtual void GetSerial(SERIAL::BPS* bps, SERIAL::DATA_BITS* dataBits, SERIAL::PARITY* parity,
                         SERIAL::STOP_BITS* stopBits);
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Compare(other).
  virtual int operator==(EncoderConfig& other);
  /// Assign(other) unless `other` is this object.
  virtual EncoderConfig& operator=(EncoderConfig& other);
  virtual void Assign(const EncoderConfig& source);
  /// 1 when every field, the serial settings and the whole map are equal.
  virtual int Compare(EncoderConfig& other);
  /// A new object (one reference for the caller) filled from `other`.
  virtual EncoderConfig* Clone(EncoderConfig& other);
  virtual EncoderConfig* Clone();

 private:
  friend XMLElement& operator<<(XMLElement& element, EncoderConfig& config);
  friend XMLElement& operator>>(XMLElement& element, EncoderConfig& config);

  void ResetFields();

  std::map<int, int> m_relayFollow;
  CommSettings* m_serial;
  SECURITY::WATERMARK_OPTION m_mediaSigning;
  SECURITY::HASH_ALG_ID m_hashAlgId;
  ZENTORR::_TRI_STATE_CONFIG m_dualStream;
  int m_relayFollowConfigurable;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through. The reader does not clear first.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EncoderConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EncoderConfig& config);

#endif
