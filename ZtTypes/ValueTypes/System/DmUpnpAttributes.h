// DmUpnpAttributes.h: the UPnP argument list of name/value attributes and its item.
#ifndef ZT_VALUETYPES_DMUPNPATTRIBUTES_H
#define ZT_VALUETYPES_DMUPNPATTRIBUTES_H

#include "System/DmUpnpList.h"
#include "ZtValueTypesExport.h"

#include <string>

/// One item of CDmUpnpAttributes; a plain value (not counted).
class ZTVALUETYPES_EXPORT CDmUpnpAttributesItem : public DM_UPNP_LIST::ItemBase {
 public:
  CDmUpnpAttributesItem();
  CDmUpnpAttributesItem(const std::string& name, const std::string& value);
  CDmUpnpAttributesItem(const CDmUpnpAttributesItem& other);
  virtual ~CDmUpnpAttributesItem();
  virtual CDmUpnpAttributesItem& operator=(const CDmUpnpAttributesItem& other);
  virtual const std::string& GetName() const;
  virtual void SetName(const std::string& name);
  virtual const std::string& GetValue() const;
  virtual void SetValue(const std::string& value);
};

/// The list of name/value attributes carried as one UPnP argument.
class ZTVALUETYPES_EXPORT CDmUpnpAttributes
    : public CDmUpnpList<CDmUpnpAttributes, CDmUpnpAttributesItem, DM_UPNP_LIST::kAttributes,
                         const std::string&, const std::string&> {
 public:
  CDmUpnpAttributes();
  ~CDmUpnpAttributes() override;

  /// FC7B9513-8C5D-4627-9D09-E54FB380440F
  static CRkGuid Guid() { return CRkGuid(0xFC7B9513u, 0x8C5D, 0x4627, 0x9D09E54FB380440Full); }

  /// Reads one item element and adds it when the list accepts it; 0 when
  /// it is rejected.
  int FromXMLAttribute(XMLElement& item);
};

#endif
