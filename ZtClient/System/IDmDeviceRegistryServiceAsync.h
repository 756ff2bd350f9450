// IDmDeviceRegistryServiceAsync.h: the result sink of the device-registry agent's asynchronous actions.
#ifndef ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEASYNC_H
#define ZT_ZTCLIENT_IDMDEVICEREGISTRYSERVICEASYNC_H

#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/RkGuid.h"
#include "ZtClientExport.h"

#include <string>

/// One callback per action with a reply worth handing on; failures go to the
/// sink's IControlAsync. No integer interface id: the agent asks for it by
/// GUID. Callbacks run on the UPnP SDK's threads under the agent's lock;
/// pages and records handed to them are lent for the call (a sink that keeps
/// one adds a reference).
class ZTCLIENT_EXPORT IDmDeviceRegistryServiceAsync {
 public:
  virtual ~IDmDeviceRegistryServiceAsync() {}
  virtual void OnDeleteDeviceAttributeAsync() = 0;
  virtual void OnDeleteDeviceServiceAttributeAsync() = 0;
  virtual void OnGetDeviceAttributesAsync(std::string deviceUdn, CDmdAttrPage* page) = 0;
  virtual void OnGetDeviceAttributeValueAsync(bool found, std::string attributeValue) = 0;
  virtual void OnGetDeviceServiceAttributeAsync(bool found, std::string attributeValue) = 0;
  virtual void OnGetDeviceServiceInfoAsync(std::string deviceUdn, CDmdUpnpSvcInfoPage* page) = 0;
  virtual void OnGetDeviceServiceTypeAsync(std::string serviceType) = 0;
  virtual void OnGetDeviceTypeServiceTypesAsync(std::string deviceType, CDmdStrPage* page) = 0;
  virtual void OnGetDevicesAsync(unsigned int stateDeltaSeqNum, CDmdUpnpDvcInfoPage* page) = 0;
  virtual void OnSetDeviceAttributeAsync(int eResult) = 0;
  virtual void OnSetDeviceAttributeValueAsync(int eResult) = 0;
  virtual void OnSetDeviceServiceAttributeAsync() = 0;
  virtual void OnSetDeviceServiceAttributeValueAsync() = 0;
  virtual void OnGetDevicesByAttrNameAsync(CDmdStrPage* page) = 0;
  virtual void OnGetDevicesByAttrValueAsync(CDmdStrPage* page) = 0;
  virtual void OnDeviceAliveAsync() = 0;
  virtual void OnDeleteDeviceAsync(int /*deleted*/) {}
  virtual void OnDeleteDevicesAsync() {}
  /// Always null: the agent does not know the item type of a further page.
  virtual void OnGetPageAsync(IXMLSerializable* page) = 0;
  virtual void OnGetDstOffsetAsync(unsigned int /*dstOffsetMin*/) {}
  virtual void OnGetTimeZonesAsync(CRkTimeZonePage* /*page*/) {}
  virtual void OnGetDstTransitionsAsync(CRkDstTransitionPage* /*page*/) {}
  virtual void OnSysCfgSetAsync() = 0;
  virtual void OnSysCfgGetAsync(std::string value, int found) = 0;
  /// The keys of the reply without its page response.
  virtual void OnSysCfgFilteredGetAsync(CDmdAttrList* list) = 0;
  virtual void OnGetKeyRegWinStateAsync(unsigned int state) = 0;
  virtual void OnSetKeyRegWinStateAsync() = 0;
  virtual void OnGetKeyAsync(CDmdKey& key, int found) = 0;
  virtual void OnGetKeysAsync(CDmdKeyPage& page) = 0;
  virtual void OnSetKeysAsync() = 0;
  virtual void OnGetMaxNonAcceptedKeysAsync(unsigned int count) = 0;
  virtual void OnSetMaxNonAcceptedKeysAsync() = 0;
  virtual void OnDeleteKeyAsync(int deleted) = 0;
  virtual void OnDeleteKeysAsync() {}
  virtual void OnDeviceAlive2Async() = 0;

  /// FFC2CDA6-4435-49c1-8A7D-5ACE3053828C
  static CRkGuid Guid() {
    static const CRkGuid guid("FFC2CDA6-4435-49c1-8A7D-5ACE3053828C");
    return guid;
  }
};

#endif
