// AxisLimits.h: the lowest and highest value of each movement of a positioning device.
#ifndef ZT_VALUETYPES_AXISLIMITS_H
#define ZT_VALUETYPES_AXISLIMITS_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A minimum and a maximum for translation along and rotation about X, Y
/// and Z, of no fixed unit (positions or speeds). Any value may be not set
/// (NOT_SET, which a setter also accepts to unset a field); neither order
/// nor range is checked. `CopyValidLimits` merges the set values of another
/// object into this one.
///
/// XML form: "translation" then "rotation", always, each holding the set
/// values of its group as "xMin", "xMax", "yMin", "yMax", "zMin", "zMax".
/// The reader unsets every field first (`Initialize`) and looks the values
/// up only inside their container: an empty or non-numeric text reads as 0,
/// which is a set value. `ToXML`/`FromXML` answer 0 for any failure.
class ZTVALUETYPES_EXPORT AxisLimits : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// 2147483647: the value is not set.
  static const int NOT_SET = 0x7FFFFFFF;

  AxisLimits();
  AxisLimits(const AxisLimits&) = delete;
  ~AxisLimits() override;

  /// 74357C33-9715-4501-A590-C1EB9D580BCF
  static CRkGuid Guid() { return CRkGuid(0x74357C33u, 0x9715, 0x4501, 0xA590C1EB9D580BCFull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetXTranslationMin(int value);
  virtual int GetXTranslationMin();
  virtual void SetXTranslationMax(int value);
  virtual int GetXTranslationMax();
  virtual void SetYTranslationMin(int value);
  virtual int GetYTranslationMin();
  virtual void SetYTranslationMax(int value);
  virtual int GetYTranslationMax();
  virtual void SetZTranslationMin(int value);
  virtual int GetZTranslationMin();
  virtual void SetZTranslationMax(int value);
  virtual int GetZTranslationMax();
  virtual void SetXRotationMin(int value);
  virtual int GetXRotationMin();
  virtual void SetXRotationMax(int value);
  virtual int GetXRotationMax();
  virtual void SetYRotationMin(int value);
  virtual int GetYRotationMin();
  virtual void SetYRotationMax(int value);
  virtual int GetYRotationMax();
  virtual void SetZRotationMin(int value);
  virtual int GetZRotationMin();
  virtual void SetZRotationMax(int value);
  virtual int GetZRotationMax();

  /// Unsets every field.
  virtual void Initialize();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  /// Copies the values that are set in `source`; the others stay.
  virtual void CopyValidLimits(AxisLimits& source);
  /// Copies every field, unset ones included.
  virtual AxisLimits& operator=(AxisLimits& other);

 private:
  int m_xTranslationMin;
  int m_xTranslationMax;
  int m_yTranslationMin;
  int m_yTranslationMax;
  int m_zTranslationMin;
  int m_zTranslationMax;
  int m_xRotationMin;
  int m_xRotationMax;
  int m_yRotationMin;
  int m_yRotationMax;
  int m_zRotationMin;
  int m_zRotationMax;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, AxisLimits& limits);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, AxisLimits& limits);
/// `text` becomes the XML text of an element "axisLimits" holding the
/// limits; a copy of it is returned. Lets exceptions through.
ZTVALUETYPES_EXPORT std::string operator<<(std::string& text, AxisLimits& limits);

#endif
