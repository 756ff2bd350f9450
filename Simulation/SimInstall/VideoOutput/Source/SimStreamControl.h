// SimStreamControl.h: the stream control of a simulated recorder: play and seek within its recorded sessions.
#ifndef ZT_SIMINSTALL_SIMSTREAMCONTROL_H
#define ZT_SIMINSTALL_SIMSTREAMCONTROL_H

#include "IRecordedTargets.h"
#include "RtpPlayer.h"
#include "System/ZentorrService.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace SIM_STREAM_CONTROL {
constexpr const char* SERVICE_NAME = "StreamControl";
constexpr const char* SERVICE_VERSION = "1";
/// The UPnP error of a Play at the end of the session's recording.
constexpr int kErrorEndOfStream = 800;
/// The UPnP error of every Play while the recorder's script refuses them.
constexpr int kErrorPlayRefused = 501;
/// What a session's stream is taken to carry each second (the cameras'
/// encoders' 2 Mbit/s): the request sizes move the position by it.
constexpr unsigned long long kBytesPerSecond = 250000;
/// The same for a session of the audio output: its μ-law track of 8000
/// one-byte samples a second.
constexpr unsigned long long kAudioBytesPerSecond = 8000;
}  // namespace SIM_STREAM_CONTROL

/// "urn:schemas-varno-com:service:StreamControl:1" of a simulated recorder.
/// It steers the recorded sessions its video and audio outputs opened
/// (reached through IRecordedTargets on the device's VideoOutput and
/// AudioOutput services): Seek
/// moves a session's position to a time within its recording (clamped to
/// its start and end) and answers that time; Play(maxBytes) plays the next
/// maxBytes from the position and answers "streamPos" 3 (the middle), or
/// fails with 800 once the position reached the end. A recording still being
/// made has no end yet: its limited plays go on past the session's end as
/// far as the recording has got, answer 1 (the tail) at the present and send
/// what is recorded since on the next play. Play without a limit
/// (maxBytes 0, a viewer's play) plays on from the position in real time at
/// its speed (simplay::ParseSpeed; another is an invalid argument), the position
/// moving with it, until the recording's end; a further unlimited play at
/// the same speed changes nothing, any other play starts over from where it
/// got. Pause keeps the position, and stops an unlimited play there. The
/// plays are sent as RTP to the session's destination by a playback program
/// per session (RtpPlayer), started at the first play from the position and
/// granted each play's recording time (all of it, paced, for an unlimited
/// play); a seek ends it, and starts an unlimited play again from the new
/// position, as does the session's end here or its disconnection at its
/// output. A play whose program cannot start fails with 501. A session
/// neither output holds any more (disconnected or lapsed) is unknown here
/// too. While the device's query script refuses playback
/// (IRecordedQueries::PlayRefused) every Play fails with 501.
class SimStreamControl : public ZentorrService, public IRecordedSessionEnds {
 public:
  explicit SimStreamControl(ZentorrDevice* owner);
  ~SimStreamControl() override;
  SimStreamControl(const SimStreamControl&) = delete;
  SimStreamControl& operator=(const SimStreamControl&) = delete;

  int OnActionRequest(UpnpActionRequest& request) override;
  /// The service sends no events: subscriptions are not taken.
  int OnSubscriptionRequest(UpnpSubscriptionRequest& request) override;
  using ZentorrService::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// Ends the session's program and forgets its position.
  void SessionClosed(const std::string& session) override;

  /// Milliseconds from the session's start to its position; false for a
  /// session not known here.
  bool Position(const std::string& session, long long* ms);

 private:
  /// The target of `session` at either output, and the session's length in
  /// milliseconds; throws the unknown-session fault when it has none.
  IRecordedTargets::RecordedTarget Find(const std::string& session, long long* lengthMs,
                                        const char* function);
  bool PlayRefused();

  /// What plays a session: its program, the position it started at, and for an unlimited play its
  /// speed, its start and the session's length, which its position moves towards.
  struct Playing {
    std::unique_ptr<simvo::RtpPlayer> player;
    long long fromMs = 0;
    bool paced = false;
    double speed = 1;
    std::chrono::steady_clock::time_point since;
    long long lengthMs = 0;
  };
  /// Forgets the session's program; ended by the caller outside the lock.
  std::unique_ptr<simvo::RtpPlayer> TakePlayer(const std::string& session);
  /// Under m_lock: the session's position, moved on to where its unlimited play has got by now.
  long long& Settle(const std::string& session);
  /// Under m_lock: starts the session's program from its position, an unlimited play at `speed`
  /// when `paced`; false when it could not start.
  bool StartPlayer(const std::string& session, const IRecordedTargets::RecordedTarget& target,
                   long long lengthMs, bool paced, double speed);

  std::mutex m_lock;
  /// Milliseconds from each session's start.
  std::map<std::string, long long> m_positions;
  std::map<std::string, Playing> m_playing;
  std::string m_program;
};

#endif
