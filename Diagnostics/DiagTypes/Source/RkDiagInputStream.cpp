// RkDiagInputStream.cpp: one input stream: its key, ids, states and XML form.
#include "System/RkDiagInputStream.h"

#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"

#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagInputStream";

enum Flag { kId = 1, kMediaType = 2, kHardwareId = 4, kChannelId = 8, kStates = 16 };

// Replaces `field` with a copy of `text`; the field is unchanged when the
// copy cannot be made.
void CopyText(std::string& field, const char* text, unsigned line) {
  try {
    std::string copy(text);
    field.swap(copy);
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  }
}

}  // namespace

CRkDiagInputStream::CRkDiagInputStream()
    : m_flags(0),
      m_mediaType(MEDIA::UNKNOWN),
      m_cur(RK_DIAG::INPUT_STREAM_STATE_UNSET),
      m_prev(RK_DIAG::INPUT_STREAM_STATE_UNSET) {}

CRkDiagInputStream::CRkDiagInputStream(const CRkDiagInputStream& other) : CRkDiagInputStream() {
  operator=(other);
}

CRkDiagInputStream::~CRkDiagInputStream() {}

CRkDiagInputStream& CRkDiagInputStream::operator=(const CRkDiagInputStream& other) {
  if (&other == this) return *this;
  Clear();
  try {
    if (other.m_flags & kId) SetId(other.m_id.c_str());
    if (other.m_flags & kMediaType) SetMediaType(other.m_mediaType);
    if (other.m_flags & kHardwareId) SetHardwareId(other.m_hardwareId.c_str());
    if (other.m_flags & kChannelId) SetChannelId(other.m_channelId.c_str());
  } catch (...) {
    Clear();
    throw;
  }
  if (other.m_flags & kStates) {
    m_cur = other.m_cur;
    m_prev = other.m_prev;
  }
  m_flags = other.m_flags;
  return *this;
}

int CRkDiagInputStream::operator==(const CRkDiagInputStream& other) const {
  return m_flags == other.m_flags && m_mediaType == other.m_mediaType && m_cur == other.m_cur &&
                 m_prev == other.m_prev && m_id == other.m_id && m_hardwareId == other.m_hardwareId &&
                 m_channelId == other.m_channelId
             ? 1
             : 0;
}

int CRkDiagInputStream::operator!=(const CRkDiagInputStream& other) const {
  return operator==(other) ? 0 : 1;
}

int CRkDiagInputStream::GetHasSetFlags() const { return m_flags; }

void CRkDiagInputStream::SetId(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("pId", "CRkDiagInputStream::SetId", __LINE__, kSrc);
  if (m_flags & kId) return;
  CopyText(m_id, id, __LINE__);
  m_flags |= kId;
}

const std::string& CRkDiagInputStream::GetId() const { return m_id; }

void CRkDiagInputStream::SetMediaType(MEDIA::MEDIA_TYPE mediaType) {
  if (m_flags & kMediaType) return;
  m_mediaType = mediaType;
  m_flags |= kMediaType;
}

MEDIA::MEDIA_TYPE CRkDiagInputStream::GetMediaType() const { return m_mediaType; }

void CRkDiagInputStream::SetHardwareId(const char* hardwareId) {
  if (hardwareId == nullptr) {
    RkThrowInvalidArg("pHardwareId", "CRkDiagInputStream::SetHardwareId", __LINE__, kSrc);
  }
  CopyText(m_hardwareId, hardwareId, __LINE__);
  m_flags |= kHardwareId;
}

const std::string& CRkDiagInputStream::GetHardwareId() const { return m_hardwareId; }

void CRkDiagInputStream::SetChannelId(const char* channelId) {
  if (channelId == nullptr)
    RkThrowInvalidArg("pChannelId", "CRkDiagInputStream::SetChannelId", __LINE__, kSrc);
  CopyText(m_channelId, channelId, __LINE__);
  m_flags |= kChannelId;
}

const std::string& CRkDiagInputStream::GetChannelId() const { return m_channelId; }

void CRkDiagInputStream::SetState(RK_DIAG::INPUT_STREAM_STATE state) {
  const bool unset =
      m_cur == RK_DIAG::INPUT_STREAM_STATE_UNSET && m_prev == RK_DIAG::INPUT_STREAM_STATE_UNSET;
  m_prev = unset ? state : m_cur;
  m_cur = state;
  m_flags |= kStates;
}

RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStream::GetState() const { return m_cur; }

RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStream::GetPrevState() const { return m_prev; }

int CRkDiagInputStream::ToXML(XMLElement& entry) const {
  try {
    return ToXmlAux(entry);
  } catch (...) {
    return 0;
  }
}

int CRkDiagInputStream::FromXML(XMLElement& entry) {
  try {
    Clear();
    return FromXmlAux(entry);
  } catch (...) {
    return 0;
  }
}

void CRkDiagInputStream::Clear() {
  m_hardwareId.clear();
  m_channelId.clear();
  m_flags &= kId | kMediaType;
  m_cur = RK_DIAG::INPUT_STREAM_STATE_UNSET;
  m_prev = RK_DIAG::INPUT_STREAM_STATE_UNSET;
}

int CRkDiagInputStream::ToXmlAux(XMLElement& entry) const {
  if (m_flags & kId) RK_DIAG_XML::Append(entry, "id", m_id);
  if (m_flags & kMediaType)
    RK_DIAG_XML::Append(entry, "mediaType", std::to_string(static_cast<unsigned>(m_mediaType)));
  if (m_flags & kHardwareId) RK_DIAG_XML::Append(entry, "hardwareId", m_hardwareId);
  if (m_flags & kChannelId) RK_DIAG_XML::Append(entry, "channelId", m_channelId);
  if (m_flags & kStates) {
    RK_DIAG_XML::Append(entry, "stateCur", std::to_string(static_cast<unsigned>(m_cur)));
    RK_DIAG_XML::Append(entry, "statePrev", std::to_string(static_cast<unsigned>(m_prev)));
  }
  return 1;
}

int CRkDiagInputStream::FromXmlAux(XMLElement& entry) {
  bool ok = true;
  bool prevRead = false;
  // A state from the network outside the enumeration is as malformed as a
  // text that is no number.
  auto readState = [&ok](XMLElement& child, RK_DIAG::INPUT_STREAM_STATE& state) {
    RK_INT32 number = 0;
    ok = RK_DIAG_XML::ReadInt32(child, number) && number >= 0 && number <= RK_DIAG::INPUT_STREAM_STATE_UNSET;
    if (ok) state = static_cast<RK_DIAG::INPUT_STREAM_STATE>(number);
  };
  const bool any = RK_DIAG_XML::ForEachElement(entry, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "id") {
      SetId(child.GetElementValue().c_str());
    } else if (name == "hardwareId") {
      SetHardwareId(child.GetElementValue().c_str());
    } else if (name == "channelId") {
      SetChannelId(child.GetElementValue().c_str());
    } else if (name == "mediaType") {
      RK_INT32 number = 0;
      ok = RK_DIAG_XML::ReadInt32(child, number);
      if (ok) SetMediaType(static_cast<MEDIA::MEDIA_TYPE>(number));
    } else if (name == "stateCur") {
      readState(child, m_cur);
      if (ok) m_flags |= kStates;
    } else if (name == "statePrev") {
      readState(child, m_prev);
      prevRead = ok;
    }
    return ok;
  });
  if (!ok) {
    Clear();
    return 0;
  }
  if (!any) return 1;
  if ((m_flags & (kId | kMediaType)) != (kId | kMediaType)) return 0;
  return (m_flags & kStates) == 0 || prevRead ? 1 : 0;
}
