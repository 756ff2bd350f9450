// StreamParameters.cpp: a media stream's session, quality and texts, with its XML and binary forms.
#include "System/StreamParameters.h"

#include "AvLoad.h"
#include "AvXml.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <cstring>

namespace {

// Describes one media stream through a session object, a quality object and a few texts of its
// own. Most setters and getters pass to the session, which Session makes on first use, or to the
// quality, which is either video or audio and may be swapped by ChangeQualityType. Picture
// settings go through Video, which yields null for other kinds, so they have no effect on an audio
// stream. The stream travels as XML, where an older flat form is read too, or as a 20-byte record
// made by ToData and read by FromData.
const char kSrc[] = "Source/StreamParameters";
const unsigned int kDefaultPreAlarm = 30;
// Five 32-bit values: height, width, bit rate, frame rate and GOP, at offsets 0, 4, 8, 12 and 16.
const unsigned int kDataLength = 20;

// A double as a whole unsigned number, toward zero; out-of-range values
// (negative, NaN, too large) are kept inside the type.
unsigned int Whole(double value) {
  // Written as a negated test because a comparison with NaN is false; NaN thus lands here with the
  // negatives. A plain value < 0.0 would let it through to the cast.
  if (!(value >= 0.0)) return 0;
  // Converting a double that does not fit the target is undefined, so large values are capped
  // first. In range the fraction is cut off: 29.97 gives 29.
  if (value >= 4294967295.0) return 4294967295u;
  return static_cast<unsigned int>(value);
}

// The op and line come from the calling setter, so the error points there and not at this helper.
void StoreText(std::string& field, const char* text, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg("text", op, line, kSrc);
  try {
    field = text;
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  }
}

struct NamedSize {
  const char* name;
  VIDEO::VIDEO_SIZE size;
};

// Several names lead to the same size, as D1 and PALD1 do. The lookup uses strcmp, so upper and
// lower case matter.
const NamedSize kNamedSizes[] = {
    {"D1", VIDEO::_D1},       {"PALD1", VIDEO::_D1},    {"4CIF", VIDEO::_FOURCIF}, {"4SIF", VIDEO::_FOURCIF},
    {"2CIF", VIDEO::_TWOCIF}, {"2SIF", VIDEO::_TWOCIF}, {"CIF", VIDEO::_CIF},      {"SIF", VIDEO::_CIF},
    {"QCIF", VIDEO::_QCIF},   {"QSIF", VIDEO::_QCIF},
};

// The named size of height x width under NTSC, else under PAL; false when
// neither table has it.
bool SizeOf(unsigned int height, unsigned int width, VIDEO::VIDEO_SIZE& size) {
  // Row 0 is searched in full before row 1, so a size found in both gets its row 0 entry. The
  // result does not say which row matched.
  for (int row = 0; row < 2; ++row) {
    for (int i = VIDEO::_QCIF; i <= VIDEO::_D1; ++i) {
      // Column 0 is the width and column 1 the height, the reverse of the argument order.
      if (static_cast<unsigned int>(VIDEO::VideoFormatSize[row][i][0]) == width &&
          static_cast<unsigned int>(VIDEO::VideoFormatSize[row][i][1]) == height) {
        size = static_cast<VIDEO::VIDEO_SIZE>(i);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// The data buffer starts as null and is made by the first ToData, so streams that are not encoded
// do not pay for it.
StreamParameters::StreamParameters() : m_preAlarmDuration(kDefaultPreAlarm), m_dataBuffer(nullptr) {
  StreamParameters::Clear();
}

StreamParameters::~StreamParameters() { delete[] m_dataBuffer; }

E_RESULT StreamParameters::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // The cast selects the address of the IAVUserData part of this object, which may differ from the
  // object's own address.
  if (iid.IsEqual(IAVUserData::Guid())) {
    *out = static_cast<IAVUserData*>(this);
    return ZT_RESULT::kOk;
  }
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

// Makes the session when there is none, so even a getter such as GetClients can create one.
// Callers that must not do so test m_session directly, as GetStreamSession does.
StreamSession& StreamParameters::Session() {
  if (m_session.IsEmpty()) m_session = AV_LOAD::ByGuid<StreamSession>(kSrc, __LINE__);
  return *m_session;
}

// The pointer is borrowed: no reference is added, and it lasts only while m_quality keeps the
// object. Null means no quality, or one that is not video.
VideoQuality* StreamParameters::Video() {
  if (m_quality.IsEmpty() || m_quality->GetMediaType() != MEDIA::VIDEO) return nullptr;
  return dynamic_cast<VideoQuality*>(m_quality.Raw());
}

void StreamParameters::SetSourceURI(const char* udn, const char* serviceId) {
  Session().SetSourceURI(udn, serviceId);
}
void StreamParameters::GetSourceURI(std::string& udn, std::string& serviceId) {
  Session().GetSourceURI(udn, serviceId);
}
void StreamParameters::SetOutputURI(const char* udn, const char* serviceId) {
  Session().SetOutputURI(udn, serviceId);
}
void StreamParameters::GetOutputURI(std::string& udn, std::string& serviceId) {
  Session().GetOutputURI(udn, serviceId);
}
void StreamParameters::SetControlURI(const char* udn, const char* serviceId) {
  Session().SetControlURI(udn, serviceId);
}
void StreamParameters::GetControlURI(std::string& udn, std::string& serviceId) {
  Session().GetControlURI(udn, serviceId);
}
void StreamParameters::SetTransportURL(const char* url) { Session().SetTransportURL(url); }
std::string StreamParameters::GetTransportURL() { return Session().GetTransportURL(); }
void StreamParameters::SetStreamState(const char* state) { Session().SetStreamState(state); }
std::string StreamParameters::GetStreamState() { return Session().GetStreamState(); }

void StreamParameters::SetDisplayName(const char* name) {
  StoreText(m_displayName, name, "StreamParameters::SetDisplayName", __LINE__);
}
std::string StreamParameters::GetDisplayName() { return m_displayName; }
void StreamParameters::SetAlertText(const char* text) {
  StoreText(m_alertText, text, "StreamParameters::SetAlertText", __LINE__);
}
std::string StreamParameters::GetAlertText() { return m_alertText; }
void StreamParameters::SetEventType(const char* type) {
  StoreText(m_eventType, type, "StreamParameters::SetEventType", __LINE__);
}
std::string StreamParameters::GetEventType() { return m_eventType; }
void StreamParameters::SetUserComment(const char* comment) {
  StoreText(m_userComment, comment, "StreamParameters::SetUserComment", __LINE__);
}
std::string StreamParameters::GetUserComment() { return m_userComment; }
void StreamParameters::SetSessionId(const char* id) { Session().SetSessionId(id); }
std::string StreamParameters::GetSessionId() { return Session().GetSessionId(); }

// The text is used to choose the kind and is not stored. A match with AUDIO::G711 gives audio;
// other text, and null, give video.
void StreamParameters::SetFormat(const char* format) {
  const bool audio = format != nullptr && std::strcmp(format, AUDIO::G711) == 0;
  ChangeQualityType(audio ? MEDIA::AUDIO : MEDIA::VIDEO);
}

std::string StreamParameters::GetFormat() {
  return m_quality.IsEmpty() ? std::string() : m_quality->GetMediaFormat();
}

void StreamParameters::SetStreamSession(StreamSession* session) {
  if (session == nullptr) RkThrowInvalidArg("session", "StreamParameters::SetStreamSession", __LINE__, kSrc);
  // The session is shared with the caller, not copied. The 1 adds a reference for this object.
  m_session.RawPtrAssign(session, 1);
}

// Returns null rather than making a session; otherwise the caller gets a reference to release.
StreamSession* StreamParameters::GetStreamSession() {
  if (m_session.IsEmpty()) return nullptr;
  m_session->AddRef(1);
  return m_session.Raw();
}

void StreamParameters::SetMediaQuality(MediaQuality* quality) {
  if (quality == nullptr) RkThrowInvalidArg("quality", "StreamParameters::SetMediaQuality", __LINE__, kSrc);
  m_quality.RawPtrAssign(quality, 1);
}

MediaQuality* StreamParameters::GetMediaQuality() {
  if (m_quality.IsEmpty()) return nullptr;
  m_quality->AddRef(1);
  return m_quality.Raw();
}

// The null test is repeated here so that the error names this method and not SetMediaQuality.
void StreamParameters::SetVideoQuality(VideoQuality* quality) {
  if (quality == nullptr) RkThrowInvalidArg("quality", "StreamParameters::SetVideoQuality", __LINE__, kSrc);
  SetMediaQuality(quality);
}

VideoQuality* StreamParameters::GetVideoQuality() {
  VideoQuality* video = Video();
  // Video lends the pointer without counting it, so a reference is added before it goes out.
  if (video != nullptr) video->AddRef(1);
  return video;
}

void StreamParameters::SetAudioQuality(AudioQuality* quality) {
  if (quality == nullptr) RkThrowInvalidArg("quality", "StreamParameters::SetAudioQuality", __LINE__, kSrc);
  SetMediaQuality(quality);
}

AudioQuality* StreamParameters::GetAudioQuality() {
  if (m_quality.IsEmpty() || m_quality->GetMediaType() != MEDIA::AUDIO) return nullptr;
  AudioQuality* audio = dynamic_cast<AudioQuality*>(m_quality.Raw());
  if (audio != nullptr) audio->AddRef(1);
  return audio;
}

// Has no effect unless the quality is video, and that is tested before the name, so a null name
// throws for video streams alone. An empty name means the numbers decide; with a name the numbers
// are ignored, and a name missing from the table throws.
void StreamParameters::SetResolution(const char* name, unsigned int height, unsigned int width) {
  if (m_quality.IsEmpty() || m_quality->GetMediaType() != MEDIA::VIDEO) return;
  VideoQuality* video = dynamic_cast<VideoQuality*>(m_quality.Raw());
  if (video == nullptr || name == nullptr)
    RkThrowInvalidArg("resolution", "StreamParameters::SetResolution", __LINE__, kSrc);
  if (*name == '\0') {
    // A size given by its numbers alone: the named size it is, or a custom
    // one.
    VIDEO::VIDEO_SIZE size = VIDEO::VS_CUSTOM;
    if (SizeOf(height, width, size)) {
      video->SetVideoSize(size);
    } else {
      video->SetResolutionHeight(height);
      video->SetResolutionWidth(width);
    }
    return;
  }
  for (const NamedSize& named : kNamedSizes) {
    if (std::strcmp(named.name, name) == 0) {
      video->SetVideoSize(named.size);
      return;
    }
  }
  RkThrowInvalidArg("resolution", "StreamParameters::SetResolution", __LINE__, kSrc);
}

// Without a video quality the name is empty and height and width are not written, so callers must
// set them beforehand, as ToData does. Exceptions also end as an empty name.
std::string StreamParameters::GetResolution(unsigned int* height, unsigned int* width) {
  try {
    VideoQuality* video = Video();
    if (video == nullptr) return std::string();
    std::string name = video->GetResolutionName();
    if (height != nullptr) *height = video->GetResolutionHeight();
    if (width != nullptr) *width = video->GetResolutionWidth();
    return name;
  } catch (...) {
    return std::string();
  }
}

void StreamParameters::SetBitrate(unsigned int bitRate) {
  if (!m_quality.IsEmpty()) m_quality->SetBitRate(bitRate);
}

unsigned int StreamParameters::GetBitrate() { return m_quality.IsEmpty() ? 0 : m_quality->GetBitRate(); }
void StreamParameters::SetFramerate(unsigned int frameRate) { SetFramerate(static_cast<double>(frameRate)); }

void StreamParameters::SetFramerate(double frameRate) {
  VideoQuality* video = Video();
  // The format is set before the rate, so the rate given by the caller is the last one stored. 25
  // gives PAL, 30 gives NTSC.
  if (video != nullptr) video->SetTVFormat(EstimateTVFormat(frameRate));
  if (!m_quality.IsEmpty()) m_quality->SetFrameRate(frameRate);
}

// The exact rate goes out through the pointer and the whole part is returned: 29.97 and 29.
// Without a quality both are zero.
unsigned int StreamParameters::GetFramerate(double* frameRate) {
  const double value = m_quality.IsEmpty() ? 0.0 : m_quality->GetFrameRate();
  if (frameRate != nullptr) *frameRate = value;
  return Whole(value);
}

void StreamParameters::SetIFrameOnly(int iFrameOnly) { Session().SetIFrameOnly(iFrameOnly, 0); }
int StreamParameters::GetIFrameOnly() { return Session().GetIFrameOnly(); }
void StreamParameters::SetGOP(unsigned int gop) { SetGOP(static_cast<double>(gop)); }

void StreamParameters::SetGOP(double gop) {
  VideoQuality* video = Video();
  if (video != nullptr) video->SetGOP(gop);
}

// Without a video quality *gop is left unwritten, unlike GetFramerate, which stores 0.0.
unsigned int StreamParameters::GetGOP(double* gop) {
  VideoQuality* video = Video();
  if (video == nullptr) return 0;
  const double value = video->GetGOP();
  if (gop != nullptr) *gop = value;
  return Whole(value);
}

void StreamParameters::SetStartTime(const char* time) { Session().SetStartTime(time); }
std::string StreamParameters::GetStartTime() { return Session().GetStartTime(); }
void StreamParameters::SetEndTime(const char* time) { Session().SetEndTime(time); }
std::string StreamParameters::GetEndTime() { return Session().GetEndTime(); }
void StreamParameters::SetClients(unsigned int clients) { Session().SetClients(clients); }
unsigned int StreamParameters::GetClients() { return Session().GetClients(); }
void StreamParameters::SetRefreshInterval(unsigned int seconds) { Session().SetRefreshInterval(seconds); }
unsigned int StreamParameters::GetRefreshInterval() { return Session().GetRefreshInterval(); }
void StreamParameters::SetDeletionPriority(MEDIA::DELETION_PRIORITY priority) {
  Session().SetDeletionPriority(priority);
}
MEDIA::DELETION_PRIORITY StreamParameters::GetDeletionPriority() { return Session().GetDeletionPriority(); }
void StreamParameters::SetPreAlarmDurationInManualRecord(unsigned int duration) {
  m_preAlarmDuration = duration;
}
unsigned int StreamParameters::GetPreAlarmDurationInManualRecord() { return m_preAlarmDuration; }
void StreamParameters::SetMediaType(MEDIA::MEDIA_TYPE type) { ChangeQualityType(type); }

MEDIA::MEDIA_TYPE StreamParameters::GetMediaType() {
  return m_quality.IsEmpty() ? MEDIA::UNKNOWN : m_quality->GetMediaType();
}

// Existing session and quality objects are kept and cleared in place, so others who share them see
// the change. A video quality is made when there is none. Exceptions stop here, so after a failed
// load either object may still be absent, and the emptiness tests elsewhere allow for that.
void StreamParameters::Clear() {
  m_displayName.clear();
  m_alertText.clear();
  m_eventType.clear();
  m_userComment.clear();
  m_preAlarmDuration = kDefaultPreAlarm;
  try {
    Session().Clear();
    if (m_quality.IsEmpty()) m_quality = AV_LOAD::ByGuid<VideoQuality>(kSrc, __LINE__);
    m_quality->Clear();
  } catch (...) {
  }
}

int StreamParameters::operator==(StreamParameters& other) { return Compare(other); }

StreamParameters& StreamParameters::operator=(StreamParameters& other) {
  if (&other != this) Assign(other);
  return *this;
}

// Session and quality are copied into objects of this stream's own use, not shared with the
// source. Where other has no quality or no session, the one already here stays.
void StreamParameters::Assign(StreamParameters& other) {
  m_displayName = other.m_displayName;
  m_alertText = other.m_alertText;
  m_eventType = other.m_eventType;
  m_userComment = other.m_userComment;
  m_preAlarmDuration = other.m_preAlarmDuration;
  if (!other.m_quality.IsEmpty()) {
    // Held while this object's own quality is replaced: it may be the same.
    CZtAutoRef<MediaQuality> source(other.m_quality.Raw(), 1);
    MediaQuality* copy = source->Allocate();
    if (copy == nullptr) RkThrowStdException(__LINE__, kSrc);
    // The new object is handed to m_quality before it is filled, so it has an owner if Assign
    // throws.
    m_quality = copy;
    copy->Assign(*source);
  }
  StreamSession& session = Session();
  // Two streams may share one session through SetStreamSession; then there is nothing to copy.
  if (!other.m_session.IsEmpty() && other.m_session.Raw() != &session) session.Assign(*other.m_session);
}

int StreamParameters::Compare(StreamParameters& other) {
  if (&other == this) return 1;
  // Both being absent counts as equal, one being absent does not. Past this test other's quality
  // can be dereferenced whenever this one exists.
  if (m_quality.IsEmpty() != other.m_quality.IsEmpty()) return 0;
  if (!m_quality.IsEmpty() && m_quality->Compare(*other.m_quality) == 0) return 0;
  if (m_session.IsEmpty() != other.m_session.IsEmpty()) return 0;
  if (!m_session.IsEmpty() && m_session->Compare(*other.m_session) == 0) return 0;
  return m_displayName == other.m_displayName && m_alertText == other.m_alertText &&
                 m_eventType == other.m_eventType && m_userComment == other.m_userComment &&
                 m_preAlarmDuration == other.m_preAlarmDuration
             ? 1
             : 0;
}

StreamParameters* StreamParameters::Clone(StreamParameters& other) {
  // The holder frees the copy if Assign throws.
  CZtAutoRef<StreamParameters> copy(new StreamParameters(), 0);
  copy->Assign(other);
  StreamParameters* out = copy.Raw();
  // Clearing the raw pointer takes the object out of the holder without a release, so its one
  // reference passes to the caller.
  copy.Raw() = nullptr;
  return out;
}

StreamParameters* StreamParameters::Clone() { return Clone(*this); }

int StreamParameters::ToStr(const char* root, std::string& text) {
  return TYPES_XML::ToStr(root, *this, text);
}
RK_BOOL StreamParameters::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL StreamParameters::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

// The bytes belong to this object and must not be freed by the caller. The next call writes over
// the same buffer, and the destructor deletes it.
int StreamParameters::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  try {
    if (m_dataBuffer == nullptr) m_dataBuffer = new unsigned char[kDataLength];
    // A stream without a video quality has no picture: its size is 0 x 0.
    unsigned int height = 0;
    unsigned int width = 0;
    GetResolution(&height, &width);
    AV_XML::PutU32(m_dataBuffer, height);
    AV_XML::PutU32(m_dataBuffer + 4, width);
    AV_XML::PutU32(m_dataBuffer + 8, GetBitrate());
    // Fractions do not travel in this form: a rate of 29.97 is sent as 29, and the GOP is cut in
    // the same way.
    AV_XML::PutU32(m_dataBuffer + 12, GetFramerate(nullptr));
    AV_XML::PutU32(m_dataBuffer + 16, GetGOP(nullptr));
    *data = m_dataBuffer;
    *length = kDataLength;
    return 1;
  } catch (...) {
    return 0;
  }
}

// The length must be exactly 20; a longer block is refused as well. If a step throws, 0 is
// returned and the values set before it remain.
int StreamParameters::FromData(const unsigned char* data, unsigned int length) {
  if (data == nullptr || length != kDataLength) return 0;
  try {
    // An empty name makes SetResolution go by height and width. This comes first because the TV
    // format tested below may depend on the size just set.
    SetResolution("", AV_XML::GetU32(data), AV_XML::GetU32(data + 4));
    SetBitrate(AV_XML::GetU32(data + 8));
    const unsigned int frameRate = AV_XML::GetU32(data + 12);
    VideoQuality* video = Video();
    if (video != nullptr && video->GetTVFormat() == VIDEO::TVF_CUSTOM) {
      // A custom size keeps its custom format: no TV format is guessed.
      video->SetFrameRate(frameRate);
    } else {
      SetFramerate(frameRate);
    }
    SetGOP(AV_XML::GetU32(data + 16));
    return 1;
  } catch (...) {
    return 0;
  }
}

// Returns 1 when the kind already fits, so the existing object stays. For types other than audio a
// video quality is made. If loading or copying throws, the old quality is still in place and 0 is
// returned.
int StreamParameters::ChangeQualityType(MEDIA::MEDIA_TYPE type) {
  if (!m_quality.IsEmpty() && m_quality->GetMediaType() == type) return 1;
  try {
    MediaQuality* made = nullptr;
    if (type == MEDIA::AUDIO)
      made = AV_LOAD::ByGuid<AudioQuality>(kSrc, __LINE__);
    else
      made = AV_LOAD::ByGuid<VideoQuality>(kSrc, __LINE__);
    CZtAutoRef<MediaQuality> fresh(made, 0);
    if (!m_quality.IsEmpty()) fresh->Assign(*m_quality);
    m_quality = fresh.Raw();
    // The assignment above took over the reference without adding one. Without this line the
    // holder would release it as well, and m_quality would be left with a dead object.
    fresh.Raw() = nullptr;
    return 1;
  } catch (...) {
    return 0;
  }
}

// The match is exact: 25.0 and 12.0 are PAL, while 12.5 and 24.99 count as NTSC.
VIDEO::TV_FORMAT StreamParameters::EstimateTVFormat(double frameRate) {
  return frameRate == 25.0 || frameRate == 12.0 ? VIDEO::PAL : VIDEO::NTSC;
}

// For a PAL rate, 25 or 12, the number is scaled and cut to a whole one before the tests. Other
// rates are used as they are: 15 gives 6.0 and 30 gives 15.0.
double StreamParameters::EstimateGop(unsigned int frameRate) {
  const bool pal = EstimateTVFormat(frameRate) == VIDEO::PAL;
  const unsigned int n = pal ? static_cast<unsigned int>(frameRate * VIDEO::NTSC_TO_PAL_RATIO) : frameRate;
  if (pal && n == 14) return 5.0;
  if (n == 15) return pal ? 5.0 : 6.0;
  return pal ? 12.5 : 15.0;
}

XMLElement& operator<<(XMLElement& element, StreamParameters& p) {
  // Empty texts are left out. The reader clears the stream first, so a missing tag comes back as
  // an empty text.
  if (!p.m_displayName.empty()) TYPES_XML::Append(element, "displayName", p.m_displayName);
  if (!p.m_alertText.empty()) TYPES_XML::Append(element, "alertText", p.m_alertText);
  if (!p.m_eventType.empty()) TYPES_XML::Append(element, "eventType", p.m_eventType);
  if (!p.m_userComment.empty()) TYPES_XML::Append(element, "userComment", p.m_userComment);
  // The default is left out, so that every other value, 2 included, travels.
  if (p.m_preAlarmDuration != kDefaultPreAlarm)
    TYPES_XML::Append(element, "preAlarmDurationInManualRecord", std::to_string(p.m_preAlarmDuration));
  if (!p.m_session.IsEmpty()) {
    XMLElement child = AV_XML::NewChild(element, MEDIA::XML_TAG_STREAM_SESSION);
    p.m_session->ToXML(child);
    element.AppendElement(child);
  }
  // A stream whose type is neither video nor audio is written without a quality element.
  const MEDIA::MEDIA_TYPE type = p.GetMediaType();
  if (type == MEDIA::VIDEO) {
    // Peers of the older form read the picture size from here; the
    // misspelt name is theirs.
    XMLElement compatibility = AV_XML::NewChild(element, "compatability");
    VideoQuality* video = p.Video();
    if (video != nullptr) {
      XMLElement resolution =
          AV_XML::NewChild(compatibility, "resolution", video->GetResolutionName().c_str());
      AV_XML::SetAttribute(resolution, "height", std::to_string(video->GetResolutionHeight()));
      AV_XML::SetAttribute(resolution, "width", std::to_string(video->GetResolutionWidth()));
      compatibility.AppendElement(resolution);
    }
    element.AppendElement(compatibility);
    XMLElement child = AV_XML::NewChild(element, VIDEO::XML_TAG_VIDEO_QUALITY);
    p.m_quality->ToXML(child);
    element.AppendElement(child);
  } else if (type == MEDIA::AUDIO) {
    XMLElement child = AV_XML::NewChild(element, AUDIO::XML_TAG_AUDIO_QUALITY);
    p.m_quality->ToXML(child);
    element.AppendElement(child);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, StreamParameters& p) {
  // Tags that are missing below then leave the defaults, not values from an earlier read.
  p.Clear();
  std::string text;
  if (AV_XML::FindText(element, "displayName", text)) p.m_displayName = text;
  if (AV_XML::FindText(element, "alertText", text)) p.m_alertText = text;
  if (AV_XML::FindText(element, "eventType", text)) p.m_eventType = text;
  if (AV_XML::FindText(element, "userComment", text)) p.m_userComment = text;
  int number = 0;
  if (AV_XML::FindNumber(element, "preAlarmDurationInManualRecord", number))
    p.m_preAlarmDuration = static_cast<RK_UINT32>(number);

  XMLElement child;
  // The three forms are tried in order, and the first one found decides: a video quality, an audio
  // quality, then the flat form known by its format tag.
  if (TYPES_XML::FindFirst(element, VIDEO::XML_TAG_VIDEO_QUALITY, child)) {
    // An existing video object is reused; another kind is replaced, since its class could not take
    // the video fields.
    if (p.GetMediaType() != MEDIA::VIDEO) p.m_quality = AV_LOAD::ByGuid<VideoQuality>(kSrc, __LINE__);
    p.m_quality->Clear();
    p.m_quality->FromXML(child);
  } else if (TYPES_XML::FindFirst(element, AUDIO::XML_TAG_AUDIO_QUALITY, child)) {
    if (p.GetMediaType() != MEDIA::AUDIO) p.m_quality = AV_LOAD::ByGuid<AudioQuality>(kSrc, __LINE__);
    p.m_quality->FromXML(child);
  } else if (AV_XML::FindText(element, MEDIA::XML_TAG_FORMAT, text)) {
    // The older flat form: the quality's fields stand directly under the
    // element.
    if (text == AUDIO::G711) {
      p.m_quality = AV_LOAD::ByGuid<AudioQuality>(kSrc, __LINE__);
    } else {
      VideoQuality* video = AV_LOAD::ByGuid<VideoQuality>(kSrc, __LINE__);
      // Stored before it is filled, because SetResolution below works on m_quality. The local
      // pointer is only borrowed from here on.
      p.m_quality = video;
      std::string rate;
      // The resolution name is looked at only when a frame rate is present. A name that
      // SetResolution does not know throws out of this reader.
      if (AV_XML::FindText(element, MEDIA::XML_TAG_FRAMERATE, rate)) {
        video->SetTVFormat(p.EstimateTVFormat(AV_XML::Double(rate)));
        std::string resolution;
        if (AV_XML::FindText(element, "resolution", resolution) && !resolution.empty())
          p.SetResolution(resolution.c_str(), 0, 0);
      }
    }
    p.m_quality->FromXML(element);
    // In this branch the GOP comes from the frame rate: 29.97 is cut to 29, which gives 15.0. For
    // audio SetGOP does nothing.
    p.SetGOP(p.EstimateGop(p.GetFramerate(nullptr)));
  }

  // Without a session child the session reads its fields from the stream element itself.
  StreamSession& session = p.Session();
  if (TYPES_XML::FindFirst(element, MEDIA::XML_TAG_STREAM_SESSION, child))
    session.FromXML(child);
  else
    session.FromXML(element);
  return element;
}
