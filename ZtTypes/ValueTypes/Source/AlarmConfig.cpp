// AlarmConfig.cpp: an alarm input's configuration and its XML form.
#include "System/AlarmConfig.h"

#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

// Holds an alarm input's plain settings and one optional, reference-counted CombinedEventEntry,
// and turns them into XML and back. The object owns one reference on the entry while m_combined is
// not null, and the methods that replace, return or drop the entry keep that count balanced. ToXML
// and FromXML pass the object to the TYPES_XML helpers, while the two stream operators at the end
// hold the element names. Assign gives the target an entry of its own instead of sharing the
// source's.
AlarmConfig::AlarmConfig()
    : m_severity(1),
      m_polarity(0),
      m_enabled(0),
      m_supervised(0),
      m_dwellTime(0),
      m_physicalInput(-1),
      m_combined(nullptr) {
  // Clear releases m_combined when it is not null, so the initializer list has to null the pointer
  // before this call.
  AlarmConfig::Clear();
}

AlarmConfig::~AlarmConfig() {
  // Gives back the object's own reference only; callers of GetCombinedEventEntry hold theirs
  // separately.
  if (m_combined != nullptr) m_combined->Release(-1);
}

E_RESULT AlarmConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void AlarmConfig::SetSeverity(ALARM::ALARM_SEVERITY severity) { m_severity = severity; }
ALARM::ALARM_SEVERITY AlarmConfig::GetSeverity() { return static_cast<ALARM::ALARM_SEVERITY>(m_severity); }
void AlarmConfig::SetPolarity(ALARM::ALARM_POLARITY polarity) { m_polarity = polarity; }
ALARM::ALARM_POLARITY AlarmConfig::GetPolarity() { return static_cast<ALARM::ALARM_POLARITY>(m_polarity); }
void AlarmConfig::SetEnabled(int enabled) { m_enabled = enabled; }
int AlarmConfig::GetEnabled() { return m_enabled; }
void AlarmConfig::SetSupervised(ALARM::ALARM_SUPERVISED supervised) { m_supervised = supervised; }
ALARM::ALARM_SUPERVISED AlarmConfig::GetSupervised() {
  return static_cast<ALARM::ALARM_SUPERVISED>(m_supervised);
}
void AlarmConfig::SetDwellTime(int dwellTime) { m_dwellTime = dwellTime; }
int AlarmConfig::GetDwellTime() { return m_dwellTime; }
void AlarmConfig::SetPhysicalInput(int input) { m_physicalInput = input; }
int AlarmConfig::GetPhysicalInput() { return m_physicalInput; }

// Returns 1 when an entry was stored and -1 for null. Null is still carried out: it drops the
// entry held before and leaves none.
int AlarmConfig::SetCombinedEventEntry(CombinedEventEntry* entry) {
  // The new reference comes first, so that setting the entry already held
  // never drops its last reference.
  if (entry != nullptr) entry->AddRef(1);
  if (m_combined != nullptr) m_combined->Release(-1);
  m_combined = entry;
  return entry != nullptr ? 1 : -1;
}

// The caller receives a reference of its own and must release it. Null, when there is no entry,
// carries no reference.
CombinedEventEntry* AlarmConfig::GetCombinedEventEntry() const {
  if (m_combined != nullptr) m_combined->AddRef(1);
  return m_combined;
}

int AlarmConfig::ClearCombinedEventEntry() {
  if (m_combined != nullptr) m_combined->Release(-1);
  // Nulling the pointer makes a second call, or the destructor after it, do nothing instead of
  // releasing twice.
  m_combined = nullptr;
  return 1;
}

// Restores the constructor's defaults: severity 1, physical input -1, the rest 0, and no entry.
void AlarmConfig::Clear() {
  m_severity = 1;
  m_polarity = 0;
  m_enabled = 0;
  m_supervised = 0;
  m_dwellTime = 0;
  m_physicalInput = -1;
  ClearCombinedEventEntry();
}

int AlarmConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

RK_BOOL AlarmConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AlarmConfig::FromXML(XMLElement& element) {
  try {
    // operator>> changes only the fields whose elements it finds, so without this reset a missing
    // element would leave the earlier value in place.
    Clear();
  } catch (...) {
    return 0;
  }
  return TYPES_XML::Read(element, *this);
}

void AlarmConfig::Assign(AlarmConfig& source) {
  if (this == &source) return;
  m_severity = source.m_severity;
  m_polarity = source.m_polarity;
  m_enabled = source.m_enabled;
  m_supervised = source.m_supervised;
  m_dwellTime = source.m_dwellTime;
  m_physicalInput = source.m_physicalInput;
  // Hold the source's entry while ours is released: both may be one object.
  CZtAutoRef<CombinedEventEntry> from(source.GetCombinedEventEntry(), 0);
  // Runs before the test for an empty source, so that assigning from a config without an entry
  // also removes ours.
  ClearCombinedEventEntry();
  if (from.IsEmpty() != 0) return;
  CZtAutoRef<CombinedEventEntry> copy(new CombinedEventEntry(), 0);
  *copy = *from;
  // Adds the reference this object keeps, apart from the one that `copy` holds.
  SetCombinedEventEntry(copy.Raw());
}

AlarmConfig& AlarmConfig::operator=(AlarmConfig& source) {
  if (this != &source) Assign(source);
  return *this;
}

XMLElement& operator<<(XMLElement& element, AlarmConfig& config) {
  TYPES_XML::Append(element, "severity", TYPES_XML::Signed(config.m_severity));
  TYPES_XML::Append(element, "polarity", TYPES_XML::Signed(config.m_polarity));
  TYPES_XML::Append(element, "enabled", TYPES_XML::Signed(config.m_enabled));
  TYPES_XML::Append(element, "supervised", TYPES_XML::Signed(config.m_supervised));
  TYPES_XML::Append(element, "dwellTime", TYPES_XML::Signed(config.m_dwellTime));
  TYPES_XML::Append(element, "physicalInput", TYPES_XML::Signed(config.m_physicalInput));
  // Without an entry no element is written, so reading the XML back after Clear also gives no
  // entry.
  if (config.m_combined != nullptr) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement child;
    // The child is created in the document of `element`, filled, and only then appended.
    child.Create(doc, "combinedEventEntry", nullptr);
    config.m_combined->ToXML(child);
    element.AppendElement(child);
  }
  return element;
}

XMLElement& operator>>(XMLElement& element, AlarmConfig& config) {
  XMLElement found;
  if (TYPES_XML::Lookup(element, "severity", found)) config.m_severity = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "polarity", found)) config.m_polarity = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "enabled", found)) config.m_enabled = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "supervised", found)) config.m_supervised = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "dwellTime", found)) config.m_dwellTime = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "physicalInput", found)) config.m_physicalInput = TYPES_XML::Int32(found);
  if (TYPES_XML::Lookup(element, "combinedEventEntry", found)) {
    // An entry already held is read into in place, which other holders of it will see. Through
    // FromXML, Clear has dropped the old one, so a new entry is made here.
    if (config.m_combined == nullptr) config.m_combined = new CombinedEventEntry();
    config.m_combined->FromXML(found);
  }
  return element;
}
