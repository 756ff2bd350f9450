// OfficerTour.cpp: a guard tour with its steps and its XML and file forms.
#include "System/OfficerTour.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char* const kSrc = "Source/OfficerTour";
const char* const kRoot = "OfficerTour";

bool StrictUnsigned(XMLElement& element, unsigned int& out) {
  int status = 1;
  const unsigned int value = element.GetElementValueUint32(&status);
  if (status < 0) return false;
  out = value;
  return true;
}

}  // namespace

OfficerTour::OfficerTour() : m_autoCancelTimeOut(0), m_wrapAroundTime(0) { m_steps.SetItemTag("tourStep"); }

OfficerTour::~OfficerTour() {}

E_RESULT OfficerTour::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void OfficerTour::SetId(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("id", "OfficerTour::SetId", __LINE__, kSrc);
  m_tourId = id;
}

std::string OfficerTour::GetId() const { return m_tourId; }
void OfficerTour::SetAutoCancelTimeOut(unsigned int timeout) { m_autoCancelTimeOut = timeout; }
unsigned int OfficerTour::GetAutoCancelTimeOut() const { return m_autoCancelTimeOut; }
void OfficerTour::SetWrapAroundTime(unsigned int time) { m_wrapAroundTime = time; }
unsigned int OfficerTour::GetWrapAroundTime() const { return m_wrapAroundTime; }

int OfficerTour::Find(const std::string& id) const {
  for (int i = 0; i < m_steps.Size(); ++i) {
    CZtAutoRef<OfficerTourStep> step(m_steps[i], 0);
    if (step->GetId() == id) return i;
  }
  return -1;
}

int OfficerTour::AddStep(OfficerTourStep* step) {
  if (step == nullptr) return -1;
  try {
    // The new step is held first, so that a step given again is neither
    // destroyed nor emptied: it only moves to the end.
    CZtAutoRef<OfficerTourStep> keep(step, 1);
    const int at = Find(step->GetId());
    if (at >= 0) {
      CZtAutoRef<OfficerTourStep> replaced(m_steps.Remove(at), 0);
      if (replaced.Raw() != step) replaced->Clear();
    }
    m_steps.Push(step);
    return 1;
  } catch (...) {
    return -1;
  }
}

int OfficerTour::InsertStep(OfficerTourStep* step, int position) {
  try {
    if (position < m_steps.Size()) m_steps.Insert(position, step);
    return 1;
  } catch (...) {
    return -1;
  }
}

int OfficerTour::DeleteStep(int position) {
  if (position < 0 || position >= m_steps.Size()) return m_steps.Size();
  OfficerTourStep* step = m_steps[position];
  m_steps.Delete(position);
  step->Clear();
  return step->Release(-1);
}

void OfficerTour::DeleteStep(std::string id) {
  try {
    const int at = Find(id);
    if (at < 0) return;
    CZtAutoRef<OfficerTourStep> removed(m_steps.Remove(at), 0);
    removed->Clear();
  } catch (...) {
  }
}

int OfficerTour::GetNumberOfSteps() const { return m_steps.Size(); }

OfficerTourStep* OfficerTour::GetStep(int position) const {
  if (position < 0 || position >= m_steps.Size())
    RkThrowInvalidArg("index", "OfficerTour::GetStep", __LINE__, kSrc);
  return m_steps[position];
}

OfficerTourStep* OfficerTour::GetStep(std::string id) const {
  const int at = SCHED_XML::GuardAs(ZT_RESULT::kStdException, kSrc, __LINE__, [&] { return Find(id); });
  return at < 0 ? nullptr : m_steps[at];
}

int OfficerTour::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL OfficerTour::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL OfficerTour::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

void OfficerTour::Clear() {
  m_tourId.clear();
  m_autoCancelTimeOut = 0;
  m_wrapAroundTime = 0;
  m_steps.Clear();
}

int OfficerTour::ToFile(const char* path, const char* root) { return TYPES_XML::ToFile(path, root, *this); }

int OfficerTour::FromFile(const char* path, const char* root) {
  return TYPES_XML::FromFile(path, root, *this);
}

XMLElement& operator<<(XMLElement& element, OfficerTour& tour) {
  TYPES_XML::Append(element, "tourId", tour.m_tourId);
  TYPES_XML::Append(element, "autoCancelTimeOut", std::to_string(tour.m_autoCancelTimeOut));
  TYPES_XML::Append(element, "wrapAroundTime", std::to_string(tour.m_wrapAroundTime));
  SCHED_XML::AppendItems(element, "tourSteps", tour.m_steps, kSrc, __LINE__);
  return element;
}

XMLElement& operator>>(XMLElement& element, OfficerTour& tour) {
  tour.Clear();
  XMLElement found;
  auto find = [&](const char* name) { return TYPES_XML::FindFirst(element, name, found); };
  if (find("tourId")) tour.SetId(found.GetElementValue().c_str());
  // The first time-out that is not a number ends the read, quietly.
  if (find("autoCancelTimeOut") && !StrictUnsigned(found, tour.m_autoCancelTimeOut)) return element;
  if (find("wrapAroundTime") && !StrictUnsigned(found, tour.m_wrapAroundTime)) return element;
  if (find("tourSteps")) {
    // A step that can't be read ends the list quietly; those read stay.
    try {
      tour.m_steps << found;
    } catch (...) {
    }
  }
  return element;
}

std::string& operator<<(std::string& text, OfficerTour& tour) {
  TYPES_XML::ElementText(kRoot, tour, text);
  return text;
}

std::string& operator>>(std::string& text, OfficerTour& tour) {
  SCHED_XML::ReadText(
      text, kRoot, [&](XMLElement& element) { element >> tour; }, [&] { tour.Clear(); });
  return text;
}
