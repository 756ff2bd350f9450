// SimAudioOutput.h: the audio output service of a simulated recorder: the μ-law track of its recordings and
// the recorded sessions the exporters open on it.
#ifndef ZT_SIMINSTALL_SIMAUDIOOUTPUT_H
#define ZT_SIMINSTALL_SIMAUDIOOUTPUT_H

#include "IRecordedTargets.h"
#include "OutputSessions.h"
#include "Recordings.h"
#include "System/ZentorrService.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

class StreamParameters;

namespace SIM_AUDIO_OUTPUT {
constexpr const char* SERVICE_NAME = "AudioOutput";
constexpr const char* SERVICE_VERSION = "1";
/// What every recording's audio is: G.711 μ-law, one channel, 64 kbit/s.
/// The quality's bit rate follows from the decoded sample size (16 bits),
/// which is what it holds.
constexpr const char* kFormat = "G711";
constexpr unsigned kSampleRate = 8000;
constexpr unsigned kSampleBits = 16;
constexpr unsigned kMaxSessions = 16;
}  // namespace SIM_AUDIO_OUTPUT

/// "urn:schemas-varno-com:service:AudioOutput:1" of a simulated recorder.
/// Query answers the recordings table "Recordings.xml" of the device
/// directory (the same table as the video output), every entry described as
/// the recording's μ-law track; Connect with a transport URL
/// "rtp://host:port" opens a recorded session on a recording of the asked
/// camera and range, refused unless host is the requesting peer's own
/// address; RefreshSession and Disconnect keep and end it, and a session not
/// refreshed within its interval lapses. The sessions' destinations and
/// times are kept for the stream control (IRecordedTargets, codec "PCMU").
/// A device that is no recorder has no recordings: its catalog is empty and
/// every Connect is refused. Any other action is refused with 401.
/// Requests arrive on several SDK threads at once.
class SimAudioOutput : public ZentorrService, public IRecordedTargets {
 public:
  explicit SimAudioOutput(ZentorrDevice* owner);
  SimAudioOutput(ZentorrDevice* owner, simvo::Clock clock);
  ~SimAudioOutput() override;
  SimAudioOutput(const SimAudioOutput&) = delete;
  SimAudioOutput& operator=(const SimAudioOutput&) = delete;

  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  int OnActionRequest(UpnpActionRequest& request) override;
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;

  bool Target(const std::string& session, RecordedTarget* target) override;

 private:
  std::shared_ptr<simvo::RecordingsFile> Recordings();
  void Query(UpnpActionRequest& request);
  void Connect(UpnpActionRequest& request);
  /// The μ-law track of a recording of `camera` from `start` to `end`.
  void Describe(StreamParameters& stream, const std::string& camera, const std::string& start,
                const std::string& end);

  simvo::OutputSessions m_sessions;
  std::once_flag m_recorderOnce;
  std::shared_ptr<simvo::RecordingsFile> m_recordings;
  std::mutex m_targetLock;
  std::map<std::string, RecordedTarget> m_targets;
};

#endif
