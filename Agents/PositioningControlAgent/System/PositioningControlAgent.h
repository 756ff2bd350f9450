// PositioningControlAgent.h: the client of a device's PositioningControl service, with its UDP velocity
// channel.
#ifndef ZT_AGENTS_POSITIONINGCONTROLAGENT_H
#define ZT_AGENTS_POSITIONINGCONTROLAGENT_H

#include "System/IPositioningControlAgent.h"
#include "System/PositioningControlNames.h"
#include "System/ServiceAgent.h"

#include <memory>
#include <mutex>

namespace AgentCommon {
class OwnFactory;
}

/// The agent of "urn:schemas-varno-com:service:PositioningControl:1"
/// (plug-in "PositioningControlAgent.so", entry "NewPositioningControl"):
/// sets and reads the position of a device's axes, its event interval and
/// limits, the velocity and its limits, initialises the position and views
/// an object. Callers reach it through this class's table: the 49
/// operations of ServiceAgent, then the 28 below in their declared order;
/// the IPositioningControlAgent view has its own order.
///
/// Actions send through the base with the time-out 15 s: the caller's user
/// id, and "asyncId" on the asynchronous ones, which an agent that is not
/// started does not send. Values travel as the XML of AxisParameters and
/// AxisLimits. Failures are CRkException: the device's own or the control
/// point's -19 unchanged, -21 and -6 for foreign ones.
///
/// The velocity channel: InitializeUDPSync (or the reply of
/// InitializeUDPAsync) asks the device for its "velocityURL" and connects a
/// UDP socket to it; SetVelocityUDP then sends each command as one
/// datagram, the complete signed HTTP/SOAP "SetVelocity" request, waiting
/// for nothing. Signed commands carry the operator's user id, so the
/// channel goes only to the device itself: a URL whose host (a dotted IPv4
/// address, never looked up) is not the host of the control URL opens
/// nothing, as does an unusable URL. A command is never sent unsigned while
/// signing is on. One lock of the channel's own keeps the socket whole
/// between callers and the reply thread. Sink callbacks: see
/// IPositioningControlAsync.
class PositioningControlAgent : public ServiceAgent, public IPositioningControlAgent {
 public:
  PositioningControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version);
  explicit PositioningControlAgent(DeviceAgent* owner);
  PositioningControlAgent();
  ~PositioningControlAgent() override;
  PositioningControlAgent(const PositioningControlAgent&) = delete;
  PositioningControlAgent& operator=(const PositioningControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IPositioningControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Loads the value-types factory, then starts the base; when the load
  /// fails the old factory stays and the base is not started.
  void Start() override;
  /// Stops the base; the factory and the velocity channel stay.
  void Stop() override;
  /// -7 ("System/MsgSystemGen" 0x23007537, " IPositioningControlAsync",
  /// " positionPtr") for a null sink or one without
  /// IPositioningControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  /// The agent's own types factory with one reference for the caller, or
  /// null before the first Start.
  ZentorrFactory* GetFactory() override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// A null value is the argument adder's -7, before anything is sent. A
  /// null value to a synchronous Get sends and drops the reply's.
  void SetPositionSync(AxisParameters* position) override;
  void SetPositionAsync(AxisParameters* position) override;
  void GetPositionSync(AxisParameters* position) override;
  void GetPositionAsync() override;
  void SetPositionEventIntervalSync(AxisParameters* interval) override;
  void SetPositionEventIntervalAsync(AxisParameters* interval) override;
  void GetPositionEventIntervalSync(AxisParameters* interval) override;
  void GetPositionEventIntervalAsync() override;
  void SetPositionLimitsSync(AxisLimits* limits) override;
  void SetPositionLimitsAsync(AxisLimits* limits) override;
  void GetPositionLimitsSync(AxisLimits* limits) override;
  void GetPositionLimitsAsync() override;
  void SetVelocitySync(AxisParameters* velocity) override;
  void SetVelocityAsync(AxisParameters* velocity) override;
  /// One datagram on the velocity channel. -1 ("System/MsgSystemGen"
  /// 0x0300753B) when there is no connected channel or no control point, or
  /// the datagram cannot be sent; -1 (0x03007542) when signing is on and
  /// fails; -19 when the request cannot be rendered. Nothing is sent then.
  void SetVelocityUDP(AxisParameters* velocity) override;
  /// Stores the reply's "velocityURL" in `*url` (kept without one; a null
  /// `url` is -7), then connects the channel to it: -1 with 0x0300753A,
  /// 0x03007539 or 0x03007538 when the socket cannot be made, bound or
  /// connected. A refused URL raises nothing and leaves the channel as it was.
  void InitializeUDPSync(std::string* url) override;
  /// The reply connects the channel, then calls OnInitializeUDPAsync.
  void InitializeUDPAsync() override;
  /// Closes the channel; without one does nothing.
  void CloseUDPConnection() override;
  void GetVelocitySync(AxisParameters* velocity) override;
  void GetVelocityAsync() override;
  void SetVelocityLimitsSync(AxisLimits* limits) override;
  void SetVelocityLimitsAsync(AxisLimits* limits) override;
  void GetVelocityLimitsSync(AxisLimits* limits) override;
  void GetVelocityLimitsAsync() override;
  void InitializePositionSync(AxisParameters* position) override;
  void InitializePositionAsync(AxisParameters* position) override;
  /// "radius" goes as unsigned decimal.
  void ViewObjectSync(AxisParameters* position, unsigned int radius) override;
  void ViewObjectAsync(AxisParameters* position, unsigned int radius) override;

 private:
  std::unique_ptr<AgentCommon::OwnFactory> m_factory;
  /// Guards m_socket through every open, connect, send and close.
  std::mutex m_udpLock;
  int m_socket = -1;
};

#endif
