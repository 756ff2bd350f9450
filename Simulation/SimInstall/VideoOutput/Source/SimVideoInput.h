// SimVideoInput.h: the video input service of a simulated recorder: the cameras it is told to record
// beside its schedule, as the console's manual recording asks.
#ifndef ZT_SIMINSTALL_SIMVIDEOINPUT_H
#define ZT_SIMINSTALL_SIMVIDEOINPUT_H

#include "OutputSessions.h"
#include "System/ZentorrService.h"

#include <map>
#include <mutex>
#include <string>

namespace SIM_VIDEO_INPUT {
constexpr const char* SERVICE_NAME = "VideoInput";
constexpr const char* SERVICE_VERSION = "1";
constexpr unsigned kMaxSessions = 16;
}  // namespace SIM_VIDEO_INPUT

/// "urn:schemas-varno-com:service:VideoInput:1" of a simulated recorder.
/// Connect takes a camera's stream in (the camera's UDN is the stream's
/// output URI) and answers the stream with a session id; a Connect that
/// names a live session of the same camera renews it instead. Disconnect
/// ends a session, and one not renewed within its interval lapses. Each
/// start and end is told to the recorder's script (IRecordedQueries), so
/// that its control socket can say which cameras are being recorded. A
/// device that is no recorder refuses every Connect. Any other action is
/// refused with 401. Requests arrive on several SDK threads at once.
class SimVideoInput : public ZentorrService {
 public:
  explicit SimVideoInput(ZentorrDevice* owner);
  SimVideoInput(ZentorrDevice* owner, simvo::Clock clock);
  ~SimVideoInput() override;
  SimVideoInput(const SimVideoInput&) = delete;
  SimVideoInput& operator=(const SimVideoInput&) = delete;

  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

 private:
  void Connect(UpnpActionRequest& request);
  void Disconnect(UpnpActionRequest& request);
  /// Tells the script the cameras of the live sessions; with `m_lock` held.
  void TellScript();

  simvo::OutputSessions m_sessions;
  std::mutex m_lock;
  std::map<std::string, std::string> m_cameras;  // session id to camera UDN
};

#endif
