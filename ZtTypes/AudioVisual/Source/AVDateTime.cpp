// AVDateTime.cpp: a frame's time stamp and its 12-byte payload.
#include "System/AVDateTime.h"

#include "AvItem.h"
#include "AvXml.h"

#include <new>

namespace {
const unsigned int kPayload = 12;

void PutU16(unsigned char* at, RK_INT16 value) {
  const unsigned int bits = static_cast<unsigned short>(value);
  at[0] = static_cast<unsigned char>(bits >> 8);
  at[1] = static_cast<unsigned char>(bits);
}

RK_INT16 GetI16(const unsigned char* at) {
  return static_cast<RK_INT16>(static_cast<unsigned short>((at[0] << 8) | at[1]));
}
}  // namespace

AVDateTime::AVDateTime() : m_buffer(nullptr) {}

AVDateTime::~AVDateTime() { delete[] m_buffer; }

E_RESULT AVDateTime::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return AV_ITEM::QueryItem<ZENTORR::DateTime>(*this, iid, out);
}

int AVDateTime::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  if (m_buffer == nullptr) m_buffer = new (std::nothrow) unsigned char[kPayload];
  if (m_buffer == nullptr) return 0;
  TIME_INFO value{};
  GetValue(&value);
  // The payload carries the seconds in 32 bits, as every reader has them.
  AV_XML::PutU32(m_buffer, static_cast<unsigned int>(value.time));
  AV_XML::PutU32(m_buffer + 4, value.microtm);
  PutU16(m_buffer + 8, value.timezone);
  PutU16(m_buffer + 10, value.dstflag);
  *data = m_buffer;
  *length = kPayload;
  return 1;
}

int AVDateTime::FromData(const unsigned char* data, unsigned int length) {
  if (data == nullptr || length != kPayload) return 0;
  TIME_INFO value{};
  value.time = static_cast<time_t>(AV_XML::GetU32(data));
  value.microtm = AV_XML::GetU32(data + 4);
  value.timezone = GetI16(data + 8);
  value.dstflag = GetI16(data + 10);
  try {
    SetValue(&value);
    return 1;
  } catch (...) {
    return 0;
  }
}
