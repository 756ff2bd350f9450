// EventRouterConfig.h: an event router's tier level.
#ifndef ZT_VALUETYPES_EVENTROUTERCONFIG_H
#define ZT_VALUETYPES_EVENTROUTERCONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// The tier level of an event router (0). XML form: "tierLevel". The reader
/// clears first and reads the leading number as the C library does, clamped
/// to 32 bits. `Clone` copies from this object into its argument. Nothing
/// throws of its own; `ToXML`, `FromXML`, `ToStr` and `FromStr` answer 0 for
/// any failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventRouterConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventRouterConfig();
  EventRouterConfig(const EventRouterConfig&) = delete;
  EventRouterConfig& operator=(const EventRouterConfig&) = delete;
  ~EventRouterConfig() override;

  /// 749190b2-bba3-4805-9d0e-423e09478e36
  static CRkGuid Guid() { return CRkGuid(0x749190B2u, 0xBBA3, 0x4805, 0x9D0E423E09478E36ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void Clear();
  /// Copies this object's tier level into `other`.
  virtual void Clone(EventRouterConfig& other);
  virtual void SetTierLevel(int level);
  virtual int GetTierLevel();
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, EventRouterConfig& config);
  friend XMLElement& operator>>(XMLElement& element, EventRouterConfig& config);

  int m_tierLevel;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventRouterConfig& config);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventRouterConfig& config);

#endif
