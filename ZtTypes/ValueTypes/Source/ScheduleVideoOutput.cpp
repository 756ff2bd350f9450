// ScheduleVideoOutput.cpp: a recorded stream of a schedule and its XML form.
#include "System/ScheduleVideoOutput.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/ScheduleVideoOutput";
const char* const kRoot = "scheduleVideoOutput";

// Splits `uri` at its last "/"; false, the parts untouched, without one.
bool SplitUri(const std::string& uri, std::string& first, std::string& second) {
  const std::string::size_type slash = uri.rfind('/');
  if (slash == std::string::npos) return false;
  std::string a = uri.substr(0, slash);
  std::string b = uri.substr(slash + 1);
  first.swap(a);
  second.swap(b);
  return true;
}

void SetText(std::string& field, const char* text, unsigned line) {
  SCHED_XML::SetText(field, text, ZT_RESULT::kUnexpected, kSrc, line);
}

std::string GetText(const std::string& field, unsigned line) {
  return SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, line, [&] { return field; });
}

}  // namespace

ScheduleVideoOutput::ScheduleVideoOutput()
    : m_preAlarm(0), m_bitrate(0), m_framerate(0), m_duration(0), m_deletionPriority(MEDIA::MEDIUM) {
  ScheduleVideoOutput::Clear();
}

ScheduleVideoOutput::~ScheduleVideoOutput() {}

E_RESULT ScheduleVideoOutput::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void ScheduleVideoOutput::Clear() {
  m_uriFirst.clear();
  m_uriSecond.clear();
  m_friendlyName.clear();
  m_location.clear();
  m_group.clear();
  m_preAlarm = 0;
  m_format.clear();
  m_resolution.clear();
  m_bitrate = 0;
  m_framerate = 0;
  m_duration = 0;
  m_script.clear();
  m_deletionPriority = MEDIA::MEDIUM;
}

void ScheduleVideoOutput::SetOutputURI(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] {
    std::string a(first), b(second);
    m_uriFirst.swap(a);
    m_uriSecond.swap(b);
  });
}

void ScheduleVideoOutput::GetOutputURI(std::string& first, std::string& second) const {
  try {
    first = m_uriFirst;
    second = m_uriSecond;
  } catch (...) {
    first.clear();
    second.clear();
  }
}

void ScheduleVideoOutput::SetOutputURI(const char* uri) {
  if (uri == nullptr) SCHED_XML::Fail(ZT_RESULT::kUnexpected, kSrc, __LINE__);
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { SplitUri(uri, m_uriFirst, m_uriSecond); });
}

std::string ScheduleVideoOutput::GetOutputURI() const {
  try {
    return m_uriFirst + "/" + m_uriSecond;
  } catch (...) {
    return std::string();
  }
}

void ScheduleVideoOutput::SetFriendlyName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("name", "ScheduleVideoOutput::SetFriendlyName", __LINE__, kSrc);
  SetText(m_friendlyName, name, __LINE__);
}

std::string ScheduleVideoOutput::GetFriendlyName() const { return m_friendlyName; }
void ScheduleVideoOutput::SetLocation(const char* location) { SetText(m_location, location, __LINE__); }
std::string ScheduleVideoOutput::GetLocation() const { return GetText(m_location, __LINE__); }
void ScheduleVideoOutput::SetGroup(const char* group) { SetText(m_group, group, __LINE__); }
std::string ScheduleVideoOutput::GetGroup() const { return GetText(m_group, __LINE__); }
void ScheduleVideoOutput::SetPreAlarm(unsigned int preAlarm) { m_preAlarm = preAlarm; }
unsigned int ScheduleVideoOutput::GetPreAlarm() const { return m_preAlarm; }
void ScheduleVideoOutput::SetFormat(const char* format) { SetText(m_format, format, __LINE__); }
std::string ScheduleVideoOutput::GetFormat() const { return GetText(m_format, __LINE__); }
void ScheduleVideoOutput::SetResolution(const char* resolution) {
  SetText(m_resolution, resolution, __LINE__);
}
std::string ScheduleVideoOutput::GetResolution() const { return GetText(m_resolution, __LINE__); }
void ScheduleVideoOutput::SetBitrate(unsigned int bitrate) { m_bitrate = bitrate; }
unsigned int ScheduleVideoOutput::GetBitrate() const { return m_bitrate; }
void ScheduleVideoOutput::SetFramerate(unsigned int framerate) { m_framerate = framerate; }
unsigned int ScheduleVideoOutput::GetFramerate() const { return m_framerate; }
void ScheduleVideoOutput::SetDuration(unsigned int duration) { m_duration = duration; }
unsigned int ScheduleVideoOutput::GetDuration() const { return m_duration; }

void ScheduleVideoOutput::SetScript(std::string script) {
  SCHED_XML::GuardAs(ZT_RESULT::kUnexpected, kSrc, __LINE__, [&] { m_script.swap(script); });
}

std::string ScheduleVideoOutput::GetScript() const { return GetText(m_script, __LINE__); }

void ScheduleVideoOutput::SetDeletionPriority(MEDIA::DELETION_PRIORITY priority) {
  m_deletionPriority = priority;
}

MEDIA::DELETION_PRIORITY ScheduleVideoOutput::GetDeletionPriority() { return m_deletionPriority; }

RK_BOOL ScheduleVideoOutput::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL ScheduleVideoOutput::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

ScheduleVideoOutput& ScheduleVideoOutput::operator=(const ScheduleVideoOutput& other) {
  if (this == &other) return *this;
  m_uriFirst = other.m_uriFirst;
  m_uriSecond = other.m_uriSecond;
  m_friendlyName = other.m_friendlyName;
  m_location = other.m_location;
  m_group = other.m_group;
  m_preAlarm = other.m_preAlarm;
  m_format = other.m_format;
  m_resolution = other.m_resolution;
  m_bitrate = other.m_bitrate;
  m_framerate = other.m_framerate;
  m_duration = other.m_duration;
  m_script = other.m_script;
  m_deletionPriority = other.m_deletionPriority;
  return *this;
}

XMLElement& operator<<(XMLElement& element, ScheduleVideoOutput& output) {
  using TYPES_XML::Append;
  if (!output.m_uriFirst.empty() && !output.m_uriSecond.empty())
    Append(element, "outputURI", output.m_uriFirst + "/" + output.m_uriSecond);
  if (!output.m_friendlyName.empty()) Append(element, "friendlyName", output.m_friendlyName);
  if (!output.m_location.empty()) Append(element, "location", output.m_location);
  if (!output.m_group.empty()) Append(element, "group", output.m_group);
  Append(element, "preAlarm", std::to_string(output.m_preAlarm));
  if (!output.m_format.empty()) Append(element, "format", output.m_format);
  if (!output.m_resolution.empty()) Append(element, "resolution", output.m_resolution);
  // The frame rate goes before the bit rate: peers read the elements in
  // this order.
  if (output.m_framerate != 0) Append(element, "framerate", std::to_string(output.m_framerate));
  if (output.m_bitrate != 0) Append(element, "bitrate", std::to_string(output.m_bitrate));
  Append(element, "duration", std::to_string(output.m_duration));
  if (!output.m_script.empty()) Append(element, "script", output.m_script);
  Append(element, "deletionPriority", std::to_string(static_cast<int>(output.m_deletionPriority)));
  return element;
}

XMLElement& operator>>(XMLElement& element, ScheduleVideoOutput& output) {
  output.Clear();
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("outputURI")) SplitUri(found.GetElementValue(), output.m_uriFirst, output.m_uriSecond);
  if (find("friendlyName")) output.SetFriendlyName(found.GetElementValue().c_str());
  if (find("location")) output.SetLocation(found.GetElementValue().c_str());
  if (find("group")) output.SetGroup(found.GetElementValue().c_str());
  if (find("format")) output.SetFormat(found.GetElementValue().c_str());
  if (find("resolution")) output.SetResolution(found.GetElementValue().c_str());
  if (find("script")) output.SetScript(found.GetElementValue());
  if (find("preAlarm")) output.m_preAlarm = TYPES_XML::Uint32(found);
  if (find("framerate")) output.m_framerate = TYPES_XML::Uint32(found);
  if (find("bitrate")) output.m_bitrate = TYPES_XML::Uint32(found);
  if (find("duration")) output.m_duration = TYPES_XML::Uint32(found);
  if (find("deletionPriority"))
    output.m_deletionPriority = static_cast<MEDIA::DELETION_PRIORITY>(TYPES_XML::Int32(found));
  return element;
}

std::string& operator<<(std::string& text, ScheduleVideoOutput& output) {
  TYPES_XML::ElementText(kRoot, output, text);
  return text;
}

std::string& operator>>(std::string& text, ScheduleVideoOutput& output) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> output; }, [&] { output.Clear(); });
  return text;
}
