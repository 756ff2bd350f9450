// CameraConfigurationAgent.h: the client of a camera's CameraConfiguration service.
#ifndef ZT_AGENTS_CAMERACONFIGURATIONAGENT_H
#define ZT_AGENTS_CAMERACONFIGURATIONAGENT_H

#include "System/CameraConfigurationNames.h"
#include "System/ICameraConfigurationAgent.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:CameraConfiguration:1"
/// (plug-in "CameraConfigurationAgent.so", entry "NewCameraConfiguration"):
/// reads, writes and resets a camera's configuration (the value type
/// CameraConfig, carried whole as "cameraConfig"), resets its video quality,
/// and resets the video quality of every camera with a multicast system
/// action. Callers reach it through this class's table: the 49 operations
/// of ServiceAgent, then the eight below in their order.
///
/// Time-outs are seconds and reach the UPnP SDK unchanged, also for the
/// asynchronous calls: 0 or less means the SDK's 30 s. Calls send through
/// the base: the caller's user id, and "asyncId" on the asynchronous ones,
/// which an agent that is not started does not send. Failures are
/// CRkException: the device's own or the control point's -19 unchanged, -21
/// and -6 for foreign ones. Synchronous calls take no agent lock and may
/// run on several threads at once. Sink callbacks: see
/// ICameraConfigurationAsync.
class CameraConfigurationAgent : public ServiceAgent, public ICameraConfigurationAgent {
 public:
  CameraConfigurationAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit CameraConfigurationAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", CAMERA_CONFIGURATION::SERVICE_TYPE,
                     CAMERA_CONFIGURATION::SERVICE_VERSION) {}
  CameraConfigurationAgent() : CameraConfigurationAgent(nullptr) {}
  ~CameraConfigurationAgent() override;
  CameraConfigurationAgent(const CameraConfigurationAgent&) = delete;
  CameraConfigurationAgent& operator=(const CameraConfigurationAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ICameraConfigurationAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007530, "zentorrPtr",
  /// "CameraConfigurationAgent::SetControlAsync") for a null sink or one
  /// without ICameraConfigurationAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  /// The reply's "cameraConfig" into `config`; a missing or unreadable one
  /// leaves it as it is.
  void GetConfigurationSync(CameraConfig* config, int timeout) override;
  void GetConfigurationAsync(int timeout) override;
  /// A null `config` is the argument adder's -7.
  void SetConfigurationSync(CameraConfig* config, int timeout) override;
  void SetConfigurationAsync(CameraConfig* config, int timeout) override;
  void ResetConfigurationSync(int timeout) override;
  void ResetConfigurationAsync(int timeout) override;
  /// Synchronous only.
  void ResetVideoQualitySync(int timeout) override;
  /// "ResetVideoQuality" multicast three times to every device with the
  /// caller's user id and, when the agent has an owning device, its device
  /// type as "deviceType"; returns once sent, nothing comes back. Works on
  /// an agent that was never started.
  void ResetSystemVideoQuality() override;
};

#endif
