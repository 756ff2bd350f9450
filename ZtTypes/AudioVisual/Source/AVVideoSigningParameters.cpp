// AVVideoSigningParameters.cpp: the video-signing parameters and their 12-byte payload.
#include "System/AVVideoSigningParameters.h"

#include "AvItem.h"
#include "AvXml.h"
#include "System/RkThrow.h"

#include <new>

namespace {
const char kSrc[] = "Source/AVVideoSigningParameters";
const unsigned int kPayload = 12;
}  // namespace

AVVideoSigningParameters::AVVideoSigningParameters() : m_buffer(nullptr), m_parameters{0, 0, 0} {}

AVVideoSigningParameters::~AVVideoSigningParameters() { delete[] m_buffer; }

E_RESULT AVVideoSigningParameters::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return AV_ITEM::QueryItem<Zentorr<DynamicRef<MultiLock>>>(*this, iid, out);
}

void AVVideoSigningParameters::SetValue(PARAMETERS* parameters) {
  // A null pointer throws here, while GetValue quietly does nothing with one.
  if (parameters == nullptr) RkThrowInvalidArg("pinfo", "AVVideoSigningParameters::SetValue", __LINE__, kSrc);
  m_parameters = *parameters;
}

void AVVideoSigningParameters::GetValue(PARAMETERS* parameters) {
  if (parameters != nullptr) *parameters = m_parameters;
}

int AVVideoSigningParameters::GetDataId() { return 1270; }

int AVVideoSigningParameters::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  // The buffer is made by the first call and reused by later ones until destruction, so the bytes
  // a caller received change with the next ToData. Failure to allocate gives 0, not an exception.
  if (m_buffer == nullptr) m_buffer = new (std::nothrow) unsigned char[kPayload];
  if (m_buffer == nullptr) return 0;
  // The three words are written afresh on each call, at offsets 0, 4 and 8, so a SetValue made in
  // between is picked up.
  AV_XML::PutU32(m_buffer, m_parameters.word1);
  AV_XML::PutU32(m_buffer + 4, m_parameters.word2);
  AV_XML::PutU32(m_buffer + 8, m_parameters.word3);
  *data = m_buffer;
  *length = kPayload;
  return 1;
}

int AVVideoSigningParameters::FromData(const unsigned char* data, unsigned int length) {
  // The length must be exactly 12, and it is checked before the first word is stored, so a refused
  // payload leaves the parameters as they were.
  if (data == nullptr || length != kPayload) return 0;
  m_parameters.word1 = AV_XML::GetU32(data);
  m_parameters.word2 = AV_XML::GetU32(data + 4);
  m_parameters.word3 = AV_XML::GetU32(data + 8);
  return 1;
}
