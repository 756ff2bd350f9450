// AVMetaData.h: a positioned metadata text as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVMETADATA_H
#define ZT_AVTYPES_AVMETADATA_H

#include "System/AVUserData.h"

/// A text of at most 256 bytes at a position (x, y), carried under data id
/// 1490 as x, y and the text; the time stays with the object. It answers
/// IAVUserData by the integer id 640 only (by GUID it answers -2). A longer
/// text is refused (CRkException -7) and the object keeps its value; other
/// foreign failures of the setters become -6. ToData and FromData print a
/// trace line to standard output.
class ZTAVTYPES_EXPORT AVMetaData : public Zentorr<DynamicRef<MultiLock>>, public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  static const unsigned int kMaxText = 256;

  AVMetaData();
  ~AVMetaData() override;

  /// 6CF8E188-E5B5-47ec-BFD9-A21930C20D02
  static CRkGuid Guid() { return CRkGuid(0x6CF8E188u, 0xE5B5, 0x47EC, 0xBFD9A21930C20D02ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual int GetDataId();
  virtual void SetText(const unsigned char* text, unsigned int length);
  virtual unsigned int GetText(unsigned char** text, unsigned int* length);
  virtual void SetX(unsigned char x);
  virtual unsigned char GetX();
  virtual void SetY(unsigned char y);
  virtual unsigned char GetY();
  virtual void SetTime(unsigned int time);
  virtual unsigned int GetTime();
  virtual void SetValue(unsigned char x, unsigned char y, const unsigned char* text, unsigned int length,
                        unsigned int time);
  virtual unsigned int GetValue(unsigned char* x, unsigned char* y, unsigned char** text,
                                unsigned int* length, unsigned int* time);

 private:
  AVMetaData(const AVMetaData&) = delete;
  AVMetaData& operator=(const AVMetaData&) = delete;

  RK_UINT8 m_x;
  RK_UINT8 m_y;
  RK_UINT32 m_time;
  unsigned char* m_buffer;
  RK_UINT32 m_length;
};

#endif
