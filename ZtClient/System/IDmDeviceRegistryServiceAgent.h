// IDmDeviceRegistryServiceAgent.h: what the control point asks of the system manager's device-registry agent.
#ifndef ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEAGENT_H
#define ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEAGENT_H

#include "System/DmUpnpState.h"
#include "System/DmdAttr.h"
#include "System/DmdUpnpDvcInfo.h"
#include "System/InterfaceIds.h"
#include "System/RkThrow.h"
#include "System/RkGuid.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageResp.h"
#include "ZtClientExport.h"

#include <string>

class CDmdKey;
class CDmdRenewal;
class CDmdUpnpDvcQuery;
class CZtObjListPageReq;

/// One page of registry device records, items read from "item" elements.
typedef CZtObjListPage<CDmdUpnpDvcInfo, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdUpnpDvcInfo>,
                       ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>
    CDmdUpnpDvcInfoPage;
/// One page of attributes (name and value), items read from "item" elements.
typedef CZtObjListPage<CDmdAttr, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdAttr>,
                       ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>
    CDmdAttrPage;

/// The agent of "urn:schemas-varno-com:service:DeviceRegistry:1" (integer
/// interface id 670). Each operation sends its action and waits at most
/// 15 seconds; failures throw CRkException.
class ZTCLIENT_EXPORT IDmDeviceRegistryServiceAgent {
 public:
  enum : int { kInterfaceId = 670 };
  virtual ~IDmDeviceRegistryServiceAgent() {}
  /// "GetDevices" with "upnpDvcQuery" and "pageReq".
  virtual void GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq,
                              unsigned int* stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) = 0;
  /// "GetDeviceState" with "deviceUdn": "upnpState".
  virtual void GetDeviceStateSync(std::string udn, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) = 0;
  /// "GetDeviceAttributeValue" with "deviceUdn" and "attributeName".
  virtual void GetDeviceAttributeValueSync(std::string udn, std::string name, std::string* value,
                                           int* found) = 0;
  /// "GetKey" with "queryFlags" and "deviceUdn": "key" into `key` (when
  /// given) and "found".
  virtual void GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key, int* found) = 0;
  /// "DeviceAlive2" with "renewal" and "pageReq" (empty without one), user
  /// id "0", 60 seconds: "page" into `page` and "eResult" into `*eResult`
  /// (each when given). An agent without the action throws CRkException -7.
  virtual void DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                                int* eResult) {
    NotProvided("IDmDeviceRegistryServiceAgent::DeviceAlive2Sync");
  }
  /// "GetPage" with "pageReq": "page" into `page`; 60 seconds.
  virtual void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) {
    NotProvided("IDmDeviceRegistryServiceAgent::GetPageSync");
  }
  /// "DeviceByeBye" with "deviceUdn"; 60 seconds.
  virtual void DeviceByeByeSync(std::string udn) {
    NotProvided("IDmDeviceRegistryServiceAgent::DeviceByeByeSync");
  }

  /// B567A965-4D52-47e3-B4D6-5FEA50019B32
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }

 protected:
  [[noreturn]] static void NotProvided(const char* operation) {
    RkThrowInvalidArg("operation", operation, __LINE__, "System/IDmDeviceRegistryServiceAgent");
  }
};

#endif
