// AVMotionData.cpp: a motion mask and its payload.
#include "System/AVMotionData.h"

#include "AvItem.h"
#include "System/RkThrow.h"

#include <cstring>

namespace {
const char kSrc[] = "Source/AVMotionData";
const unsigned int kHead = 2;

// Mask bytes of a columns x rows grid, one bit per cell.
unsigned int MaskBytes(unsigned int columns, unsigned int rows) { return (columns * rows + 7) / 8; }
}  // namespace

AVMotionData::AVMotionData() : m_columns(0), m_rows(0), m_buffer(nullptr), m_capacity(0), m_length(0) {}

AVMotionData::~AVMotionData() { delete[] m_buffer; }

E_RESULT AVMotionData::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return AV_ITEM::QueryItem<Zentorr<DynamicRef<MultiLock>>>(*this, iid, out);
}

int AVMotionData::GetDataId() { return 760; }

void AVMotionData::SetMask(unsigned char* mask, unsigned int length) {
  // The second test keeps length + kHead from wrapping round to a tiny size.
  if ((mask == nullptr && length != 0) || length > 0xFFFFFFFFu - kHead)
    RkThrowInvalidArg("mask", "AVMotionData::SetMask", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // A buffer that is big enough is reused: after a 50-byte mask, a 30-byte one leaves m_capacity
    // at 52 and sets m_length to 32.
    if (m_capacity < length + kHead) {
      // The fields are reset before the new allocation, so if that throws the object is empty and
      // holds no freed pointer. The old mask is lost in that case.
      delete[] m_buffer;
      m_buffer = nullptr;
      m_capacity = 0;
      m_length = 0;
      m_buffer = new unsigned char[length + kHead];
      m_capacity = length + kHead;
    }
    if (length != 0) std::memcpy(m_buffer + kHead, mask, length);
    m_length = length + kHead;
  });
}

unsigned int AVMotionData::GetMask(unsigned char** mask, unsigned int* length) {
  if (m_buffer == nullptr || m_length < kHead) {
    if (length != nullptr) *length = 0;
    return 0;
  }
  if (mask != nullptr) *mask = m_buffer + kHead;
  if (length != nullptr) *length = m_length - kHead;
  return m_length - kHead;
}

void AVMotionData::SetColumns(unsigned char columns) { m_columns = columns; }
unsigned char AVMotionData::GetColumns() { return m_columns; }
void AVMotionData::SetRows(unsigned char rows) { m_rows = rows; }
unsigned char AVMotionData::GetRows() { return m_rows; }

void AVMotionData::SetValue(unsigned char columns, unsigned char rows, unsigned char* mask,
                            unsigned int length) {
  SetColumns(columns);
  SetRows(rows);
  SetMask(mask, length);
}

unsigned int AVMotionData::GetValue(unsigned char* columns, unsigned char* rows, unsigned char** mask,
                                    unsigned int* length) {
  if (columns != nullptr) *columns = m_columns;
  if (rows != nullptr) *rows = m_rows;
  return GetMask(mask, length);
}

int AVMotionData::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  if (m_buffer == nullptr || m_length < kHead) {
    *data = nullptr;
    return 0;
  }
  // The grid size is written into the head at this point, so SetColumns and SetRows take effect
  // without another SetMask. The buffer stays the property of the item.
  m_buffer[0] = m_columns;
  m_buffer[1] = m_rows;
  *data = m_buffer;
  *length = m_length;
  return 1;
}

int AVMotionData::FromData(const unsigned char* data, unsigned int length) {
  // A bare head is refused, which also rules out a grid with zero columns or rows, since that
  // would need no mask bytes.
  if (data == nullptr || length <= kHead) return 0;
  // The grid the payload names must match its length before anything is
  // taken from it.
  if (length != MaskBytes(data[0], data[1]) + kHead) return 0;
  try {
    // SetMask only reads through this pointer and copies the bytes. It can throw on allocation, so
    // the grid size is stored after it.
    SetMask(const_cast<unsigned char*>(data + kHead), length - kHead);
    m_columns = data[0];
    m_rows = data[1];
    return 1;
  } catch (...) {
    return 0;
  }
}
