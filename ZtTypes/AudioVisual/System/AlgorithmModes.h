// AlgorithmModes.h: the video-analytics algorithm modes a device offers.
#ifndef ZT_AVTYPES_ALGORITHMMODES_H
#define ZT_AVTYPES_ALGORITHMMODES_H

#include "System/RkGuid.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtAvTypesExport.h"

#include <string>
#include <vector>

class XMLElement;

namespace VIDEO_ANALYTICS {
const char* const XML_TAG_MODE = "mode";
const char* const XML_TAG_TYPE = "type";
const char* const XML_TAG_UI_FILE = "uiFile";
const char* const XML_TAG_USER_NAME = "userName";
const char* const XML_TAG_PRESENTATION_URL = "presentationURL";
}  // namespace VIDEO_ANALYTICS

/// Modes by type (case-sensitive; the first added under a type stays), each
/// with its configuration UI file, user name and presentation URL. Only
/// modes with a type and a user name are kept. XML: one "mode" element per
/// mode, no wrapper; the reader clears first. ToXML, FromXML and ToStr answer
/// 0 instead of throwing. Not locked.
class ZTAVTYPES_EXPORT AlgorithmModes : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  struct AlgorithmMode {
    std::string type;
    std::string uiFile;
    std::string userName;
    std::string presentationURL;
  };

  AlgorithmModes();
  ~AlgorithmModes() override;

  /// 03E19297-7EBD-4433-9B1A-3319BBC18C28
  static CRkGuid Guid() { return CRkGuid(0x03E19297u, 0x7EBD, 0x4433, 0x9B1A3319BBC18C28ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  virtual int GetSize() const;
  virtual void AddMode(const AlgorithmMode& mode);
  /// Builds the record and adds it through the virtual AddMode(mode).
  virtual void AddMode(const std::string& type, const std::string& uiFile, const std::string& userName,
                       const std::string& presentationURL);
  virtual AlgorithmMode GetMode(unsigned int index) const;
  virtual AlgorithmMode GetMode(const std::string& type);
  virtual int GetMode(unsigned int index, std::string& type, std::string& uiFile, std::string& userName,
                      std::string& presentationURL) const;
  virtual std::string GetUiFile(const std::string& type);
  virtual std::string GetFriendlyName(const std::string& type);
  virtual std::string GetPresentationURL(const std::string& type);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* root, std::string& text) const;

 private:
  std::vector<AlgorithmMode> m_modes;
};

ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, const AlgorithmModes& modes);
ZTAVTYPES_EXPORT const XMLElement& operator>>(const XMLElement& element, AlgorithmModes& modes);

#endif
