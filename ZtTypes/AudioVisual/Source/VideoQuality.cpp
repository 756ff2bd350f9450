// VideoQuality.cpp: the coding of a video stream, its XML form and its binary user-data item.
#include "System/VideoQuality.h"

#include "AvXml.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Goes out as the first byte of the binary item. FromDataAux refuses an item with another number,
// so a change of layout needs a new one.
const unsigned int kFormVersion = 1;
// Sum of the fixed fields: version 1, custom flag 1, two numbers of 4, pruning flag 1, GOP 8,
// frame rate 8 and bit rate 4, giving 31. The offsets in ToDataAux and FromDataAux must add up to
// it.
const unsigned int kHeadLength = 31;  // up to the format name
const unsigned int kMaxLength = kHeadLength + VIDEO::MAX_VIDEO_FORMAT_NAME_STR_LEN + 1;

// A double most significant byte first, whatever the host's byte order.
void PutDouble(unsigned char* at, double value) {
  // The bit pattern is copied, not converted, and the shifts fix the byte order: 1.0 has the bits
  // 3FF0000000000000, so at[0] is 3F, at[1] is F0 and the rest are 0.
  unsigned long long bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  for (int i = 7; i >= 0; --i) {
    at[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
}

double GetDouble(const unsigned char* at) {
  unsigned long long bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | at[i];
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The whole text as strtoul reads it (leading blanks, a minus that wraps),
// kept to its low 32 bits; false for an empty text or anything after the
// digits.
bool WholeUnsigned(const std::string& text, unsigned int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  // "12x" and "12 " stop short of the end and are refused with out untouched, whereas "-1" passes
  // and gives 4294967295.
  if (end == text.c_str() || *end != '\0') return false;
  out = static_cast<unsigned int>(value);
  return true;
}

}  // namespace

// Clear swallows exceptions and may stop partway, so these members get values of their own first.
// m_dataBuffer stays null until ToData needs it.
VideoQuality::VideoQuality()
    : m_videoSize(VIDEO::_FOURCIF),
      m_tvFormat(VIDEO::NTSC),
      m_customHeight(0),
      m_customWidth(0),
      m_pruneStoredVideo(0),
      m_gop(0.0),
      m_dataBuffer(nullptr) {
  VideoQuality::Clear();
}

VideoQuality::~VideoQuality() { delete[] m_dataBuffer; }

E_RESULT VideoQuality::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // IXMLSerializable is ruled out first and goes with the other ids to the shared helper. The cast
  // matters because the IAVUserData base may sit at a different address from the object itself.
  if (!iid.IsEqual(IXMLSerializable::Guid()) && iid.IsEqual(IAVUserData::Guid())) {
    *out = static_cast<IAVUserData*>(this);
    return ZT_RESULT::kOk;
  }
  return ZENTORR::QueryXmlInterface(static_cast<MediaQuality&>(*this), iid, out);
}

namespace {
// Frame rate and GOP are kept in NTSC terms except under NTSC itself and
// custom formats.
bool Rescaled(VIDEO::TV_FORMAT format) { return format != VIDEO::NTSC && format != VIDEO::TVF_CUSTOM; }
}  // namespace

// The stored rate depends on the TV format at the time of the call, so set the format first.
// SetTVFormat does not touch stored rates: one set under NTSC and then read under PAL comes back
// multiplied by PAL_TO_NTSC_RATIO. The GOP pair follows the same rule.
void VideoQuality::SetFrameRate(double frameRate) {
  m_frameRate = Rescaled(m_tvFormat) ? frameRate * VIDEO::NTSC_TO_PAL_RATIO : frameRate;
}

double VideoQuality::GetFrameRate() {
  return Rescaled(m_tvFormat) ? m_frameRate * VIDEO::PAL_TO_NTSC_RATIO : m_frameRate;
}

void VideoQuality::SetGOP(double gop) { m_gop = Rescaled(m_tvFormat) ? gop * VIDEO::NTSC_TO_PAL_RATIO : gop; }
double VideoQuality::GetGOP() { return Rescaled(m_tvFormat) ? m_gop * VIDEO::PAL_TO_NTSC_RATIO : m_gop; }

void VideoQuality::Clear() {
  try {
    MediaQuality::Clear();
    // The format goes first because SetFrameRate and SetGOP scale by it; on an object that was
    // PAL, the defaults would otherwise be stored scaled.
    SetTVFormat(VIDEO::NTSC);
    SetVideoSize(VIDEO::_FOURCIF);
    SetBitRate(VIDEO::DEFAULT_BITRATE);
    SetFrameRate(VIDEO::DEFAULT_FRAMERATE);
    SetGOP(VIDEO::DEFAULT_GOP);
    SetMediaFormat(VIDEO::MPEG4);
    SetMediaType(MEDIA::VIDEO);
    EnableStoredVideoPruning(0);
  } catch (...) {
  }
}

void VideoQuality::Create(VIDEO::VIDEO_SIZE size, unsigned int bitRate, double frameRate, double gop,
                          VIDEO::TV_FORMAT tvFormat) {
  // As in Clear, the format must precede the rates, so that frameRate and gop are taken in the
  // terms of tvFormat.
  SetTVFormat(tvFormat);
  SetVideoSize(size);
  SetBitRate(bitRate);
  SetFrameRate(frameRate);
  SetGOP(gop);
  SetMediaFormat(VIDEO::MPEG4);
  EnableStoredVideoPruning(0);
}

void VideoQuality::SetVideoSize(VIDEO::VIDEO_SIZE size) {
  m_videoSize = size;
  m_customHeight = 0;
  m_customWidth = 0;
}

VIDEO::VIDEO_SIZE VideoQuality::GetVideoSize() { return m_videoSize; }

// Dropping the custom dimensions keeps the XML form readable, since FromXmlAux refuses a nonzero
// custom height or width outside TVF_CUSTOM. For a custom format, set the dimensions after this
// call.
void VideoQuality::SetTVFormat(VIDEO::TV_FORMAT format) {
  m_tvFormat = format;
  m_customHeight = 0;
  m_customWidth = 0;
}

VIDEO::TV_FORMAT VideoQuality::GetTVFormat() { return m_tvFormat; }

const int* VideoQuality::SizeEntry() const {
  // Size and format are both checked before they index the table; a pair it does not cover gives
  // null, which the callers turn into 0. An entry holds the width first, then the height.
  if (m_videoSize < VIDEO::_QCIF || m_videoSize > VIDEO::_D1) return nullptr;
  if (m_tvFormat != VIDEO::NTSC && m_tvFormat != VIDEO::PAL) return nullptr;
  return VIDEO::VideoFormatSize[m_tvFormat][m_videoSize];
}

std::string VideoQuality::GetResolutionName() {
  static const char* const kNtsc[] = {VIDEO::SIF_Q, VIDEO::SIF, VIDEO::SIF_2, VIDEO::SIF_4, VIDEO::D_1};
  static const char* const kPal[] = {VIDEO::CIF_Q, VIDEO::CIF, VIDEO::CIF_2, VIDEO::CIF_4, VIDEO::PALD_1};
  if (m_tvFormat == VIDEO::TVF_CUSTOM) return std::string();
  // This test must stay ahead of the lookups below, which use the size itself as the index. A size
  // out of range is named SIF_Q even under PAL, and formats other than NTSC share the PAL names.
  if (m_videoSize < VIDEO::_QCIF || m_videoSize > VIDEO::_D1) return VIDEO::SIF_Q;
  return m_tvFormat == VIDEO::NTSC ? kNtsc[m_videoSize] : kPal[m_videoSize];
}

unsigned int VideoQuality::GetResolutionHeight() {
  if (m_tvFormat == VIDEO::TVF_CUSTOM) return m_customHeight;
  const int* entry = SizeEntry();
  return entry == nullptr ? 0 : static_cast<unsigned int>(entry[1]);
}

unsigned int VideoQuality::GetResolutionWidth() {
  if (m_tvFormat == VIDEO::TVF_CUSTOM) return m_customWidth;
  const int* entry = SizeEntry();
  return entry == nullptr ? 0 : static_cast<unsigned int>(entry[0]);
}

// One dimension alone switches the object to custom, and the other keeps its value: from NTSC, a
// height of 480 gives 0 by 480 until the width is set. A later SetTVFormat or SetVideoSize zeroes
// both.
void VideoQuality::SetResolutionHeight(unsigned int height) {
  m_customHeight = height;
  m_tvFormat = VIDEO::TVF_CUSTOM;
  m_videoSize = VIDEO::VS_CUSTOM;
}

void VideoQuality::SetResolutionWidth(unsigned int width) {
  m_customWidth = width;
  m_tvFormat = VIDEO::TVF_CUSTOM;
  m_videoSize = VIDEO::VS_CUSTOM;
}

void VideoQuality::SetCustomResolution(unsigned int width, unsigned int height) {
  m_customWidth = width;
  m_customHeight = height;
  m_tvFormat = VIDEO::TVF_CUSTOM;
}

void VideoQuality::EnableStoredVideoPruning(int enable) { m_pruneStoredVideo = enable; }
int VideoQuality::StoredVideoPruningEnabled() const { return m_pruneStoredVideo; }

int VideoQuality::operator==(MediaQuality& other) { return Compare(other); }
int VideoQuality::operator==(VideoQuality& other) { return Compare(other); }

VideoQuality& VideoQuality::operator=(VideoQuality& other) {
  if (&other != this) Assign(other);
  return *this;
}

void VideoQuality::Assign(MediaQuality& other) {
  // Anything but a video quality is ignored without an error.
  if (other.GetMediaType() != MEDIA::VIDEO) return;
  VideoQuality* video = dynamic_cast<VideoQuality*>(&other);
  if (video != nullptr) Assign(*video);
}

void VideoQuality::Assign(VideoQuality& other) {
  MediaQuality::Assign(other);
  // Rates are copied as stored, together with the format, so nothing is rescaled. m_dataBuffer is
  // not copied: each object deletes its own, and a shared pointer would be freed twice.
  m_gop = other.m_gop;
  m_videoSize = other.m_videoSize;
  m_tvFormat = other.m_tvFormat;
  m_pruneStoredVideo = other.m_pruneStoredVideo;
  m_customHeight = other.m_customHeight;
  m_customWidth = other.m_customWidth;
}

int VideoQuality::Compare(MediaQuality& other) {
  if (other.GetMediaType() != MEDIA::VIDEO) return 0;
  VideoQuality* video = dynamic_cast<VideoQuality*>(&other);
  return video == nullptr ? 0 : Compare(*video);
}

int VideoQuality::Compare(VideoQuality& other) {
  if (MediaQuality::Compare(other) == 0) return 0;
  // The GOP must match exactly, with no tolerance, in its stored terms rather than as GetGOP
  // returns it.
  return m_videoSize == other.m_videoSize && m_pruneStoredVideo == other.m_pruneStoredVideo &&
                 m_customHeight == other.m_customHeight && m_customWidth == other.m_customWidth &&
                 m_gop == other.m_gop
             ? 1
             : 0;
}

VideoQuality* VideoQuality::Clone(VideoQuality& other) {
  MediaQuality* made = Allocate();
  // Allocate uses the nothrow form of new, so a lack of memory for the object shows up here as
  // null.
  if (made == nullptr) return nullptr;
  VideoQuality* copy = static_cast<VideoQuality*>(made);
  try {
    copy->Assign(other);
  } catch (...) {
    // The half-filled copy is let go before the exception travels on; otherwise it would leak.
    copy->Release(-1);
    throw;
  }
  return copy;
}

MediaQuality* VideoQuality::Clone() { return Clone(*this); }

MediaQuality* VideoQuality::Allocate() { return new (std::nothrow) VideoQuality(); }

unsigned int VideoQuality::GetDataId() { return ZENTORR::VIDEO_QUALITY; }

RK_BOOL VideoQuality::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL VideoQuality::FromXML(XMLElement& element) {
  try {
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL VideoQuality::ToXmlAux(XMLElement& element) {
  if (MediaQuality::ToXML(element) == 0) return 0;
  if (m_tvFormat != VIDEO::TVF_UNDEF)
    TYPES_XML::Append(element, VIDEO::XML_TAG_TVFORMAT,
                      std::to_string(static_cast<unsigned int>(m_tvFormat)));
  if (m_videoSize != VIDEO::VS_UNDEF)
    TYPES_XML::Append(element, VIDEO::XML_TAG_VIDEOSIZE,
                      std::to_string(static_cast<unsigned int>(m_videoSize)));
  // Zero is left out here and for the custom dimensions, because FromXmlAux starts all three at 0.
  if (m_pruneStoredVideo != 0) TYPES_XML::Append(element, VIDEO::XML_TAG_PRUNE_STORED_VIDEO, "1");
  if (m_customHeight != 0)
    TYPES_XML::Append(element, VIDEO::XML_TAG_CUSTOM_RES_HEIGHT, std::to_string(m_customHeight));
  if (m_customWidth != 0)
    TYPES_XML::Append(element, VIDEO::XML_TAG_CUSTOM_RES_WIDTH, std::to_string(m_customWidth));
  // Written as stored, not as GetGOP returns it. FromXmlAux puts the number straight back into
  // m_gop, so a round trip does not scale it.
  TYPES_XML::Append(element, VIDEO::XML_TAG_GOP, AV_XML::GeneralNumber(m_gop));
  return 1;
}

RK_BOOL VideoQuality::FromXmlAux(XMLElement& element) {
  // Everything is staged first: a refused form leaves the quality as it was.
  unsigned int tvFormat = static_cast<unsigned int>(VIDEO::TVF_UNDEF);
  unsigned int videoSize = static_cast<unsigned int>(VIDEO::VS_UNDEF);
  unsigned int prune = 0;
  unsigned int height = 0;
  unsigned int width = 0;
  // A form without a GOP tag is still accepted and ends with this value.
  double gop = MEDIA::INVALID_GOP;
  XMLElement child;
  int more = element.GetFirstElement(child);
  if (more == 0) return 0;
  // The same object serves as the current position and as the place for the next element. Unknown
  // names are passed over, and a repeated tag takes its last value.
  for (; more != 0; more = element.GetNextElement(child, child)) {
    const std::string name = TYPES_XML::Name(child);
    if (name == VIDEO::XML_TAG_TVFORMAT) {
      if (!WholeUnsigned(child.GetElementValue(), tvFormat)) return 0;
    } else if (name == VIDEO::XML_TAG_VIDEOSIZE) {
      if (!WholeUnsigned(child.GetElementValue(), videoSize)) return 0;
    } else if (name == VIDEO::XML_TAG_PRUNE_STORED_VIDEO) {
      prune = child.GetElementValueUint32() != 0 ? 1 : 0;
    } else if (name == VIDEO::XML_TAG_CUSTOM_RES_HEIGHT) {
      height = child.GetElementValueUint32();
    } else if (name == VIDEO::XML_TAG_CUSTOM_RES_WIDTH) {
      width = child.GetElementValueUint32();
    } else if (name == VIDEO::XML_TAG_GOP) {
      gop = AV_XML::Double(child.GetElementValue());
    }
  }
  // Going through int turns a text of "-1", held as 4294967295, back into -1.
  const VIDEO::TV_FORMAT format = static_cast<VIDEO::TV_FORMAT>(static_cast<int>(tvFormat));
  const VIDEO::VIDEO_SIZE size = static_cast<VIDEO::VIDEO_SIZE>(static_cast<int>(videoSize));
  if (format == VIDEO::TVF_UNDEF || size == VIDEO::VS_UNDEF) return 0;
  // Custom dimensions belong only to TVF_CUSTOM: a height of 480 with NTSC is refused.
  if ((height != 0 || width != 0) && format != VIDEO::TVF_CUSTOM) return 0;
  m_gop = gop;
  m_videoSize = size;
  m_tvFormat = format;
  m_pruneStoredVideo = static_cast<int>(prune);
  m_customHeight = height;
  m_customWidth = width;
  return MediaQuality::FromXML(element);
}

int VideoQuality::ToData(unsigned char** data, unsigned int* length) {
  try {
    return ToDataAux(data, length);
  } catch (...) {
    return 0;
  }
}

int VideoQuality::FromData(const unsigned char* data, unsigned int length) {
  try {
    return FromDataAux(data, length);
  } catch (...) {
    return 0;
  }
}

int VideoQuality::ToDataAux(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  *data = nullptr;
  *length = 0;
  // Allocated once at the longest length and then reused, so a longer name never needs a new
  // buffer. The object keeps ownership: the caller must not free *data, and the next ToData
  // overwrites it.
  if (m_dataBuffer == nullptr) m_dataBuffer = new unsigned char[kMaxLength];
  unsigned char* out = m_dataBuffer;
  const bool custom = m_tvFormat == VIDEO::TVF_CUSTOM;
  out[0] = static_cast<unsigned char>(kFormVersion);
  out[1] = custom ? 1 : 0;
  // The flag in byte 1 tells the reader how to take these two numbers: height and width when it is
  // 1, format and size codes when it is 0.
  AV_XML::PutU32(out + 2, custom ? m_customHeight : static_cast<unsigned int>(m_tvFormat));
  AV_XML::PutU32(out + 6, custom ? m_customWidth : static_cast<unsigned int>(m_videoSize));
  out[10] = m_pruneStoredVideo != 0 ? 1 : 0;
  // GOP and frame rate go out as stored; the format sent with them lets the reader's getters apply
  // the same ratio.
  PutDouble(out + 11, m_gop);
  PutDouble(out + 19, m_frameRate);
  AV_XML::PutU32(out + 27, m_bitRate);
  const std::string::size_type n = m_mediaFormat.size();
  // Must come before the copy, which a longer name would carry past the buffer. *data and *length
  // still hold null and 0 here. A name of five letters gives 31 + 5 + 1 = 37 bytes.
  if (n > VIDEO::MAX_VIDEO_FORMAT_NAME_STR_LEN) return 0;
  std::memcpy(out + kHeadLength, m_mediaFormat.c_str(), n + 1);
  *data = out;
  *length = static_cast<unsigned int>(kHeadLength + n + 1);
  return 1;
}

int VideoQuality::FromDataAux(const unsigned char* data, unsigned int length) {
  // The shortest item is 32 bytes: the 31 fixed ones and the NUL of an empty name.
  if (data == nullptr || length < kHeadLength + 1) return 0;
  if (data[0] != kFormVersion) return 0;
  if (data[1] != 0) {
    m_customHeight = AV_XML::GetU32(data + 2);
    m_customWidth = AV_XML::GetU32(data + 6);
    m_tvFormat = VIDEO::TVF_CUSTOM;
    m_videoSize = VIDEO::VS_CUSTOM;
  } else {
    m_tvFormat = static_cast<VIDEO::TV_FORMAT>(static_cast<int>(AV_XML::GetU32(data + 2)));
    m_videoSize = static_cast<VIDEO::VIDEO_SIZE>(static_cast<int>(AV_XML::GetU32(data + 6)));
    m_customHeight = 0;
    m_customWidth = 0;
  }
  m_pruneStoredVideo = data[10] != 0 ? 1 : 0;
  m_gop = GetDouble(data + 11);
  m_frameRate = GetDouble(data + 19);
  m_bitRate = AV_XML::GetU32(data + 27);
  // The name's NUL must lie inside both the form's longest length and the
  // bytes given.
  const unsigned int end = length < kMaxLength ? length : kMaxLength;
  // Only bytes from 31 up to end are searched, 9 of them when 40 are given and the limit is
  // higher. SetMediaFormat takes a bare pointer, so without a NUL found here it could read past
  // the item.
  const void* nul = std::memchr(data + kHeadLength, 0, end - kHeadLength);
  if (nul == nullptr) return 0;
  SetMediaFormat(reinterpret_cast<const char*>(data + kHeadLength));
  return 1;
}

// Both stream operators drop the result of the conversion; call ToXML or FromXML directly where a
// failure has to be noticed.
XMLElement& operator<<(XMLElement& element, VideoQuality& quality) {
  quality.ToXML(element);
  return element;
}

XMLElement& operator>>(XMLElement& element, VideoQuality& quality) {
  quality.FromXML(element);
  return element;
}
