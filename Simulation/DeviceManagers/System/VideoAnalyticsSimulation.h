// VideoAnalyticsSimulation.h: simulated analytics algorithms behind the video analytics manager interface.
#ifndef ZT_DEVICEMANAGERS_VIDEOANALYTICSSIMULATION_H
#define ZT_DEVICEMANAGERS_VIDEOANALYTICSSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IVideoAnalyticsManager.h"
#include "System/Simulation.h"

#include <map>
#include <string>
#include <vector>

namespace devsim {

/// Profiles are configurations kept in their XML form under their id;
/// ExecuteProfile makes a stored one active (an unknown id is refused with
/// -7), StopProfile ends it. GetActiveProfile sets the id only while one is
/// active. The supported modes, the profile list and the default
/// configuration of each mode are what a test sets (XML forms; an empty
/// form leaves the object as it is). Installed URLs are collected; the
/// removal of modes and the control commands only appear in the call log.
/// Subscribers of the analytics service hear the last alarm a host raised
/// (RaiseAlarm) as "analyticAlarm", at once and on each alarm; nothing
/// before the first.
class DEVICEMANAGERS_EXPORT VideoAnalyticsSimulation : public Simulation, public IVideoAnalyticsManager {
 public:
  struct State {
    std::string supportedModes;
    std::string profileList;
    std::map<std::string, std::string> defaults;
    std::map<RK_UINT32, std::string> profiles;
    int active = -1;
    std::vector<std::string> installed;
    /// The XML form of the last alarm raised; empty before any.
    std::string alarm;
  };
  State Get() const;
  void Set(const State& state);
  /// Makes `alarmXml` (an alarm object's XML form) the last alarm and events it.
  void RaiseAlarm(const std::string& alarmXml);

  const char* EventedServiceType() const override { return "urn:schemas-varno-com:service:VideoAnalytics:2"; }
  std::map<std::string, std::string> EventedState() const override;
  bool EventedAsXml(const std::string& name) const override { return name == kAlarmVariable; }
  static constexpr const char* kAlarmVariable = "analyticAlarm";

  CRkGuid InterfaceGuid() const override { return IVideoAnalyticsManager::Guid(); }
  void* InterfaceView() override { return static_cast<IVideoAnalyticsManager*>(this); }

  int GetSupportedModes(ZentorrService* service, AlgorithmModes* modes) override;
  int SetProfile(ZentorrService* service, RK_UINT32 id, AlgorithmConfig* config) override;
  int GetProfile(ZentorrService* service, RK_UINT32 id, AlgorithmConfig* config) override;
  int DeleteProfile(ZentorrService* service, RK_UINT32 id) override;
  int ExecuteProfile(ZentorrService* service, RK_UINT32 id) override;
  int StopProfile(ZentorrService* service) override;
  int GetProfileList(ZentorrService* service, AlgorithmProfileList* list) override;
  int GetDefaultConfiguration(ZentorrService* service, const char* modeId, AlgorithmConfig* config) override;
  int GetActiveProfile(ZentorrService* service, int& id) override;
  int InstallAlgorithms(ZentorrService* service, StringList* urls) override;
  int RemoveAlgorithms(ZentorrService* service, AlgorithmModes* modes) override;
  int AlgorithmControl(ZentorrService* service, int command) override;

 private:
  State m_state;
};

}  // namespace devsim

#endif
