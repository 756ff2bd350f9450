// OfficerTourStep.cpp: a guard-tour step and its XML form.
#include "System/OfficerTourStep.h"

#include "ScheduleTypesXml.h"
#include "System/LoggableEvent.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/OfficerTourStep";
const char* const kRoot = "OfficerTourStep";
const char* const kEventRoot = "LoggableEvent";

void SetText(std::string& field, const char* text, const char* arg, const char* op, unsigned line) {
  if (text == nullptr) RkThrowInvalidArg(arg, op, line, kSrc);
  field = text;
}

// The unsigned number of `element` into `out`; false, `out` untouched, for
// a text that is not one.
bool StrictUnsigned(XMLElement& element, unsigned int& out) {
  int status = 1;
  const unsigned int value = element.GetElementValueUint32(&status);
  if (status < 0) return false;
  out = value;
  return true;
}

}  // namespace

OfficerTourStep::OfficerTourStep()
    : m_arrivalTime(0), m_earlyDelta(0), m_lateDelta(0), m_loggableEvent(nullptr), m_comparatorOp(0) {}

OfficerTourStep::~OfficerTourStep() {
  if (m_loggableEvent != nullptr) m_loggableEvent->Release(-1);
}

E_RESULT OfficerTourStep::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void OfficerTourStep::SetId(const char* id) {
  SetText(m_tourStepId, id, "id", "OfficerTourStep::SetId", __LINE__);
}

std::string OfficerTourStep::GetId() const { return m_tourStepId; }

void OfficerTourStep::SetFriendlyName(const char* name) {
  SetText(m_friendlyName, name, "name", "OfficerTourStep::SetFriendlyName", __LINE__);
}

std::string OfficerTourStep::GetFriendlyName() const { return m_friendlyName; }

void OfficerTourStep::SetDescription(const char* description) {
  SetText(m_description, description, "description", "OfficerTourStep::SetDescription", __LINE__);
}

std::string OfficerTourStep::GetDescription() const { return m_description; }
void OfficerTourStep::SetArrivalTime(unsigned int time) { m_arrivalTime = time; }
unsigned int OfficerTourStep::GetArrivalTime() const { return m_arrivalTime; }
void OfficerTourStep::SetEarlyDelta(unsigned int delta) { m_earlyDelta = delta; }
unsigned int OfficerTourStep::GetEarlyDelta() const { return m_earlyDelta; }
void OfficerTourStep::SetLateDelta(unsigned int delta) { m_lateDelta = delta; }
unsigned int OfficerTourStep::GetLateDelta() const { return m_lateDelta; }

void OfficerTourStep::SetEventURI(const char* uri) {
  SetText(m_eventURI, uri, "uri", "OfficerTourStep::SetEventURI", __LINE__);
}

std::string OfficerTourStep::GetEventURI() const { return m_eventURI; }

int OfficerTourStep::SetLoggableEvent(LoggableEvent* event) {
  if (event == nullptr) return -1;
  // The new reference first: the event given may be the one held.
  event->AddRef(1);
  if (m_loggableEvent != nullptr) m_loggableEvent->Release(-1);
  m_loggableEvent = event;
  return 1;
}

LoggableEvent* OfficerTourStep::GetLoggableEvent() const {
  if (m_loggableEvent != nullptr) m_loggableEvent->AddRef(1);
  return m_loggableEvent;
}

int OfficerTourStep::SetLoggableEventStr(std::string text) {
  try {
    CZtAutoRef<LoggableEvent> event(new LoggableEvent(), 0);
    if (event->FromStr(kEventRoot, text) == 1) SetLoggableEvent(event.Raw());
    return 1;
  } catch (...) {
    return -1;
  }
}

std::string OfficerTourStep::GetLoggableEventStr() const {
  std::string text;
  if (m_loggableEvent != nullptr) m_loggableEvent->ToStr(kEventRoot, text);
  return text;
}

void OfficerTourStep::SetComparatorOp(int op) { m_comparatorOp = op; }
int OfficerTourStep::GetComparatorOp() const { return m_comparatorOp; }

int OfficerTourStep::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL OfficerTourStep::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL OfficerTourStep::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void OfficerTourStep::Clear() {
  m_tourStepId.clear();
  m_friendlyName.clear();
  m_description.clear();
  m_arrivalTime = 0;
  m_earlyDelta = 0;
  m_lateDelta = 0;
  m_eventURI.clear();
  if (m_loggableEvent != nullptr) m_loggableEvent->Release(-1);
  m_loggableEvent = nullptr;
  m_comparatorOp = 0;
}

OfficerTourStep& OfficerTourStep::operator=(const OfficerTourStep& other) {
  if (this == &other) return *this;
  m_tourStepId = other.m_tourStepId;
  m_friendlyName = other.m_friendlyName;
  m_description = other.m_description;
  m_arrivalTime = other.m_arrivalTime;
  m_earlyDelta = other.m_earlyDelta;
  m_lateDelta = other.m_lateDelta;
  m_eventURI = other.m_eventURI;
  if (other.m_loggableEvent != nullptr) other.m_loggableEvent->AddRef(1);
  if (m_loggableEvent != nullptr) m_loggableEvent->Release(-1);
  m_loggableEvent = other.m_loggableEvent;
  m_comparatorOp = other.m_comparatorOp;
  return *this;
}

XMLElement& operator<<(XMLElement& element, OfficerTourStep& step) {
  using TYPES_XML::Append;
  Append(element, "tourStepId", step.m_tourStepId);
  Append(element, "friendlyName", step.m_friendlyName);
  Append(element, "description", step.m_description);
  Append(element, "arrivalTime", std::to_string(step.m_arrivalTime));
  Append(element, "earlyDelta", std::to_string(step.m_earlyDelta));
  Append(element, "lateDelta", std::to_string(step.m_lateDelta));
  Append(element, "eventURI", step.m_eventURI);
  // The event goes as child elements, the form the reader looks for its
  // fields in, so that a written step reads back with its event.
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement event;
  event.Create(doc, kEventRoot, nullptr);
  if (step.m_loggableEvent != nullptr) event << *step.m_loggableEvent;
  element.AppendElement(event);
  Append(element, "comparatorOp", std::to_string(static_cast<unsigned int>(step.m_comparatorOp)));
  return element;
}

XMLElement& operator>>(XMLElement& element, OfficerTourStep& step) {
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("tourStepId")) step.SetId(found.GetElementValue().c_str());
  if (find("friendlyName")) step.SetFriendlyName(found.GetElementValue().c_str());
  if (find("description")) step.SetDescription(found.GetElementValue().c_str());
  // The first time that is not a number ends the read, quietly.
  const struct {
    const char* name;
    unsigned int& field;
  } times[] = {{"arrivalTime", step.m_arrivalTime},
               {"earlyDelta", step.m_earlyDelta},
               {"lateDelta", step.m_lateDelta}};
  for (const auto& t : times)
    if (find(t.name) && !StrictUnsigned(found, t.field)) return element;
  if (find("eventURI")) step.SetEventURI(found.GetElementValue().c_str());
  if (find(kEventRoot)) {
    if (found.HasSubElements() != 0) {
      CZtAutoRef<LoggableEvent> event(new LoggableEvent(), 0);
      if (event->FromXML(found) == 1) step.SetLoggableEvent(event.Raw());
    } else {
      // The older form: the event's XML text as the element's content.
      const std::string text = found.GetElementValue();
      if (!text.empty()) step.SetLoggableEventStr(text);
    }
  }
  unsigned int op = 0;
  if (find("comparatorOp") && StrictUnsigned(found, op)) step.m_comparatorOp = static_cast<int>(op);
  return element;
}

std::string& operator<<(std::string& text, OfficerTourStep& step) {
  TYPES_XML::ElementText(kRoot, step, text);
  return text;
}

std::string& operator>>(std::string& text, OfficerTourStep& step) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> step; }, [] {});
  return text;
}
