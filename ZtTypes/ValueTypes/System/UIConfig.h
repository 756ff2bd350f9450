// UIConfig.h: the user-interface language of a device.
#ifndef ZT_VALUETYPES_UICONFIG_H
#define ZT_VALUETYPES_UICONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The language of a device's user interface (empty by default), written
/// as "language". The reader takes the text of a "language" element when
/// there is one and does not reset, so `FromFile` keeps the language when
/// the file has none; `FromXML` clears first. A null language is refused
/// with CRkException -7.
class ZTVALUETYPES_EXPORT UIConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  UIConfig();
  UIConfig(const UIConfig&) = delete;
  UIConfig& operator=(const UIConfig&) = delete;
  ~UIConfig() override;

  /// 0FA72C9C-B79E-4ac8-8FAB-487107DFA854
  static CRkGuid Guid() { return CRkGuid(0x0FA72C9Cu, 0xB79E, 0x4AC8, 0x8FAB487107DFA854ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetLanguage(const char* language);
  virtual std::string GetLanguage();
  virtual void Clear();
  /// Writes a document with the root `root` to `path` safely (".wip", ".bak").
  virtual int ToFile(const char* path, const char* root);
  /// Reads the first element `root` of the file (or of its ".bak").
  virtual int FromFile(const char* path, const char* root);
  virtual int ToStr(const char* root, std::string& out);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, UIConfig& config);
  friend XMLElement& operator>>(XMLElement& element, UIConfig& config);

  std::string m_language;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, UIConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, UIConfig& config);

#endif
