// DmdDbId.h: a record carrying one database id of the device manager.
#ifndef ZT_VALUETYPES_DMDDBID_H
#define ZT_VALUETYPES_DMDDBID_H

#include "System/DmdBase.h"
#include "ZtValueTypesExport.h"

/// One signed 32-bit database id (0: none), the item of id lists. Written as
/// "dbId" when not 0; a malformed "dbId" fails the read.
class ZTVALUETYPES_EXPORT CDmdDbId : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdDbId();
  CDmdDbId(const CDmdDbId& other);
  ~CDmdDbId() override;

  /// 4F7DB434-6B20-4210-80F2-517E4A8D3CF4
  static CRkGuid Guid() { return CRkGuid(0x4F7DB434u, 0x6B20, 0x4210, 0x80F2517E4A8D3CF4ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdDbId& operator=(const CDmdDbId& other);
  virtual CDmdDbId& Clone(const CDmdDbId& other);
  virtual void SetValue(int id);
  virtual int GetValue() const;

  void ClearThis();

 private:
  int m_dbId;
};

#endif
