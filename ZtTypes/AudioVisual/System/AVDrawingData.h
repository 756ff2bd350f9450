// AVDrawingData.h: the overlay shapes of a video frame as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVDRAWINGDATA_H
#define ZT_AVTYPES_AVDRAWINGDATA_H

#include "System/AVUserData.h"
#include "System/DrawingPrimitive.h"
#include "System/ZtAutoRef.h"

#include <vector>

/// An ordered list of shared DrawingPrimitive objects, carried under data
/// id 1460 as their encoded forms one after another. Copies share the
/// primitives. The reader takes camera bytes: it never reads past the
/// payload, and a payload it refuses leaves an empty list. Every failure is
/// a result of 0 or null; nothing throws.
class ZTAVTYPES_EXPORT AVDrawingData : public Zentorr<DynamicRef<MultiLock>>, public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  typedef std::vector<CZtAutoRef<DrawingPrimitive>>::iterator iterator;
  typedef std::vector<CZtAutoRef<DrawingPrimitive>>::const_iterator const_iterator;

  AVDrawingData();
  AVDrawingData(const AVDrawingData& other);
  ~AVDrawingData() override;

  /// 6EF79CD8-738B-4342-A4E9-A0087F3E2089
  static CRkGuid Guid() { return CRkGuid(0x6EF79CD8u, 0x738B, 0x4342, 0xA4E9A0087F3E2089ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual AVDrawingData& operator=(const AVDrawingData& other);
  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual unsigned int GetNumberPrimitives();
  /// The primitive with a reference for the caller; null beyond the list.
  virtual DrawingPrimitive* GetPrimitive(unsigned int index);
  virtual iterator begin();
  virtual const_iterator begin() const;
  virtual iterator end();
  virtual const_iterator end() const;
  /// A new primitive of `type`, appended, with a reference for the caller.
  virtual DrawingPrimitive* AddPrimitive(DrawingPrimitive::PRIMITIVE_TYPE type);
  virtual int AddPrimitive(DrawingPrimitive* primitive);
  virtual void Reset();

 private:
  std::vector<CZtAutoRef<DrawingPrimitive>> m_primitives;
  unsigned char* m_buffer;
  RK_UINT32 m_capacity;
};

#endif
