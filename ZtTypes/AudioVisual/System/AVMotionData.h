// AVMotionData.h: a motion mask as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVMOTIONDATA_H
#define ZT_AVTYPES_AVMOTIONDATA_H

#include "System/AVUserData.h"

/// One bit per cell of a columns x rows grid, carried under data id 760 as
/// columns, rows and ceil(columns x rows / 8) mask bytes. FromData checks
/// the length before it stores anything. Foreign failures of the setters
/// become CRkException -6.
class ZTAVTYPES_EXPORT AVMotionData : public Zentorr<DynamicRef<MultiLock>>, public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  AVMotionData();
  ~AVMotionData() override;

  /// 80837B46-81F0-40ba-B010-60FD049F5953
  static CRkGuid Guid() { return CRkGuid(0x80837B46u, 0x81F0, 0x40BA, 0xB01060FD049F5953ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual int GetDataId();
  virtual void SetMask(unsigned char* mask, unsigned int length);
  virtual unsigned int GetMask(unsigned char** mask, unsigned int* length);
  virtual void SetColumns(unsigned char columns);
  virtual unsigned char GetColumns();
  virtual void SetRows(unsigned char rows);
  virtual unsigned char GetRows();
  virtual void SetValue(unsigned char columns, unsigned char rows, unsigned char* mask, unsigned int length);
  virtual unsigned int GetValue(unsigned char* columns, unsigned char* rows, unsigned char** mask,
                                unsigned int* length);

 private:
  AVMotionData(const AVMotionData&) = delete;
  AVMotionData& operator=(const AVMotionData&) = delete;

  RK_UINT8 m_columns;
  RK_UINT8 m_rows;
  unsigned char* m_buffer;
  RK_UINT32 m_capacity;
  RK_UINT32 m_length;
};

#endif
