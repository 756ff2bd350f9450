// StreamSession.cpp: a running media session and its XML form.
#include "System/StreamSession.h"

#include "AvXml.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"

#include <cstring>

namespace {

const char kSrc[] = "Source/StreamSession";
const unsigned int kDefaultRefresh = 900;

// Copies a text; the standard library's failures (memory) become -21. A
// null text is refused rather than read.
void Store(std::string& field, const char* text, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg("text", op, line, kSrc);
  try {
    field = text;
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  }
}

void StoreUri(std::string& udn, std::string& serviceId, const char* newUdn, const char* newServiceId,
              const char* op, unsigned line) {
  if (newUdn == nullptr) RkThrowInvalidArg("udn", op, line, kSrc);
  if (newServiceId == nullptr) RkThrowInvalidArg("serviceId", op, line, kSrc);
  try {
    std::string u(newUdn);
    std::string s(newServiceId);
    udn.swap(u);
    serviceId.swap(s);
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  }
}

void CopyUri(const std::string& udn, const std::string& serviceId, std::string& udnOut,
             std::string& serviceOut) {
  try {
    udnOut = udn;
    serviceOut = serviceId;
  } catch (...) {
  }
}

void AppendUri(XMLElement& element, const char* name, const std::string& udn, const std::string& serviceId) {
  if (!udn.empty() && !serviceId.empty()) TYPES_XML::Append(element, name, udn + "/" + serviceId);
}

// A URI without "/" empties both parts.
void ReadUri(XMLElement& element, const char* name, std::string& udn, std::string& serviceId) {
  std::string text;
  if (!AV_XML::FindText(element, name, text)) return;
  if (!AV_XML::SplitAtLastSlash(text, udn, serviceId)) {
    udn.clear();
    serviceId.clear();
  }
}

}  // namespace

StreamSession::StreamSession()
    : m_iFrameOnly(0),
      m_secsPerIFrame(0),
      m_clients(0),
      m_refreshInterval(kDefaultRefresh),
      m_deletionPriority(MEDIA::MEDIUM),
      m_transportUrlUseSourceAddress(0) {
  StreamSession::Clear();
}

StreamSession::~StreamSession() {}

E_RESULT StreamSession::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void StreamSession::SetSessionId(const char* id) {
  Store(m_sessionId, id, "StreamSession::SetSessionId", __LINE__);
}
std::string StreamSession::GetSessionId() { return m_sessionId; }

void StreamSession::SetSourceURI(const char* udn, const char* serviceId) {
  StoreUri(m_sourceUdn, m_sourceServiceId, udn, serviceId, "StreamSession::SetSourceURI", __LINE__);
}
void StreamSession::GetSourceURI(std::string& udn, std::string& serviceId) {
  CopyUri(m_sourceUdn, m_sourceServiceId, udn, serviceId);
}
void StreamSession::SetOutputURI(const char* udn, const char* serviceId) {
  StoreUri(m_outputUdn, m_outputServiceId, udn, serviceId, "StreamSession::SetOutputURI", __LINE__);
}
void StreamSession::GetOutputURI(std::string& udn, std::string& serviceId) {
  CopyUri(m_outputUdn, m_outputServiceId, udn, serviceId);
}
void StreamSession::SetControlURI(const char* udn, const char* serviceId) {
  StoreUri(m_controlUdn, m_controlServiceId, udn, serviceId, "StreamSession::SetControlURI", __LINE__);
}
void StreamSession::GetControlURI(std::string& udn, std::string& serviceId) {
  CopyUri(m_controlUdn, m_controlServiceId, udn, serviceId);
}

void StreamSession::SetTransportURL(const char* url) {
  Store(m_transportURL, url, "StreamSession::SetTransportURL", __LINE__);
}
std::string StreamSession::GetTransportURL() { return m_transportURL; }
void StreamSession::SetStartTime(const char* time) {
  Store(m_startTime, time, "StreamSession::SetStartTime", __LINE__);
}
std::string StreamSession::GetStartTime() { return m_startTime; }
void StreamSession::SetEndTime(const char* time) {
  Store(m_endTime, time, "StreamSession::SetEndTime", __LINE__);
}
std::string StreamSession::GetEndTime() { return m_endTime; }

void StreamSession::SetIFrameOnly(int iFrameOnly, unsigned int secsPerIFrame) {
  m_iFrameOnly = iFrameOnly;
  m_secsPerIFrame = secsPerIFrame;
}
int StreamSession::GetIFrameOnly() { return m_iFrameOnly; }
unsigned int StreamSession::GetSecsPerIFrame() { return m_secsPerIFrame; }

void StreamSession::SetStreamState(const char* state) {
  Store(m_streamState, state, "StreamSession::SetStreamState", __LINE__);
}
std::string StreamSession::GetStreamState() { return m_streamState; }
void StreamSession::SetClients(unsigned int clients) { m_clients = clients; }
unsigned int StreamSession::GetClients() { return m_clients; }
void StreamSession::SetRefreshInterval(unsigned int seconds) { m_refreshInterval = seconds; }
unsigned int StreamSession::GetRefreshInterval() { return m_refreshInterval; }
void StreamSession::SetDeletionPriority(MEDIA::DELETION_PRIORITY priority) { m_deletionPriority = priority; }
MEDIA::DELETION_PRIORITY StreamSession::GetDeletionPriority() { return m_deletionPriority; }
void StreamSession::SetTransportUrlUseSourceAddress(int use) { m_transportUrlUseSourceAddress = use; }
int StreamSession::GetTransportUrlUseSourceAddress() { return m_transportUrlUseSourceAddress; }

void StreamSession::SetH264StreamType(const char* type) {
  if (type == nullptr || (*type != '\0' && std::strcmp(type, STREAM_SESSION::STREAM_TYPE_RFC_3984) != 0 &&
                          std::strcmp(type, STREAM_SESSION::STREAM_TYPE_BYTE_STREAM) != 0)) {
    RkThrowInvalidArg("pStreamType", "StreamSession::SetH264StreamingFormat", __LINE__, kSrc);
  }
  m_h264StreamType = type;
}

std::string StreamSession::GetH264StreamType() { return m_h264StreamType; }

void StreamSession::Clear() {
  m_sourceUdn.clear();
  m_sourceServiceId.clear();
  m_outputUdn.clear();
  m_outputServiceId.clear();
  m_controlUdn.clear();
  m_controlServiceId.clear();
  m_transportURL.clear();
  m_sessionId.clear();
  m_iFrameOnly = 0;
  m_secsPerIFrame = 0;
  m_startTime.clear();
  m_endTime.clear();
  try {
    m_streamState = MEDIA::INVALID;
  } catch (...) {
  }
  m_clients = 0;
  m_refreshInterval = kDefaultRefresh;
  m_deletionPriority = MEDIA::MEDIUM;
  m_transportUrlUseSourceAddress = 0;
  m_h264StreamType.clear();
}

RK_BOOL StreamSession::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }
RK_BOOL StreamSession::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }
int StreamSession::operator==(StreamSession& other) { return Compare(other); }

StreamSession& StreamSession::operator=(StreamSession& other) {
  if (&other != this) Assign(other);
  return *this;
}

void StreamSession::Assign(const StreamSession& other) {
  m_sourceUdn = other.m_sourceUdn;
  m_sourceServiceId = other.m_sourceServiceId;
  m_outputUdn = other.m_outputUdn;
  m_outputServiceId = other.m_outputServiceId;
  m_controlUdn = other.m_controlUdn;
  m_controlServiceId = other.m_controlServiceId;
  m_transportURL = other.m_transportURL;
  m_sessionId = other.m_sessionId;
  m_iFrameOnly = other.m_iFrameOnly;
  m_secsPerIFrame = other.m_secsPerIFrame;
  m_startTime = other.m_startTime;
  m_endTime = other.m_endTime;
  m_streamState = other.m_streamState;
  m_clients = other.m_clients;
  m_refreshInterval = other.m_refreshInterval;
  m_deletionPriority = other.m_deletionPriority;
  m_transportUrlUseSourceAddress = other.m_transportUrlUseSourceAddress;
  m_h264StreamType = other.m_h264StreamType;
}

int StreamSession::Compare(StreamSession& other) {
  if (&other == this) return 1;
  return m_sourceUdn == other.m_sourceUdn && m_sourceServiceId == other.m_sourceServiceId &&
                 m_outputUdn == other.m_outputUdn && m_outputServiceId == other.m_outputServiceId &&
                 m_controlUdn == other.m_controlUdn && m_controlServiceId == other.m_controlServiceId &&
                 m_transportURL == other.m_transportURL && m_sessionId == other.m_sessionId &&
                 m_iFrameOnly == other.m_iFrameOnly && m_secsPerIFrame == other.m_secsPerIFrame &&
                 m_startTime == other.m_startTime && m_endTime == other.m_endTime &&
                 m_streamState == other.m_streamState && m_clients == other.m_clients &&
                 m_refreshInterval == other.m_refreshInterval &&
                 m_deletionPriority == other.m_deletionPriority &&
                 m_transportUrlUseSourceAddress == other.m_transportUrlUseSourceAddress &&
                 m_h264StreamType == other.m_h264StreamType
             ? 1
             : 0;
}

StreamSession* StreamSession::Clone(StreamSession& source) {
  StreamSession* copy = new StreamSession();
  try {
    copy->Assign(source);
  } catch (...) {
    copy->Release(-1);
    throw;
  }
  return copy;
}

StreamSession* StreamSession::Clone() { return Clone(*this); }

XMLElement& operator<<(XMLElement& element, StreamSession& s) {
  AppendUri(element, "sourceURI", s.m_sourceUdn, s.m_sourceServiceId);
  AppendUri(element, "outputURI", s.m_outputUdn, s.m_outputServiceId);
  AppendUri(element, "controlURI", s.m_controlUdn, s.m_controlServiceId);
  if (!s.m_transportURL.empty()) TYPES_XML::Append(element, "transportURL", s.m_transportURL);
  if (s.m_streamState != MEDIA::INVALID) TYPES_XML::Append(element, "streamState", s.m_streamState);
  if (!s.m_sessionId.empty()) TYPES_XML::Append(element, "sessionId", s.m_sessionId);
  if (s.m_iFrameOnly != 0) TYPES_XML::Append(element, "iFrameOnly", std::to_string(s.m_iFrameOnly));
  if (s.m_secsPerIFrame != 0) TYPES_XML::Append(element, "secsPerIFrame", std::to_string(s.m_secsPerIFrame));
  if (!s.m_startTime.empty()) TYPES_XML::Append(element, "startTime", s.m_startTime);
  if (!s.m_endTime.empty()) TYPES_XML::Append(element, "endTime", s.m_endTime);
  if (s.m_clients != 0) TYPES_XML::Append(element, "clients", std::to_string(s.m_clients));
  if (s.m_refreshInterval != 0)
    TYPES_XML::Append(element, "refreshInterval", std::to_string(s.m_refreshInterval));
  if (s.m_deletionPriority != MEDIA::MEDIUM)
    TYPES_XML::Append(element, "deletionPriority", std::to_string(static_cast<int>(s.m_deletionPriority)));
  if (s.m_transportUrlUseSourceAddress != 0)
    TYPES_XML::Append(element, "transportUrlUseSourceAddress",
                      std::to_string(s.m_transportUrlUseSourceAddress));
  if (!s.m_h264StreamType.empty()) TYPES_XML::Append(element, gkTagH264StreamType, s.m_h264StreamType);
  return element;
}

XMLElement& operator>>(XMLElement& element, StreamSession& s) {
  s.Clear();
  ReadUri(element, "sourceURI", s.m_sourceUdn, s.m_sourceServiceId);
  ReadUri(element, "outputURI", s.m_outputUdn, s.m_outputServiceId);
  ReadUri(element, "controlURI", s.m_controlUdn, s.m_controlServiceId);
  std::string text;
  if (AV_XML::FindText(element, "transportURL", text)) s.SetTransportURL(text.c_str());
  if (AV_XML::FindText(element, "streamState", text)) s.SetStreamState(text.c_str());
  if (AV_XML::FindText(element, "sessionId", text)) s.SetSessionId(text.c_str());
  int number = 0;
  if (AV_XML::FindNumber(element, "iFrameOnly", number)) {
    int secs = 0;
    AV_XML::FindNumber(element, "secsPerIFrame", secs);
    s.SetIFrameOnly(number, static_cast<unsigned int>(secs));
  }
  if (AV_XML::FindText(element, "startTime", text)) s.SetStartTime(text.c_str());
  if (AV_XML::FindText(element, "endTime", text)) s.SetEndTime(text.c_str());
  if (AV_XML::FindNumber(element, "clients", number)) s.SetClients(static_cast<unsigned int>(number));
  if (AV_XML::FindNumber(element, "refreshInterval", number))
    s.SetRefreshInterval(static_cast<unsigned int>(number));
  if (AV_XML::FindNumber(element, "deletionPriority", number))
    s.SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(number));
  if (AV_XML::FindNumber(element, "transportUrlUseSourceAddress", number))
    s.SetTransportUrlUseSourceAddress(number);
  // Read last: a refused type fails the read with every other field in place.
  if (AV_XML::FindText(element, gkTagH264StreamType, text)) s.SetH264StreamType(text.c_str());
  return element;
}
