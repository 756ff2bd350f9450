// RkDiagInputStreams.cpp: the input streams of a device, their report table and XML form.
#include "System/RkDiagInputStreams.h"

#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include <new>

namespace {

const char kSrc[] = "Source/RkDiagInputStreams";

// One row per stream state: in alarm, message priority (0 none), then
// whether a change to each state 0 to 5 is reported.
const RK_DIAG_TYPES::StateTable<6> kTable = {{
    {0, 0, 0, 1, 0, 1, 1, 1},
    {1, 2, 1, 0, 1, 1, 1, 1},
    {0, 0, 0, 1, 0, 1, 1, 1},
    {1, 3, 0, 1, 0, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 0, 1},
    {1, 4, 1, 1, 1, 1, 1, 0},
}};

CRkDiagInputStream* StreamOf(void* handle) { return static_cast<CRkDiagInputStream*>(handle); }

}  // namespace

bool CRkDiagInputStreams::ByKey::operator()(const CRkDiagInputStream* a, const CRkDiagInputStream* b) const {
  if (a->GetMediaType() != b->GetMediaType()) return a->GetMediaType() < b->GetMediaType();
  return a->GetId() < b->GetId();
}

CRkDiagInputStreams::CRkDiagInputStreams() { Clear(); }

CRkDiagInputStreams::CRkDiagInputStreams(const CRkDiagInputStreams& other) : CRkDiagnostic() {
  Clear();
  operator=(other);
}

CRkDiagInputStreams::~CRkDiagInputStreams() { ClearStreams(); }

E_RESULT CRkDiagInputStreams::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  if (iid.IsEqual(IRkDiagAlarm::Guid())) {
    *out = static_cast<IRkDiagAlarm*>(this);
    return ZT_RESULT::kOk;
  }
  if (iid.IsEqual(IRkDiagInputStreams::Guid())) {
    *out = static_cast<IRkDiagInputStreams*>(this);
    return ZT_RESULT::kOk;
  }
  return CRkDiagnostic::QueryInterface(iid, out);
}

int CRkDiagInputStreams::ReportNeeded(const CRkDiagnostic& other) {
  if (CRkDiagnostic::ReportNeeded(other)) return 1;
  const Streams& theirs = static_cast<const CRkDiagInputStreams&>(other).m_streams;
  // A stream that the update lacks is judged against a default stream,
  // whose key differs from every real one: a vanished stream is reported.
  const CRkDiagInputStream none;
  for (CRkDiagInputStream* mine : m_streams) {
    const Streams::const_iterator found = theirs.find(mine);
    if (IsReportNeeded(*mine, found != theirs.end() ? **found : none)) return 1;
  }
  for (CRkDiagInputStream* added : theirs)
    if (m_streams.find(added) == m_streams.end() && IsInAlarm(added->GetState())) return 1;
  return 0;
}

void CRkDiagInputStreams::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  for (const CRkDiagInputStream* source : static_cast<const CRkDiagInputStreams&>(other).m_streams) {
    CRkDiagInputStream* copy = AllocStream();
    try {
      *copy = *source;
    } catch (const CRkException&) {
      delete copy;
      throw;
    } catch (...) {
      delete copy;
      RkThrowStdException(__LINE__, kSrc);
    }
    Insert(copy);
  }
}

int CRkDiagInputStreams::GetMsg(CRkTextFm& text) const {
  text.Clear();
  int chosen = -1;
  for (int priority = 1; priority <= 4 && chosen < 0; ++priority) {
    const int state = kTable.StateOfPriority(priority);
    for (const CRkDiagInputStream* s : m_streams)
      if (s->GetState() == state) chosen = state;
  }
  switch (chosen) {
    case 4:
      return RK_DIAG_TYPES::SetMsg<0x0300792C>(text);
    case 1:
      return RK_DIAG_TYPES::SetMsg<0x0300792B>(text);
    case 3:
      return RK_DIAG_TYPES::SetMsg<0x0300794E>(text);
    case 5:
      return RK_DIAG_TYPES::SetMsg<0x0300792D>(text);
    default:
      return RK_DIAG_TYPES::SetMsg<0x0100792A>(text);
  }
}

void CRkDiagInputStreams::Clear() {
  CRkDiagnostic::Clear();
  ClearStreams();
}

void CRkDiagInputStreams::OnReported() {
  for (CRkDiagInputStream* s : m_streams) s->SetState(s->GetState());
}

int CRkDiagInputStreams::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  if (m_streams.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, "entries", nullptr);
  for (const CRkDiagInputStream* s : m_streams) {
    XMLElement entry;
    RK_DIAG_XML::Append(holder, "entry", nullptr, entry);
    if (!s->ToXML(entry)) return 0;
  }
  element.AppendElement(holder);
  return 1;
}

int CRkDiagInputStreams::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  bool ok = true;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    if (child.GetLocalName() == "entries") ok = FromXmlEntries(child) != 0;
    return ok;
  });
  return ok ? 1 : 0;
}

CRkDiagInputStreams& CRkDiagInputStreams::operator=(const CRkDiagInputStreams& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagInputStreams::operator==(const CRkDiagInputStreams& other) const {
  if (!CRkDiagnostic::operator==(other) || m_streams.size() != other.m_streams.size()) return 0;
  for (CRkDiagInputStream* mine : m_streams) {
    const Streams::const_iterator found = other.m_streams.find(mine);
    if (found == other.m_streams.end() || **found != *mine) return 0;
  }
  return 1;
}

int CRkDiagInputStreams::operator!=(const CRkDiagInputStreams& other) const {
  return operator==(other) ? 0 : 1;
}

int CRkDiagInputStreams::InAlarm() const {
  for (const CRkDiagInputStream* s : m_streams)
    if (IsInAlarm(s->GetState())) return 1;
  return 0;
}

int CRkDiagInputStreams::GetHasSetFlags() const {
  int flags = 0;
  bool channelsAreIds = true;
  for (const CRkDiagInputStream* s : m_streams) {
    flags |= s->GetHasSetFlags();
    if (s->GetChannelId() != s->GetId()) channelsAreIds = false;
  }
  if (!m_streams.empty() && channelsAreIds) flags &= ~1;
  return flags;
}

void CRkDiagInputStreams::GetHandles(std::vector<void*>& handles) {
  try {
    for (CRkDiagInputStream* s : m_streams) handles.push_back(s);
  } catch (const std::exception&) {
    RkThrowStdException(__LINE__, kSrc);
  }
}

void* CRkDiagInputStreams::Get(const char* id, MEDIA::MEDIA_TYPE mediaType) {
  if (void* existing = GetExisting(id, mediaType)) return existing;
  CRkDiagInputStream* stream = AllocStream();
  try {
    stream->SetId(id);
    stream->SetMediaType(mediaType);
  } catch (...) {
    delete stream;
    RkThrowStdException(__LINE__, kSrc);
  }
  Insert(stream);
  return stream;
}

void* CRkDiagInputStreams::GetExisting(const char* id, MEDIA::MEDIA_TYPE mediaType) {
  CRkDiagInputStream key;
  key.SetId(id);
  key.SetMediaType(mediaType);
  const Streams::iterator found = m_streams.find(&key);
  return found != m_streams.end() ? *found : nullptr;
}

std::string& CRkDiagInputStreams::GetId(void* handle, std::string& out) const {
  if (handle == nullptr) {
    out.clear();
  } else {
    out = StreamOf(handle)->GetId();
  }
  return out;
}

MEDIA::MEDIA_TYPE CRkDiagInputStreams::GetMediaType(void* handle) const {
  return handle != nullptr ? StreamOf(handle)->GetMediaType() : MEDIA::UNKNOWN;
}

void CRkDiagInputStreams::SetHardwareId(void* handle, const char* hardwareId) {
  if (handle != nullptr) StreamOf(handle)->SetHardwareId(hardwareId);
}

std::string& CRkDiagInputStreams::GetHardwareId(void* handle, std::string& out) const {
  if (handle == nullptr) {
    out.clear();
  } else {
    out = StreamOf(handle)->GetHardwareId();
  }
  return out;
}

void CRkDiagInputStreams::SetChannelId(void* handle, const char* channelId) {
  if (handle != nullptr) StreamOf(handle)->SetChannelId(channelId);
}

std::string& CRkDiagInputStreams::GetChannelId(void* handle, std::string& out) const {
  if (handle == nullptr) {
    out.clear();
  } else {
    out = StreamOf(handle)->GetChannelId();
  }
  return out;
}

void CRkDiagInputStreams::SetState(void* handle, RK_DIAG::INPUT_STREAM_STATE state) {
  if (handle != nullptr) StreamOf(handle)->SetState(state);
}

RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStreams::GetState(void* handle) const {
  return handle != nullptr ? StreamOf(handle)->GetState() : RK_DIAG::INPUT_STREAM_STATE_UNSET;
}

RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStreams::GetPrevState(void* handle) const {
  return handle != nullptr ? StreamOf(handle)->GetPrevState() : RK_DIAG::INPUT_STREAM_STATE_UNSET;
}

unsigned int CRkDiagInputStreams::GetCount() const { return static_cast<unsigned int>(m_streams.size()); }

int CRkDiagInputStreams::Delete(void* handle) {
  if (handle == nullptr) return 0;
  const Streams::iterator found = m_streams.find(StreamOf(handle));
  if (found == m_streams.end()) return 0;
  CRkDiagInputStream* stream = *found;
  m_streams.erase(found);
  delete stream;
  return 1;
}

int CRkDiagInputStreams::Delete(const char* id, MEDIA::MEDIA_TYPE mediaType) {
  return Delete(GetExisting(id, mediaType));
}

CRkDiagInputStream* CRkDiagInputStreams::AllocStream() {
  CRkDiagInputStream* stream = new (std::nothrow) CRkDiagInputStream();
  if (stream == nullptr) RkThrowAllocFailed(sizeof(CRkDiagInputStream), "CRkDiagInputStream", __LINE__, kSrc);
  return stream;
}

void CRkDiagInputStreams::ClearStreams() {
  for (CRkDiagInputStream* s : m_streams) delete s;
  m_streams.clear();
}

int CRkDiagInputStreams::DaInAlarm() const { return InAlarm(); }
int CRkDiagInputStreams::DisGetHasSetFlags() const { return GetHasSetFlags(); }
void CRkDiagInputStreams::DisGetHandles(std::vector<void*>& handles) { GetHandles(handles); }
std::string& CRkDiagInputStreams::DisGetId(void* handle, std::string& out) const {
  return GetId(handle, out);
}
MEDIA::MEDIA_TYPE CRkDiagInputStreams::DisGetMediaType(void* handle) const { return GetMediaType(handle); }
std::string& CRkDiagInputStreams::DisGetHardwareId(void* handle, std::string& out) const {
  return GetHardwareId(handle, out);
}
std::string& CRkDiagInputStreams::DisGetChannelId(void* handle, std::string& out) const {
  return GetChannelId(handle, out);
}
RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStreams::DisGetState(void* handle) const { return GetState(handle); }
RK_DIAG::INPUT_STREAM_STATE CRkDiagInputStreams::DisGetPrevState(void* handle) const {
  return GetPrevState(handle);
}
unsigned int CRkDiagInputStreams::DisGetCount() const { return GetCount(); }

int CRkDiagInputStreams::IsInAlarm(RK_DIAG::INPUT_STREAM_STATE state) const {
  return kTable.InAlarm(state) ? 1 : 0;
}

int CRkDiagInputStreams::IsReportNeeded(const CRkDiagInputStream& mine,
                                        const CRkDiagInputStream& theirs) const {
  if (mine.GetMediaType() != theirs.GetMediaType() || mine.GetId() != theirs.GetId() ||
      mine.GetHardwareId() != theirs.GetHardwareId() || mine.GetChannelId() != theirs.GetChannelId())
    return 1;
  if (mine.GetState() == RK_DIAG::INPUT_STREAM_STATE_UNSET &&
      mine.GetPrevState() == RK_DIAG::INPUT_STREAM_STATE_UNSET)
    return 0;
  return kTable.Reports(mine.GetState(), theirs.GetState()) ? 1 : 0;
}

int CRkDiagInputStreams::FromXmlEntries(XMLElement& entries) {
  bool ok = true;
  RK_DIAG_XML::ForEachElement(entries, [&](XMLElement& child) {
    if (child.GetLocalName() != "entry") return true;
    CRkDiagInputStream* stream = AllocStream();
    if (!stream->FromXML(child)) {
      delete stream;
      ok = false;
      return false;
    }
    Insert(stream);
    return true;
  });
  return ok ? 1 : 0;
}

bool CRkDiagInputStreams::Insert(CRkDiagInputStream* stream) {
  try {
    if (m_streams.insert(stream).second) return true;
  } catch (...) {
    delete stream;
    RkThrowStdException(__LINE__, kSrc);
  }
  delete stream;
  return false;
}
