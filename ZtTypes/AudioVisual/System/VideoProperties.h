// VideoProperties.h: a camera's picture settings (brightness, contrast, hue, saturation, filter level).
#ifndef ZT_AVTYPES_VIDEOPROPERTIES_H
#define ZT_AVTYPES_VIDEOPROPERTIES_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtAvTypesExport.h"

class XMLElement;

namespace CAMERA_CONFIGURATION {
enum FILTER_LEVEL : int { LOW = 0, MEDIUM = 1, HIGH = 2 };
const char* const XML_TAG_BRIGHTNESS = "brightness";
const char* const XML_TAG_CONTRAST = "contrast";
const char* const XML_TAG_HUE = "hue";
const char* const XML_TAG_SATURATION = "saturation";
const char* const XML_TAG_FILTER_LEVEL = "filterLevel";
}  // namespace CAMERA_CONFIGURATION

/// Four picture settings, each a mode and a level (0 to 100 through the
/// setters, which throw CRkException -7 above 100), and a filter level. A
/// getter answers 50 whenever the mode is not 0. XML: "brightness",
/// "contrast", "hue", "saturation" (each "mode" and "value"), then
/// "filterLevel"; the reader checks nothing. ToXML and FromXML answer 0
/// instead of throwing. Not locked.
class ZTAVTYPES_EXPORT VideoProperties : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  VideoProperties();
  ~VideoProperties() override;

  /// BBE5667A-69C2-46f4-B203-804A9A8C8FB4
  static CRkGuid Guid() { return CRkGuid(0xBBE5667Au, 0x69C2, 0x46F4, 0xB203804A9A8C8FB4ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetBrightness(int mode, unsigned int value);
  virtual unsigned int GetBrightness(int* mode, unsigned int* value);
  virtual void SetContrast(int mode, unsigned int value);
  virtual unsigned int GetContrast(int* mode, unsigned int* value);
  virtual void SetHue(int mode, unsigned int value);
  virtual unsigned int GetHue(int* mode, unsigned int* value);
  virtual void SetSaturation(int mode, unsigned int value);
  virtual unsigned int GetSaturation(int* mode, unsigned int* value);
  virtual void SetFilterLevel(CAMERA_CONFIGURATION::FILTER_LEVEL level);
  virtual CAMERA_CONFIGURATION::FILTER_LEVEL GetFilterLevel();
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  /// Clear(), then reads; what was read before a failure stays.
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Assign(const VideoProperties& other);
  virtual int Compare(VideoProperties& other);
  virtual VideoProperties* Clone(VideoProperties& other);
  virtual VideoProperties* Clone();
  virtual int operator==(VideoProperties& other);
  virtual VideoProperties& operator=(VideoProperties& other);

 private:
  VideoProperties(const VideoProperties&) = delete;

  enum { kBrightness, kContrast, kHue, kSaturation, kSettings };

  CAMERA_CONFIGURATION::FILTER_LEVEL m_filterLevel;
  int m_mode[kSettings];
  RK_UINT32 m_value[kSettings];
};

#endif
