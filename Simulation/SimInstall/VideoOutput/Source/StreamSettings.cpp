// StreamSettings.cpp: the video output's section of the device configuration.
#include "StreamSettings.h"

#include "MulticastOptions.h"

#include "System/RkException.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <cstdlib>

namespace simvo {

namespace {

/// A plain decimal from 1 to 4294967295, else false.
bool Number(const std::string& text, unsigned* out) {
  if (text.empty() || text.size() > 10) return false;
  unsigned long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (value == 0 || value > 4294967295ull) return false;
  *out = static_cast<unsigned>(value);
  return true;
}

void Add(XMLElement& parent, const char* name, const std::string& value) {
  XMLDocument doc;
  parent.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, value.c_str());
  parent.AppendElement(child);
}

}  // namespace

std::string StreamSettings::FormatOf(const std::string& codec) {
  if (codec == "MPEG4") return "Mpeg-4";
  if (codec == "JPEG") return "JPEG";
  return "H.264";
}

bool StreamSettings::Load() {
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(ZentorrConfig::Guid(), &made, 1);
    auto* file = static_cast<ZentorrConfig*>(made);
    const int read = file->GetConfiguration(kSection, this, kFile);
    file->Release(-1);
    return read != 0;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "SimVideoOutput: the configuration could not be read");
  }
  return false;
}

RK_BOOL StreamSettings::ToXML(XMLElement& element) {
  return XmlAnswer([&]() -> RK_BOOL {
    Add(element, "TransportURL", transportUrl);
    Add(element, "Codec", codec);
    Add(element, "Width", std::to_string(width));
    Add(element, "Height", std::to_string(height));
    Add(element, "FrameRate", std::to_string(frameRate));
    Add(element, "MaxSessions", std::to_string(maxSessions));
    Add(element, "MulticastURL", multicastUrl);
    return 1;
  });
}

RK_BOOL StreamSettings::FromXML(XMLElement& element) {
  return XmlAnswer([&]() -> RK_BOOL {
    XMLElement child;
    if (element.GetFirstElement(child) == 0) return 1;
    for (;;) {
      const std::string name = child.GetElementName();
      const std::string value = child.GetElementValue();
      if (name == "TransportURL") {
        if (!value.empty()) transportUrl = value;
      } else if (name == "Codec") {
        if (value == "H264" || value == "MPEG4" || value == "JPEG") codec = value;
      } else if (name == "Width") {
        Number(value, &width);
      } else if (name == "Height") {
        Number(value, &height);
      } else if (name == "FrameRate") {
        Number(value, &frameRate);
      } else if (name == "MaxSessions") {
        Number(value, &maxSessions);
      } else if (name == "MulticastURL") {
        // Nothing but a group is streamed to: the camera sends without being asked by the receiver.
        std::string group;
        unsigned port = 0;
        if (simplay::ParseMulticastUrl(value, &group, &port)) multicastUrl = value;
      }
      XMLElement next;
      if (element.GetNextElement(child, next) == 0) break;
      child = next;
    }
    return 1;
  });
}

}  // namespace simvo
