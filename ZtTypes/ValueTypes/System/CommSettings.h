// CommSettings.h: the settings of one serial port: device name, baud rate, data bits, stop bits and parity.
#ifndef ZT_VALUETYPES_COMMSETTINGS_H
#define ZT_VALUETYPES_COMMSETTINGS_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The numbers of a serial port. Each is held and carried as its signed
/// 32-bit value; the types store any value unchecked and name only their
/// defaults.
namespace SERIAL {
enum BPS : int { BPS_2400 = 2400 };
enum DATA_BITS : int { DATA_BITS_8 = 8 };
enum STOP_BITS : int { STOP_BITS_1 = 1 };
enum PARITY : int { PARITY_NONE = 0 };
}  // namespace SERIAL

/// Port name ("/dev/ttyS0"), baud rate (2400), data bits (8), stop bits (1)
/// and parity (0) of a serial port.
///
/// XML form: "bps", "databits", "stopbits", "parity" (each the unsigned
/// decimal of its 32 bits, so -1 is "4294967295") and "portname", always
/// all five. The reader takes the numbers back bit for bit and, unlike most
/// value types, does not reset first: `FromXML` and `FromFile` leave the
/// fields whose elements are absent as they were. `ToXML`, `FromXML`,
/// `ToFile` and `FromFile` answer 0 for any failure; `SetComPort` refuses
/// null (CRkException -7). Takes no lock.
class ZTVALUETYPES_EXPORT CommSettings : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CommSettings();
  CommSettings(const CommSettings&) = delete;
  ~CommSettings() override;

  /// D9082D30-1714-46d1-9EA4-DB13CC9001CD
  static CRkGuid Guid() { return CRkGuid(0xD9082D30u, 0x1714, 0x46D1, 0x9EA4DB13CC9001CDull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Sets the four numbers (note: parity before stop bits); the port name
  /// stays.
  virtual void Create(SERIAL::BPS bps, SERIAL::DATA_BITS dataBits, SERIAL::PARITY parity,
                      SERIAL::STOP_BITS stopBits);
  virtual void Clear();
  virtual void SetComPort(const char* name);
  virtual std::string GetComPort();
  virtual void SetBPS(SERIAL::BPS bps);
  virtual SERIAL::BPS GetBPS();
  virtual void SetDataBits(SERIAL::DATA_BITS dataBits);
  virtual SERIAL::DATA_BITS GetDataBits();
  virtual void SetParity(SERIAL::PARITY parity);
  virtual SERIAL::PARITY GetParity();
  virtual void SetStopBits(SERIAL::STOP_BITS stopBits);
  virtual SERIAL::STOP_BITS GetStopBits();
  RK_BOOL ToXML(XMLElement& element) override;
  /// Applies what the element holds without resetting first.
  RK_BOOL FromXML(XMLElement& element) override;
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak") without
  /// resetting first.
  virtual int FromFile(const char* path, const char* root);
  /// Compare(other).
  virtual int operator==(CommSettings& other);
  /// Assign(other) unless `other` is this object.
  virtual CommSettings& operator=(CommSettings& other);
  virtual void Assign(const CommSettings& source);
  /// 1 when the four numbers and the port names (byte for byte) are equal.
  virtual int Compare(CommSettings& other);
  /// A new object (one reference for the caller) filled from `other`.
  virtual CommSettings* Clone(CommSettings& other);
  virtual CommSettings* Clone();

 private:
  friend XMLElement& operator<<(XMLElement& element, CommSettings& settings);
  friend XMLElement& operator>>(XMLElement& element, CommSettings& settings);

  SERIAL::BPS m_bps;
  SERIAL::DATA_BITS m_dataBits;
  SERIAL::STOP_BITS m_stopBits;
  SERIAL::PARITY m_parity;
  std::string m_portName;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, CommSettings& settings);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, CommSettings& settings);

#endif
