// RelayArrayConfigurationAgent.h: the client of a device's RelayArrayConfiguration service: an array of relay
// outputs.
#ifndef ZT_AGENTS_RELAYARRAYCONFIGURATIONAGENT_H
#define ZT_AGENTS_RELAYARRAYCONFIGURATIONAGENT_H

#include "System/RelayArrayConfigurationNames.h"
#include "System/ServiceAgent.h"

#include <memory>

class RelayConfig;
class RelayStates;

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:RelayArrayConfiguration:1"
/// (plug-in "RelayArrayConfigurationAgent.so", entry
/// "NewRelayArrayConfiguration"): reads the array's size and the states of
/// all outputs, triggers one output, and reads, writes and resets one
/// output's configuration. It has no agent interface: callers hold this
/// class and reach it through its table, the 49 operations of ServiceAgent,
/// then the twelve below in their order; QueryInterface answers as
/// ServiceAgent's.
///
/// An output is an index sent as decimal text ("relayID", first), never
/// checked: -1 given to ResetConfiguration resets every output. Calls send
/// through the base with the time-out 15 s: the caller's user id, and
/// "asyncId" on the asynchronous ones, which an agent that is not started
/// does not send. The caller owns the objects of synchronous calls.
/// Failures are CRkException: the device's own or the control point's -19
/// unchanged, -21 and -6 for foreign ones. Sink callbacks: see
/// IRelayArrayConfigurationAsync.
class RelayArrayConfigurationAgent : public ServiceAgent {
 public:
  RelayArrayConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit RelayArrayConfigurationAgent(DeviceAgent* owner);
  RelayArrayConfigurationAgent();
  ~RelayArrayConfigurationAgent() override;
  RelayArrayConfigurationAgent(const RelayArrayConfigurationAgent&) = delete;
  RelayArrayConfigurationAgent& operator=(const RelayArrayConfigurationAgent&) = delete;

  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory stays.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "RelayArrayConfigurationAgent::SetControlAsync") for a null sink or one
  /// without IRelayArrayConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "size" read as signed decimal, 0 without one.
  virtual void GetArraySizeSync(int* size);
  virtual void GetArraySizeAsync();
  /// A missing reply value, or a null object, leaves the object as it is.
  virtual void GetRelayStatesSync(RelayStates* states);
  virtual void GetRelayStatesAsync();
  /// Reads nothing of the reply.
  virtual void TriggerRelaySync(int relayId, int mode);
  virtual void TriggerRelayAsync(int relayId, int mode);
  virtual void GetConfigurationSync(int relayId, RelayConfig* config);
  virtual void GetConfigurationAsync(int relayId);
  /// A null `config` is the argument adder's -7, before anything is sent.
  virtual void SetConfigurationSync(int relayId, RelayConfig* config);
  virtual void SetConfigurationAsync(int relayId, RelayConfig* config);
  virtual void ResetConfigurationSync(int relayId);
  virtual void ResetConfigurationAsync(int relayId);

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
};

#endif
