// AlgorithmAlarm.cpp: the alarm state of an analytics profile and its XML form.
#include "System/AlgorithmAlarm.h"

#include "AvXml.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"

AlgorithmAlarm::AlgorithmAlarm() {}

// The bases are default-constructed, so nothing of theirs comes from the source. If copying a
// member throws, the new object ends up empty and the exception does not leave.
AlgorithmAlarm::AlgorithmAlarm(AlgorithmAlarm& other) : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable() {
  try {
    m_modeId = other.m_modeId;
    m_profileName = other.m_profileName;
    m_alarms = other.m_alarms;
  } catch (...) {
    m_modeId.clear();
    m_profileName.clear();
    m_alarms.clear();
  }
}

AlgorithmAlarm::~AlgorithmAlarm() {}

E_RESULT AlgorithmAlarm::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

AlgorithmAlarm& AlgorithmAlarm::operator=(const AlgorithmAlarm& other) {
  if (&other == this) return *this;
  // The list is copied before any member changes, so a failure in that copy leaves this object as
  // it was. The swap that puts it in place cannot fail half-way.
  std::vector<RoiAlarm> alarms(other.m_alarms);
  m_modeId = other.m_modeId;
  m_profileName = other.m_profileName;
  m_alarms.swap(alarms);
  return *this;
}

// Empties only the list; the mode id and the profile name stay.
void AlgorithmAlarm::Clear() { m_alarms.clear(); }
int AlgorithmAlarm::GetSize() const { return static_cast<int>(m_alarms.size()); }
std::string AlgorithmAlarm::GetModeId() const { return m_modeId; }
std::string AlgorithmAlarm::GetProfileName() const { return m_profileName; }
void AlgorithmAlarm::SetModeId(const std::string& id) { m_modeId = id; }
void AlgorithmAlarm::SetProfileName(const std::string& name) { m_profileName = name; }
void AlgorithmAlarm::AddAlarm(const RoiAlarm& alarm) { m_alarms.push_back(alarm); }

void AlgorithmAlarm::AddAlarm(const std::string& roi, int state, ALARM::ALARM_SEVERITY severity,
                              const CRkText* message) {
  RoiAlarm alarm;
  alarm.roi = roi;
  alarm.state = state;
  alarm.severity = severity;
  // The list shares the text: it adds its own reference.
  alarm.message.RawPtrAssign(const_cast<CRkText*>(message), 1);
  m_alarms.push_back(alarm);
}

AlgorithmAlarm::RoiAlarm AlgorithmAlarm::GetAlarm(unsigned int index) const {
  // An index past the end gives a default RoiAlarm, which a caller cannot tell from a stored one
  // like it; the other overload reports it with 0.
  if (index >= m_alarms.size()) return RoiAlarm();
  return m_alarms[index];
}

int AlgorithmAlarm::GetAlarm(unsigned int index, std::string& roi, int& state,
                             ALARM::ALARM_SEVERITY& severity, CRkText** message) const {
  // Past the end, none of the output arguments is touched.
  if (index >= m_alarms.size()) return 0;
  const RoiAlarm& alarm = m_alarms[index];
  roi = alarm.roi;
  state = alarm.state;
  severity = alarm.severity;
  if (message != nullptr) {
    CRkText* text = const_cast<CRkText*>(alarm.message.Raw());
    // The caller receives a reference of its own and has to release it. An alarm without a message
    // sets *message to null.
    if (text != nullptr) text->AddRef(1);
    *message = text;
  }
  return 1;
}

RK_BOOL AlgorithmAlarm::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AlgorithmAlarm::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

int AlgorithmAlarm::ToStr(const char* root, std::string& text) const {
  return TYPES_XML::ToStr(root, *this, text);
}

int AlgorithmAlarm::FromStr(const std::string& text) {
  // A text that does not parse, or a severity that is no number, ends as 0. Alarms read before the
  // failure remain in the list.
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement element;
    if (doc.GetFirstElement(element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

XMLElement& operator<<(XMLElement& element, const AlgorithmAlarm& alarm) {
  AV_XML::SetAttribute(element, VIDEO_ANALYTICS::XML_TAG_TYPE, alarm.GetModeId());
  AV_XML::SetAttribute(element, VIDEO_ANALYTICS::XML_ATTRIB_PROFILE_NAME, alarm.GetProfileName());
  XMLElement summary = AV_XML::NewChild(element, VIDEO_ANALYTICS::XML_TAG_ALARM_STATE);
  // The summary is appended before the loop so that it stands ahead of the alarms, although its
  // value is known only after them.
  element.AppendElement(summary);
  int all = 0;
  for (int i = 0; i < alarm.GetSize(); ++i) {
    std::string roi;
    int state = 0;
    ALARM::ALARM_SEVERITY severity{};
    CRkText* message = nullptr;
    if (alarm.GetAlarm(static_cast<unsigned int>(i), roi, state, severity, &message) == 0) continue;
    // Takes over the reference GetAlarm added, without adding another, so it is released at the
    // end of each turn and also when something below throws.
    CZtAutoRef<CRkText> held(message, 0);
    // The summary is the bitwise OR of all states: 0, 1 and 0 give 1, and an empty list gives 0.
    all |= state;
    XMLElement item = AV_XML::NewChild(element, VIDEO_ANALYTICS::XML_TAG_ROI_ALARM);
    XMLElement stateElement =
        AV_XML::NewChild(item, VIDEO_ANALYTICS::XML_TAG_ROI_ALARM_STATE, std::to_string(state).c_str());
    AV_XML::SetAttribute(stateElement, VIDEO_ANALYTICS::XML_TAG_ALARM_SEVERITY,
                         std::to_string(static_cast<unsigned int>(severity)));
    AV_XML::SetAttribute(stateElement, VIDEO_ANALYTICS::XML_TAG_ROI, roi);
    item.AppendElement(stateElement);
    XMLElement text = AV_XML::NewChild(item, VIDEO_ANALYTICS::XML_TAG_ALARM_MSG);
    // The message element is written even when there is no message. One that fails to write
    // throws, which abandons the whole output.
    if (message != nullptr && message->ToXML(text) == 0) RkThrowUnexpected(__LINE__, "Source/AlgorithmAlarm");
    item.AppendElement(text);
    element.AppendElement(item);
  }
  summary.SetElementValue(std::to_string(all));
  return element;
}

const XMLElement& operator>>(const XMLElement& element, AlgorithmAlarm& alarm) {
  // The list is emptied before the element is examined, so the early returns below leave no alarms
  // but keep the old mode id and profile name.
  alarm.Clear();
  XMLElement given(element);
  XMLElement source;
  // The caller may pass either the alarm element itself or a wrapper around it. The type attribute
  // decides; without it, the first significant child must be an element that has it.
  if (given.HasAttribute(VIDEO_ANALYTICS::XML_TAG_TYPE) != 0) {
    source = given;
  } else {
    XMLObject first;
    if (!AV_XML::FirstSignificantChild(given, first) || first.GetObjectType() != XMLObject::KIND_ELEMENT)
      return element;
    source.SetDOMObject(first.GetDOMObject());
    if (source.HasAttribute(VIDEO_ANALYTICS::XML_TAG_TYPE) == 0) return element;
  }
  std::string text;
  AV_XML::Attribute(source, VIDEO_ANALYTICS::XML_TAG_TYPE, text);
  alarm.SetModeId(text);
  // Cleared so that the mode id cannot linger as the profile name.
  text.clear();
  AV_XML::Attribute(source, VIDEO_ANALYTICS::XML_ATTRIB_PROFILE_NAME, text);
  alarm.SetProfileName(text);
  for (XMLElement& item : AV_XML::Below(source, VIDEO_ANALYTICS::XML_TAG_ROI_ALARM)) {
    XMLElement stateElement;
    std::string severityText, roi;
    // Severity and region are attributes of the state element, so without that element the
    // severity becomes 0 and the region stays empty.
    const bool haveState = TYPES_XML::FindFirst(item, VIDEO_ANALYTICS::XML_TAG_ROI_ALARM_STATE, stateElement);
    if (haveState) {
      AV_XML::Attribute(stateElement, VIDEO_ANALYTICS::XML_TAG_ALARM_SEVERITY, severityText);
      AV_XML::Attribute(stateElement, VIDEO_ANALYTICS::XML_TAG_ROI, roi);
    }
    CZtAutoRef<CRkText> message;
    XMLElement messageElement;
    if (TYPES_XML::FindFirst(item, VIDEO_ANALYTICS::XML_TAG_ALARM_MSG, messageElement)) {
      // A message that fails with a CRkException costs only the message: the alarm is still added,
      // with none. Other exceptions leave the function.
      try {
        message = CRkText::FromXMLGetText(messageElement);
      } catch (const CRkException&) {
      }
    }
    // No status: an empty text gives 0, anything but an unsigned number
    // throws and fails the read.
    const unsigned int severity = severityText.empty() ? 0 : CRkStrToNum::Uint32(severityText.c_str());
    // A missing or empty state element counts as state 0.
    const int state =
        haveState && !stateElement.GetElementValue().empty() ? stateElement.GetElementValueBool() : 0;
    // AddAlarm adds its own reference, so the one held by the local variable can go at the end of
    // the turn.
    alarm.AddAlarm(roi, state, static_cast<ALARM::ALARM_SEVERITY>(severity), message.Raw());
  }
  return element;
}
