// MetaDataParser.cpp: reads time stamps, motion grids, drawings and the signature out of a frame.
#include "StreamMetadata/MetaDataParser.h"

#include "BlockFormat.h"
#include "EsParser/MediaParser.h"
#include "PrivateAlloc.h"
#include "StreamMetadata/MetaDataCommon.h"
#include "StreamMetadata/VarnoSecurity.h"

#include "ApiCommon/Base64.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace VarnoAPI {

namespace {

// Searches a frame for metadata and security blocks, keeps copies of their sections and checks the
// frame's signature. SetData clears the old results and runs Parse, which hands data blocks to
// ReadMetaBlock and security blocks to ReadSecurityBlock; WalkSections calls back into OnSection
// to store each known section. The getters then decode these copies on demand. VerifySignature
// goes back to the frame itself, which is borrowed and not copied, so the caller must keep it
// alive and unchanged until then.
const char kTraceSource[] = "Source/MetaDataParserPrivate";
const unsigned char kStartCode[4] = {0x00, 0x00, 0x00, 0x01};
const unsigned char kVopStartCode[4] = {0x00, 0x00, 0x01, 0xB6};

// An owned copy of one section's data.
struct Section {
  std::unique_ptr<unsigned char[]> data;
  unsigned int length = 0;

  void Reset() {
    data.reset();
    length = 0;
  }
  bool Store(const unsigned char* bytes, unsigned int count) {
    // The old data goes first, so a repeated section replaces the earlier one and a failed
    // allocation leaves the section empty.
    Reset();
    data.reset(new (std::nothrow) unsigned char[count]);
    if (!data) return false;
    std::memcpy(data.get(), bytes, count);
    length = count;
    return true;
  }
};

// With a null buffer it only reports the size, so a caller can ask first and fetch second. An
// absent section is a success of length 0. A buffer that is too small gives false and leaves
// *length as it was.
bool CopyRaw(const Section& section, unsigned char* buffer, int* length) {
  if (length == nullptr) return false;
  if (!section.data) {
    *length = 0;
    return true;
  }
  if (buffer == nullptr) {
    *length = static_cast<int>(section.length);
    return true;
  }
  if (*length < 0 || static_cast<unsigned int>(*length) < section.length) return false;
  std::memcpy(buffer, section.data.get(), section.length);
  *length = static_cast<int>(section.length);
  return true;
}

}  // namespace

class MetaDataParserPrivate : public block::SectionHandler {
 public:
  MetaDataParserPrivate() = default;
  ~MetaDataParserPrivate() override { Clear(); }

  void Clear() {
    m_frame = nullptr;
    m_frameLength = 0;
    m_timestamp.Reset();
    m_motion.Reset();
    m_drawing.Reset();
    m_securityPos = 0;
    m_securityRemain = 0;
    m_tokenPos = 0;
    m_tokenLength = 0;
    m_token = block::SecurityToken();
  }

  bool Parse();
  bool ReadMetaBlock(size_t at);
  bool ReadSecurityBlock(size_t at);
  void OnSection(uint32_t type, const unsigned char* data, uint32_t length) override;
  bool GetTimestamp(bool local, timeval* time, tm* broken, unsigned int* dstOffset,
                    unsigned int* zoneOffset) const;
  bool VerifySignature(const std::string& modulus, const std::string& exponent) const;

  // Borrowed from the caller of SetData and never freed here.
  const unsigned char* m_frame = nullptr;
  size_t m_frameLength = 0;
  // Working space for unescaping, reused from block to block. The stored sections are copies, so
  // overwriting it does them no harm.
  std::vector<unsigned char> m_decode;
  Section m_timestamp;
  Section m_motion;
  Section m_drawing;
  // Frame offset of the last security magic met. AnyCandidate uses it as the end of the signed
  // range; m_securityRemain is 0 while none has been met.
  size_t m_securityPos = 0;
  size_t m_securityRemain = 0;
  // Frame offset and length of the token text of the last security block that was read
  // successfully.
  size_t m_tokenPos = 0;
  size_t m_tokenLength = 0;
  block::SecurityToken m_token;

 private:
  template <class Check>
  bool AnyCandidate(VARNO_SECURITY::HashType type, Check check) const;
};

bool MetaDataParserPrivate::Parse() {
  // The search needs at least five bytes. This also keeps the limit below from wrapping.
  if (m_frameLength <= 4) return false;
  bool metaSeen = false;
  bool metaResult = false;
  bool securityResult = false;
  // Every offset is tried, also inside blocks already read: a payload may
  // itself hold a block, and peers expect it to be read.
  const size_t limit = m_frameLength - 4;
  for (size_t i = 0; i < limit; ++i) {
    // Jumps straight to the next V. Below limit the four magic bytes are inside the frame, so p[3]
    // can be read.
    const void* v = std::memchr(m_frame + i, 'V', limit - i);
    if (v == nullptr) break;
    i = static_cast<size_t>(static_cast<const unsigned char*>(v) - m_frame);
    const unsigned char* p = m_frame + i;
    if (p[1] != 'R' || p[2] != 'N') continue;
    if (p[3] == MetaDataCommon::kVarnoSecurityId[3]) {
      securityResult = ReadSecurityBlock(i);
    } else if (p[3] == MetaDataCommon::kVarnoDataId[3]) {
      metaSeen = true;
      // A later data block overwrites this result, so the last one decides, while sections stored
      // from earlier blocks remain.
      metaResult = ReadMetaBlock(i);
    }
  }
  // True when the last data block had a valid header or, failing that, when the last security
  // block could be read.
  return (metaSeen && metaResult) ? true : securityResult;
}

bool MetaDataParserPrivate::ReadMetaBlock(size_t at) {
  const unsigned char* block = m_frame + at;
  size_t escapedLength = 0;
  if (!block::CheckHeader(block, m_frameLength - at, &escapedLength)) return false;
  const unsigned char* escaped = block + 8;
  const size_t size = block::UnescapedSize(escaped, escapedLength);
  try {
    // Sized to the exact decoded length, which can far exceed the escaped one: the two bytes 00 FF
    // stand for 255 zeros.
    if (m_decode.size() != size) m_decode.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  block::Unescape(escaped, escapedLength, m_decode.data());
  block::WalkSections(m_decode.data(), size, *this, kTraceSource);
  // Also true when a malformed section cut the walk short; the sections before it have been
  // stored.
  return true;
}

bool MetaDataParserPrivate::ReadSecurityBlock(size_t at) {
  // The position counts as soon as the magic is met, also for a block that
  // turns out to be broken: the signed part of the frame ends there.
  m_securityPos = at;
  m_securityRemain = m_frameLength - at;
  // Read into a local first, so that a broken block leaves m_token untouched.
  block::SecurityToken token;
  size_t tokenLength = 0;
  if (!block::ReadSecurityBlock(m_frame + at, m_securityRemain, &token, &tokenLength)) return false;
  m_tokenPos = at + block::kTokenOffset;
  m_tokenLength = tokenLength;
  m_token = std::move(token);
  return true;
}

void MetaDataParserPrivate::OnSection(uint32_t type, const unsigned char* data, uint32_t length) {
  if (length == 0 || length > MetaDataCommon::kMaxSectionLength) return;
  // Runs once for each section of a walk. Unknown types are ignored, so they do not disturb the
  // known ones around them.
  switch (type) {
    case MetaDataCommon::kSectionTimestamp:
      m_timestamp.Store(data, length);
      break;
    case MetaDataCommon::kSectionMotion:
      m_motion.Store(data, length);
      break;
    case MetaDataCommon::kSectionDrawing:
      m_drawing.Store(data, length);
      break;
    default:
      break;
  }
}

bool MetaDataParserPrivate::GetTimestamp(bool local, timeval* time, tm* broken, unsigned int* dstOffset,
                                         unsigned int* zoneOffset) const {
  // The fields below take 12 bytes: seconds, microseconds and two signed 16-bit offsets. Bytes
  // beyond them are ignored.
  if (!m_timestamp.data || m_timestamp.length < MetaDataCommon::kTimestampLength) return false;
  const unsigned char* d = m_timestamp.data.get();
  const uint32_t seconds = block::ReadBe32(d);
  const uint32_t micro = block::ReadBe32(d + 4);
  const int16_t zone = static_cast<int16_t>(block::ReadBe16(d + 8));
  const int16_t dst = static_cast<int16_t>(block::ReadBe16(d + 10));
  // The sign is kept through the conversion: -60 arrives as 4294967236, and a cast back to int
  // restores it.
  if (dstOffset != nullptr) *dstOffset = static_cast<unsigned int>(static_cast<int>(dst));
  if (zoneOffset != nullptr) *zoneOffset = static_cast<unsigned int>(static_cast<int>(zone));
  time_t t = static_cast<time_t>(seconds);
  // The offsets are in minutes, and the zone is subtracted. Zone -60 with dst 60 adds (60 + 60) x
  // 60 = 7200 seconds.
  if (local) t += (static_cast<time_t>(dst) - static_cast<time_t>(zone)) * 60;
  tm parts;
  std::memset(&parts, 0, sizeof(parts));
  // t already holds the shift, so it is broken down as UTC; localtime would add the host's own
  // zone on top.
  gmtime_r(&t, &parts);
  if (broken != nullptr) *broken = parts;
  if (time != nullptr) {
    // With local set, this is the shifted time too, not UTC.
    time->tv_sec = t;
    time->tv_usec = static_cast<suseconds_t>(micro);
  }
  return true;
}

template <class Check>
bool MetaDataParserPrivate::AnyCandidate(VARNO_SECURITY::HashType type, Check check) const {
  // Candidates are made one at a time and the first that verifies ends the
  // search, so that a frame signed over its first candidate is hashed once.
  using VARNO_SECURITY::Digest;
  const unsigned char* frame = m_frame;
  const size_t vrns = m_securityPos;
  const int codec = MEDIA_PARSER::MediaParser::GetMediaType(frame, static_cast<unsigned int>(m_frameLength));
  if (codec == MEDIA_PARSER::MEDIA_TYPE_H264) {
    // The slice behind the security block, then the metadata in front of it.
    const size_t q = block::Find(frame + vrns, m_frameLength - vrns, kStartCode, sizeof(kStartCode));
    // Without a slice behind the block or metadata in front of it there is nothing to check, and
    // the other layouts are not tried.
    if (q == block::npos) return false;
    const size_t p = block::Find(frame, m_frameLength, MetaDataCommon::kVarnoDataId, 4);
    if (p == block::npos || p >= vrns) return false;
    Digest digest(type);
    // q counts from the security block and points at the start code: with vrns 100 and q 60,
    // hashing starts at 164.
    const size_t sliceStart = vrns + q + 4;
    digest.HashBytes(frame + sliceStart, static_cast<unsigned int>(m_frameLength - sliceStart));
    // The slice goes in before the metadata although it lies behind it in the frame. A digest
    // depends on order, so swapping the calls would change it.
    digest.HashBytes(frame + p, static_cast<unsigned int>(vrns - p));
    // A HASH text that names no algorithm makes Finalize fail, so the check is not even called.
    return digest.Finalize() == 0 && check(digest);
  }
  // Up to the user-data start code that carries the security block.
  if (vrns < 4) return false;
  const size_t end = vrns - 4;
  const size_t v = block::Find(frame, m_frameLength, kVopStartCode, sizeof(kVopStartCode));
  // A start code at or past the end is no candidate, and end - v would wrap.
  if (v != block::npos && v < end) {
    Digest vop(type);
    vop.HashBytes(frame + v, static_cast<unsigned int>(end - v));
    if (vop.Finalize() == 0 && check(vop)) return true;
  }
  // The second candidate runs from the first byte of the frame up to the same end.
  Digest prefix(type);
  prefix.HashBytes(frame, static_cast<unsigned int>(end));
  return prefix.Finalize() == 0 && check(prefix);
}

bool MetaDataParserPrivate::VerifySignature(const std::string& modulus, const std::string& exponent) const {
  // Without a signature, a frame or a security block there is nothing to verify, and the offsets
  // used below would mean nothing.
  if (m_token.sig.empty() || m_frame == nullptr || m_securityRemain == 0) return false;
  // A key given twice makes the token ambiguous: readers might disagree on
  // which signature or algorithm counts.
  if (block::AnyKeyTwice(m_frame + m_tokenPos, m_frameLength - m_tokenPos)) return false;
  // Checked before decoding, so text with foreign characters never reaches the decoder.
  if (!block::IsBase64Text(m_token.sig)) return false;
  unsigned char* signature = nullptr;
  unsigned int length = 0;
  if (!Base64::Decode(reinterpret_cast<const unsigned char*>(m_token.sig.data()),
                      static_cast<unsigned int>(m_token.sig.size()), &signature, length)) {
    return false;
  }
  // Takes over the decoded array, so it is freed on every way out. It must outlive the
  // AnyCandidate call, whose check reads it.
  const std::unique_ptr<unsigned char[]> owned(signature);
  return AnyCandidate(
      VARNO_SECURITY::HashTypeFromName(m_token.hash), [&](const VARNO_SECURITY::Digest& digest) {
        return VARNO_SECURITY::VarnoSecurity::VerifySig(modulus, exponent, digest, owned.get(), length);
      });
}

MetaDataParser::MetaDataParser() : m_private(detail::NewPrivate<MetaDataParserPrivate>()) {}

MetaDataParser::~MetaDataParser() { delete m_private; }

// Old results go first, even when the new data is null or empty. False can still leave sections
// from an earlier block, so the Has methods tell what was found.
bool MetaDataParser::SetData(unsigned char* data, unsigned int length) {
  if (m_private == nullptr) return false;
  m_private->Clear();
  if (data == nullptr || length == 0) return false;
  m_private->m_frame = data;
  m_private->m_frameLength = length;
  return m_private->Parse();
}

void MetaDataParser::Clear() {
  if (m_private != nullptr) m_private->Clear();
}

bool MetaDataParser::HasTimestamp() { return m_private != nullptr && m_private->m_timestamp.data != nullptr; }

bool MetaDataParser::HasMotionData() { return m_private != nullptr && m_private->m_motion.data != nullptr; }

bool MetaDataParser::HasDrawingData() { return m_private != nullptr && m_private->m_drawing.data != nullptr; }

// Says only that a token with a SIG value was read, not that the signature verifies.
bool MetaDataParser::HasSignature() { return m_private != nullptr && !m_private->m_token.sig.empty(); }

bool MetaDataParser::GetTimestamp(bool local, timeval* time, tm* broken, unsigned int* dstOffset,
                                  unsigned int* zoneOffset) {
  return m_private != nullptr && m_private->GetTimestamp(local, time, broken, dstOffset, zoneOffset);
}

// The text lives in one buffer per thread, shared by all parsers. It holds until the next call on
// that thread, which wipes it even if that call fails.
const char* MetaDataParser::GetTimestampAsString(bool local, const char* format) {
  thread_local char text[200];
  std::memset(text, 0, sizeof(text));
  if (m_private == nullptr || format == nullptr) return nullptr;
  tm parts;
  if (!m_private->GetTimestamp(local, nullptr, &parts, nullptr, nullptr)) return nullptr;
  // strftime returns 0 when the text and its terminator exceed 200 bytes, and also when the format
  // yields no text. Both give null.
  if (std::strftime(text, sizeof(text), format, &parts) == 0) return nullptr;
  return text;
}

// The caller owns the returned grid. Null means no motion section, a section of the wrong length
// or no memory.
MotionData* MetaDataParser::GetMotionData() {
  if (m_private == nullptr || !m_private->m_motion.data) return nullptr;
  MotionData* motion = new (std::nothrow) MotionData();
  if (motion == nullptr) return nullptr;
  if (!motion->SetData(m_private->m_motion.data.get(), m_private->m_motion.length)) {
    delete motion;
    return nullptr;
  }
  return motion;
}

bool MetaDataParser::GetMotionDataRaw(unsigned char* buffer, int* length) {
  return m_private != nullptr && CopyRaw(m_private->m_motion, buffer, length);
}

DrawingData* MetaDataParser::GetDrawingData() {
  if (m_private == nullptr || !m_private->m_drawing.data) return nullptr;
  DrawingData* drawing = new (std::nothrow) DrawingData();
  if (drawing == nullptr) return nullptr;
  // DrawingData makes its own copy, so the returned object stays usable after the parser is
  // cleared or destroyed. The caller must delete it.
  if (!drawing->SetData(m_private->m_drawing.data.get(), m_private->m_drawing.length)) {
    delete drawing;
    return nullptr;
  }
  return drawing;
}

bool MetaDataParser::GetDrawingDataRaw(unsigned char* buffer, int* length) {
  return m_private != nullptr && CopyRaw(m_private->m_drawing, buffer, length);
}

bool MetaDataParser::VerifySignature(std::string modulus, std::string exponent) {
  return m_private != nullptr && m_private->VerifySignature(modulus, exponent);
}

// The token getters return copies, empty when the token lacks the field or no token was read.
std::string MetaDataParser::GetTokenUuid() {
  return m_private != nullptr ? m_private->m_token.uuid : std::string();
}

std::string MetaDataParser::GetTokenHash() {
  return m_private != nullptr ? m_private->m_token.hash : std::string();
}

std::string MetaDataParser::GetTokenEnc() {
  return m_private != nullptr ? m_private->m_token.enc : std::string();
}

std::string MetaDataParser::GetTokenSig() {
  return m_private != nullptr ? m_private->m_token.sig : std::string();
}

}  // namespace VarnoAPI
