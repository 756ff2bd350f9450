// IDmDeviceRegistryServiceAgent.h: what callers ask of the system manager's device-registry agent.
#ifndef ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEAGENT_H
#define ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEAGENT_H

#include "System/DmUpnpState.h"
#include "System/DmdAttr.h"
#include "System/DmdStr.h"
#include "System/DmdUpnpDvcInfo.h"
#include "System/DmdUpnpSvcInfo.h"
#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/RkTimeZone.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageResp.h"
#include "ZtClientExport.h"

#include <string>

class CDmdKey;
class CDmdQueryStr;
class CDmdRenewal;
class CDmdTimeZoneId;
class CDmdUpnpDvcQuery;
class CZtObjListPageReq;
class IZentorr;
class ZentorrFactory;

/// One page of a paged registry reply, items read from "item" elements, with
/// its page response.
template <class T>
using CDmdPageOf =
    CZtObjListPage<T, ZT_OBJ_LIST::COlLoadClassAlloc<T>, ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>;
/// A plain list of registry records ("item" elements).
template <class T>
using CDmdListOf = CZtObjList<T, ZT_OBJ_LIST::COlLoadClassAlloc<T>>;

typedef CDmdPageOf<CDmdUpnpDvcInfo> CDmdUpnpDvcInfoPage;
typedef CDmdPageOf<CDmdAttr> CDmdAttrPage;
typedef CDmdPageOf<CDmdStr> CDmdStrPage;
typedef CDmdPageOf<CDmdUpnpSvcInfo> CDmdUpnpSvcInfoPage;
typedef CDmdPageOf<CDmdKey> CDmdKeyPage;
typedef CDmdPageOf<CRkTimeZone> CRkTimeZonePage;
typedef CDmdPageOf<CRkDstTransition> CRkDstTransitionPage;
typedef CDmdListOf<CDmdStr> CDmdStrList;
typedef CDmdListOf<CDmdAttr> CDmdAttrList;
typedef CDmdListOf<CDmdKey> CDmdKeyList;

namespace DM_DEVICE_REGISTRY_SERVICE {
/// States of the key-registration window.
enum : unsigned int { KRWS_CLOSED = 0, KRWS_OPEN = 1 };
}  // namespace DM_DEVICE_REGISTRY_SERVICE

/// The agent of "urn:schemas-varno-com:service:DeviceRegistry:1" (plug-in
/// "DeviceRegistryAgent.so", integer interface id 670). The order of the
/// operations is a contract between deliverables: the device runtime
/// reports liveness through DeviceAlive2Sync, the control point looks
/// devices and keys up.
///
/// Synchronous calls wait for the reply and write their outputs; the
/// asynchronous ones return once the request is sent and report to the sink
/// set with SetControlAsync (IDmDeviceRegistryServiceAsync and
/// IControlAsync). Failures are CRkException.
class ZTCLIENT_EXPORT IDmDeviceRegistryServiceAgent {
 public:
  enum : int { kInterfaceId = 670 };
  virtual ~IDmDeviceRegistryServiceAgent() {}

  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual int DeleteDeviceAttributeAsync(std::string deviceUdn, std::string attributeName) = 0;
  virtual int DeleteDeviceServiceAttributeAsync(std::string deviceUdn, std::string serviceId,
                                                std::string attributeName) = 0;
  virtual void GetDeviceAttributesAsync(std::string deviceUdn, CZtObjListPageReq* pageReq) = 0;
  virtual void GetDeviceAttributesSync(std::string deviceUdn, CZtObjListPageReq* pageReq,
                                       CDmdAttrPage* page) = 0;
  virtual void GetDeviceAttributeValueAsync(std::string deviceUdn, std::string attributeName) = 0;
  virtual void GetDeviceAttributeValueSync(std::string deviceUdn, std::string attributeName,
                                           std::string* attributeValue, int* found) = 0;
  virtual void GetDeviceServiceAttributeValueAsync(std::string deviceUdn, std::string serviceId,
                                                   std::string attributeName) = 0;
  virtual void GetDeviceServiceAttributeValueSync(std::string deviceUdn, std::string serviceId,
                                                  std::string attributeName, std::string* attributeValue) = 0;
  virtual void GetDevicesByAttrNameAsync(std::string attributeName, CZtObjListPageReq* pageReq) = 0;
  virtual void GetDevicesByAttrNameSync(std::string attributeName, CZtObjListPageReq* pageReq,
                                        CDmdStrPage* page) = 0;
  virtual void GetDevicesByAttrValueAsync(std::string attributeName, std::string attributeValue,
                                          CZtObjListPageReq* pageReq) = 0;
  virtual void GetDevicesByAttrValueSync(std::string attributeName, std::string attributeValue,
                                         CZtObjListPageReq* pageReq, CDmdStrPage* page) = 0;
  virtual void GetDeviceServiceInfoAsync(std::string deviceUdn, unsigned int svcInfoFlags,
                                         CZtObjListPageReq* pageReq) = 0;
  virtual void GetDeviceServiceInfoSync(std::string deviceUdn, unsigned int svcInfoFlags,
                                        CZtObjListPageReq* pageReq, CDmdUpnpSvcInfoPage* page) = 0;
  virtual void GetDeviceServiceTypeAsync(std::string deviceUdn, std::string serviceId) = 0;
  virtual void GetDeviceServiceTypeSync(std::string deviceUdn, std::string serviceId,
                                        std::string* serviceType) = 0;
  virtual void GetDeviceTypeServiceTypesAsync(std::string deviceType, CZtObjListPageReq* pageReq) = 0;
  virtual void GetDeviceTypeServiceTypesSync(std::string deviceType, CZtObjListPageReq* pageReq,
                                             CDmdUpnpSvcInfoPage* page) = 0;
  virtual void GetDevicesAsync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq) = 0;
  virtual void GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq,
                              unsigned int* stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) = 0;
  virtual void SetDeviceAttributeAsync(std::string deviceUdn, std::string attributeName,
                                       int reportChange) = 0;
  virtual void SetDeviceAttributeValueAsync(std::string deviceUdn, std::string attributeName,
                                            std::string attributeValue, int reportChange) = 0;
  virtual void SetDeviceAttributeValueSync(std::string deviceUdn, std::string attributeName,
                                           std::string attributeValue, int reportChange, int* eResult) = 0;
  virtual void SetDeviceServiceAttributeAsync(std::string deviceUdn, std::string serviceId,
                                              std::string attributeName) = 0;
  virtual void SetDeviceServiceAttributeValueAsync(std::string deviceUdn, std::string serviceId,
                                                   std::string attributeName, std::string attributeValue) = 0;
  virtual void DeviceAliveSync(std::string deviceUdn, std::string deviceDescUrl, unsigned int timeout,
                               int recurse, int sync, CDmdStrList* sysCfgQuery, CZtObjListPageReq* pageReq,
                               CDmdAttrPage* page, int* eResult) = 0;
  virtual void DeviceAliveAsync(std::string deviceUdn, std::string deviceDescUrl, unsigned int timeout,
                                int recurse, int sync, CDmdStrList* sysCfgQuery,
                                CZtObjListPageReq* pageReq) = 0;
  virtual void DeviceByeByeSync(std::string deviceUdn) = 0;
  virtual void GetDeviceStateSync(std::string deviceUdn,
                                  DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) = 0;
  virtual void DeleteDeviceSync(std::string deviceUdn, int* deleted) = 0;
  virtual void DeleteDeviceAsync(std::string deviceUdn) = 0;
  virtual void DeleteDevicesSync(CDmdStrList& deviceUdns) = 0;
  virtual void DeleteDevicesAsync(CDmdStrList& deviceUdns) = 0;
  virtual void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) = 0;
  virtual void GetPageAsync(CZtObjListPageReq* pageReq) = 0;
  virtual void GetDstOffsetSync(std::string deviceUdn, unsigned int queryTimeSec,
                                unsigned int* dstOffsetMin) = 0;
  virtual void GetDstOffsetAsync(std::string deviceUdn, unsigned int queryTimeSec) = 0;
  virtual void GetTimeZonesSync(long offsetsBaseSec, CZtObjListPageReq* pageReq, IXMLSerializable* page) = 0;
  virtual void GetTimeZonesAsync(long offsetsBaseSec, CZtObjListPageReq* pageReq) = 0;
  virtual void SetTimeSync(long gmtTimeSec, const std::string& tzCoord) = 0;
  virtual void SetTimeAsync(long gmtTimeSec, const std::string& tzCoord) = 0;
  virtual void SysCfgGetSync(std::string name, std::string* value, int* found) = 0;
  virtual void SysCfgGetAsync(std::string name) = 0;
  virtual void GetTimeZoneTransitionsSync(CDmdTimeZoneId* timeZoneId, long queryStartTimeSec,
                                          unsigned int queryDurationSec, CZtObjListPageReq* pageReq,
                                          IXMLSerializable* page) = 0;
  virtual void GetTimeZoneTransitionsAsync(CDmdTimeZoneId* timeZoneId, long queryStartTimeSec,
                                           unsigned int queryDurationSec, CZtObjListPageReq* pageReq) = 0;
  virtual void SysCfgFilteredGetSync(CDmdQueryStr* name, CDmdQueryStr* value, CZtObjListPageReq* pageReq,
                                     CDmdAttrList* list) = 0;
  virtual void SysCfgFilteredGetAsync(CDmdQueryStr* name, CDmdQueryStr* value,
                                      CZtObjListPageReq* pageReq) = 0;
  virtual void SysCfgSetSync(std::string name, std::string value) = 0;
  virtual void SysCfgSetAsync(std::string name, std::string value) = 0;
  virtual void GetKeyRegWinStateAsync() = 0;
  virtual void GetKeyRegWinStateSync(unsigned int* state) = 0;
  virtual void SetKeyRegWinStateAsync(unsigned int state) = 0;
  virtual void SetKeyRegWinStateSync(unsigned int state) = 0;
  virtual void GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key, int* found) = 0;
  virtual void GetKeyAsync(unsigned int queryFlags, std::string deviceUdn) = 0;
  virtual void GetKeysAsync(unsigned int queryFlags, int const* acceptedState,
                            CZtObjListPageReq* pageReq) = 0;
  virtual void GetKeysSync(unsigned int queryFlags, int const* acceptedState, CZtObjListPageReq* pageReq,
                           CDmdKeyPage* page) = 0;
  virtual void SetKeysAsync(CDmdKeyList& keys) = 0;
  virtual void SetKeysSync(CDmdKeyList& keys) = 0;
  virtual void GetMaxNonAcceptedKeysAsync() = 0;
  virtual void GetMaxNonAcceptedKeysSync(unsigned int* count) = 0;
  virtual void SetMaxNonAcceptedKeysAsync(unsigned int count) = 0;
  virtual void SetMaxNonAcceptedKeysSync(unsigned int count) = 0;
  virtual void DeleteKeyAsync(std::string deviceUdn) = 0;
  virtual void DeleteKeySync(std::string deviceUdn, int* deleted) = 0;
  virtual void DeleteKeysAsync(CDmdStrList& deviceUdns) = 0;
  virtual void DeleteKeysSync(CDmdStrList& deviceUdns) = 0;
  /// The bound control point's types factory, one reference for the caller.
  virtual ZentorrFactory* GetFactory() = 0;
  /// The liveness report: "DeviceAlive2", or "DeviceAlive" once the process
  /// fell back to version 1.
  virtual void DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                                int* eResult) = 0;
  virtual void DeviceAlive2Async(CDmdRenewal* renewal, CZtObjListPageReq* pageReq) = 0;

  /// B567A965-4D52-47e3-B4D6-5FEA50019B32
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(kInterfaceId);
    return guid;
  }
};

#endif
