// AlarmRelayConfig.cpp: the alarm and relay association map and its XML form.
#include "System/AlarmRelayConfig.h"

#include "ScheduleTypesXml.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

// Keeps two maps, one of alarms and one of relays, each from a number to a friendly name and an
// enabled value, and turns both into XML and back. Alarms and relays share the helpers Set, Get,
// AppendMap and ReadItems, and differ only in the map and the element names passed in. Items read
// from XML are stored through SetAlarm and SetRelay, so they follow the same rules as direct
// calls. This constant is the source name that errors report.
const char* const kSrc = "Source/AlarmRelayConfig";

typedef std::map<unsigned int, AlarmRelayConfig::AR_INFO> Map;

void Set(Map& map, unsigned int number, const char* name, int enabled, const char* op) {
  // Tested before map[number], which would otherwise insert an empty record for a refused name.
  if (name == nullptr) RkThrowInvalidArg("name", op, __LINE__, kSrc);
  // Creates the record or reuses the present one, so a repeated number overwrites. Setting 3 to
  // "Door", 1 and then to "Gate", 0 leaves one record, "Gate" with 0.
  AlarmRelayConfig::AR_INFO& info = map[number];
  info.friendlyName = name;
  info.enabled = enabled;
}

int Get(const Map& map, unsigned int number, std::string& name, int& enabled) {
  const auto at = map.find(number);
  // An unknown number gives 0 and leaves both outputs as they were.
  if (at == map.end()) return 0;
  try {
    name = at->second.friendlyName;
  } catch (...) {
    return 0;
  }
  // Written after the name, whose copy can throw, so that a failed copy doesn't change `enabled`.
  enabled = at->second.enabled;
  return 1;
}

void AppendMap(XMLElement& element, const char* list, const char* item, const char* numberName,
               const Map& map) {
  // An empty map writes no list element at all, not an empty one.
  if (map.empty()) return;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, list, nullptr);
  // std::map iterates by ascending number, so the output order doesn't depend on the order in
  // which items were set.
  for (const auto& entry : map) {
    XMLElement child;
    child.Create(doc, item, nullptr);
    TYPES_XML::Append(child, numberName, std::to_string(entry.first));
    TYPES_XML::Append(child, "friendlyName", entry.second.friendlyName);
    TYPES_XML::Append(child, "enabled", TYPES_XML::Signed(entry.second.enabled));
    holder.AppendElement(child);
  }
  element.AppendElement(holder);
}

// Every item `item` below `element`, complete ones stored through `store`.
template <class Store>
void ReadItems(XMLElement& element, const char* item, const char* numberName, Store store) {
  XMLElement child;
  // The index counts items of this name and moves on past skipped ones too; the loop ends at the
  // first index that has no element.
  for (unsigned i = 0; element.GetElementByNameIdx(item, i, child) != 0; ++i) {
    XMLElement number, name, enabled;
    // An item lacking any of its three elements is passed over, and the items after it are still
    // read.
    if (!TYPES_XML::FindFirst(child, numberName, number) ||
        !TYPES_XML::FindFirst(child, "friendlyName", name) ||
        !TYPES_XML::FindFirst(child, "enabled", enabled))
      continue;
    store(TYPES_XML::Uint32(number), name.GetElementValue(), TYPES_XML::Flag(enabled));
  }
}

}  // namespace

AlarmRelayConfig::AlarmRelayConfig() { AlarmRelayConfig::Clear(); }

AlarmRelayConfig::~AlarmRelayConfig() {}

E_RESULT AlarmRelayConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void AlarmRelayConfig::SetAlarm(unsigned int number, const char* name, int enabled) {
  Set(m_alarms, number, name, enabled, "AlarmRelayConfig::SetAlarm");
}

int AlarmRelayConfig::GetAlarm(unsigned int number, std::string& name, int& enabled) {
  return Get(m_alarms, number, name, enabled);
}

int AlarmRelayConfig::GetNumberOfAlarms() { return static_cast<int>(m_alarms.size()); }

void AlarmRelayConfig::SetRelay(unsigned int number, const char* name, int enabled) {
  Set(m_relays, number, name, enabled, "AlarmRelayConfig::SetRelay");
}

int AlarmRelayConfig::GetRelay(unsigned int number, std::string& name, int& enabled) {
  return Get(m_relays, number, name, enabled);
}

int AlarmRelayConfig::GetNumberOfRelays() { return static_cast<int>(m_relays.size()); }

void AlarmRelayConfig::Clear() {
  m_alarms.clear();
  m_relays.clear();
}

int AlarmRelayConfig::ToStr(const char* rootName, std::string& out) {
  return TYPES_XML::ToStr(rootName, *this, out);
}

int AlarmRelayConfig::FromStr(const char* rootName, const char* text) {
  // Null text returns 0 before the maps are touched.
  if (text == nullptr) return 0;
  return SCHED_XML::ReadFirst(text, rootName, *this);
}

RK_BOOL AlarmRelayConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AlarmRelayConfig::FromXML(XMLElement& element) {
  // operator>> only adds or overwrites records, so numbers missing from the XML would survive
  // without this.
  Clear();
  return TYPES_XML::Read(element, *this);
}

XMLElement& operator<<(XMLElement& element, AlarmRelayConfig& config) {
  AppendMap(element, "alarms", "alarm", "physicalInput", config.m_alarms);
  AppendMap(element, "relays", "relay", "physicalOutput", config.m_relays);
  return element;
}

XMLElement& operator>>(XMLElement& element, AlarmRelayConfig& config) {
  // Items are asked for by their own name; the "alarms" holder that AppendMap writes is not looked
  // up. When a number occurs twice, the later item wins.
  ReadItems(element, "alarm", "physicalInput",
            [&](unsigned int number, const std::string& name, int enabled) {
              config.SetAlarm(number, name.c_str(), enabled);
            });
  ReadItems(element, "relay", "physicalOutput",
            [&](unsigned int number, const std::string& name, int enabled) {
              config.SetRelay(number, name.c_str(), enabled);
            });
  return element;
}
