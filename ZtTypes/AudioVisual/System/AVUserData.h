// AVUserData.h: the interface of the items that travel in a stream's user-data block.
#ifndef ZT_AVTYPES_AVUSERDATA_H
#define ZT_AVTYPES_AVUSERDATA_H

#include "System/RkGuid.h"
#include "ZtAvTypesExport.h"

/// An object that packs itself into the big-endian binary form of one
/// section of a stream's user-data block and unpacks itself from it.
/// `ToData` hands out a buffer the object owns (valid until its next
/// `ToData` or its destruction); both answer 1, or 0 for a refused payload,
/// and throw nothing. Integer interface id 640. The order of the operations
/// is shared by every library that reaches an item through this face.
class ZTAVTYPES_EXPORT IAVUserData {
 public:
  virtual ~IAVUserData() {}
  virtual int ToData(unsigned char** data, unsigned int* length) = 0;
  virtual int FromData(const unsigned char* data, unsigned int length) = 0;
  virtual CRkGuid ObjGuid() const = 0;

  /// C93C96E2-0685-4663-9BBD-EA7D07C98F4D
  static CRkGuid Guid() { return CRkGuid(0xC93C96E2u, 0x0685, 0x4663, 0x9BBDEA7D07C98F4Dull); }
};

#endif
