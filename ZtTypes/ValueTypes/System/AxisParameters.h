// AxisParameters.h: one value for each movement of a positioning device.
#ifndef ZT_VALUETYPES_AXISPARAMETERS_H
#define ZT_VALUETYPES_AXISPARAMETERS_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// One value for translation along and rotation about X, Y and Z: a
/// position, a speed or an interval, of no fixed unit. Any value may be not
/// set (NOT_SET, which a setter also accepts to unset a field).
/// `CopyValidParameters` merges the set values of another object into this
/// one.
///
/// XML form: "translation" then "rotation", always, each holding the set
/// values of its group as "x", "y", "z". The reader unsets every field
/// first (`Initialize`) and looks the values up only inside their
/// container: an empty or non-numeric text reads as 0, which is a set
/// value. `ToXML`/`FromXML` answer 0 for any failure.
class ZTVALUETYPES_EXPORT AxisParameters : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// 2147483647: the value is not set.
  static const int NOT_SET = 0x7FFFFFFF;

  AxisParameters();
  AxisParameters(const AxisParameters&) = delete;
  ~AxisParameters() override;

  /// C2443A0B-B88B-4d6d-A5A2-5D7A58E2C9B2
  static CRkGuid Guid() { return CRkGuid(0xC2443A0Bu, 0xB88B, 0x4D6D, 0xA5A25D7A58E2C9B2ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetXTranslation(int value);
  virtual int GetXTranslation();
  virtual void SetYTranslation(int value);
  virtual int GetYTranslation();
  virtual void SetZTranslation(int value);
  virtual int GetZTranslation();
  virtual void SetXRotation(int value);
  virtual int GetXRotation();
  virtual void SetYRotation(int value);
  virtual int GetYRotation();
  virtual void SetZRotation(int value);
  virtual int GetZRotation();

  /// Unsets every field.
  virtual void Initialize();
  /// Copies the values that are set in `source`; the others stay.
  virtual void CopyValidParameters(AxisParameters& source);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Copies every field, unset ones included.
  virtual AxisParameters& operator=(AxisParameters& other);

 private:
  int m_xTranslation;
  int m_yTranslation;
  int m_zTranslation;
  int m_xRotation;
  int m_yRotation;
  int m_zRotation;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, AxisParameters& parameters);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, AxisParameters& parameters);
/// `text` becomes the XML text of an element "axisParameters" holding the
/// parameters; a copy of it is returned. Lets exceptions through.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, AxisParameters& parameters);

#endif
