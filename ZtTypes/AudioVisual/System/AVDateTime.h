// AVDateTime.h: a frame's time stamp as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVDATETIME_H
#define ZT_AVTYPES_AVDATETIME_H

#include "System/AVUserData.h"
#include "System/DateTime.h"

/// The date-time of the core type, carried under data id 640 as 12
/// big-endian bytes: UTC seconds, microseconds, zone and daylight value.
/// FromData takes exactly 12 bytes.
class ZTAVTYPES_EXPORT AVDateTime : public ZENTORR::DateTime, public IAVUserData {
 public:
  using ZENTORR::DateTime::QueryInterface;

  AVDateTime();
  ~AVDateTime() override;

  /// 07CABB60-5699-4e92-8BDB-9B410475981F
  static CRkGuid Guid() { return CRkGuid(0x07CABB60u, 0x5699, 0x4E92, 0x8BDB9B410475981Full); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;

 private:
  AVDateTime(const AVDateTime&) = delete;
  AVDateTime& operator=(const AVDateTime&) = delete;

  unsigned char* m_buffer;
};

#endif
