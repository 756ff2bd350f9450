// NullRegistryAgent.h: a device-registry agent interface that answers every operation with nothing.
#ifndef ZT_ZTHOST_TESTS_NULLREGISTRYAGENT_H
#define ZT_ZTHOST_TESTS_NULLREGISTRYAGENT_H

#include "System/IDmDeviceRegistryServiceAgent.h"

#include <string>

/// The base of test fakes of the registry agent: every operation sends
/// nothing and writes nothing; a fake overrides the few it plays.
class NullRegistryAgent : public IDmDeviceRegistryServiceAgent {
 public:
  // The pointer is dropped here: it is neither stored nor released, so whatever hold the caller
  // has on the object stays entirely with the caller.
  void SetControlAsync(IZentorr*) override {}
  // This and the next method answer 1 for any arguments, empty strings included, without looking
  // anything up. A test that needs another result has to override them.
  int DeleteDeviceAttributeAsync(std::string, std::string) override { return 1; }
  int DeleteDeviceServiceAttributeAsync(std::string, std::string, std::string) override { return 1; }
  // The asynchronous forms return at once and call nothing back, so a test that waits for a
  // completion would wait until its own time limit unless its fake overrides the method.
  void GetDeviceAttributesAsync(std::string, CZtObjListPageReq*) override {}
  // Returns normally without touching the page, which to the caller looks like a call that did not
  // throw. A page object reused from an earlier call still holds its earlier entries.
  void GetDeviceAttributesSync(std::string, CZtObjListPageReq*, CDmdAttrPage*) override {}
  void GetDeviceAttributeValueAsync(std::string, std::string) override {}
  // Both results keep what the caller put in them: an int set to -1 before the call is still -1
  // after it, and an uninitialised one stays indeterminate. Callers must set their results first.
  void GetDeviceAttributeValueSync(std::string, std::string, std::string*, int*) override {}
  void GetDeviceServiceAttributeValueAsync(std::string, std::string, std::string) override {}
  void GetDeviceServiceAttributeValueSync(std::string, std::string, std::string, std::string*) override {}
  void GetDevicesByAttrNameAsync(std::string, CZtObjListPageReq*) override {}
  void GetDevicesByAttrNameSync(std::string, CZtObjListPageReq*, CDmdStrPage*) override {}
  void GetDevicesByAttrValueAsync(std::string, std::string, CZtObjListPageReq*) override {}
  void GetDevicesByAttrValueSync(std::string, std::string, CZtObjListPageReq*, CDmdStrPage*) override {}
  void GetDeviceServiceInfoAsync(std::string, unsigned int, CZtObjListPageReq*) override {}
  void GetDeviceServiceInfoSync(std::string, unsigned int, CZtObjListPageReq*,
                                CDmdUpnpSvcInfoPage*) override {}
  void GetDeviceServiceTypeAsync(std::string, std::string) override {}
  void GetDeviceServiceTypeSync(std::string, std::string, std::string*) override {}
  void GetDeviceTypeServiceTypesAsync(std::string, CZtObjListPageReq*) override {}
  void GetDeviceTypeServiceTypesSync(std::string, CZtObjListPageReq*, CDmdUpnpSvcInfoPage*) override {}
  void GetDevicesAsync(CDmdUpnpDvcQuery*, CZtObjListPageReq*) override {}
  // There are two results here, a number and a page, and neither is set. They agree with each
  // other only if the caller started them that way, for example with 0 and an empty page.
  void GetDevicesSync(CDmdUpnpDvcQuery*, CZtObjListPageReq*, unsigned int*, CDmdUpnpDvcInfoPage*) override {}
  void SetDeviceAttributeAsync(std::string, std::string, int) override {}
  void SetDeviceAttributeValueAsync(std::string, std::string, std::string, int) override {}
  void SetDeviceAttributeValueSync(std::string, std::string, std::string, int, int*) override {}
  void SetDeviceServiceAttributeAsync(std::string, std::string, std::string) override {}
  void SetDeviceServiceAttributeValueAsync(std::string, std::string, std::string, std::string) override {}
  // Does not pass through to DeviceAlive2Sync, nor the other way round. A fake must override the
  // form that the code under test calls, or both.
  void DeviceAliveSync(std::string, std::string, unsigned int, int, int, CDmdStrList*, CZtObjListPageReq*,
                       CDmdAttrPage*, int*) override {}
  void DeviceAliveAsync(std::string, std::string, unsigned int, int, int, CDmdStrList*,
                        CZtObjListPageReq*) override {}
  void DeviceByeByeSync(std::string) override {}
  // The state has no default value here, so a caller that reads it afterwards sees only its own
  // initial value.
  void GetDeviceStateSync(std::string, DM_DEVICE_REGISTRY_SERVICE::DM_UPNP_STATE*) override {}
  void DeleteDeviceSync(std::string, int*) override {}
  void DeleteDeviceAsync(std::string) override {}
  // The list comes by non-const reference but is left as it was, so its entries are still there
  // after the call.
  void DeleteDevicesSync(CDmdStrList&) override {}
  void DeleteDevicesAsync(CDmdStrList&) override {}
  void GetPageSync(CZtObjListPageReq*, IXMLSerializable*) override {}
  void GetPageAsync(CZtObjListPageReq*) override {}
  void GetDstOffsetSync(std::string, unsigned int, unsigned int*) override {}
  void GetDstOffsetAsync(std::string, unsigned int) override {}
  void GetTimeZonesSync(long, CZtObjListPageReq*, IXMLSerializable*) override {}
  void GetTimeZonesAsync(long, CZtObjListPageReq*) override {}
  // The text is a const reference here, while the other string arguments are passed by value. A
  // fake must repeat the exact parameter types, or its own `override` fails to compile.
  void SetTimeSync(long, const std::string&) override {}
  void SetTimeAsync(long, const std::string&) override {}
  void SysCfgGetSync(std::string, std::string*, int*) override {}
  void SysCfgGetAsync(std::string) override {}
  void GetTimeZoneTransitionsSync(CDmdTimeZoneId*, long, unsigned int, CZtObjListPageReq*,
                                  IXMLSerializable*) override {}
  void GetTimeZoneTransitionsAsync(CDmdTimeZoneId*, long, unsigned int, CZtObjListPageReq*) override {}
  void SysCfgFilteredGetSync(CDmdQueryStr*, CDmdQueryStr*, CZtObjListPageReq*, CDmdAttrList*) override {}
  void SysCfgFilteredGetAsync(CDmdQueryStr*, CDmdQueryStr*, CZtObjListPageReq*) override {}
  // Nothing is remembered: a value set here is not seen by a later SysCfgGetSync. A test that
  // needs the round trip must override both and keep the value itself.
  void SysCfgSetSync(std::string, std::string) override {}
  void SysCfgSetAsync(std::string, std::string) override {}
  void GetKeyRegWinStateAsync() override {}
  void GetKeyRegWinStateSync(unsigned int*) override {}
  void SetKeyRegWinStateAsync(unsigned int) override {}
  void SetKeyRegWinStateSync(unsigned int) override {}
  // Neither the key nor the int is filled in, so an unknown key cannot be told from a found one
  // except by the values the caller set beforehand.
  void GetKeySync(unsigned int, std::string, CDmdKey*, int*) override {}
  void GetKeyAsync(unsigned int, std::string) override {}
  void GetKeysAsync(unsigned int, int const*, CZtObjListPageReq*) override {}
  void GetKeysSync(unsigned int, int const*, CZtObjListPageReq*, CDmdKeyPage*) override {}
  void SetKeysAsync(CDmdKeyList&) override {}
  void SetKeysSync(CDmdKeyList&) override {}
  void GetMaxNonAcceptedKeysAsync() override {}
  void GetMaxNonAcceptedKeysSync(unsigned int*) override {}
  void SetMaxNonAcceptedKeysAsync(unsigned int) override {}
  void SetMaxNonAcceptedKeysSync(unsigned int) override {}
  void DeleteKeyAsync(std::string) override {}
  void DeleteKeySync(std::string, int*) override {}
  void DeleteKeysAsync(CDmdStrList&) override {}
  void DeleteKeysSync(CDmdStrList&) override {}
  // Null for every call, so code that reaches the factory through this agent must check the
  // pointer before using it, or the fake must supply one.
  ZentorrFactory* GetFactory() override { return nullptr; }
  void DeviceAlive2Sync(CDmdRenewal*, CZtObjListPageReq*, CDmdAttrPage*, int*) override {}
  void DeviceAlive2Async(CDmdRenewal*, CZtObjListPageReq*) override {}
};

#endif
