// CameraConfig.cpp: a camera input's configuration, its picture settings and quality pair made through the
// loader, and its XML form.
#include "System/CameraConfig.h"

#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/VideoPair.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

const char kSrc[] = "Source/CameraConfig";
const unsigned int kDistinguisherBits = 4;

typedef Zentorr<DynamicRef<MultiLock>> Object;

// A new T of the audio-visual types library, made by the loader from its
// class GUID (the loader's failure is thrown); the library map decides which
// class that is, and only a T may be held.
template <class T>
T* LoadNew() {
  Object* object = nullptr;
  ZentorrLoader::LoadClass(T::Guid(), &object, 1);
  CZtAutoRef<Object> held(object, 0);
  if (object == nullptr || !object->ObjGuid().IsEqual(T::Guid())) RkThrowUnexpected(__LINE__, kSrc);
  held.Raw() = nullptr;
  return static_cast<T*>(object);
}

void Hold(VideoPair*& field, VideoPair* value) {
  if (value != nullptr) value->AddRef(1);
  VideoPair* old = field;
  field = value;
  if (old != nullptr) old->Release(-1);
}

void Hold(VideoProperties*& field, VideoProperties* value) {
  if (value != nullptr) value->AddRef(1);
  VideoProperties* old = field;
  field = value;
  if (old != nullptr) old->Release(-1);
}

// An attribute flag: only a text that reads as the number 1 sets it.
bool AttributeFlag(XMLElement& element, const char* name, int& out) {
  XMLAttribute attribute;
  if (element.GetAttributeByName(name, attribute) == 0) return false;
  int status = 1;
  const unsigned int value = CRkStrToNum::Uint32(attribute.GetAttributeValue().c_str(), &status);
  out = status >= 0 && value == 1 ? 1 : 0;
  return true;
}

void SetAttribute(XMLElement& element, const char* name, const std::string& value) {
  XMLAttribute attribute;
  attribute.Create(element, name, value.c_str());
  element.AddAttribute(attribute);
}

// A new child of `element`'s document, not yet appended; containers get no
// text.
XMLElement NewChild(XMLElement& element, const char* name, const char* text) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement child;
  child.Create(doc, name, text);
  return child;
}

XMLElement NewChild(XMLElement& element, const char* name, const std::string& text) {
  return NewChild(element, name, text.c_str());
}

const struct {
  const char* name;
  CAMERA_CONFIGURATION::DISTINGUISHER bit;
} kDistinguishers[] = {{"viewobject", CAMERA_CONFIGURATION::VIEW_OBJECT},
                       {"dome", CAMERA_CONFIGURATION::DOME},
                       {"ptz", CAMERA_CONFIGURATION::PTZ},
                       {"fixed", CAMERA_CONFIGURATION::FIXED}};

}  // namespace

CameraConfig::CameraConfig()
    : m_controlMode(),
      m_cameraAddress(0),
      m_controlModeConfigurable(0),
      m_cameraType(),
      m_cameraTypeConfigurable(0),
      m_motionDetection(),
      m_motionAlarmDwell(0),
      m_audio(),
      m_termination(),
      m_audioHardwareInput(),
      m_mediaTTL(0),
      m_mediaPacketSize(0),
      m_videoPair(nullptr),
      m_localQuality(0),
      m_videoProperties(nullptr),
      m_maxUnicast(0),
      m_mcastFailover(0),
      m_distinguishers(0) {
  CameraConfig::Clear();
}

CameraConfig::~CameraConfig() {
  if (m_videoPair != nullptr) m_videoPair->Release(-1);
  if (m_videoProperties != nullptr) m_videoProperties->Release(-1);
}

E_RESULT CameraConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

VideoProperties& CameraConfig::Properties() {
  if (m_videoProperties == nullptr) m_videoProperties = LoadNew<VideoProperties>();
  return *m_videoProperties;
}

void CameraConfig::SetBrightness(int mode, unsigned int value) { Properties().SetBrightness(mode, value); }
unsigned int CameraConfig::GetBrightness(int* mode, unsigned int* value) {
  return Properties().GetBrightness(mode, value);
}
void CameraConfig::SetContrast(int mode, unsigned int value) { Properties().SetContrast(mode, value); }
unsigned int CameraConfig::GetContrast(int* mode, unsigned int* value) {
  return Properties().GetContrast(mode, value);
}
void CameraConfig::SetHue(int mode, unsigned int value) { Properties().SetHue(mode, value); }
unsigned int CameraConfig::GetHue(int* mode, unsigned int* value) { return Properties().GetHue(mode, value); }
void CameraConfig::SetSaturation(int mode, unsigned int value) { Properties().SetSaturation(mode, value); }
unsigned int CameraConfig::GetSaturation(int* mode, unsigned int* value) {
  return Properties().GetSaturation(mode, value);
}
void CameraConfig::SetFilterLevel(CAMERA_CONFIGURATION::FILTER_LEVEL level) {
  Properties().SetFilterLevel(level);
}
CAMERA_CONFIGURATION::FILTER_LEVEL CameraConfig::GetFilterLevel() { return Properties().GetFilterLevel(); }

void CameraConfig::SetVideoProperties(VideoProperties* properties) {
  if (properties == nullptr) RkThrowInvalidArg("properties", "SetVideoProperties", __LINE__, kSrc);
  Hold(m_videoProperties, properties);
}

VideoProperties* CameraConfig::GetVideoProperties() {
  VideoProperties& properties = Properties();
  properties.AddRef(1);
  return &properties;
}

void CameraConfig::SetMediaTTL(unsigned int ttl) { m_mediaTTL = ttl; }
unsigned int CameraConfig::GetMediaTTL() { return m_mediaTTL; }
void CameraConfig::SetMediaPacketSize(unsigned int size) { m_mediaPacketSize = size; }
unsigned int CameraConfig::GetMediaPacketSize() { return m_mediaPacketSize; }

void CameraConfig::SetVideoQuality(std::string name, int local) {
  m_videoQualityName.swap(name);
  SetLocalQuality(local);
}

std::string CameraConfig::GetVideoQualityName() { return m_videoQualityName; }

void CameraConfig::SetVideoQuality(VideoPair* pair, int local) {
  if (pair == nullptr) RkThrowInvalidArg("videoQuality", "CameraConfig::SetVideoQuality", __LINE__, kSrc);
  Hold(m_videoPair, pair);
  SetLocalQuality(local);
}

VideoPair* CameraConfig::GetVideoQuality() {
  if (m_videoPair != nullptr) m_videoPair->AddRef(1);
  return m_videoPair;
}

void CameraConfig::SetLocalQuality(int local) { m_localQuality = local; }
int CameraConfig::GetLocalQuality() { return m_localQuality; }
void CameraConfig::SetControlMode(CAMERA_CONFIGURATION::CONTROL_MODE mode) { m_controlMode = mode; }

CAMERA_CONFIGURATION::CONTROL_MODE CameraConfig::GetControlMode(CAMERA_CONFIGURATION::CONTROL_MODE* mode,
                                                                int* configurable, std::string* version) {
  if (mode != nullptr) *mode = m_controlMode;
  if (configurable != nullptr) *configurable = m_controlModeConfigurable;
  if (version != nullptr) *version = m_controlModeVersion;
  return m_controlMode;
}

void CameraConfig::SetControlModeConfigurable(int configurable) { m_controlModeConfigurable = configurable; }
int CameraConfig::IsControlModeConfigurable() { return m_controlModeConfigurable; }
void CameraConfig::SetControlModeVersion(const std::string& version) { m_controlModeVersion = version; }
std::string CameraConfig::GetControlModeVersion() { return m_controlModeVersion; }
void CameraConfig::SetCameraAddress(unsigned short address) { m_cameraAddress = address; }
unsigned short CameraConfig::GetCameraAddress() { return m_cameraAddress; }

void CameraConfig::SetCameraType(CAMERA_CONFIGURATION::CAMERA_TYPE type) {
  const int value = static_cast<int>(type);
  if (value == -1) return;
  ClearDistinguishers();
  switch (value) {
    case 3:
      SetDistinguisher(CAMERA_CONFIGURATION::DOME, 1);
      SetDistinguisher(CAMERA_CONFIGURATION::VIEW_OBJECT, 1);
      m_cameraType = static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(2);
      break;
    case 2:
      SetDistinguisher(CAMERA_CONFIGURATION::DOME, 1);
      m_cameraType = type;
      break;
    case 1:
      SetDistinguisher(CAMERA_CONFIGURATION::PTZ, 1);
      m_cameraType = type;
      break;
    case 0:
      SetDistinguisher(CAMERA_CONFIGURATION::FIXED, 1);
      m_cameraType = type;
      break;
    default:
      break;
  }
}

CAMERA_CONFIGURATION::CAMERA_TYPE CameraConfig::GetCameraType(CAMERA_CONFIGURATION::CAMERA_TYPE* type,
                                                              int* configurable) {
  int derived = static_cast<int>(m_cameraType);
  if (HasDistinguisher(CAMERA_CONFIGURATION::DOME) != 0 &&
      HasDistinguisher(CAMERA_CONFIGURATION::VIEW_OBJECT) != 0)
    derived = 3;
  else if (HasDistinguisher(CAMERA_CONFIGURATION::DOME) != 0)
    derived = 2;
  else if (HasDistinguisher(CAMERA_CONFIGURATION::PTZ) != 0)
    derived = 1;
  else if (HasDistinguisher(CAMERA_CONFIGURATION::FIXED) != 0)
    derived = 0;
  const CAMERA_CONFIGURATION::CAMERA_TYPE result = static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(derived);
  if (type != nullptr) *type = result;
  if (configurable != nullptr) *configurable = m_cameraTypeConfigurable;
  return result;
}

void CameraConfig::SetCameraTypeConfigurable(int configurable) { m_cameraTypeConfigurable = configurable; }
int CameraConfig::IsCameraTypeConfigurable() { return m_cameraTypeConfigurable; }
void CameraConfig::SetMotionDetectionEnable(ZENTORR::_TRI_STATE_CONFIG enable) { m_motionDetection = enable; }

ZENTORR::_TRI_STATE_CONFIG CameraConfig::GetMotionDetectionEnable(ZENTORR::_TRI_STATE_CONFIG* enable) {
  if (enable != nullptr) *enable = m_motionDetection;
  return m_motionDetection;
}

void CameraConfig::SetMotionAlarmDwell(unsigned int seconds) { m_motionAlarmDwell = seconds; }
unsigned int CameraConfig::GetMotionAlarmDwell() const { return m_motionAlarmDwell; }
void CameraConfig::SetAudioEnable(ZENTORR::_TRI_STATE_CONFIG enable) { m_audio = enable; }

ZENTORR::_TRI_STATE_CONFIG CameraConfig::GetAudioEnable(ZENTORR::_TRI_STATE_CONFIG* enable) {
  if (enable != nullptr) *enable = m_audio;
  return m_audio;
}

void CameraConfig::SetTermination(ZENTORR::_TRI_STATE_CONFIG termination) { m_termination = termination; }

ZENTORR::_TRI_STATE_CONFIG CameraConfig::GetTermination(ZENTORR::_TRI_STATE_CONFIG* termination) {
  if (termination != nullptr) *termination = m_termination;
  return m_termination;
}

void CameraConfig::SetAudioHardwareInput(CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT input) {
  m_audioHardwareInput = input;
}

CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT CameraConfig::GetAudioHardwareInput(
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT* input) {
  if (input != nullptr) *input = m_audioHardwareInput;
  return m_audioHardwareInput;
}

void CameraConfig::SetmaxUnicast(unsigned int limit, int failover) {
  m_maxUnicast = limit;
  m_mcastFailover = failover;
}

int CameraConfig::GetmcastFailover(int* failover) {
  if (failover != nullptr) *failover = m_mcastFailover;
  return m_mcastFailover;
}

unsigned int CameraConfig::GetmaxUnicast(unsigned int* limit) {
  if (limit != nullptr) *limit = m_maxUnicast;
  return m_maxUnicast;
}

void CameraConfig::Clear() {
  try {
    m_distinguishers = 0;
    m_videoQualityName = "HIGH";
    m_localQuality = 0;
    m_controlMode = static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(0);
    m_cameraAddress = 1;
    m_controlModeConfigurable = 1;
    m_controlModeVersion.clear();
    m_cameraType = static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(0);
    m_cameraTypeConfigurable = 1;
    m_motionDetection = static_cast<ZENTORR::_TRI_STATE_CONFIG>(0);
    m_motionAlarmDwell = 30;
    m_audio = static_cast<ZENTORR::_TRI_STATE_CONFIG>(0);
    m_termination = static_cast<ZENTORR::_TRI_STATE_CONFIG>(-1);
    m_audioHardwareInput = static_cast<CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT>(-1);
    m_mediaPacketSize = 1500;
    m_mediaTTL = 3;
    m_maxUnicast = 32;
    m_mcastFailover = 1;
    if (m_videoPair != nullptr) {
      VideoPair* old = m_videoPair;
      m_videoPair = nullptr;
      old->Release(-1);
    }
    // Made aside and taken only once it exists: a failed creation leaves
    // the object without properties, never with a half-made one.
    if (m_videoProperties == nullptr) {
      VideoProperties* made = LoadNew<VideoProperties>();
      m_videoProperties = made;
    }
    m_videoProperties->Clear();
  } catch (...) {
  }
}

int CameraConfig::ToStr(const char* root, std::string& text) { return TYPES_XML::ToStr(root, *this, text); }

int CameraConfig::FromStr(const char* root, std::string text) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    element >> *this;
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL CameraConfig::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL CameraConfig::FromXML(XMLElement& element) {
  Clear();
  return TYPES_XML::Read(element, *this);
}

int CameraConfig::operator==(CameraConfig& other) { return Compare(other); }

CameraConfig& CameraConfig::operator=(CameraConfig& other) {
  if (&other != this) Assign(other);
  return *this;
}

void CameraConfig::Assign(const CameraConfig& other) {
  m_videoQualityName = other.m_videoQualityName;
  m_controlMode = other.m_controlMode;
  m_cameraAddress = other.m_cameraAddress;
  m_controlModeConfigurable = other.m_controlModeConfigurable;
  m_controlModeVersion = other.m_controlModeVersion;
  m_distinguishers = other.m_distinguishers;
  m_cameraType = other.m_cameraType;
  m_cameraTypeConfigurable = other.m_cameraTypeConfigurable;
  m_motionDetection = other.m_motionDetection;
  m_motionAlarmDwell = other.m_motionAlarmDwell;
  m_audio = other.m_audio;
  m_termination = other.m_termination;
  m_audioHardwareInput = other.m_audioHardwareInput;
  m_mediaTTL = other.m_mediaTTL;
  m_mediaPacketSize = other.m_mediaPacketSize;
  m_localQuality = other.m_localQuality;
  m_maxUnicast = other.m_maxUnicast;
  m_mcastFailover = other.m_mcastFailover;
  if (other.m_videoPair != nullptr && other.m_videoPair != m_videoPair) {
    if (m_videoPair == nullptr) m_videoPair = LoadNew<VideoPair>();
    m_videoPair->Assign(*other.m_videoPair);
  }
  if (other.m_videoProperties != nullptr && other.m_videoProperties != m_videoProperties)
    Properties().Assign(*other.m_videoProperties);
}

namespace {
// Both absent, or both present and equal by their own comparison.
template <class T>
bool SameSub(T* a, T* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->Compare(*b) != 0;
}
}  // namespace

int CameraConfig::Compare(CameraConfig& o) {
  if (&o == this) return 1;
  return m_videoQualityName == o.m_videoQualityName && m_controlMode == o.m_controlMode &&
                 m_cameraAddress == o.m_cameraAddress && m_distinguishers == o.m_distinguishers &&
                 m_cameraType == o.m_cameraType && m_motionDetection == o.m_motionDetection &&
                 m_motionAlarmDwell == o.m_motionAlarmDwell && m_audio == o.m_audio &&
                 m_termination == o.m_termination && m_audioHardwareInput == o.m_audioHardwareInput &&
                 m_mediaTTL == o.m_mediaTTL && m_mediaPacketSize == o.m_mediaPacketSize &&
                 m_localQuality == o.m_localQuality &&
                 m_controlModeConfigurable == o.m_controlModeConfigurable &&
                 m_controlModeVersion == o.m_controlModeVersion &&
                 m_cameraTypeConfigurable == o.m_cameraTypeConfigurable &&
                 SameSub(m_videoPair, o.m_videoPair) && SameSub(m_videoProperties, o.m_videoProperties) &&
                 m_maxUnicast == o.m_maxUnicast && m_mcastFailover == o.m_mcastFailover
             ? 1
             : 0;
}

CameraConfig* CameraConfig::Clone(CameraConfig& other) {
  CZtAutoRef<CameraConfig> copy(new CameraConfig(), 0);
  copy->Assign(other);
  CameraConfig* out = copy.Raw();
  copy.Raw() = nullptr;
  return out;
}

CameraConfig* CameraConfig::Clone() { return Clone(*this); }

void CameraConfig::SetDistinguisher(CAMERA_CONFIGURATION::DISTINGUISHER bit, int on) {
  const unsigned int index = static_cast<unsigned int>(bit);
  if (index >= kDistinguisherBits) return;
  if (on != 0)
    m_distinguishers |= 1u << index;
  else
    m_distinguishers &= ~(1u << index);
}

int CameraConfig::HasDistinguisher(CAMERA_CONFIGURATION::DISTINGUISHER bit) {
  const unsigned int index = static_cast<unsigned int>(bit);
  if (index >= kDistinguisherBits) return 0;
  return static_cast<int>((m_distinguishers >> index) & 1u);
}

void CameraConfig::ClearDistinguishers() { m_distinguishers = 0; }

XMLElement& operator<<(XMLElement& element, CameraConfig& c) {
  if (c.m_videoProperties != nullptr) {
    XMLElement properties = NewChild(element, "videoproperties", nullptr);
    c.m_videoProperties->ToXML(properties);
    element.AppendElement(properties);
  }
  XMLElement quality = NewChild(element, "videoQuality", c.m_videoQualityName);
  SetAttribute(quality, "local", c.m_localQuality != 0 ? "1" : "0");
  element.AppendElement(quality);
  const int mode = static_cast<int>(c.m_controlMode);
  TYPES_XML::Append(element, "coaxMode", mode == 1 || mode == 2 ? std::to_string(mode) : "0");
  XMLElement control = NewChild(element, "controlMode", std::to_string(mode));
  SetAttribute(control, "configurable", c.m_controlModeConfigurable != 0 ? "1" : "0");
  if (!c.m_controlModeVersion.empty()) SetAttribute(control, "version", c.m_controlModeVersion);
  element.AppendElement(control);
  TYPES_XML::Append(element, "cameraAddress", std::to_string(c.m_cameraAddress));
  XMLElement type = NewChild(element, "cameraType", std::to_string(static_cast<int>(c.m_cameraType)));
  SetAttribute(type, "configurable", c.m_cameraTypeConfigurable != 0 ? "1" : "0");
  element.AppendElement(type);
  XMLElement distinguishers = NewChild(element, "distinguishers", nullptr);
  for (const auto& d : kDistinguishers)
    TYPES_XML::Append(distinguishers, d.name, c.HasDistinguisher(d.bit) != 0 ? "1" : "0");
  element.AppendElement(distinguishers);
  TYPES_XML::Append(element, "motionDetectionEnable", std::to_string(static_cast<int>(c.m_motionDetection)));
  TYPES_XML::Append(element, "motionAlarmDwellSecs", std::to_string(c.m_motionAlarmDwell));
  TYPES_XML::Append(element, "audioEnable", std::to_string(static_cast<int>(c.m_audio)));
  TYPES_XML::Append(element, "termination", std::to_string(static_cast<int>(c.m_termination)));
  TYPES_XML::Append(element, "audioHardwareInput", std::to_string(static_cast<int>(c.m_audioHardwareInput)));
  TYPES_XML::Append(element, "ttl", std::to_string(c.m_mediaTTL));
  TYPES_XML::Append(element, "packetsize", std::to_string(c.m_mediaPacketSize));
  if (c.m_videoPair != nullptr) {
    XMLElement pair = NewChild(element, "videopair", nullptr);
    c.m_videoPair->ToXML(pair);
    element.AppendElement(pair);
    TYPES_XML::Append(element, "localQuality", c.m_localQuality != 0 ? "1" : "0");
  }
  XMLElement unicast = NewChild(element, "maxUnicast", std::to_string(c.m_maxUnicast));
  SetAttribute(unicast, "mcastFailover", c.m_mcastFailover != 0 ? "1" : "0");
  element.AppendElement(unicast);
  return element;
}

XMLElement& operator>>(XMLElement& element, CameraConfig& c) {
  c.Clear();
  XMLElement child;
  // Without "videoproperties" the picture settings stand directly among the
  // configuration's children, as older peers write them.
  VideoProperties& properties = c.Properties();
  if (TYPES_XML::FindFirst(element, "videoproperties", child))
    properties.FromXML(child);
  else
    properties.FromXML(element);
  if (TYPES_XML::FindFirst(element, "videoQuality", child)) {
    c.m_videoQualityName = child.GetElementValue();
    XMLAttribute local;
    if (child.GetAttributeByName("local", local) != 0)
      c.m_localQuality = local.GetAttributeValue() == "0" ? 0 : 1;
  }
  if (TYPES_XML::FindFirst(element, "controlMode", child)) {
    c.m_controlMode = static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(TYPES_XML::Int32(child));
    AttributeFlag(child, "configurable", c.m_controlModeConfigurable);
    XMLAttribute version;
    if (child.GetAttributeByName("version", version) != 0)
      c.m_controlModeVersion = version.GetAttributeValue();
  } else if (TYPES_XML::FindFirst(element, "coaxMode", child)) {
    const int coax = TYPES_XML::Int32(child);
    c.m_controlMode = static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(coax == 0 ? 3 : coax);
  }
  if (TYPES_XML::FindFirst(element, "cameraAddress", child)) c.m_cameraAddress = TYPES_XML::Uint16(child);
  if (TYPES_XML::FindFirst(element, "cameraType", child)) {
    c.m_cameraType = static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(TYPES_XML::Int32(child));
    AttributeFlag(child, "configurable", c.m_cameraTypeConfigurable);
  }
  if (TYPES_XML::FindFirst(element, "distinguishers", child)) {
    for (const auto& d : kDistinguishers) {
      XMLElement bit;
      if (TYPES_XML::FindFirst(child, d.name, bit)) c.SetDistinguisher(d.bit, TYPES_XML::Flag(bit));
    }
  }
  const struct {
    const char* name;
    ZENTORR::_TRI_STATE_CONFIG* field;
  } states[] = {{"motionDetectionEnable", &c.m_motionDetection},
                {"audioEnable", &c.m_audio},
                {"termination", &c.m_termination}};
  for (const auto& s : states)
    if (TYPES_XML::FindFirst(element, s.name, child))
      *s.field = static_cast<ZENTORR::_TRI_STATE_CONFIG>(TYPES_XML::Int32(child));
  if (TYPES_XML::FindFirst(element, "audioHardwareInput", child))
    c.m_audioHardwareInput = static_cast<CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT>(TYPES_XML::Int32(child));
  if (TYPES_XML::FindFirst(element, "motionAlarmDwellSecs", child))
    c.m_motionAlarmDwell = TYPES_XML::Uint32(child);
  if (TYPES_XML::FindFirst(element, "ttl", child)) c.m_mediaTTL = TYPES_XML::Uint32(child);
  if (TYPES_XML::FindFirst(element, "packetsize", child)) c.m_mediaPacketSize = TYPES_XML::Uint32(child);
  if (TYPES_XML::FindFirst(element, "videopair", child)) {
    if (c.m_videoPair == nullptr) c.m_videoPair = LoadNew<VideoPair>();
    c.m_videoPair->FromXML(child);
  }
  if (TYPES_XML::FindFirst(element, "localQuality", child)) c.m_localQuality = TYPES_XML::Flag(child);
  if (TYPES_XML::FindFirst(element, "maxUnicast", child)) {
    c.m_maxUnicast = TYPES_XML::Uint32(child);
    AttributeFlag(child, "mcastFailover", c.m_mcastFailover);
  }
  return element;
}
