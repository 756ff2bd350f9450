// MotionDetectionAgent.h: the client of a camera's MotionDetection service: switch, regions, grid and
// configuration of its motion detection.
#ifndef ZT_AGENTS_MOTIONDETECTIONAGENT_H
#define ZT_AGENTS_MOTIONDETECTIONAGENT_H

#include "System/IMotionDetectionAgent.h"
#include "System/MotionDetectionNames.h"
#include "System/ServiceAgent.h"

#include <memory>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:MotionDetection:1" (plug-in
/// "MotionDetectionAgent.so", entry "NewMotionDetection"). Callers reach it
/// through this class's table: the 49 operations of ServiceAgent, then the
/// 24 below in their declared order (the pairs are not all Async first);
/// the IMotionDetectionAgent view has its own order.
///
/// Actions send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Switches go out as "1" for any non-zero value and
/// read back as 1 only from the text "1"; unsigned values are read by the
/// 32-bit strtoul rule. Synchronous reads take an absent value as empty
/// text. Failures are CRkException: the device's own or the control point's
/// -19 unchanged, -21 and -6 for foreign ones.
///
/// An asynchronous reply that lacks its value, and any CRkException of the
/// factory or of a callback, reaches the sink's IControlAsync::OnActionError
/// instead of the callback, after the agent lock is released. Sink
/// callbacks: see IMotionDetectionAsync.
class MotionDetectionAgent : public ServiceAgent, public IMotionDetectionAgent {
 public:
  MotionDetectionAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit MotionDetectionAgent(DeviceAgent* owner);
  MotionDetectionAgent();
  ~MotionDetectionAgent() override;
  MotionDetectionAgent(const MotionDetectionAgent&) = delete;
  MotionDetectionAgent& operator=(const MotionDetectionAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IMotionDetectionAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "MotionDetectionAgent::SetControlAsync") for a null sink or one without
  /// IMotionDetectionAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void SetEnabledAsync(int enabled) override;
  void SetEnabledSync(int enabled) override;
  void GetEnabledAsync() override;
  /// A null out pointer sends and drops the reply's value; so for the
  /// other reads below.
  void GetEnabledSync(int* enabled) override;
  /// A null list or configuration to a Set is the argument adder's -7.
  void SetMDRegionsAsync(MDRegionList* regions) override;
  void SetMDRegionsSync(MDRegionList* regions) override;
  void GetMDRegionsAsync() override;
  /// The reply's "regionList" into `regions`; an absent one leaves it.
  void GetMDRegionsSync(MDRegionList* regions) override;
  void ClearMDRegionsAsync() override;
  void ClearMDRegionsSync() override;
  void GetMaxRegionsSync(unsigned int* maxRegions) override;
  void GetMaxRegionsAsync() override;
  void GetGridSizeAsync() override;
  /// "rows" and "columns" each read on their own: an absent one is 0.
  void GetGridSizeSync(unsigned int* rows, unsigned int* columns) override;
  void GetMaxSensitivityAsync() override;
  void GetMaxSensitivitySync(unsigned int* maxSensitivity) override;
  void GetAlarmStateSync(int* alarmState) override;
  void GetAlarmStateAsync() override;
  /// The reply's "mdConfig" into `config`; an absent one leaves it.
  void GetMDConfigurationSync(MDConfig* config) override;
  void GetMDConfigurationAsync() override;
  void SetMDConfigurationSync(MDConfig* config) override;
  void SetMDConfigurationAsync(MDConfig* config) override;
  void ResetMDConfigurationSync() override;
  void ResetMDConfigurationAsync() override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
