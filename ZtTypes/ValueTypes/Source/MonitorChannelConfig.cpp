// MonitorChannelConfig.cpp: one video tile of a monitor and its XML form.
#include "System/MonitorChannelConfig.h"

#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

#include <exception>
#include <type_traits>

namespace {

const char* const kSrc = "Source/MonitorChannelConfig";

using MONITOR_CONFIGURATION::FONT_SIZE;
using MONITOR_CONFIGURATION::STAMP_LOCATION;

// Copies a text into `field`: a standard-library failure becomes -21, any
// other exception passes as it is.
void CopyText(std::string& field, const char* text, unsigned line) {
  try {
    field = text;
  } catch (const std::exception&) {
    RkThrowStdException(line, kSrc);
  }
}

}  // namespace

MonitorChannelConfig::MonitorChannelConfig() { MonitorChannelConfig::Clear(); }

MonitorChannelConfig::~MonitorChannelConfig() {}

E_RESULT MonitorChannelConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void MonitorChannelConfig::SetChannelId(int id) { m_channelId = id; }
int MonitorChannelConfig::GetChannelId() { return m_channelId; }
void MonitorChannelConfig::SetNameStamping(STAMP_LOCATION location) { m_nameStamping = location; }
STAMP_LOCATION MonitorChannelConfig::GetNameStamping() { return m_nameStamping; }
void MonitorChannelConfig::SetTimeStamping(STAMP_LOCATION location) { m_timeStamping = location; }
STAMP_LOCATION MonitorChannelConfig::GetTimeStamping() { return m_timeStamping; }
void MonitorChannelConfig::SetMotionDetection(int on) { m_motionDetection = on; }
int MonitorChannelConfig::GetMotionDetection() { return m_motionDetection; }
void MonitorChannelConfig::SetShowAnalyticsOverlay(int shown) { m_showAnalyticsOverlay = shown; }
int MonitorChannelConfig::GetShowAnalyticsOverlay() { return m_showAnalyticsOverlay; }

void MonitorChannelConfig::SetUri(Uri& uri, const char* udn, const char* serviceId, const char* op) {
  if (udn == nullptr) RkThrowNullArg("udn", op, __LINE__, kSrc);
  if (serviceId == nullptr) RkThrowNullArg("serviceId", op, __LINE__, kSrc);
  // The UDN goes first; a failure of the second copy leaves it replaced.
  CopyText(uri.udn, udn, __LINE__);
  CopyText(uri.serviceId, serviceId, __LINE__);
}

void MonitorChannelConfig::SetOutputURI(const char* udn, const char* serviceId) {
  SetUri(m_outputUri, udn, serviceId, "MonitorChannelConfig::SetOutputURI");
}

void MonitorChannelConfig::GetOutputURI(std::string& udn, std::string& serviceId) {
  udn = m_outputUri.udn;
  serviceId = m_outputUri.serviceId;
}

void MonitorChannelConfig::SetSourceURI(const char* udn, const char* serviceId) {
  SetUri(m_sourceUri, udn, serviceId, "MonitorChannelConfig::SetSourceURI");
}

void MonitorChannelConfig::GetSourceURI(std::string& udn, std::string& serviceId) {
  udn = m_sourceUri.udn;
  serviceId = m_sourceUri.serviceId;
}

void MonitorChannelConfig::SetAlertTextLocation(STAMP_LOCATION location) { m_alertTextLocation = location; }
STAMP_LOCATION MonitorChannelConfig::GetAlertTextLocation() { return m_alertTextLocation; }
void MonitorChannelConfig::SetRecordingStatusLocation(STAMP_LOCATION location) {
  m_recordingStatusLocation = location;
}
STAMP_LOCATION MonitorChannelConfig::GetRecordingStatusLocation() { return m_recordingStatusLocation; }
void MonitorChannelConfig::SetMetadataTextLocation(STAMP_LOCATION location) {
  m_metadataTextLocation = location;
}
STAMP_LOCATION MonitorChannelConfig::GetMetadataTextLocation() { return m_metadataTextLocation; }
void MonitorChannelConfig::SetNameFontSize(FONT_SIZE size) { m_nameFontSize = size; }
FONT_SIZE MonitorChannelConfig::GetNameFontSize() { return m_nameFontSize; }
void MonitorChannelConfig::SetDateTimeFontSize(FONT_SIZE size) { m_dateTimeFontSize = size; }
FONT_SIZE MonitorChannelConfig::GetDateTimeFontSize() { return m_dateTimeFontSize; }
void MonitorChannelConfig::SetAlertFontSize(FONT_SIZE size) { m_alertFontSize = size; }
FONT_SIZE MonitorChannelConfig::GetAlertFontSize() { return m_alertFontSize; }

void MonitorChannelConfig::Clear() {
  m_channelId = 0;
  m_nameStamping = MONITOR_CONFIGURATION::STAMP_UPPER_LEFT;
  m_timeStamping = MONITOR_CONFIGURATION::STAMP_LOWER_RIGHT;
  m_motionDetection = 0;
  m_outputUri = Uri();
  m_sourceUri = Uri();
  m_alertTextLocation = MONITOR_CONFIGURATION::STAMP_LOWER_LEFT;
  m_recordingStatusLocation = MONITOR_CONFIGURATION::STAMP_UPPER_RIGHT;
  m_metadataTextLocation = MONITOR_CONFIGURATION::STAMP_LOWER_LEFT;
  m_nameFontSize = MONITOR_CONFIGURATION::FONT_SIZE_DEFAULT;
  m_dateTimeFontSize = MONITOR_CONFIGURATION::FONT_SIZE_DEFAULT;
  m_alertFontSize = MONITOR_CONFIGURATION::FONT_SIZE_DEFAULT;
  m_showAnalyticsOverlay = 0;
}

int MonitorChannelConfig::ToStr(const char* root, std::string& out) {
  return TYPES_XML::ToStr(root, *this, out);
}

RK_BOOL MonitorChannelConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL MonitorChannelConfig::FromXML(XMLElement& element) {
  try {
    Clear();
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

namespace {

void WriteUri(XMLElement& element, const char* name, const std::string& udn, const std::string& serviceId) {
  if (udn.empty() || serviceId.empty()) return;
  TYPES_XML::Append(element, name, udn + "/" + serviceId);
}

// "<UDN>/<service id>" split at its last "/"; a text without one changes
// nothing.
void ReadUri(XMLElement& found, std::string& udn, std::string& serviceId) {
  const std::string text = found.GetElementValue();
  const std::string::size_type slash = text.rfind('/');
  if (slash == std::string::npos) return;
  udn = text.substr(0, slash);
  serviceId = text.substr(slash + 1);
}

}  // namespace

XMLElement& operator<<(XMLElement& element, MonitorChannelConfig& config) {
  using TYPES_XML::Append;
  using TYPES_XML::Signed;
  Append(element, "channelId", Signed(config.m_channelId));
  Append(element, "nameStamping", Signed(config.m_nameStamping));
  Append(element, "timeStamping", Signed(config.m_timeStamping));
  Append(element, "nameFontSize", Signed(config.m_nameFontSize));
  Append(element, "dateTimeFontSize", Signed(config.m_dateTimeFontSize));
  Append(element, "alertFontSize", Signed(config.m_alertFontSize));
  Append(element, "motionDetection", Signed(config.m_motionDetection));
  Append(element, "showAnalyticsOverlay", Signed(config.m_showAnalyticsOverlay));
  WriteUri(element, "outputURI", config.m_outputUri.udn, config.m_outputUri.serviceId);
  WriteUri(element, "sourceURI", config.m_sourceUri.udn, config.m_sourceUri.serviceId);
  Append(element, "alertTextLocation", Signed(config.m_alertTextLocation));
  Append(element, "recordingStatusLocation", Signed(config.m_recordingStatusLocation));
  Append(element, "metadataTextLocation", Signed(config.m_metadataTextLocation));
  return element;
}

XMLElement& operator>>(XMLElement& element, MonitorChannelConfig& config) {
  XMLElement found;
  auto readInt = [&](const char* name, auto& field) {
    if (TYPES_XML::Lookup(element, name, found))
      field = static_cast<std::remove_reference_t<decltype(field)>>(TYPES_XML::Int32(found));
  };
  auto readFlag = [&](const char* name, int& field) {
    if (TYPES_XML::Lookup(element, name, found)) field = TYPES_XML::Flag(found);
  };
  readInt("channelId", config.m_channelId);
  readInt("nameStamping", config.m_nameStamping);
  readInt("timeStamping", config.m_timeStamping);
  readInt("nameFontSize", config.m_nameFontSize);
  readInt("dateTimeFontSize", config.m_dateTimeFontSize);
  readInt("alertFontSize", config.m_alertFontSize);
  readFlag("motionDetection", config.m_motionDetection);
  readFlag("showAnalyticsOverlay", config.m_showAnalyticsOverlay);
  if (TYPES_XML::Lookup(element, "outputURI", found))
    ReadUri(found, config.m_outputUri.udn, config.m_outputUri.serviceId);
  if (TYPES_XML::Lookup(element, "sourceURI", found))
    ReadUri(found, config.m_sourceUri.udn, config.m_sourceUri.serviceId);
  readInt("alertTextLocation", config.m_alertTextLocation);
  readInt("recordingStatusLocation", config.m_recordingStatusLocation);
  readInt("metadataTextLocation", config.m_metadataTextLocation);
  return element;
}
