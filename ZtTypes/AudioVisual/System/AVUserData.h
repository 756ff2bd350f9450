// AVUserData.h: the interface of the items that travel in a stream's user-data block.
#ifndef ZT_AVTYPES_AVUSERDATA_H
#define ZT_AVTYPES_AVUSERDATA_H

#include "System/MutexMap.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"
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

class MediaFrame;

/// The user-data block of a compressed video frame: items (objects that
/// answer IAVUserData by id 640, at most one per data id) written as
/// big-endian sections (data id, length, payload) in ascending data id,
/// behind an 8-byte header of the magic "VRNO" (header type 0) or "VRNS"
/// (any other type) and a length, with zero runs escaped as 00 N. Frames
/// carry the block behind the start code 00 00 01 B2.
///
/// The reader takes bytes from the network: every length is checked against
/// the bytes that are there, and a section or block a reader would refuse is
/// never written either (items whose payload is empty, failed or longer than
/// 65535 bytes are left out). The item registry is locked by its own
/// recursive mutex; the buffers are not: one thread encodes or decodes at a
/// time. `AddObject` throws CRkException (-7 for a refused item, -6 for
/// foreign failures); the encoding and decoding answer 0 instead.
class ZTAVTYPES_EXPORT AVUserData : public Zentorr<DynamicRef<MultiLock>>, public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  enum HEADER_TYPE : int { METADATA_HEADER = 0, SECURITY_HEADER = 1 };

  /// One registered item.
  struct DATA_INFO {
    unsigned int length;    ///< the length of the item's last ToData
    unsigned char* data;    ///< the buffer of that ToData, the item's own
    IAVUserData* userData;  ///< the item's face (no reference of its own)
    IZentorr* object;       ///< the item, on which the record holds a reference
    int decoded;            ///< the last decode gave it an accepted payload
  };

  AVUserData();
  ~AVUserData() override;

  /// 30F107D8-53C9-4080-8EE1-F01A157DF726
  static CRkGuid Guid() { return CRkGuid(0x30F107D8u, 0x53C9, 0x4080, 0x8EE1F01A157DF726ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// The encoded block in the object's encode buffer (valid until the next
  /// encode); 0 when it cannot be built or no reader would accept it.
  virtual int GetEncodedBufferPtr(unsigned char** data, unsigned int* length);
  /// Start code and encoded block at `offset` of `buffer`; `*written` is the
  /// size needed even when it does not fit (answer 0).
  virtual int AppendEncodedBuffer(unsigned char* buffer, unsigned int size, unsigned int offset,
                                  unsigned int* written);
  /// Start code and encoded block behind the frame's used bytes.
  virtual int AppendEncodedBuffer(MediaFrame* frame);
  /// Reads an encoded block into the registered items; 1 when every section
  /// was well formed. Items read before a failure keep their values.
  virtual int DecodeToObjects(const unsigned char* data, unsigned int length);
  /// 1 registered, 0 for a class that travels in no block.
  virtual int AddObject(IZentorr* object);
  virtual int RemoveObjectByGuid(const CRkGuid& guid);
  virtual void RemoveAllObjects();
  virtual int ObjectWasDecoded(const CRkGuid& guid);
  /// The block of the current header nearest the end of `data`, behind its
  /// start code; null when there is none.
  virtual unsigned char* FindVarnoDataArea(unsigned char* data, unsigned int length);
  /// The escaped payload length of the last block header accepted.
  virtual unsigned int GetDecodedUserDataSize();
  virtual void SetHeaderType(HEADER_TYPE type);
  virtual void ud_dump_buffer(unsigned char* data, int length);
  virtual void dump_decode_buffer();
  /// The raw block (unescaped, bytes 4 to 7 the sections' total) in a new
  /// array that the caller frees with delete[].
  int ToData(unsigned char** data, unsigned int* length) override;
  /// Always 0: a block is not read as an item.
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual int GetDataId();
  virtual void ResizeRLEBuffer(unsigned int minimum);
  virtual void ResizeBuffer(unsigned int minimum);
  virtual int DecodeBuffer(const unsigned char* data, unsigned int length);
  virtual void ClearAllDecodedFlags();
  /// The data id of a class, 0 for a class that travels in no block.
  virtual int ObjectGuidToTypeId(const CRkGuid& guid);

 private:
  AVUserData(const AVUserData&) = delete;
  AVUserData& operator=(const AVUserData&) = delete;

  MutexMap<int, DATA_INFO*> m_registry;
  unsigned char* m_encodeBuffer;
  RK_UINT32 m_encodeCapacity;
  unsigned char* m_decodeBuffer;
  RK_UINT32 m_decodeCapacity;
  RK_UINT32 m_decodedLength;
  HEADER_TYPE m_headerType;
  const char* m_headerMagic;
  RK_UINT32 m_decodedUserDataSize;
};

#endif
