// DmDeviceRegistryServiceAgent.h: the client of the system manager's DeviceRegistry service: devices,
// attributes, system configuration, time zones and device keys.
#ifndef ZT_AGENTS_DMDEVICEREGISTRYSERVICEAGENT_H
#define ZT_AGENTS_DMDEVICEREGISTRYSERVICEAGENT_H

#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/ServiceAgent.h"

#include <atomic>

namespace UPNP {
constexpr const char* VARNO_NAMESPACE = "schemas-varno-com";
}  // namespace UPNP

namespace DM_DEVICE_REGISTRY_SERVICE {

constexpr const char* URN_TYPE = "DeviceRegistry";
constexpr const char* URN_VERSION = "1";

constexpr const char* ACT_DELETE_DEVICE_ATTRIBUTE = "DeleteDeviceAttribute";
constexpr const char* ACT_DELETE_DEVICE_SERVICE_ATTRIBUTE = "DeleteDeviceServiceAttribute";
constexpr const char* ACT_GET_DEVICE_ATTRIBUTES = "GetDeviceAttributes";
constexpr const char* ACT_GET_DEVICE_ATTRIBUTE_VALUE = "GetDeviceAttributeValue";
constexpr const char* ACT_GET_DEVICE_SERVICE_ATTRIBUTE_VALUE = "GetDeviceServiceAttributeValue";
constexpr const char* ACT_GET_DEVICES_BY_ATTR_NAME = "GetDevicesByAttrName";
constexpr const char* ACT_GET_DEVICES_BY_ATTR_VALUE = "GetDevicesByAttrValue";
constexpr const char* ACT_GET_DEVICE_SERVICE_INFO = "GetDeviceServiceInfo";
constexpr const char* ACT_GET_DEVICE_SERVICE_TYPE = "GetDeviceServiceType";
constexpr const char* ACT_GET_DEVICE_TYPE_SERVICE_TYPES = "GetDeviceTypeServiceTypes";
constexpr const char* ACT_GET_DEVICES = "GetDevices";
constexpr const char* ACT_SET_DEVICE_ATTRIBUTE = "SetDeviceAttribute";
constexpr const char* ACT_SET_DEVICE_ATTRIBUTE_VALUE = "SetDeviceAttributeValue";
constexpr const char* ACT_SET_DEVICE_SERVICE_ATTRIBUTE = "SetDeviceServiceAttribute";
constexpr const char* ACT_SET_DEVICE_SERVICE_ATTRIBUTE_VALUE = "SetDeviceServiceAttributeValue";
constexpr const char* ACT_DEVICE_ALIVE = "DeviceAlive";
constexpr const char* ACT_DEVICE_ALIVE2 = "DeviceAlive2";
constexpr const char* ACT_DEVICE_BYE_BYE = "DeviceByeBye";
constexpr const char* ACT_GET_DEVICE_STATE = "GetDeviceState";
constexpr const char* ACT_DELETE_DEVICE = "DeleteDevice";
constexpr const char* ACT_DELETE_DEVICES = "DeleteDevices";
constexpr const char* ACT_GET_PAGE = "GetPage";
constexpr const char* ACT_GET_DST_OFFSET = "GetDstOffset";
constexpr const char* ACT_GET_TIME_ZONES = "GetTimeZones";
constexpr const char* ACT_GET_TIME_ZONE_TRANSITIONS = "GetTimeZoneTransitions";
constexpr const char* ACT_SET_TIME = "SetTime";
constexpr const char* ACT_SYS_CFG_GET = "SysCfgGet";
constexpr const char* ACT_SYS_CFG_SET = "SysCfgSet";
constexpr const char* ACT_SYS_CFG_FILTERED_GET = "SysCfgFilteredGet";
constexpr const char* ACT_GET_KEY = "GetKey";
constexpr const char* ACT_GET_KEYS = "GetKeys";
constexpr const char* ACT_SET_KEYS = "SetKeys";
constexpr const char* ACT_DELETE_KEY = "DeleteKey";
constexpr const char* ACT_DELETE_KEYS = "DeleteKeys";
constexpr const char* ACT_GET_KEY_REG_WIN_STATE = "GetKeyRegWinState";
constexpr const char* ACT_SET_KEY_REG_WIN_STATE = "SetKeyRegWinState";
constexpr const char* ACT_GET_MAX_NON_ACCEPTED_KEYS = "GetMaxNonAcceptedKeys";
constexpr const char* ACT_SET_MAX_NON_ACCEPTED_KEYS = "SetMaxNonAcceptedKeys";

constexpr const char* PAR_DEVICE_UDN = "deviceUdn";
constexpr const char* PAR_DEVICE_UDNS = "deviceUdns";
constexpr const char* PAR_DEVICE_DESC_URL = "deviceDescUrl";
constexpr const char* PAR_DEVICE_TYPE = "deviceType";
constexpr const char* PAR_SERVICE_ID = "serviceId";
constexpr const char* PAR_SERVICE_TYPE = "serviceType";
constexpr const char* PAR_ATTRIBUTE_NAME = "attributeName";
constexpr const char* PAR_ATTRIBUTE_VALUE = "attributeValue";
constexpr const char* PAR_REPORT_CHANGE = "reportChange";
constexpr const char* PAR_SVC_INFO_FLAGS = "svcInfoFlags";
constexpr const char* PAR_E_RESULT = "eResult";
constexpr const char* PAR_FOUND = "found";
constexpr const char* PAR_DELETED = "deleted";
constexpr const char* PAR_UPNP_DVC_QUERY = "upnpDvcQuery";
constexpr const char* PAR_STATE_DELTA_SEQ_NUM = "stateDeltaSeqNum";
constexpr const char* PAR_UPNP_STATE = "upnpState";
constexpr const char* PAR_TIMEOUT = "timeout";
constexpr const char* PAR_RECURSE = "recurse";
constexpr const char* PAR_SYNC = "sync";
constexpr const char* PAR_SYS_CFG_QUERY = "sysCfgQuery";
constexpr const char* PAR_RENEWAL = "renewal";
constexpr const char* PAR_PAGE_REQ = "pageReq";
constexpr const char* PAR_PAGE = "page";
constexpr const char* PAR_NAME = "name";
constexpr const char* PAR_VALUE = "value";
constexpr const char* PAR_GMT_TIME_SEC = "gmtTimeSec";
constexpr const char* PAR_TZ_COORD = "tzCoord";
constexpr const char* PAR_OFFSETS_BASE_SEC = "offsetsBaseSec";
constexpr const char* PAR_TIME_ZONE_ID = "timeZoneId";
constexpr const char* PAR_QUERY_START_TIME_SEC = "queryStartTimeSec";
constexpr const char* PAR_QUERY_DURATION_SEC = "queryDurationSec";
constexpr const char* PAR_QUERY_TIME_SEC = "queryTimeSec";
/// The daylight-saving offset as the agent reads it; the registry's
/// description spells it PAR_DST_OFFSET_MIN_ALT, read when this is absent.
constexpr const char* PAR_DST_OFFSET_MIN = "dstoffsetMin";
constexpr const char* PAR_DST_OFFSET_MIN_ALT = "dstOffsetMin";
constexpr const char* PAR_QUERY_FLAGS = "queryFlags";
constexpr const char* PAR_ACCEPTED_STATE = "acceptedState";
constexpr const char* PAR_KEY = "key";
constexpr const char* PAR_KEYS = "keys";
constexpr const char* PAR_STATE = "state";
constexpr const char* PAR_COUNT = "count";

}  // namespace DM_DEVICE_REGISTRY_SERVICE

/// The agent of "urn:schemas-varno-com:service:DeviceRegistry:1" (plug-in
/// "DeviceRegistryAgent.so", entry "NewDeviceRegistry"). Class table: the 49
/// operations of ServiceAgent, then the actions in the order of
/// IDmDeviceRegistryServiceAgent (SetControlAsync and GetFactory keep their
/// ServiceAgent slots).
///
/// Each action goes by one of two routes. The agent route: through the
/// base with the agent's user id, 15 s, "asyncId" on asynchronous requests,
/// nothing sent while the agent is not started. The system route: the
/// control point's own send with the user id "0" (SetTime: the agent's,
/// refused while that is "0" or empty), 60 s (GetDevices 600 s), no
/// "asyncId", the agent itself as completion target, also when not started;
/// its replies reach whichever sink is registered when they arrive.
///
/// Failures are CRkException: the service's own, the control point's -19
/// and the argument adder's -7 unchanged, -21 and -6 for foreign ones, at
/// "Source/DmDeviceRegistryServiceAgent". A null scalar output is refused
/// with -7 before anything is sent. An unbound agent throws -7 "controlPtr".
class DmDeviceRegistryServiceAgent : public ServiceAgent, public IDmDeviceRegistryServiceAgent {
 public:
  explicit DmDeviceRegistryServiceAgent(DeviceAgent* owner);
  DmDeviceRegistryServiceAgent(DeviceAgent* owner, const char* ns, const char* type, const char* version);
  ~DmDeviceRegistryServiceAgent() override;
  DmDeviceRegistryServiceAgent(const DmDeviceRegistryServiceAgent&) = delete;
  DmDeviceRegistryServiceAgent& operator=(const DmDeviceRegistryServiceAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IDmDeviceRegistryServiceAgent gives that view and 1; the rest as
  /// ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("zentorrPtr") for a null sink or one without
  /// IDmDeviceRegistryServiceAsync, then the base's check; the old sink
  /// stays on a refusal.
  void SetControlAsync(IZentorr* sink) override;
  /// The bound control point's factory, one reference for the caller; -7
  /// "controlPtr" without a control point.
  ZentorrFactory* GetFactory() override;
  /// Under the agent lock: validation, then one callback by the action
  /// name. Exceptions on the way are dropped with a log line.
  void OnActionResponse(UpnpActionResponse& reply) override;

  int DeleteDeviceAttributeAsync(std::string deviceUdn, std::string attributeName) override;
  int DeleteDeviceServiceAttributeAsync(std::string deviceUdn, std::string serviceId,
                                        std::string attributeName) override;
  void GetDeviceAttributesAsync(std::string deviceUdn, CZtObjListPageReq* pageReq) override;
  void GetDeviceAttributesSync(std::string deviceUdn, CZtObjListPageReq* pageReq,
                               CDmdAttrPage* page) override;
  void GetDeviceAttributeValueAsync(std::string deviceUdn, std::string attributeName) override;
  void GetDeviceAttributeValueSync(std::string deviceUdn, std::string attributeName,
                                   std::string* attributeValue, int* found) override;
  void GetDeviceServiceAttributeValueAsync(std::string deviceUdn, std::string serviceId,
                                           std::string attributeName) override;
  void GetDeviceServiceAttributeValueSync(std::string deviceUdn, std::string serviceId,
                                          std::string attributeName, std::string* attributeValue) override;
  void GetDevicesByAttrNameAsync(std::string attributeName, CZtObjListPageReq* pageReq) override;
  void GetDevicesByAttrNameSync(std::string attributeName, CZtObjListPageReq* pageReq,
                                CDmdStrPage* page) override;
  void GetDevicesByAttrValueAsync(std::string attributeName, std::string attributeValue,
                                  CZtObjListPageReq* pageReq) override;
  void GetDevicesByAttrValueSync(std::string attributeName, std::string attributeValue,
                                 CZtObjListPageReq* pageReq, CDmdStrPage* page) override;
  void GetDeviceServiceInfoAsync(std::string deviceUdn, unsigned int svcInfoFlags,
                                 CZtObjListPageReq* pageReq) override;
  void GetDeviceServiceInfoSync(std::string deviceUdn, unsigned int svcInfoFlags, CZtObjListPageReq* pageReq,
                                CDmdUpnpSvcInfoPage* page) override;
  void GetDeviceServiceTypeAsync(std::string deviceUdn, std::string serviceId) override;
  void GetDeviceServiceTypeSync(std::string deviceUdn, std::string serviceId,
                                std::string* serviceType) override;
  void GetDeviceTypeServiceTypesAsync(std::string deviceType, CZtObjListPageReq* pageReq) override;
  void GetDeviceTypeServiceTypesSync(std::string deviceType, CZtObjListPageReq* pageReq,
                                     CDmdUpnpSvcInfoPage* page) override;
  void GetDevicesAsync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq) override;
  void GetDevicesSync(CDmdUpnpDvcQuery* query, CZtObjListPageReq* pageReq, unsigned int* stateDeltaSeqNum,
                      CDmdUpnpDvcInfoPage* page) override;
  void SetDeviceAttributeAsync(std::string deviceUdn, std::string attributeName, int reportChange) override;
  void SetDeviceAttributeValueAsync(std::string deviceUdn, std::string attributeName,
                                    std::string attributeValue, int reportChange) override;
  /// A reply without "eResult" stores 0.
  void SetDeviceAttributeValueSync(std::string deviceUdn, std::string attributeName,
                                   std::string attributeValue, int reportChange, int* eResult) override;
  void SetDeviceServiceAttributeAsync(std::string deviceUdn, std::string serviceId,
                                      std::string attributeName) override;
  void SetDeviceServiceAttributeValueAsync(std::string deviceUdn, std::string serviceId,
                                           std::string attributeName, std::string attributeValue) override;
  /// A null query list or page request goes out as an empty argument;
  /// "eResult" is written only when given and present in the reply.
  void DeviceAliveSync(std::string deviceUdn, std::string deviceDescUrl, unsigned int timeout, int recurse,
                       int sync, CDmdStrList* sysCfgQuery, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                       int* eResult) override;
  void DeviceAliveAsync(std::string deviceUdn, std::string deviceDescUrl, unsigned int timeout, int recurse,
                        int sync, CDmdStrList* sysCfgQuery, CZtObjListPageReq* pageReq) override;
  void DeviceByeByeSync(std::string deviceUdn) override;
  void GetDeviceStateSync(std::string deviceUdn, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE* state) override;
  /// "deleted" as the reply's number, unchanged.
  void DeleteDeviceSync(std::string deviceUdn, int* deleted) override;
  void DeleteDeviceAsync(std::string deviceUdn) override;
  void DeleteDevicesSync(CDmdStrList& deviceUdns) override;
  void DeleteDevicesAsync(CDmdStrList& deviceUdns) override;
  void GetPageSync(CZtObjListPageReq* pageReq, IXMLSerializable* page) override;
  void GetPageAsync(CZtObjListPageReq* pageReq) override;
  void GetDstOffsetSync(std::string deviceUdn, unsigned int queryTimeSec,
                        unsigned int* dstOffsetMin) override;
  void GetDstOffsetAsync(std::string deviceUdn, unsigned int queryTimeSec) override;
  void GetTimeZonesSync(long offsetsBaseSec, CZtObjListPageReq* pageReq, IXMLSerializable* page) override;
  void GetTimeZonesAsync(long offsetsBaseSec, CZtObjListPageReq* pageReq) override;
  void SetTimeSync(long gmtTimeSec, const std::string& tzCoord) override;
  void SetTimeAsync(long gmtTimeSec, const std::string& tzCoord) override;
  void SysCfgGetSync(std::string name, std::string* value, int* found) override;
  void SysCfgGetAsync(std::string name) override;
  void GetTimeZoneTransitionsSync(CDmdTimeZoneId* timeZoneId, long queryStartTimeSec,
                                  unsigned int queryDurationSec, CZtObjListPageReq* pageReq,
                                  IXMLSerializable* page) override;
  void GetTimeZoneTransitionsAsync(CDmdTimeZoneId* timeZoneId, long queryStartTimeSec,
                                   unsigned int queryDurationSec, CZtObjListPageReq* pageReq) override;
  /// A null filter leaves its argument out.
  void SysCfgFilteredGetSync(CDmdQueryStr* name, CDmdQueryStr* value, CZtObjListPageReq* pageReq,
                             CDmdAttrList* list) override;
  void SysCfgFilteredGetAsync(CDmdQueryStr* name, CDmdQueryStr* value, CZtObjListPageReq* pageReq) override;
  void SysCfgSetSync(std::string name, std::string value) override;
  void SysCfgSetAsync(std::string name, std::string value) override;
  void GetKeyRegWinStateAsync() override;
  void GetKeyRegWinStateSync(unsigned int* state) override;
  void SetKeyRegWinStateAsync(unsigned int state) override;
  void SetKeyRegWinStateSync(unsigned int state) override;
  /// "key" first (when given), then "found" as a number.
  void GetKeySync(unsigned int queryFlags, std::string deviceUdn, CDmdKey* key, int* found) override;
  void GetKeyAsync(unsigned int queryFlags, std::string deviceUdn) override;
  /// A null accepted state goes out as an empty argument.
  void GetKeysAsync(unsigned int queryFlags, int const* acceptedState, CZtObjListPageReq* pageReq) override;
  void GetKeysSync(unsigned int queryFlags, int const* acceptedState, CZtObjListPageReq* pageReq,
                   CDmdKeyPage* page) override;
  void SetKeysAsync(CDmdKeyList& keys) override;
  void SetKeysSync(CDmdKeyList& keys) override;
  void GetMaxNonAcceptedKeysAsync() override;
  void GetMaxNonAcceptedKeysSync(unsigned int* count) override;
  void SetMaxNonAcceptedKeysAsync(unsigned int count) override;
  void SetMaxNonAcceptedKeysSync(unsigned int count) override;
  void DeleteKeyAsync(std::string deviceUdn) override;
  /// With a null `deleted` the reply is not read.
  void DeleteKeySync(std::string deviceUdn, int* deleted) override;
  void DeleteKeysAsync(CDmdStrList& deviceUdns) override;
  void DeleteKeysSync(CDmdStrList& deviceUdns) override;
  /// While the process speaks version 2, sends "DeviceAlive2"; the first
  /// CRkException of that send logs it, then "Switching DeviceAlive to
  /// version 1", pauses 1 s and switches the process for good. Once
  /// switched, "DeviceAlive" goes in the same call.
  void DeviceAlive2Sync(CDmdRenewal* renewal, CZtObjListPageReq* pageReq, CDmdAttrPage* page,
                        int* eResult) override;
  /// As DeviceAlive2Sync, switching quietly and without the pause.
  void DeviceAlive2Async(CDmdRenewal* renewal, CZtObjListPageReq* pageReq) override;

  /// The liveness version of the process: 2, or 1 after the fall-back.
  static std::atomic<int> deviceAliveActVer;
};

#endif
