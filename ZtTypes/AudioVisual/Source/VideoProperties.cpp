// VideoProperties.cpp: a camera's picture settings and their XML form.
#include "System/VideoProperties.h"

#include "AvXml.h"
#include "System/RkThrow.h"
#include "System/ZtQueryInterface.h"

namespace {

const char kSrc[] = "Source/VideoProperties";
// Inclusive ceiling for the setters: 100 is stored and 101 is refused.
const unsigned int kMaxLevel = 100;
const unsigned int kDefaultLevel = 50;
// Both tables are indexed by the same positions as m_mode and m_value, so their order must match
// kBrightness, kContrast, kHue and kSaturation. A swap would file one setting under another's tag
// or name the wrong setter in an error.
const char* const kTags[] = {CAMERA_CONFIGURATION::XML_TAG_BRIGHTNESS, CAMERA_CONFIGURATION::XML_TAG_CONTRAST,
                             CAMERA_CONFIGURATION::XML_TAG_HUE, CAMERA_CONFIGURATION::XML_TAG_SATURATION};
const char* const kSetters[] = {"SetBrightness", "SetContrast", "SetHue", "SetSaturation"};

}  // namespace

// Clear replaces the zeroed arrays at once, so a new object starts with mode 1 and level 50 for
// its settings, not with 0.
VideoProperties::VideoProperties() : m_filterLevel(CAMERA_CONFIGURATION::LOW), m_mode(), m_value() {
  VideoProperties::Clear();
}

VideoProperties::~VideoProperties() {}

E_RESULT VideoProperties::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

// The range check precedes both writes, so a refused value leaves the old pair in place. The
// getter fills whichever pointers are not null with the stored pair but returns the level in
// effect: with mode 1 and value 80 it reports 80 through the pointer and returns 50, while with
// mode 0 it returns 80.
#define ZT_PICTURE_SETTING(Name, index)                                                 \
  void VideoProperties::Set##Name(int mode, unsigned int value) {                       \
    if (value > kMaxLevel) RkThrowInvalidArg("value", kSetters[index], __LINE__, kSrc); \
    m_value[index] = value;                                                             \
    m_mode[index] = mode;                                                               \
  }                                                                                     \
  unsigned int VideoProperties::Get##Name(int* mode, unsigned int* value) {             \
    if (mode != nullptr) *mode = m_mode[index];                                         \
    if (value != nullptr) *value = m_value[index];                                      \
    return m_mode[index] != 0 ? kDefaultLevel : m_value[index];                         \
  }

ZT_PICTURE_SETTING(Brightness, kBrightness)
ZT_PICTURE_SETTING(Contrast, kContrast)
ZT_PICTURE_SETTING(Hue, kHue)
ZT_PICTURE_SETTING(Saturation, kSaturation)

#undef ZT_PICTURE_SETTING

void VideoProperties::SetFilterLevel(CAMERA_CONFIGURATION::FILTER_LEVEL level) { m_filterLevel = level; }
CAMERA_CONFIGURATION::FILTER_LEVEL VideoProperties::GetFilterLevel() { return m_filterLevel; }

void VideoProperties::Clear() {
  m_filterLevel = CAMERA_CONFIGURATION::LOW;
  for (int i = 0; i < kSettings; ++i) {
    m_mode[i] = 1;
    m_value[i] = kDefaultLevel;
  }
}

RK_BOOL VideoProperties::ToXML(XMLElement& element) {
  try {
    for (int i = 0; i < kSettings; ++i) {
      XMLElement setting = AV_XML::NewChild(element, kTags[i]);
      // Any nonzero mode is written as 1, so a mode of 3 comes back from FromXML as 1.
      TYPES_XML::Append(setting, "mode", m_mode[i] != 0 ? "1" : "0");
      TYPES_XML::Append(setting, "value", std::to_string(m_value[i]));
      element.AppendElement(setting);
    }
    TYPES_XML::Append(element, CAMERA_CONFIGURATION::XML_TAG_FILTER_LEVEL,
                      std::to_string(static_cast<int>(m_filterLevel)));
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL VideoProperties::FromXML(XMLElement& element) {
  try {
    // Resetting first means that a setting absent from the element ends at its default instead of
    // keeping the value held before the call.
    Clear();
    for (int i = 0; i < kSettings; ++i) {
      XMLElement setting;
      if (!TYPES_XML::FindFirst(element, kTags[i], setting)) continue;
      int number = 0;
      // A field is stored only if found, so a setting with a value but no mode keeps mode 1 from
      // Clear, and its getter returns 50.
      if (AV_XML::FindNumber(setting, "mode", number)) m_mode[i] = number;
      if (AV_XML::FindNumber(setting, "value", number)) m_value[i] = static_cast<RK_UINT32>(number);
    }
    int level = 0;
    if (AV_XML::FindNumber(element, CAMERA_CONFIGURATION::XML_TAG_FILTER_LEVEL, level))
      m_filterLevel = static_cast<CAMERA_CONFIGURATION::FILTER_LEVEL>(level);
    return 1;
  } catch (...) {
    return 0;
  }
}

void VideoProperties::Assign(const VideoProperties& other) {
  m_filterLevel = other.m_filterLevel;
  for (int i = 0; i < kSettings; ++i) {
    m_mode[i] = other.m_mode[i];
    m_value[i] = other.m_value[i];
  }
}

int VideoProperties::Compare(VideoProperties& other) {
  if (m_filterLevel != other.m_filterLevel) return 0;
  // Stored pairs are compared, not the levels the getters return: mode 1 with 50 and mode 1 with
  // 80 are unequal though both read as 50.
  for (int i = 0; i < kSettings; ++i)
    if (m_mode[i] != other.m_mode[i]) return 0;
  for (int i = 0; i < kSettings; ++i)
    if (m_value[i] != other.m_value[i]) return 0;
  return 1;
}

VideoProperties* VideoProperties::Clone(VideoProperties& other) {
  // The new object is the caller's to free.
  VideoProperties* copy = new VideoProperties();
  copy->Assign(other);
  return copy;
}

VideoProperties* VideoProperties::Clone() { return Clone(*this); }
int VideoProperties::operator==(VideoProperties& other) { return Compare(other); }

VideoProperties& VideoProperties::operator=(VideoProperties& other) {
  if (&other != this) Assign(other);
  return *this;
}
