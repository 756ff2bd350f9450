// AVUserData.cpp: the stream user-data block: its item registry, escaping, framing and reader.
#include "System/AVUserData.h"

#include "AvXml.h"
#include "System/MediaFrame.h"
#include "System/RkThrow.h"
#include "System/ZtMutex.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

const char kSrc[] = "Source/AVUserData";
const char kAddData[] = "AVUserData::AddData";
const char kMetadataMagic[] = "VRNO";
const char kSecurityMagic[] = "VRNS";
const unsigned int kHeaderLength = 8;
const unsigned int kSectionHead = 8;
const unsigned int kLengthBias = 512;
// The block's length field holds the escaped payload length plus kLengthBias. 521 is 512 + 9, a
// section head and one byte, and 66047 is 512 + 65535, so an escaped payload has 9 to 65535 bytes.
const unsigned int kMinBlockField = 521;
const unsigned int kMaxBlockField = 66047;
const unsigned int kMaxSection = 65535;
const unsigned int kMaxZeroRun = 255;
const unsigned char kStartCode[4] = {0x00, 0x00, 0x01, 0xB2};
const int kOwnDataId = 630;

struct GuidToId {
  CRkGuid guid;
  int id;
};

// Built on first use, so that no other static initialiser meets it unbuilt.
const std::vector<GuidToId>& GuidTable() {
  static const std::vector<GuidToId> table = {
      {AVUserData::Guid(), kOwnDataId},
      {CRkGuid("07CABB60-5699-4e92-8BDB-9B410475981F"), 640},
      {CRkGuid("80837B46-81F0-40ba-B010-60FD049F5953"), 760},
      {CRkGuid("C59BC480-C399-4d5c-9C45-E76A5C4E0081"), 1270},
      {CRkGuid("49A549FE-4695-4bf6-A651-025E83B8DE10"), 650},
      {CRkGuid("2803C6E2-E108-4554-B978-B40B8DAAD5B4"), 10},
      {CRkGuid("6EF79CD8-738B-4342-A4E9-A0087F3E2089"), 1460},
      {CRkGuid("8D3226D7-9140-4bc4-9EDD-C628D8A175F9"), 1010},
      {CRkGuid("6CF8E188-E5B5-47ec-BFD9-A21930C20D02"), 1490},
  };
  return table;
}

// A buffer at least `needed` bytes long; grows by max(capacity / 4,
// `minimum`) steps and never shrinks. False, the buffer as it was, when the
// memory is not there.
bool Grow(unsigned char*& buffer, RK_UINT32& capacity, unsigned long long needed, unsigned int minimum) {
  if (needed <= capacity) return true;
  unsigned long long size = capacity;
  // With capacity 100, needed 130 and minimum 0 the size goes 100, 125, 156.
  while (size < needed) {
    const unsigned long long step = size / 4 > minimum ? size / 4 : minimum;
    // From an empty buffer with minimum 0 the step would be 0 and the loop would not end, so it
    // moves by one byte.
    size += step == 0 ? 1 : step;
  }
  // The capacity is kept in 32 bits, so a larger size could not be recorded.
  if (size > 0xFFFFFFFFull) return false;
  unsigned char* bigger = new (std::nothrow) unsigned char[size];
  if (bigger == nullptr) return false;
  // The whole old capacity is copied, because this function is not told how much of it is in use.
  if (buffer != nullptr) std::memcpy(bigger, buffer, capacity);
  delete[] buffer;
  buffer = bigger;
  capacity = static_cast<RK_UINT32>(size);
  return true;
}

// Whether a section payload of `length` bytes is one every reader takes.
bool Carried(unsigned int length) { return length >= 1 && length <= kMaxSection; }

}  // namespace

AVUserData::AVUserData()
    : m_encodeBuffer(nullptr),
      m_encodeCapacity(0),
      m_decodeBuffer(nullptr),
      m_decodeCapacity(0),
      m_decodedLength(0),
      m_headerType(METADATA_HEADER),
      m_headerMagic(kMetadataMagic),
      m_decodedUserDataSize(0) {
  // Builds the table now if no earlier call did, so later lookups only read it.
  GuidTable();
}

AVUserData::~AVUserData() {
  RemoveAllObjects();
  delete[] m_encodeBuffer;
  delete[] m_decodeBuffer;
}

E_RESULT AVUserData::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IAVUserData::Guid())) {
    *out = static_cast<IAVUserData*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
}

int AVUserData::ObjectGuidToTypeId(const CRkGuid& guid) {
  // An id of 0 means that the GUID is not known; AddObject and the lookups by GUID all test for
  // it.
  for (const GuidToId& row : GuidTable())
    if (row.guid.IsEqual(guid)) return row.id;
  return 0;
}

int AVUserData::AddObject(IZentorr* object) {
  CZtMutexAutoLock lock(m_registry.GetLock());
  if (object == nullptr) RkThrowInvalidArg("pData", kAddData, __LINE__, kSrc);
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    IAVUserData* face = nullptr;
    // The item must answer to id 640 with its IAVUserData face. The face is kept as a plain
    // pointer next to the object, and the reference taken below on the object keeps both alive.
    if (object->QueryInterface(640, reinterpret_cast<INTERFACE_ZT*>(&face)) < 0 || face == nullptr)
      RkThrowInvalidArg("UserDataInt", kAddData, __LINE__, kSrc);
    const int id = ObjectGuidToTypeId(face->ObjGuid());
    // An unknown type is turned down with 0, whereas a null object, a missing face or a second
    // item of the same type throws.
    if (id == 0) return 0;
    if (m_registry.HasKey(id) != 0) RkThrowInvalidArg("dataId", kAddData, __LINE__, kSrc);
    DATA_INFO* info = new DATA_INFO{0, nullptr, face, object, 0};
    try {
      // The registry stores a raw pointer, so until the entry is in, this method has to free the
      // record itself.
      m_registry.SetKeyValue(id, info);
    } catch (...) {
      delete info;
      throw;
    }
    // Taken last, so that a failed insertion leaves the object's count as it was.
    object->AddRef(1);
    return 1;
  });
}

int AVUserData::RemoveObjectByGuid(const CRkGuid& guid) {
  CZtMutexAutoLock lock(m_registry.GetLock());
  return RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    const int id = ObjectGuidToTypeId(guid);
    DATA_INFO* info = nullptr;
    if (id == 0 || m_registry.HasKey(id, info) == 0) return 0;
    // The entry goes before the object and the record do, so the registry does not name freed
    // memory.
    m_registry.RemoveKey(id);
    info->object->Release(-1);
    delete info;
    return 1;
  });
}

void AVUserData::RemoveAllObjects() {
  CZtMutexAutoLock lock(m_registry.GetLock());
  // Each record is freed during the walk, which leaves dangling pointers in the registry until
  // Clear removes them. The lock covers both steps.
  for (auto it = m_registry.First(); it != m_registry.Last(); ++it) {
    it->second->object->Release(-1);
    delete it->second;
  }
  m_registry.Clear();
}

int AVUserData::ObjectWasDecoded(const CRkGuid& guid) {
  CZtMutexAutoLock lock(m_registry.GetLock());
  DATA_INFO* info = nullptr;
  const int id = ObjectGuidToTypeId(guid);
  if (id == 0 || m_registry.HasKey(id, info) == 0) return 0;
  // This is whatever the item's FromData returned in the last DecodeToObjects call, or 0 if its
  // section was not met.
  return info->decoded;
}

void AVUserData::ClearAllDecodedFlags() {
  CZtMutexAutoLock lock(m_registry.GetLock());
  for (auto it = m_registry.First(); it != m_registry.Last(); ++it) it->second->decoded = 0;
}

// The escaped size taken from the last header that passed the checks, such as 19 for a field of
// 531. It is not the number of bytes after unescaping.
unsigned int AVUserData::GetDecodedUserDataSize() { return m_decodedUserDataSize; }

void AVUserData::SetHeaderType(HEADER_TYPE type) {
  m_headerType = type;
  // Both the writer and the readers use this magic, so blocks of the other type are not recognised
  // until the type is switched. Any type but METADATA_HEADER selects the security magic.
  m_headerMagic = type == METADATA_HEADER ? kMetadataMagic : kSecurityMagic;
}

int AVUserData::GetDataId() { return kOwnDataId; }
// The block is not read as a section of another block; DecodeToObjects is the way in.
int AVUserData::FromData(const unsigned char*, unsigned int) { return 0; }

int AVUserData::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  try {
    CZtMutexAutoLock lock(m_registry.GetLock());
    unsigned long long total = 0;
    // The first pass asks the items for their bytes and adds up the size, the second copies them.
    // One lock spans both, so the set of items cannot change in between.
    for (auto it = m_registry.First(); it != m_registry.Last(); ++it) {
      DATA_INFO* info = it->second;
      unsigned char* bytes = nullptr;
      unsigned int size = 0;
      // An item that fails, has nothing to say or says more than a section
      // holds is left out of the block.
      if (info->userData->ToData(&bytes, &size) == 0 || bytes == nullptr || !Carried(size)) {
        // The null marks the item for the second pass to skip and clears a pointer left from an
        // earlier call.
        info->data = nullptr;
        info->length = 0;
        continue;
      }
      // This points at bytes the item handed out, which may be its own buffer, so it is copied
      // below and not freed.
      info->data = bytes;
      info->length = size;
      total += kSectionHead + size;
    }
    if (total + kHeaderLength > 0xFFFFFFFFull) return 0;
    // Payloads of 12 and 5 bytes give a total of 20 + 13 = 33 and a block of 41 bytes. The caller
    // owns this block and must release it with delete[].
    unsigned char* block = new (std::nothrow) unsigned char[total + kHeaderLength];
    if (block == nullptr) return 0;
    std::memcpy(block, m_headerMagic, 4);
    // The length here is the raw total without the bias; GetEncodedBufferPtr replaces it with the
    // escaped form.
    AV_XML::PutU32(block + 4, static_cast<unsigned int>(total));
    unsigned char* at = block + kHeaderLength;
    for (auto it = m_registry.First(); it != m_registry.Last(); ++it) {
      const DATA_INFO* info = it->second;
      if (info->data == nullptr) continue;
      AV_XML::PutU32(at, static_cast<unsigned int>(it->first));
      AV_XML::PutU32(at + 4, info->length);
      std::memcpy(at + kSectionHead, info->data, info->length);
      at += kSectionHead + info->length;
    }
    *data = block;
    *length = static_cast<unsigned int>(total + kHeaderLength);
    return 1;
  } catch (...) {
    return 0;
  }
}

void AVUserData::ResizeRLEBuffer(unsigned int minimum) {
  // Asking for one byte more than the capacity forces at least one growth step: capacity 400 with
  // minimum 50 becomes 500.
  Grow(m_encodeBuffer, m_encodeCapacity, static_cast<unsigned long long>(m_encodeCapacity) + 1, minimum);
}

void AVUserData::ResizeBuffer(unsigned int minimum) {
  Grow(m_decodeBuffer, m_decodeCapacity, static_cast<unsigned long long>(m_decodeCapacity) + 1, minimum);
}

// Turns the raw block from ToData into its escaped form. The result lies in the member buffer,
// which the next encode or resize may replace, so the caller must not free it.
int AVUserData::GetEncodedBufferPtr(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  unsigned char* raw = nullptr;
  unsigned int rawLength = 0;
  if (ToData(&raw, &rawLength) == 0) return 0;
  try {
    if (!Grow(m_encodeBuffer, m_encodeCapacity, rawLength, 0)) {
      delete[] raw;
      return 0;
    }
    // Magic and length are copied without escaping; the length is overwritten at the end, once the
    // escaped size is known.
    std::memcpy(m_encodeBuffer, raw, kHeaderLength);
    unsigned long long out = kHeaderLength;
    unsigned int zeros = 0;
    // Escaped payloads are at most twice as long as the raw ones, so every
    // step below checks its room first.
    for (unsigned int i = kHeaderLength; i < rawLength; ++i) {
      // One turn writes at most three bytes: a zero, its count and the byte that ended the run.
      if (!Grow(m_encodeBuffer, m_encodeCapacity, out + 3, 3)) {
        delete[] raw;
        return 0;
      }
      const unsigned char byte = raw[i];
      // Zeros are only counted here and written as a zero and a count when the run ends: 05 00 00
      // 00 07 becomes 05 00 03 07. A count is never 0, so the escaped payload never has two zero
      // bytes in a row, as a start code does.
      if (byte == 0) {
        // The count is a single byte, so longer runs are split: 300 zeros become 00 FF 00 2D,
        // which is 255 and 45.
        if (++zeros == kMaxZeroRun) {
          m_encodeBuffer[out++] = 0;
          m_encodeBuffer[out++] = static_cast<unsigned char>(kMaxZeroRun);
          zeros = 0;
        }
        continue;
      }
      if (zeros != 0) {
        m_encodeBuffer[out++] = 0;
        m_encodeBuffer[out++] = static_cast<unsigned char>(zeros);
        zeros = 0;
      }
      m_encodeBuffer[out++] = byte;
    }
    // A run that reaches the end of the payload has no following byte to flush it.
    if (zeros != 0) {
      if (!Grow(m_encodeBuffer, m_encodeCapacity, out + 2, 2)) {
        delete[] raw;
        return 0;
      }
      m_encodeBuffer[out++] = 0;
      m_encodeBuffer[out++] = static_cast<unsigned char>(zeros);
    }
    delete[] raw;
    // A block no reader would take is not handed out.
    const unsigned long long field = out - kHeaderLength + kLengthBias;
    // With no usable item the payload is empty and the field is 512, below the minimum, so the
    // call returns 0.
    if (field < kMinBlockField || field > kMaxBlockField) return 0;
    AV_XML::PutU32(m_encodeBuffer + 4, static_cast<unsigned int>(field));
    *data = m_encodeBuffer;
    *length = static_cast<unsigned int>(out);
    return 1;
  } catch (...) {
    delete[] raw;
    return 0;
  }
}

int AVUserData::AppendEncodedBuffer(unsigned char* buffer, unsigned int size, unsigned int offset,
                                    unsigned int* written) {
  if (written != nullptr) *written = 0;
  // The offset test comes first because size - offset below would wrap otherwise.
  if (buffer == nullptr || offset > size) return 0;
  unsigned char* block = nullptr;
  unsigned int length = 0;
  if (GetEncodedBufferPtr(&block, &length) == 0) return 0;
  const unsigned long long needed = static_cast<unsigned long long>(length) + sizeof(kStartCode);
  // Set before the room is checked, so a caller whose buffer is too small learns the size: a
  // 20-byte block reports 24 although the call returns 0.
  if (written != nullptr) *written = static_cast<unsigned int>(needed);
  if (needed > size - offset) return 0;
  std::memcpy(buffer + offset, kStartCode, sizeof(kStartCode));
  std::memcpy(buffer + offset + sizeof(kStartCode), block, length);
  return 1;
}

int AVUserData::AppendEncodedBuffer(MediaFrame* frame) {
  if (frame == nullptr) return 0;
  const unsigned int used = frame->GetBufferUsed();
  unsigned int written = 0;
  if (AppendEncodedBuffer(frame->GetBuffer(), frame->GetBufferSize(), used, &written) == 0) return 0;
  // The frame's used count moves only after the start code and block are both in place.
  frame->SetBufferUsed(used + written);
  return 1;
}

int AVUserData::DecodeBuffer(const unsigned char* data, unsigned int length) {
  try {
    // The data must begin with the magic, which is where FindVarnoDataArea points, and not with
    // the start code.
    if (data == nullptr || length < kHeaderLength || std::memcmp(data, m_headerMagic, 4) != 0) return 0;
    const unsigned int field = AV_XML::GetU32(data + 4);
    // Bytes after the block are allowed; the payload only has to fit into what is left of the
    // input.
    if (field < kMinBlockField || field > kMaxBlockField || field - kLengthBias > length - kHeaderLength)
      return 0;
    const unsigned int n = field - kLengthBias;
    // Recorded before the unescaping, so it stays set even if a later step fails.
    m_decodedUserDataSize = n;
    if (!Grow(m_decodeBuffer, m_decodeCapacity, n, 0)) return 0;
    const unsigned char* in = data + kHeaderLength;
    unsigned long long out = 0;
    for (unsigned int i = 0; i < n; ++i) {
      if (in[i] != 0) {
        if (!Grow(m_decodeBuffer, m_decodeCapacity, out + 1, 0)) return 0;
        m_decodeBuffer[out++] = in[i];
        continue;
      }
      // A zero that ends the payload has no count and stands for itself.
      const unsigned int run = i + 1 < n ? in[++i] : 1;
      if (!Grow(m_decodeBuffer, m_decodeCapacity, out + run, run)) return 0;
      std::memset(m_decodeBuffer + out, 0, run);
      out += run;
    }
    m_decodedLength = static_cast<RK_UINT32>(out);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AVUserData::DecodeToObjects(const unsigned char* data, unsigned int length) {
  try {
    // Cleared before anything is checked, so after a failed decode ObjectWasDecoded does not
    // repeat the answer for an earlier block.
    ClearAllDecodedFlags();
    CZtMutexAutoLock lock(m_registry.GetLock());
    if (DecodeBuffer(data, length) == 0) return 0;
    unsigned int at = 0;
    while (at < m_decodedLength) {
      if (m_decodedLength - at < kSectionHead) return 0;
      const unsigned int id = AV_XML::GetU32(m_decodeBuffer + at);
      const unsigned int size = AV_XML::GetU32(m_decodeBuffer + at + 4);
      // The size is compared with what remains, not added to the position, so a huge value cannot
      // wrap round. Items read before a broken section keep their new values and flags although
      // the call returns 0.
      if (!Carried(size) || size > m_decodedLength - at - kSectionHead) return 0;
      DATA_INFO* info = nullptr;
      // A section whose id is not registered is skipped. Registry keys are ints, so an id above
      // 0x7FFFFFFF cannot match and is not cast.
      if (id <= 0x7FFFFFFFu && m_registry.HasKey(static_cast<int>(id), info) != 0)
        info->decoded = info->userData->FromData(m_decodeBuffer + at + kSectionHead, size);
      at += kSectionHead + size;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

unsigned char* AVUserData::FindVarnoDataArea(unsigned char* data, unsigned int length) {
  // p is the B2 of a start code: its three bytes before and the four of the
  // magic after must lie inside the buffer.
  if (data == nullptr || length < 8) return nullptr;
  // The search runs from the end, so the last matching block is found. With length 8 the only
  // position is p = 3.
  for (unsigned int p = length - 5;; --p) {
    if (std::memcmp(data + p - 3, kStartCode, 4) == 0 && std::memcmp(data + p + 1, m_headerMagic, 4) == 0)
      return data + p + 1;
    // The test sits at the end of the loop because p is unsigned and p - 3 must not drop below
    // zero.
    if (p == 3) break;
  }
  return nullptr;
}

void AVUserData::ud_dump_buffer(unsigned char* data, int length) {
  try {
    std::printf("BUFFER SIZE = %d\n", length);
    if (length == 0) {
      std::printf("BUFFER IS EMPTY\n");
    } else if (length > 0 && data != nullptr) {
      for (int i = 0; i < length; ++i) std::printf("%02X ", data[i]);
      std::printf("\n");
    }
  } catch (...) {
  }
}

void AVUserData::dump_decode_buffer() {
  try {
    std::printf("DUMP DECODE BUFFER\n");
    ud_dump_buffer(m_decodeBuffer, static_cast<int>(m_decodedLength));
  } catch (...) {
  }
}
