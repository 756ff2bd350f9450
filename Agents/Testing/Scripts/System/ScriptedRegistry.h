// ScriptedRegistry.h: the state of the bench's scripted DeviceRegistry service, and its answers.
#ifndef ZT_AGENTS_TESTING_SCRIPTEDREGISTRY_H
#define ZT_AGENTS_TESTING_SCRIPTEDREGISTRY_H

#include "AgentScriptsExport.h"
#include "System/ScriptBoard.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace agenttest {

/// A small device registry that the bench's DeviceRegistry service answers
/// from while it is switched on (a request the script board has a row for
/// is answered from the row): devices with their attributes and services,
/// device types with their service types, system configuration keys, key
/// records with the registration window, time zones and their transitions,
/// and paging of every list by query id ("max" of the page request; the
/// last page carries no page response). Thread-safe.
///
/// Items go out in the XML forms the agent reads: "GetDeviceTypeServiceTypes"
/// items carry both "type" and "str"; "GetDstOffset" answers under both
/// "dstoffsetMin" and "dstOffsetMin"; "GetTimeZones" reads "offsetsBaseSec"
/// or "offsetBaseSec".
class AGENTSCRIPTS_EXPORT ScriptedRegistry {
 public:
  struct Device {
    std::string type;
    int state = 2;
    std::vector<std::pair<std::string, std::string>> attributes;
    /// Service id, type and its attributes.
    struct Service {
      std::string id;
      std::string type;
      std::vector<std::pair<std::string, std::string>> attributes;
    };
    std::vector<Service> services;
  };
  struct Key {
    std::string name;
    int acceptedState = 0;
  };
  struct TimeZone {
    std::string code;
    std::string name;
    int gmtOffsetMin = 0;
    int dstOffsetMin = 0;
    std::vector<long> transitions;  // change times, seconds
  };

  static ScriptedRegistry& Instance();

  /// Empty and switched off, "DeviceAlive2" known.
  void Reset();
  void SwitchOn(bool on);
  bool IsOn();
  /// "DeviceAlive2" answered with a UPnP error (a registry of version 1).
  void RefuseDeviceAlive2(bool refuse);

  void AddDevice(const std::string& udn, const Device& device);
  void AddDeviceType(const std::string& type, const std::vector<std::string>& serviceTypes);
  void AddKey(const std::string& udn, const Key& key);
  void AddTimeZone(const TimeZone& zone);
  void SetSysCfg(const std::string& name, const std::string& value);

  /// Reading the state back.
  std::map<std::string, Device> Devices();
  std::map<std::string, Key> Keys();
  std::map<std::string, std::string> SysCfg();
  unsigned KeyRegWin();
  std::string TimeSet();

  /// The service side: the reply arguments of `action` for the request
  /// arguments `request` (names and the printed XML of value arguments), or
  /// a UPnP error code in `error`; false when the registry does not know
  /// the action.
  bool Answer(const Recorded& request, Arguments& reply, int& error);

 private:
  ScriptedRegistry() = default;
  std::string Page(const std::vector<std::string>& items, const std::string& pageReq);

  std::mutex m_lock;
  bool m_on = false;
  bool m_refuseAlive2 = false;
  std::map<std::string, Device> m_devices;
  std::map<std::string, std::vector<std::string>> m_deviceTypes;
  std::map<std::string, Key> m_keys;
  std::vector<TimeZone> m_zones;
  std::map<std::string, std::string> m_sysCfg;
  unsigned m_keyRegWin = 0;
  unsigned m_maxNonAccepted = 10;
  unsigned m_stateDelta = 0;
  std::string m_time;
  std::map<std::string, std::vector<std::string>> m_queries;
  unsigned m_nextQuery = 0;
};

}  // namespace agenttest

#endif
