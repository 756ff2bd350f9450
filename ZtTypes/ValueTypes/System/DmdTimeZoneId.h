// DmdTimeZoneId.h: a record naming one time zone by its name or by its coordinates.
#ifndef ZT_VALUETYPES_DMDTIMEZONEID_H
#define ZT_VALUETYPES_DMDTIMEZONEID_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

#include <string>

/// A time zone named by the zone table's name (type 1) or coordinates
/// (type 2); type 0 and no id ask for no zone in particular. XML form:
/// "type" when not 0, "id" when not empty; on reading, the last "type" and
/// the last "id" count and a type that is not a number fails the read.
class ZTVALUETYPES_EXPORT CDmdTimeZoneId : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdTimeZoneId();
  CDmdTimeZoneId(const CDmdTimeZoneId& other);
  ~CDmdTimeZoneId() override;

  /// E06808A9-9E1D-42c8-9C4B-231B930C56C8
  static CRkGuid Guid() { return CRkGuid(0xE06808A9u, 0x9E1D, 0x42C8, 0x9C4B231B930C56C8ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdTimeZoneId& operator=(const CDmdTimeZoneId& other);
  virtual CDmdTimeZoneId& Clone(const CDmdTimeZoneId& other);
  /// Type 1, id the name up to its first NUL.
  virtual void SetNameId(const std::string& name);
  /// Type 2, id the coordinates up to their first NUL.
  virtual void SetCoordId(const std::string& coord);
  virtual unsigned int GetType() const;
  virtual std::string GetId() const;

  void ClearThis();

 private:
  unsigned int m_type;
  std::string m_id;
};

#endif
