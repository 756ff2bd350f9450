// MetaDataInjector.cpp: writes a time-stamp metadata block into H.264 SEI or MPEG-4 user data.
#include "StreamMetadata/MetaDataInjector.h"

#include "ApiCommon/Trace.h"
#include "BlockFormat.h"
#include "PrivateAlloc.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <sys/time.h>

namespace VarnoAPI {

namespace {

// Builds a metadata block with an optional time stamp and copies it into a caller's frame buffer.
// SetTimestamp stores the time, and each Inject call has Encode lay out the raw block, escape it
// and fill in its length. The H.264 call wraps the result in an SEI message, while the MPEG-4 call
// puts a user-data start code in front. On success position moves past the written bytes; on
// failure buffer and position stay unchanged.
const char kTraceSource[] = "Source/MetaDataInjectorPrivate";
constexpr unsigned int kBufferSize = 65536;
// Room asked for besides the block in an SEI unit: header byte, payload type,
// size bytes and identifier, with the margin the peers have always asked for.
constexpr uint64_t kSeiReserve = 276;

}  // namespace

class MetaDataInjectorPrivate {
 public:
  // Clear also allocates, which works because the member initialisers have already set both
  // pointers to null.
  MetaDataInjectorPrivate() { Clear(); }
  ~MetaDataInjectorPrivate() {
    delete[] m_raw;
    delete[] m_encoded;
  }

  void Clear() {
    m_timestampSet = false;
    std::memset(&m_timestamp, 0, sizeof(m_timestamp));
    // The buffers are kept once allocated; a failed allocation is tried again at the next Clear.
    if (m_raw == nullptr) m_raw = new (std::nothrow) unsigned char[kBufferSize];
    if (m_encoded == nullptr) m_encoded = new (std::nothrow) unsigned char[kBufferSize];
    m_rawLength = 0;
  }

  void SetTimestamp(const _TIMESTAMP& t) {
    m_timestamp = t;
    m_timestampSet = true;
  }

  // The escaped block, with the user-data start code before it when asked;
  // 0 when the buffers are missing.
  size_t Encode(bool startCode);

  unsigned char* m_raw = nullptr;
  unsigned char* m_encoded = nullptr;
  size_t m_rawLength = 0;
  _TIMESTAMP m_timestamp = {};
  bool m_timestampSet = false;
};

size_t MetaDataInjectorPrivate::Encode(bool startCode) {
  if (m_raw == nullptr || m_encoded == nullptr) return 0;
  std::memcpy(m_raw, MetaDataCommon::kVarnoDataId, 4);
  // The length is known only after escaping, so zero stands here until the end of Encode.
  block::WriteBe32(m_raw + 4, 0);
  m_rawLength = 8;
  // Without a time stamp the block consists of its 8-byte header alone.
  if (m_timestampSet) {
    unsigned char* s = m_raw + m_rawLength;
    block::WriteBe32(s, MetaDataCommon::kSectionTimestamp);
    block::WriteBe32(s + 4, MetaDataCommon::kTimestampLength);
    block::WriteBe32(s + 8, m_timestamp.seconds);
    block::WriteBe32(s + 12, m_timestamp.microseconds);
    // Negative offsets travel in two's complement: -60 is written as FF C4, and the parser reads
    // it back as a signed 16-bit value.
    block::WriteBe16(s + 16, static_cast<uint16_t>(m_timestamp.zoneOffset));
    block::WriteBe16(s + 18, static_cast<uint16_t>(m_timestamp.dstOffset));
    // 8 bytes of section header and 12 of data.
    m_rawLength += 20;
  }
  size_t w = 0;
  if (startCode) {
    std::memcpy(m_encoded, MetaDataCommon::kUserDataStartCode, 4);
    w = 4;
  }
  unsigned char* header = m_encoded + w;
  std::memcpy(header, m_raw, 8);
  // The magic and the length word stay unescaped, because a reader needs them before it can
  // unescape the rest.
  const size_t escaped = block::Escape(m_raw + 8, m_rawLength - 8, header + 8);
  block::WriteBe32(header + 4, static_cast<uint32_t>(MetaDataCommon::kLengthBias + escaped));
  return w + 8 + escaped;
}

MetaDataInjector::MetaDataInjector() : m_private(detail::NewPrivate<MetaDataInjectorPrivate>()) {}

MetaDataInjector::~MetaDataInjector() { delete m_private; }

void MetaDataInjector::GenerateTimestamp(_TIMESTAMP& out) {
  timeval now;
  gettimeofday(&now, nullptr);
  out.seconds = static_cast<uint32_t>(now.tv_sec);
  out.microseconds = static_cast<uint32_t>(now.tv_usec);
  out.zoneOffset = 0;
  out.dstOffset = 0;
}

void MetaDataInjector::SetTimestamp(_TIMESTAMP* time) {
  // NewPrivate may have failed, so the public methods test for null before they use m_private.
  if (m_private == nullptr) return;
  _TIMESTAMP t;
  if (time == nullptr) {
    // The current time is taken once, now. Later injections repeat it until another SetTimestamp
    // or a Clear.
    GenerateTimestamp(t);
  } else {
    t = *time;
  }
  m_private->SetTimestamp(t);
}

void MetaDataInjector::Clear() {
  if (m_private != nullptr) m_private->Clear();
}

bool MetaDataInjector::InjectAsH264UserData(unsigned char** buffer, unsigned int capacity,
                                            unsigned int& position) {
  if (m_private == nullptr) return false;
  if (buffer == nullptr || *buffer == nullptr || capacity == 0) {
    Trace::Write(Trace::VERBOSE, kTraceSource, __LINE__, "Invalid buffer passed\n");
    return false;
  }
  const size_t blockLength = m_private->Encode(false);
  if (blockLength == 0) return false;
  // The sum is taken in 64 bits; in 32 bits a position near the top could wrap and pass the test.
  if (static_cast<uint64_t>(capacity) < static_cast<uint64_t>(position) + blockLength + kSeiReserve) {
    Trace::Write(Trace::VERBOSE, kTraceSource, __LINE__, "Would overrun buffer\n");
    return false;
  }
  unsigned char* out = *buffer + position;
  size_t w = 0;
  out[w++] = MetaDataCommon::H264SeiNal[0];
  out[w++] = MetaDataCommon::H264SeiNal[1];
  size_t payload = blockLength + sizeof(MetaDataCommon::kVarnoSeiNalUuid);
  // SEI codes a size as one FF for each full 255 and then the rest: 300 becomes FF 2D, and 255
  // becomes FF 00. The last byte is needed even when it is zero.
  for (; payload >= 255; payload -= 255) out[w++] = 0xFF;
  out[w++] = static_cast<unsigned char>(payload);
  std::memcpy(out + w, MetaDataCommon::kVarnoSeiNalUuid, sizeof(MetaDataCommon::kVarnoSeiNalUuid));
  w += sizeof(MetaDataCommon::kVarnoSeiNalUuid);
  std::memcpy(out + w, m_private->m_encoded, blockLength);
  w += blockLength;
  position += static_cast<unsigned int>(w);
  return true;
}

bool MetaDataInjector::InjectAsMpeg4UserData(unsigned char** buffer, unsigned int capacity,
                                             unsigned int& position) {
  if (m_private == nullptr) return false;
  if (buffer == nullptr || *buffer == nullptr || capacity == 0) {
    Trace::Write(Trace::VERBOSE, kTraceSource, __LINE__, "Invalid buffer passed\n");
    return false;
  }
  const size_t length = m_private->Encode(true);
  if (length == 0) return false;
  // No reserve is needed here, since the encoded length already includes the start code.
  if (static_cast<uint64_t>(capacity) < static_cast<uint64_t>(position) + length) {
    Trace::Write(Trace::VERBOSE, kTraceSource, __LINE__, "Would overrun buffer\n");
    return false;
  }
  std::memcpy(*buffer + position, m_private->m_encoded, length);
  position += static_cast<unsigned int>(length);
  return true;
}

}  // namespace VarnoAPI
