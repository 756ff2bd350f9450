// MDSettings.h: a camera's whole motion-detection setup: its grid and its zones.
#ifndef ZT_VALUETYPES_MDSETTINGS_H
#define ZT_VALUETYPES_MDSETTINGS_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

class MDConfig;
class MDRegionList;
class XMLElement;

/// One grid configuration and one zone list, always present and shared:
/// the getters hand out the held objects themselves (one reference added)
/// and the setters hold the objects given. Both parts are created through
/// the framework loader by object id (970 and 70); the constructor throws
/// what the loader throws. Destroying the settings clears both parts, which
/// other holders then see empty.
///
/// XML form: "mdConfig" and "regionList", both always. The reader does not
/// reset: the grid is read afresh when "mdConfig" is there, zones are
/// appended. `ToXML` and `FromXML` answer 0 for any failure; a part read
/// only in part still gives 1.
class ZTVALUETYPES_EXPORT MDSettings : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MDSettings();
  MDSettings(const MDSettings&) = delete;
  MDSettings& operator=(const MDSettings&) = delete;
  ~MDSettings() override;

  /// 4D9D4E4B-D4F9-4741-B310-69D0767C883C
  static CRkGuid Guid() { return CRkGuid(0x4D9D4E4Bu, 0xD4F9, 0x4741, 0xB31069D0767C883Cull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Clears both parts; they stay the same objects.
  virtual void Clear();
  /// Clears, then gives the grid its defaults.
  virtual void SetDefaults();
  /// Holds `config` instead of the current grid; refuses null (-7).
  virtual void SetMDConfig(MDConfig* config);
  /// The held grid with one reference for the caller.
  virtual MDConfig* GetMDConfig();
  /// Holds `list` instead of the current zones; refuses null (-7).
  virtual void SetMDRegionList(MDRegionList* list);
  /// The held zone list with one reference for the caller.
  virtual MDRegionList* GetMDRegionList();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, MDSettings& settings);
  friend XMLElement& operator>>(XMLElement& element, MDSettings& settings);

  MDConfig* m_config;
  MDRegionList* m_regions;
};

/// The writer and reader that `ToXML` and `FromXML` wrap; they let
/// exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MDSettings& settings);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MDSettings& settings);

#endif
