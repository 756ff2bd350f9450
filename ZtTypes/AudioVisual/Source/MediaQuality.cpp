// MediaQuality.cpp: the shared media fields and their XML form.
#include "System/MediaQuality.h"

#include "AvXml.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"

namespace {
// Keeps the frame rate, bit rate, format text and media type of a stream, and moves the first
// three to and from XML. ToXML and FromXML go through the TYPES_XML helpers, with the two stream
// operators at the end naming the tags. Copies are made in two steps, Allocate for the object and
// Assign for its fields, and StreamParameters uses the same two steps.
const char kSrc[] = "Source/MediaQuality";
}  // namespace

MediaQuality::MediaQuality() : m_frameRate(0.0), m_bitRate(0), m_mediaType(MEDIA::UNKNOWN) {}

MediaQuality::~MediaQuality() {}

E_RESULT MediaQuality::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

// Null is refused before the assignment, because building a std::string from a null pointer is
// undefined.
void MediaQuality::SetMediaFormat(const char* format) {
  if (format == nullptr) RkThrowInvalidArg("format", "MediaQuality::SetMediaFormat", __LINE__, kSrc);
  m_mediaFormat = format;
}

std::string MediaQuality::GetMediaFormat() { return m_mediaFormat; }
MEDIA::MEDIA_TYPE MediaQuality::GetMediaType() { return m_mediaType; }
void MediaQuality::SetMediaType(MEDIA::MEDIA_TYPE type) { m_mediaType = type; }
void MediaQuality::SetFrameRate(double frameRate) { m_frameRate = frameRate; }
double MediaQuality::GetFrameRate() { return m_frameRate; }
void MediaQuality::SetBitRate(unsigned int bitRate) { m_bitRate = bitRate; }
unsigned int MediaQuality::GetBitRate() { return m_bitRate; }

void MediaQuality::Clear() {
  m_frameRate = 0.0;
  m_bitRate = 0;
  m_mediaFormat.clear();
  m_mediaType = MEDIA::UNKNOWN;
}

RK_BOOL MediaQuality::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL MediaQuality::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

int MediaQuality::operator==(MediaQuality& other) { return Compare(other); }

MediaQuality& MediaQuality::operator=(MediaQuality& other) {
  if (&other != this) Assign(other);
  return *this;
}

void MediaQuality::Assign(MediaQuality& other) {
  m_frameRate = other.m_frameRate;
  m_bitRate = other.m_bitRate;
  m_mediaFormat = other.m_mediaFormat;
  m_mediaType = other.m_mediaType;
}

// The media type takes no part in the comparison. Frame rates must match exactly, so 29.97 and
// 30.0 differ.
int MediaQuality::Compare(MediaQuality& other) {
  if (&other == this) return 1;
  return m_frameRate == other.m_frameRate && m_bitRate == other.m_bitRate &&
                 m_mediaFormat == other.m_mediaFormat
             ? 1
             : 0;
}

MediaQuality* MediaQuality::Clone(MediaQuality& other) {
  MediaQuality* copy = Allocate();
  if (copy == nullptr) return nullptr;
  try {
    copy->Assign(other);
  } catch (...) {
    // If Assign throws, no caller has the copy yet, so its reference is given up here before the
    // exception goes on.
    copy->Release(-1);
    throw;
  }
  return copy;
}

MediaQuality* MediaQuality::Clone() { return Clone(*this); }

MediaQuality* MediaQuality::Allocate() { return new MediaQuality(); }

// The media type is not written, so a reader has to know from elsewhere which kind of quality the
// element holds.
XMLElement& operator<<(XMLElement& element, MediaQuality& quality) {
  TYPES_XML::Append(element, MEDIA::XML_TAG_FRAMERATE, AV_XML::GeneralNumber(quality.GetFrameRate()));
  TYPES_XML::Append(element, MEDIA::XML_TAG_BITRATE, std::to_string(quality.GetBitRate()));
  TYPES_XML::Append(element, MEDIA::XML_TAG_FORMAT, quality.GetMediaFormat());
  return element;
}

// A tag that is missing leaves its field as it was. Call Clear first when old values must not show
// through.
XMLElement& operator>>(XMLElement& element, MediaQuality& quality) {
  std::string text;
  if (AV_XML::FindText(element, MEDIA::XML_TAG_FRAMERATE, text)) quality.SetFrameRate(AV_XML::Double(text));
  // strtol's result is truncated to the 32 bits of the field.
  if (AV_XML::FindText(element, MEDIA::XML_TAG_BITRATE, text))
    quality.SetBitRate(static_cast<unsigned int>(std::strtol(text.c_str(), nullptr, 10)));
  if (AV_XML::FindText(element, MEDIA::XML_TAG_FORMAT, text)) quality.SetMediaFormat(text.c_str());
  return element;
}
