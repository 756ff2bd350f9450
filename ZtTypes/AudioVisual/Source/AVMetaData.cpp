// AVMetaData.cpp: a positioned metadata text and its payload.
#include "System/AVMetaData.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <cstring>

namespace {
const char kSrc[] = "Source/AVMetaData";
// The payload opens with x and y, one byte each, and m_length counts them too: a 5-byte text gives
// m_length 7.
const unsigned int kHead = 2;
// x, y, the text and a zero byte that always follows it.
const unsigned int kBufferSize = kHead + AVMetaData::kMaxText + 1;
}  // namespace

AVMetaData::AVMetaData() : m_x(0), m_y(0), m_time(0), m_buffer(nullptr), m_length(0) {}

AVMetaData::~AVMetaData() { delete[] m_buffer; }

E_RESULT AVMetaData::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  // The item is reached by the id alone: the GUID form is the base's, which
  // does not know IAVUserData.
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // The cast picks the IAVUserData part of the object, whose address can differ from that of the
  // object itself. No reference is added here.
  if (id == 640) {
    *out = static_cast<IAVUserData*>(this);
    return ZT_RESULT::kOk;
  }
  return Zentorr<DynamicRef<MultiLock>>::QueryInterface(id, out);
}

// AVUserData.cpp does not call this: the id it writes comes from its GUID table, where 1490 is
// listed as well.
int AVMetaData::GetDataId() { return 1490; }

void AVMetaData::SetText(const unsigned char* text, unsigned int length) {
  // Text from a camera: what the buffer cannot hold is refused whole.
  if (length > kMaxText || (text == nullptr && length != 0))
    RkThrowInvalidArg("length", "AVMetaData::SetText", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // One buffer of fixed size is made on first use and kept until destruction, so pointers from
    // GetText and ToData stay valid while the bytes behind them change with the next text.
    if (m_buffer == nullptr) m_buffer = new unsigned char[kBufferSize];
    // Wiping all of it removes the tail of a longer earlier text and leaves the closing zero that
    // the %s in ToData relies on.
    std::memset(m_buffer, 0, kBufferSize);
    if (length != 0) std::memcpy(m_buffer + kHead, text, length);
    m_length = length + kHead;
  });
}

unsigned int AVMetaData::GetText(unsigned char** text, unsigned int* length) {
  // True until a first SetText has succeeded. An empty text returns 0 as well, but then *text is
  // set, while here it is left untouched.
  if (m_buffer == nullptr || m_length < kHead) {
    if (length != nullptr) *length = 0;
    return 0;
  }
  if (text != nullptr) *text = m_buffer + kHead;
  if (length != nullptr) *length = m_length - kHead;
  return m_length - kHead;
}

void AVMetaData::SetX(unsigned char x) { m_x = x; }
unsigned char AVMetaData::GetX() { return m_x; }
void AVMetaData::SetY(unsigned char y) { m_y = y; }
unsigned char AVMetaData::GetY() { return m_y; }
void AVMetaData::SetTime(unsigned int time) { m_time = time; }
unsigned int AVMetaData::GetTime() { return m_time; }

void AVMetaData::SetValue(unsigned char x, unsigned char y, const unsigned char* text, unsigned int length,
                          unsigned int time) {
  // Checked first, so that a refused text leaves the whole value alone.
  if (length > kMaxText || (text == nullptr && length != 0))
    RkThrowInvalidArg("length", "AVMetaData::SetValue", __LINE__, kSrc);
  SetX(x);
  SetY(y);
  SetTime(time);
  SetText(text, length);
}

unsigned int AVMetaData::GetValue(unsigned char* x, unsigned char* y, unsigned char** text,
                                  unsigned int* length, unsigned int* time) {
  if (x != nullptr) *x = m_x;
  if (y != nullptr) *y = m_y;
  if (time != nullptr) *time = m_time;
  return GetText(text, length);
}

int AVMetaData::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  if (m_buffer == nullptr || m_length < kHead) {
    *data = nullptr;
    return 0;
  }
  // x and y enter the buffer only now, so a SetX made after SetText still counts. The caller gets
  // the item's own buffer, not a copy, and the time is not part of the payload.
  m_buffer[0] = m_x;
  m_buffer[1] = m_y;
  *data = m_buffer;
  *length = m_length;
  std::printf("enter AVMetaData To DATA =====x = %d, y = %d, text = %s length= %d \n", m_x, m_y,
              reinterpret_cast<const char*>(m_buffer + kHead), static_cast<int>(m_length));
  return 1;
}

int AVMetaData::FromData(const unsigned char* data, unsigned int length) {
  std::printf("enter AVMetaData From DATA ============================================================= \n");
  // The lower bound also keeps length - kHead from wrapping round.
  if (data == nullptr || length < kHead || length > kHead + kMaxText) return 0;
  try {
    // The text goes first because it is the step that can throw; x and y change only once it is
    // stored. m_time keeps its old value.
    SetText(data + kHead, length - kHead);
    m_x = data[0];
    m_y = data[1];
    return 1;
  } catch (...) {
    return 0;
  }
}
