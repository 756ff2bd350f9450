// ScriptedRegistry.cpp: the bench's scripted device registry: its state and its answers.
#include "System/ScriptedRegistry.h"

#include <regex.h>

#include <cstdlib>

namespace agenttest {

namespace {

// Works character by character, so an ampersand it has written is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". Quotes stay, which suits element text but not attributes.
std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Element(const std::string& tag, const std::string& text) {
  return "<" + tag + ">" + Escape(text) + "</" + tag + ">";
}

/// The inner text of each element `tag` of the printed XML `xml`, in
/// order; an element written empty ("<tag/>") gives "".
std::vector<std::string> All(const std::string& xml, const std::string& tag) {
  // A plain text search, not a parser: tags must be printed without attributes, and an element
  // must not contain another of its own name. For "str", "<str>a</str><str/>" gives "a" and "".
  // The texts come back as printed, with their escapes.
  std::vector<std::string> found;
  const std::string open = "<" + tag + ">";
  const std::string empty = "<" + tag + "/>";
  const std::string close = "</" + tag + ">";
  std::string::size_type at = 0;
  for (;;) {
    const std::string::size_type o = xml.find(open, at);
    const std::string::size_type e = xml.find(empty, at);
    if (o == std::string::npos && e == std::string::npos) break;
    // Takes whichever form stands first, which keeps the results in document order.
    if (e != std::string::npos && (o == std::string::npos || e < o)) {
      found.emplace_back();
      at = e + empty.size();
      continue;
    }
    const std::string::size_type c = xml.find(close, o + open.size());
    // An element that is never closed ends the search; what was found before it is kept.
    if (c == std::string::npos) break;
    found.push_back(xml.substr(o + open.size(), c - o - open.size()));
    at = c + close.size();
  }
  return found;
}

// A missing element and an empty one both give "". Where the difference matters, Has is the one to
// ask.
std::string First(const std::string& xml, const std::string& tag) {
  const std::vector<std::string> all = All(xml, tag);
  return all.empty() ? std::string() : all.front();
}

bool Has(const std::string& xml, const std::string& tag) { return !All(xml, tag).empty(); }

std::string Arg(const Recorded& request, const std::string& name) {
  for (const auto& arg : request.args)
    if (arg.first == name) return arg.second;
  return std::string();
}

bool HasArg(const Recorded& request, const std::string& name) {
  for (const auto& arg : request.args)
    if (arg.first == name) return true;
  return false;
}

/// The printed XML of a value argument.
std::string Raw(const Recorded& request, const std::string& name) {
  // The printed forms run parallel to the arguments by index; both lengths bound the loop because
  // there may be fewer of them.
  for (size_t i = 0; i < request.args.size() && i < request.raw.size(); ++i)
    if (request.args[i].first == name) return request.raw[i];
  return std::string();
}

// Text that is empty or no number gives 0. Page relies on this: a request without "next" starts at
// the first item.
long Number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string AttrItem(const std::string& name, const std::string& value) {
  return Element("name", name) + Element("value", value);
}

/// A filter of "SysCfgFilteredGet" (a CDmdQueryStr's XML); an absent one
/// lets everything pass.
bool Passes(const std::string& filter, const std::string& text) {
  if (filter.empty()) return true;
  // Without "isRegExpr" the text must equal the pattern whole. With it a match anywhere is enough,
  // so "Cam" finds "MyCam1". For both flag elements their presence decides; the text inside is not
  // read.
  const std::string pattern = First(filter, "str");
  bool match = false;
  if (Has(filter, "isRegExpr")) {
    regex_t compiled;
    // A pattern that does not compile leaves `match` false, so it lets nothing pass, or everything
    // when "notMatch" is there.
    if (regcomp(&compiled, pattern.c_str(), REG_EXTENDED | REG_NOSUB) == 0) {
      match = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
      regfree(&compiled);
    }
  } else {
    match = text == pattern;
  }
  return Has(filter, "notMatch") ? !match : match;
}

}  // namespace

ScriptedRegistry& ScriptedRegistry::Instance() {
  static ScriptedRegistry registry;
  return registry;
}

// The registry is one for the process, so without this a test would see the devices, keys and
// pages of the one before. The limit of non-accepted keys goes back to 10, not to zero.
void ScriptedRegistry::Reset() {
  std::lock_guard<std::mutex> held(m_lock);
  m_on = false;
  m_refuseAlive2 = false;
  m_devices.clear();
  m_deviceTypes.clear();
  m_keys.clear();
  m_zones.clear();
  m_sysCfg.clear();
  m_keyRegWin = 0;
  m_maxNonAccepted = 10;
  m_stateDelta = 0;
  m_time.clear();
  m_queries.clear();
  m_nextQuery = 0;
}

// Answer does not look at this switch; whoever passes requests on has to ask IsOn first.
void ScriptedRegistry::SwitchOn(bool on) {
  std::lock_guard<std::mutex> held(m_lock);
  m_on = on;
}

bool ScriptedRegistry::IsOn() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_on;
}

void ScriptedRegistry::RefuseDeviceAlive2(bool refuse) {
  std::lock_guard<std::mutex> held(m_lock);
  m_refuseAlive2 = refuse;
}

// A device already known under this UDN is replaced as a whole, attributes and services included.
void ScriptedRegistry::AddDevice(const std::string& udn, const Device& device) {
  std::lock_guard<std::mutex> held(m_lock);
  m_devices[udn] = device;
}

void ScriptedRegistry::AddDeviceType(const std::string& type, const std::vector<std::string>& serviceTypes) {
  std::lock_guard<std::mutex> held(m_lock);
  m_deviceTypes[type] = serviceTypes;
}

void ScriptedRegistry::AddKey(const std::string& udn, const Key& key) {
  std::lock_guard<std::mutex> held(m_lock);
  m_keys[udn] = key;
}

void ScriptedRegistry::AddTimeZone(const TimeZone& zone) {
  std::lock_guard<std::mutex> held(m_lock);
  // The order of adding matters: GetDstOffset answers from the first zone.
  m_zones.push_back(zone);
}

void ScriptedRegistry::SetSysCfg(const std::string& name, const std::string& value) {
  std::lock_guard<std::mutex> held(m_lock);
  m_sysCfg[name] = value;
}

std::map<std::string, ScriptedRegistry::Device> ScriptedRegistry::Devices() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_devices;
}

std::map<std::string, ScriptedRegistry::Key> ScriptedRegistry::Keys() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_keys;
}

std::map<std::string, std::string> ScriptedRegistry::SysCfg() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_sysCfg;
}

unsigned ScriptedRegistry::KeyRegWin() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_keyRegWin;
}

std::string ScriptedRegistry::TimeSet() {
  std::lock_guard<std::mutex> held(m_lock);
  return m_time;
}

// Takes no lock, since Answer calls it with m_lock held. Items must be finished XML, as they are
// not escaped here. Five items with a "max" of 2 give items 0 and 1 with next 2, total 5 and a
// query id; the second page gives 2 and 3 with next 4; the third gives item 4 alone.
std::string ScriptedRegistry::Page(const std::vector<std::string>& items, const std::string& pageReq) {
  // A further page names its query; a first one starts a new query.
  std::string queryId = First(pageReq, "queryId");
  const std::vector<std::string>* list = &items;
  if (!queryId.empty()) {
    auto it = m_queries.find(queryId);
    // An unknown query id gives the same empty text as a page without items.
    if (it == m_queries.end()) return std::string();
    list = &it->second;
  }
  const size_t from = static_cast<size_t>(Number(First(pageReq, "next")));
  const std::string maxText = First(pageReq, "max");
  // Without "max" the rest of the list comes in one page.
  const size_t max = maxText.empty() ? list->size() : static_cast<size_t>(Number(maxText));
  std::string page;
  size_t i = from;
  for (; i < list->size() && i < from + max; ++i) page += "<item>" + (*list)[i] + "</item>";
  // A "pageResp" is written only while items remain, so its absence marks the last page.
  if (i < list->size()) {
    if (queryId.empty()) {
      queryId = "q" + std::to_string(++m_nextQuery);
      // The list is stored as it is now, so later pages fit the first even if the registry changes
      // in between. Stored lists stay until Reset.
      m_queries[queryId] = items;
    }
    page += "<pageResp>" + Element("next", std::to_string(i)) +
            Element("total", std::to_string(list->size())) + Element("queryId", queryId) + "</pageResp>";
  }
  return page;
}

// One lock covers the whole answer, so the code below must not call the public methods that lock
// it again. False means the action is not known here and `reply` is untouched; a refused action
// returns true with `error` set.
bool ScriptedRegistry::Answer(const Recorded& request, Arguments& reply, int& error) {
  std::lock_guard<std::mutex> held(m_lock);
  const std::string& action = request.action;
  // Read ahead for whatever action comes; actions without these arguments simply get empty texts.
  const std::string udn = Arg(request, "deviceUdn");
  const std::string pageReq = Raw(request, "pageReq");
  auto add = [&](const std::string& name, const std::string& value) { reply.emplace_back(name, value); };
  // May be the end of the map, so each branch has to check before it follows the iterator.
  auto device = m_devices.find(udn);
  // The pointer leads into m_devices, so changes made through it last; it is null for an unknown
  // device or service.
  auto service = [&]() -> Device::Service* {
    if (device == m_devices.end()) return nullptr;
    for (Device::Service& s : device->second.services)
      if (s.id == Arg(request, "serviceId")) return &s;
    return nullptr;
  };
  // An existing attribute keeps its place in the list, and a new one goes to the end.
  auto setAttr = [](std::vector<std::pair<std::string, std::string>>& attrs, const std::string& name,
                    const std::string& value) {
    for (auto& a : attrs) {
      if (a.first == name) {
        a.second = value;
        return;
      }
    }
    attrs.emplace_back(name, value);
  };
  auto eraseAttr = [](std::vector<std::pair<std::string, std::string>>& attrs, const std::string& name) {
    for (auto it = attrs.begin(); it != attrs.end(); ++it) {
      if (it->first == name) {
        attrs.erase(it);
        return;
      }
    }
  };
  // Answers with the same two arguments either way; "found" is what separates a missing attribute
  // from an empty value.
  auto findAttr = [&](const std::vector<std::pair<std::string, std::string>>& attrs) {
    for (const auto& a : attrs) {
      if (a.first == Arg(request, "attributeName")) {
        add("attributeValue", a.second);
        add("found", "1");
        return;
      }
    }
    add("attributeValue", "");
    add("found", "0");
  };
  // Names that are not configured are left out of the page without an error, so it may hold fewer
  // items than were asked for.
  auto sysCfgPage = [&](const std::string& queries) {
    std::vector<std::string> items;
    for (const std::string& name : All(queries, "str")) {
      auto it = m_sysCfg.find(name);
      if (it != m_sysCfg.end()) items.push_back(AttrItem(it->first, it->second));
    }
    return Page(items, pageReq);
  };
  auto keyItem = [](const std::string& keyUdn, const Key& key) {
    return Element("deviceUdn", keyUdn) +
           (key.name.empty() ? std::string() : Element("deviceName", key.name)) +
           Element("acceptedState", std::to_string(key.acceptedState));
  };

  if (action == "GetDevices") {
    // Devices of the query's types, or all when it names none.
    const std::vector<std::string> types =
        All(First(Raw(request, "upnpDvcQuery"), "dvcTypeQueryStrs"), "str");
    std::vector<std::string> items;
    for (const auto& d : m_devices) {
      // With no types named this starts true, and so every device is listed.
      bool typed = types.empty();
      for (const std::string& t : types) typed = typed || t == d.second.type;
      if (!typed) continue;
      std::string attrs;
      for (const auto& a : d.second.attributes) attrs += "<item>" + AttrItem(a.first, a.second) + "</item>";
      items.push_back(Element("udn", d.first) + Element("type", d.second.type) +
                      Element("state", std::to_string(d.second.state)) + "<attrs>" + attrs + "</attrs>");
    }
    add("stateDeltaSeqNum", std::to_string(m_stateDelta));
    add("page", Page(items, pageReq));
  } else if (action == "GetPage") {
    // The empty list is never what a known query id shows: Page then takes the stored list.
    // Without an id the page is empty.
    add("page", Page({}, pageReq));
  } else if (action == "GetDevicesByAttrName" || action == "GetDevicesByAttrValue") {
    std::vector<std::string> items;
    for (const auto& d : m_devices) {
      for (const auto& a : d.second.attributes) {
        if (a.first == Arg(request, "attributeName") &&
            (action == "GetDevicesByAttrName" || a.second == Arg(request, "attributeValue")))
          items.push_back(Element("str", d.first));
      }
    }
    add("page", Page(items, pageReq));
  } else if (action == "GetDeviceState") {
    // An unknown device reads as state 0; a renewal sets 2 and a farewell 3.
    add("upnpState", std::to_string(device != m_devices.end() ? device->second.state : 0));
  } else if (action == "DeviceAlive" || action == "DeviceAlive2") {
    // Refused before anything is changed, so the device is not marked alive by the failed call.
    // 401 is UPnP's code for an invalid action.
    if (action == "DeviceAlive2" && m_refuseAlive2) {
      error = 401;
      return true;
    }
    const std::string renewal = Raw(request, "renewal");
    // The older action carries the UDN as an argument of its own, the newer one inside "renewal".
    const std::string aliveUdn = action == "DeviceAlive" ? udn : First(renewal, "udn");
    // The index operator creates a device not known so far, so a renewal also registers it, with
    // no type or attributes.
    m_devices[aliveUdn].state = 2;
    ++m_stateDelta;
    add("page",
        sysCfgPage(action == "DeviceAlive" ? Raw(request, "sysCfgQuery") : First(renewal, "sysCfgQuery")));
    add("eResult", "1");
  } else if (action == "DeviceByeBye") {
    if (device != m_devices.end()) device->second.state = 3;
    // The sequence number moves on even if the device was unknown.
    ++m_stateDelta;
  } else if (action == "DeleteDevice") {
    add("deleted", m_devices.erase(udn) != 0 ? "1" : "0");
  } else if (action == "DeleteDevices") {
    for (const std::string& gone : All(Raw(request, "deviceUdns"), "str")) m_devices.erase(gone);
  } else if (action == "GetDeviceAttributes") {
    std::vector<std::string> items;
    if (device != m_devices.end())
      for (const auto& a : device->second.attributes) items.push_back(AttrItem(a.first, a.second));
    add("page", Page(items, pageReq));
  } else if (action == "GetDeviceAttributeValue") {
    // An unknown device is searched as an empty list and so answers "not found". The decltype only
    // names the type; the end iterator is not followed.
    findAttr(device != m_devices.end() ? device->second.attributes : decltype(device->second.attributes)());
  } else if (action == "SetDeviceAttribute" || action == "SetDeviceAttributeValue") {
    // Unlike a renewal, setting an attribute does not create the device; it answers "0" instead.
    if (device == m_devices.end()) {
      add("eResult", "0");
    } else {
      setAttr(device->second.attributes, Arg(request, "attributeName"), Arg(request, "attributeValue"));
      add("eResult", "1");
    }
  } else if (action == "DeleteDeviceAttribute") {
    if (device != m_devices.end()) eraseAttr(device->second.attributes, Arg(request, "attributeName"));
  } else if (action == "GetDeviceServiceAttributeValue") {
    Device::Service* s = service();
    // The same as for devices: a null service gives an empty list, and naming the type does not
    // touch the pointer.
    findAttr(s != nullptr ? s->attributes : decltype(s->attributes)());
  } else if (action == "SetDeviceServiceAttribute" || action == "SetDeviceServiceAttributeValue") {
    if (Device::Service* s = service())
      setAttr(s->attributes, Arg(request, "attributeName"), Arg(request, "attributeValue"));
  } else if (action == "DeleteDeviceServiceAttribute") {
    if (Device::Service* s = service()) eraseAttr(s->attributes, Arg(request, "attributeName"));
  } else if (action == "GetDeviceServiceType") {
    Device::Service* s = service();
    add("serviceType", s != nullptr ? s->type : std::string());
  } else if (action == "GetDeviceTypeServiceTypes") {
    std::vector<std::string> items;
    auto it = m_deviceTypes.find(Arg(request, "deviceType"));
    // Both forms of the item: the synchronous reader takes "type", the
    // asynchronous one "str".
    if (it != m_deviceTypes.end())
      for (const std::string& t : it->second) items.push_back(Element("type", t) + Element("str", t));
    add("page", Page(items, pageReq));
  } else if (action == "GetDeviceServiceInfo") {
    std::vector<std::string> items;
    if (device != m_devices.end())
      for (const Device::Service& s : device->second.services)
        items.push_back(Element("id", s.id) + Element("type", s.type) + Element("state", "2"));
    add("page", Page(items, pageReq));
  } else if (action == "SysCfgGet") {
    auto it = m_sysCfg.find(Arg(request, "name"));
    add("value", it != m_sysCfg.end() ? it->second : std::string());
    add("found", it != m_sysCfg.end() ? "1" : "0");
  } else if (action == "SysCfgSet") {
    m_sysCfg[Arg(request, "name")] = Arg(request, "value");
  } else if (action == "SysCfgFilteredGet") {
    // Both arguments are filters in XML, so they are read in printed form; an entry must pass
    // both, and an absent one passes it.
    const std::string nameFilter = Raw(request, "name");
    const std::string valueFilter = Raw(request, "value");
    std::vector<std::string> items;
    for (const auto& key : m_sysCfg)
      if (Passes(nameFilter, key.first) && Passes(valueFilter, key.second))
        items.push_back(AttrItem(key.first, key.second));
    add("page", Page(items, pageReq));
  } else if (action == "SetTime") {
    m_time = Arg(request, "gmtTimeSec") + " " + Arg(request, "tzCoord");
  } else if (action == "GetTimeZones") {
    // Two spellings of the argument are accepted, "offsetsBaseSec" first.
    const std::string base =
        HasArg(request, "offsetsBaseSec") ? Arg(request, "offsetsBaseSec") : Arg(request, "offsetBaseSec");
    std::vector<std::string> items;
    for (const TimeZone& z : m_zones) {
      // The zone's daylight-saving offset counts from its first change on.
      const bool dst = !z.transitions.empty() && Number(base) >= z.transitions.front();
      items.push_back(Element("code", z.code) + Element("name", z.name) +
                      Element("gmtOffsetMin", std::to_string(z.gmtOffsetMin)) +
                      Element("dstOffsetMin", std::to_string(dst ? z.dstOffsetMin : 0)));
    }
    add("page", Page(items, pageReq));
  } else if (action == "GetTimeZoneTransitions") {
    const std::string zoneId = First(Raw(request, "timeZoneId"), "id");
    const long start = Number(Arg(request, "queryStartTimeSec"));
    // The end does not belong to the span: start 100 with duration 50 covers changes from 100 to
    // 149.
    const long end =
        start + static_cast<long>(std::strtoul(Arg(request, "queryDurationSec").c_str(), nullptr, 10));
    std::vector<std::string> items;
    for (const TimeZone& z : m_zones) {
      // The id may be the zone's code or its name.
      if (z.code != zoneId && z.name != zoneId) continue;
      for (size_t i = 0; i < z.transitions.size(); ++i) {
        if (z.transitions[i] < start || z.transitions[i] >= end) continue;
        // Changes alternate, beginning with daylight saving switched on: with an offset of 60, the
        // first three give 60, 0 and 60. The index counts all of the zone's changes, so a span
        // that starts later still gets the right one.
        items.push_back(Element("dstChangeTimeSec", std::to_string(z.transitions[i])) +
                        Element("gmtOffsetMin", std::to_string(z.gmtOffsetMin)) +
                        Element("dstOffsetMin", std::to_string(i % 2 == 0 ? z.dstOffsetMin : 0)));
      }
    }
    add("page", Page(items, pageReq));
  } else if (action == "GetDstOffset") {
    // Comes from the first zone whichever device is asked about; an unknown device, or no zone at
    // all, gives "0".
    const std::string offset = device != m_devices.end() && !m_zones.empty()
                                   ? std::to_string(m_zones.front().dstOffsetMin)
                                   : std::string("0");
    // The same value under both spellings, so a reader of either finds it.
    add("dstoffsetMin", offset);
    add("dstOffsetMin", offset);
  } else if (action == "GetKey") {
    auto it = m_keys.find(udn);
    // "key" is left out when there is none, while "found" is sent in both cases.
    if (it != m_keys.end()) add("key", keyItem(it->first, it->second));
    add("found", it != m_keys.end() ? "1" : "0");
  } else if (action == "GetKeys") {
    // An empty state lists all the keys; otherwise only those in exactly that state.
    const std::string state = Arg(request, "acceptedState");
    std::vector<std::string> items;
    for (const auto& k : m_keys)
      if (state.empty() || Number(state) == k.second.acceptedState)
        items.push_back(keyItem(k.first, k.second));
    add("page", Page(items, pageReq));
  } else if (action == "SetKeys") {
    for (const std::string& item : All(Raw(request, "keys"), "item")) {
      const long flags = Number(First(item, "flags"));
      // Creates the key if it is new, even when the flags then leave its state alone.
      Key& key = m_keys[First(item, "deviceUdn")];
      // Only bit 8 of the flags makes the state count: 12 holds it and sets the state, 4 does not
      // and keeps the old one.
      if ((flags & 8) != 0) key.acceptedState = static_cast<int>(Number(First(item, "acceptedState")));
    }
  } else if (action == "DeleteKey") {
    add("deleted", m_keys.erase(udn) != 0 ? "1" : "0");
  } else if (action == "DeleteKeys") {
    for (const std::string& gone : All(Raw(request, "deviceUdns"), "str")) m_keys.erase(gone);
  } else if (action == "GetKeyRegWinState") {
    add("state", std::to_string(m_keyRegWin));
  } else if (action == "SetKeyRegWinState") {
    m_keyRegWin = static_cast<unsigned>(Number(Arg(request, "state")));
  } else if (action == "GetMaxNonAcceptedKeys") {
    add("count", std::to_string(m_maxNonAccepted));
  } else if (action == "SetMaxNonAcceptedKeys") {
    m_maxNonAccepted = static_cast<unsigned>(Number(Arg(request, "count")));
  } else {
    return false;
  }
  return true;
}

}  // namespace agenttest
