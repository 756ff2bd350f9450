// SimVideoOutput.h: the video output service of a simulated camera: its one live RTSP stream and the
// sessions the media agents open on it.
#ifndef ZT_SIMINSTALL_SIMVIDEOOUTPUT_H
#define ZT_SIMINSTALL_SIMVIDEOOUTPUT_H

#include "IRecordedTargets.h"
#include "OutputSessions.h"
#include "Recordings.h"
#include "StreamSettings.h"
#include "System/ZentorrService.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class StreamParameters;

namespace svcframe {
class ValueObject;
}

namespace simvo {
class RtpPlayer;
/// Whether the camera is set to stream multicast now.
using MulticastQuery = std::function<bool()>;
}  // namespace simvo

namespace SIM_VIDEO_OUTPUT {
constexpr const char* SERVICE_NAME = "VideoOutput";
constexpr const char* SERVICE_VERSION = "1";
constexpr const char* ACT_NAME_QUERY = "Query";
constexpr const char* ACT_NAME_CONNECT = "Connect";
constexpr const char* ACT_NAME_DISCONNECT = "Disconnect";
constexpr const char* ACT_NAME_REFRESH_SESSION = "RefreshSession";
constexpr const char* ACT_NAME_GET_STREAM_PRIORITY = "GetStreamPriority";
constexpr const char* ACT_NAME_SET_STREAM_PRIORITY = "SetStreamPriority";
constexpr const char* ACT_NAME_GET_CUSTOM_CONFIGURATION = "GetCustomConfiguration";
constexpr const char* ACT_NAME_SET_CUSTOM_CONFIGURATION = "SetCustomConfiguration";
constexpr const char* PAR_NAME_STREAM_QUERY = "streamQuery";
constexpr const char* PAR_NAME_STREAM_CATALOG = "streamCatalog";
constexpr const char* PAR_NAME_REFRESH_INTERVAL = "refreshInterval";
constexpr const char* PAR_NAME_SESSION = "session";
}  // namespace SIM_VIDEO_OUTPUT

/// "urn:schemas-varno-com:service:VideoOutput:1" of a simulated camera. It
/// offers one live stream, the RTSP mount of its configuration (section
/// "SimVideoOutput", read once when the service is made), which anyone may
/// open: the sessions are bookkeeping for the output agents, which connect,
/// refresh and disconnect them. A session not refreshed within its interval
/// (at least 600 s) lapses. Delivery pushed by RTP is not offered. Stream
/// priorities are empty (a live camera records nothing); the custom
/// configuration is one catalog kept for the life of the process.
///
/// On a recorder (a device of type "NetworkVideoRecorder") Query answers
/// from the recordings table "Recordings.xml" of the device directory
/// instead (RecordingsTable): the entries of the query's camera, time
/// range, event type and deletion priority, a page at a time. A query
/// without an id gets a new one; the next entry is the index of the page's
/// first match, and a query whose next entry reaches the total (the
/// closing query) gets an empty page. Each answer first asks the device's
/// query script (IRecordedQueries on its service manager, where there is
/// one) for a delay and a fault, and notes the query there.
///
/// A recorder's SetStreamPriority (a lock or unlock) gives the priority to
/// the table's entries of the source camera that lie within the range; it is
/// refused with the query script's fault while one is set. The change lasts
/// until the table file changes.
///
/// A recorder's Connect with a transport URL "rtp://host:port" asks for
/// playback of a recording of the asked camera and times, pushed by RTP:
/// it is refused unless host is the requesting peer's own address (RTP goes
/// nowhere else) and the table holds a recording of that camera in that
/// range. The session is opened as any other; its destination and times
/// are kept for the stream control (IRecordedTargets) and answered by
/// GetSessionParameters.
///
/// A camera set to multicast (the attribute "enable" of its registry entry
/// is "1" or "true", asked of the system manager at each Connect) answers
/// every Connect with its group, the configuration's "MulticastURL", and has
/// SimLiveMulticast send its live pictures there while any such session
/// lives; the program ends when the last one is disconnected or found
/// lapsed. Only an H.264 camera streams multicast (the console's plain RTP
/// receiver rebuilds no other picture); the others, and every camera the
/// registry cannot be asked about, serve their RTSP stream.
///
/// Requests arrive on several SDK threads at once: the session table, the
/// catalog and the multicast sender have locks of their own.
class SimVideoOutput : public ZentorrService, public IRecordedTargets {
 public:
  explicit SimVideoOutput(ZentorrDevice* owner);
  SimVideoOutput(ZentorrDevice* owner, simvo::Clock clock);
  /// With the camera's multicast setting read from `multicast` instead of the registry.
  SimVideoOutput(ZentorrDevice* owner, simvo::Clock clock, simvo::MulticastQuery multicast);
  ~SimVideoOutput() override;
  SimVideoOutput(const SimVideoOutput&) = delete;
  SimVideoOutput& operator=(const SimVideoOutput&) = delete;

  using ZentorrService::QueryInterface;
  /// IRecordedTargets besides the service's own interfaces.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int OnActionRequest(UpnpActionRequest& request) override;
  /// The service sends no events: subscriptions are not taken.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

  const simvo::StreamSettings& Settings() const { return m_settings; }

  bool Target(const std::string& session, RecordedTarget* target) override;

 private:
  /// The live stream as the catalog and the sessions describe it.
  void Describe(StreamParameters& stream);
  /// The answer to a connect of the live stream: the stream reached at `transportUrl`, in
  /// `session` with the refresh interval `granted`.
  void RespondLive(UpnpActionRequest& request, const std::string& transportUrl, const std::string& session,
                   unsigned granted);
  void Connect(UpnpActionRequest& request);
  /// The registry's multicast setting of the owner; false when it cannot be asked.
  bool RegistrySaysMulticast();
  /// A live session on the camera's group, its sender started when none runs.
  void MulticastConnect(UpnpActionRequest& request, StreamParameters& asked);
  /// `session` no longer streams; the sender ends with the last live multicast session.
  void EndMulticast(const std::string& session);
  /// The recordings file when the device is a recorder, else null.
  std::shared_ptr<simvo::RecordingsFile> Recordings();
  void RecordedQuery(UpnpActionRequest& request, simvo::RecordingsFile& file);
  void RecordedPriority(UpnpActionRequest& request, simvo::RecordingsFile& file);
  /// The fault the device's query script sets now; 0 without a script.
  int ScriptFault();
  void RecordedConnect(UpnpActionRequest& request, StreamParameters& asked, simvo::RecordingsFile& file);
  /// The stream quality the stream is served in: the device's own codec,
  /// or for a recording the codec it is played in.
  void DescribeQuality(StreamParameters& stream, const std::string& codec = std::string());

  simvo::StreamSettings m_settings;
  simvo::OutputSessions m_sessions;
  std::mutex m_customLock;
  std::unique_ptr<svcframe::ValueObject> m_custom;
  std::once_flag m_recorderOnce;
  std::shared_ptr<simvo::RecordingsFile> m_recordings;
  std::atomic<unsigned> m_queryIds{0};
  std::mutex m_targetLock;
  std::map<std::string, RecordedTarget> m_targets;
  simvo::MulticastQuery m_multicast;
  std::mutex m_multicastLock;
  std::set<std::string> m_multicastSessions;
  std::unique_ptr<simvo::RtpPlayer> m_multicastSender;
};

#endif
