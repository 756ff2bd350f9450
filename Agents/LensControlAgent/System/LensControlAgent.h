// LensControlAgent.h: the client of a device's LensControl service: iris, focus, zoom and magnification.
#ifndef ZT_AGENTS_LENSCONTROLAGENT_H
#define ZT_AGENTS_LENSCONTROLAGENT_H

#include "System/ILensControlAgent.h"
#include "System/LensControlNames.h"
#include "System/ServiceAgent.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

/// The agent of "urn:schemas-varno-com:service:LensControl:1" (plug-in
/// "LensControlAgent.so", entry "NewLensControl"). Callers reach it through
/// this class's table: the 49 operations of ServiceAgent, then the actions
/// below in their declared order (AutoIris before AutoFocus); the
/// ILensControlAgent view has its own order.
///
/// Every action sends through the control point itself with the fixed
/// time-out 15 (seconds), the caller's user id and no "asyncId": the
/// asynchronous forms need a started agent (else the control point's -7),
/// and a reply goes to the sink set when it arrives. Sent numbers are
/// decimal (onOff signed, the rest unsigned); replies keep their low 16 bits,
/// an absent value reads 0. Failures are CRkException: the device's own or
/// the control point's -19 unchanged, -21 and -6 for foreign ones.
/// Sink callbacks: see ILensControlAsync.
class LensControlAgent : public ServiceAgent, public ILensControlAgent {
 public:
  LensControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit LensControlAgent(DeviceAgent* owner)
      : ServiceAgent(owner, "schemas-varno-com", LENS_CONTROL::SERVICE_TYPE, LENS_CONTROL::SERVICE_VERSION) {}
  LensControlAgent() : LensControlAgent(nullptr) {}
  ~LensControlAgent() override;
  LensControlAgent(const LensControlAgent&) = delete;
  LensControlAgent& operator=(const LensControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// ILensControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007537, " ILensControlAsync", " lensPtr")
  /// for a null sink or one without ILensControlAsync; the old sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void IrisSync(unsigned short openClose) override;
  void IrisAsync(unsigned short openClose) override;
  void FocusSync(unsigned short nearFar) override;
  void FocusAsync(unsigned short nearFar) override;
  void ZoomSync(unsigned short inOut) override;
  void ZoomAsync(unsigned short inOut) override;
  void StopSync() override;
  void StopAsync() override;
  void AutoIrisSync(int onOff) override;
  void AutoIrisAsync(int onOff) override;
  void AutoFocusSync(int onOff) override;
  void AutoFocusAsync(int onOff) override;
  void GetMaxAOVSync(unsigned short* aovMax) override;
  void GetMaxAOVAsync() override;
  void SetMagSync(unsigned short magnification) override;
  void SetMagAsync(unsigned short magnification) override;
  void GetMagSync(unsigned short* magnification) override;
  void GetMagAsync() override;
  void SetMaxMagSync(unsigned short magnification) override;
  void SetMaxMagAsync(unsigned short magnification) override;
  void GetMaxMagSync(unsigned short* magnification) override;
  void GetMaxMagAsync() override;
  void GetMaxOpticalMagSync(unsigned short* magnification) override;
  void GetMaxOpticalMagAsync() override;
  void GetMaxDigitalMagSync(unsigned short* magnification) override;
  void GetMaxDigitalMagAsync() override;
  /// Also forgets the movements still waiting to be sent.
  void Stop() override;

 private:
  // The control point sends asynchronous actions side by side on the SDK's threads, so two sent
  // one after the other can reach the camera in either order: a key's press and release would
  // leave the lens moving. A movement (iris, focus, zoom, stop) sent while the one before it is
  // unanswered therefore waits for that answer, or for the answer's time-out to have passed.
  void SendMovement(const char* action, const char* argument, const std::string& text);
  void SendNextMovement();
  std::mutex m_movementLock;
  std::deque<std::function<void()>> m_waitingMovements;
  bool m_movementUnanswered = false;
  std::chrono::steady_clock::time_point m_movementSent;
};

#endif
