// MDRegionList.h: the ordered motion-detection zones of one camera.
#ifndef ZT_VALUETYPES_MDREGIONLIST_H
#define ZT_VALUETYPES_MDREGIONLIST_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <vector>

class MDRegion;
class XMLElement;

/// The zones of a camera in order. `regions` is public: users append zones
/// (handing the list one reference each), index and count them directly;
/// the list releases them.
///
/// XML form: one "region" element per zone. The reader appends the zones
/// found in the subtree; a zone that cannot be read is dropped and ends the
/// read with result 0, the zones before it staying. `ToXML` and `FromXML`
/// answer 0 for any failure.
class ZTVALUETYPES_EXPORT MDRegionList : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MDRegionList();
  MDRegionList(const MDRegionList&) = delete;
  ~MDRegionList() override;

  /// 59A3D94E-C970-4973-BC81-764A77E2112F
  static CRkGuid Guid() { return CRkGuid(0x59A3D94Eu, 0xC970, 0x4973, 0xBC81764A77E2112Full); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Releases the zones, last first.
  virtual void Clear();
  virtual void clear();
  RK_BOOL ToXML(XMLElement& element) override;
  /// Appends; does not clear first.
  RK_BOOL FromXML(XMLElement& element) override;
  /// Replaces the zones with copies of `source`'s.
  virtual void Assign(MDRegionList& source);
  MDRegionList& operator=(MDRegionList& other);

  std::vector<MDRegion*> regions;
};

/// The writer and reader of the list; they let exceptions through.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, MDRegionList& list);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, MDRegionList& list);

#endif
