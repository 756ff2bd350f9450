// AlarmArrayConfigurationAgent.h: the client of a device's AlarmArrayConfiguration service: an array of alarm
// inputs.
#ifndef ZT_AGENTS_ALARMARRAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_ALARMARRAYCONFIGURATIONAGENT_H

#include "System/AlarmArrayConfigurationNames.h"
#include "System/ServiceAgent.h"

#include <memory>

class AlarmConfig;
class AlarmStates;

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:AlarmArrayConfiguration:1"
/// (plug-in "AlarmArrayConfigurationAgent.so", entry
/// "NewAlarmArrayConfiguration"): reads the array's size and the states of
/// all inputs, sets one input's state, and reads, writes and resets one
/// input's configuration. It has no agent interface: callers hold this class
/// and reach it through its table, the 49 operations of ServiceAgent, then
/// the twelve below in their order; QueryInterface answers as
/// ServiceAgent's.
///
/// An input is an index sent as decimal text ("alarmID", first), never
/// checked: -1 given to ResetConfiguration resets every input. Calls send
/// through the base with the time-out 15 s: the caller's user id, and
/// "asyncId" on the asynchronous ones, which an agent that is not started
/// does not send. The caller owns the objects of synchronous calls.
/// Failures are CRkException: the device's own or the control point's -19
/// unchanged, -21 and -6 for foreign ones. Sink callbacks: see
/// IAlarmArrayConfigurationAsync.
class AlarmArrayConfigurationAgent : public ServiceAgent {
 public:
  AlarmArrayConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit AlarmArrayConfigurationAgent(DeviceAgent* owner);
  AlarmArrayConfigurationAgent();
  ~AlarmArrayConfigurationAgent() override;
  AlarmArrayConfigurationAgent(const AlarmArrayConfigurationAgent&) = delete;
  AlarmArrayConfigurationAgent& operator=(const AlarmArrayConfigurationAgent&) = delete;

  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "AlarmArrayConfigurationAgent::SetControlAsync") for a null sink or one
  /// without IAlarmArrayConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "size" read as decimal; 0 without one, and for a negative
  /// one.
  virtual void GetArraySizeSync(unsigned int* size);
  virtual void GetArraySizeAsync();
  /// A missing reply value, or a null object, leaves the object as it is.
  virtual void GetAlarmStatesSync(AlarmStates* states);
  virtual void GetAlarmStatesAsync();
  /// `state` goes as the caller's decimal, unmapped. Reads nothing of the
  /// reply.
  virtual void SetAlarmStateSync(int alarmId, int state);
  virtual void SetAlarmStateAsync(int alarmId, int state);
  virtual void GetConfigurationSync(int alarmId, AlarmConfig* config);
  virtual void GetConfigurationAsync(int alarmId);
  /// A null `config` is the argument adder's -7, before anything is sent.
  virtual void SetConfigurationSync(int alarmId, AlarmConfig* config);
  virtual void SetConfigurationAsync(int alarmId, AlarmConfig* config);
  virtual void ResetConfigurationSync(int alarmId);
  virtual void ResetConfigurationAsync(int alarmId);

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
