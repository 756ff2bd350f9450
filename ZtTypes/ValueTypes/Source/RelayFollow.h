// RelayFollow.h: the relay-follow map of the encoder and decoder configurations and its XML form (internal).
#ifndef ZT_VALUETYPES_SOURCE_RELAYFOLLOW_H
#define ZT_VALUETYPES_SOURCE_RELAYFOLLOW_H

#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <map>
#include <string>

namespace RELAY_FOLLOW {

typedef std::map<int, int> Map;

/// The alarm inputs a device has; only these are reset and written.
const int kInputs = 3;

/// The setting of `alarm`, inserted as 0 when the map lacks it.
inline int& Entry(Map& map, int alarm, const char* src) {
  return RkGuardForeign(src, __LINE__, __LINE__, [&]() -> int& { return map[alarm]; });
}

/// Inputs 0 to 2 back to 0; other keys stay.
inline void Reset(Map& map, const char* src) {
  for (int alarm = 0; alarm < kInputs; ++alarm) Entry(map, alarm, src) = 0;
}

/// "relayFollow" with one "alarm" per input, its index as the attribute
/// "id"; `configurable` (when not null) becomes the attribute
/// "configurable".
inline void Write(XMLElement& element, Map& map, const char* configurable, const char* src) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement follow;
  follow.Create(doc, "relayFollow", nullptr);
  if (configurable != nullptr) {
    XMLAttribute attribute;
    attribute.Create(follow, "configurable", configurable);
    follow.AddAttribute(attribute);
  }
  for (int alarm = 0; alarm < kInputs; ++alarm) {
    const std::string setting = TYPES_XML::Signed(Entry(map, alarm, src));
    XMLElement child;
    child.Create(doc, "alarm", setting.c_str());
    XMLAttribute id;
    id.Create(child, "id", std::to_string(static_cast<unsigned int>(alarm)).c_str());
    child.AddAttribute(id);
    follow.AppendElement(child);
  }
  element.AppendElement(follow);
}

/// Every "alarm" below `follow` that has an "id" sets that entry (inserted
/// when missing) to its signed text; a bad id or text reads as 0. The
/// encoder reads the id unsigned, the decoder signed.
inline void Read(XMLElement& follow, Map& map, bool signedId, const char* src) {
  for (XMLElement& alarm : TYPES_XML::SubtreeElements(follow, "alarm")) {
    XMLAttribute id;
    if (alarm.GetAttributeByName("id", id) == 0) continue;
    const std::string text = id.GetAttributeValue();
    int status = 1;
    const int key = signedId ? CRkStrToNum::Int32(text.c_str(), &status)
                             : static_cast<int>(CRkStrToNum::Uint32(text.c_str(), &status));
    Entry(map, status < 0 ? 0 : key, src) = TYPES_XML::Int32(alarm);
  }
}

}  // namespace RELAY_FOLLOW

#endif
