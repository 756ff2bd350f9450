// SimStreamControl.cpp: the simulated recorder's stream control.
#include "SimStreamControl.h"

#include "Recordings.h"
#include "SimServiceErrors.h"
#include "System/IRecordedQueries.h"
#include "System/ServiceFrame.h"
#include "System/ServiceManager.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrDevice.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

using namespace SIM_STREAM_CONTROL;

namespace {

constexpr const char* kSource = "Source/SimStreamControl";
constexpr const char* kFunction = "SimStreamControl::OnActionRequest";
// The outputs whose recorded sessions are played here: the pictures and their sound.
constexpr const char* kOutputIds[] = {"urn:varno-com:serviceId:VideoOutput-1",
                                      "urn:varno-com:serviceId:AudioOutput-1"};
constexpr const char* kSessionId = "sessionId";
constexpr const char* kMaxBytes = "maxBytes";
constexpr const char* kSpeed = "speed";
constexpr const char* kStartTime = "startTime";
constexpr const char* kStreamPos = "streamPos";
constexpr const char* kSeekTime = "seekTime";
// What a session plays past its end, as a recording goes on past the window asked for: a
// viewer's pacer holds the last pictures until later ones come, and a clip ends at its first
// picture past the end.
constexpr long long kTailMs = 2000;
// The stream position of a play that left the session inside its recording.
constexpr int kMidOfStream = 3;
// The stream position of a play that reached the present of a recording still being made.
constexpr int kTailOfStream = 1;

[[noreturn]] void ThrowBadArgument(const char* name, const char* function, unsigned line) {
  simvo::ThrowInvalid(kSource, name, function, line);
}

/// Milliseconds from `start` (UTC seconds) to now: how far a recording still being made has got.
long long PresentMs(long start) {
  const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  return std::max(0LL, nowMs - static_cast<long long>(start) * 1000);
}

/// "YYYY-MM-DDTHH:MM:SS" of UTC seconds.
std::string UtcText(long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

}  // namespace

SimStreamControl::SimStreamControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION),
      m_program(simvo::PlaybackProgram()) {}

SimStreamControl::~SimStreamControl() = default;

IRecordedTargets::RecordedTarget SimStreamControl::Find(const std::string& session, long long* lengthMs,
                                                        const char* function) {
  IRecordedTargets::RecordedTarget target;
  bool found = false;
  if (ZentorrDevice* owner = GetOwner()) {
    for (const char* id : kOutputIds) {
      ZentorrService* output = owner->GetService(id, 0, 0);
      if (output == nullptr) continue;
      INTERFACE_ZT view = nullptr;
      if (output->QueryInterface(IRecordedTargets::Guid(), &view) == ZT_RESULT::kOk && view != nullptr)
        found = static_cast<IRecordedTargets*>(view)->Target(session, &target);
      output->Release(-1);
      if (found) break;
    }
    owner->Release(-1);
  }
  if (!found) {
    // A session that lapsed at its output takes its position and its program along.
    SessionClosed(session);
    ThrowBadArgument(kSessionId, function, __LINE__);
  }
  long start = 0;
  long end = 0;
  // An open or unreadable end plays until now, as the recordings table counts it.
  if (!simvo::ReadUtc(target.end, &end)) end = static_cast<long>(std::time(nullptr));
  *lengthMs = simvo::ReadUtc(target.start, &start) && end > start ? (end - start) * 1000LL : 0;
  return target;
}

std::unique_ptr<simvo::RtpPlayer> SimStreamControl::TakePlayer(const std::string& session) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto found = m_playing.find(session);
  if (found == m_playing.end()) return nullptr;
  std::unique_ptr<simvo::RtpPlayer> player = std::move(found->second.player);
  m_playing.erase(found);
  return player;
}

bool SimStreamControl::PlayRefused() {
  bool refused = false;
  if (ZentorrDevice* owner = GetOwner()) {
    if (ServiceManager* manager = owner->GetServiceManager()) {
      INTERFACE_ZT found = nullptr;
      if (manager->QueryInterface(IRecordedQueries::Guid(), &found) >= 0 && found != nullptr)
        refused = static_cast<IRecordedQueries*>(found)->PlayRefused();
      manager->Release(-1);
    }
    owner->Release(-1);
  }
  return refused;
}

bool SimStreamControl::Position(const std::string& session, long long* ms) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_positions.find(session) == m_positions.end()) return false;
  *ms = Settle(session);
  return true;
}

long long& SimStreamControl::Settle(const std::string& session) {
  long long& position = m_positions[session];
  const auto found = m_playing.find(session);
  if (found != m_playing.end() && found->second.paced) {
    const Playing& playing = found->second;
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - playing.since).count();
    position = std::min(playing.lengthMs, playing.fromMs + std::llround(elapsedMs * playing.speed));
  }
  return position;
}

bool SimStreamControl::StartPlayer(const std::string& session, const IRecordedTargets::RecordedTarget& target,
                                   long long lengthMs, bool paced, double speed) {
  const long long position = m_positions[session];
  long start = 0;
  simvo::ReadUtc(target.start, &start);
  const bool audio = target.codec == IRecordedTargets::kSoundCodec;
  simplay::Options options;
  options.address = target.address;
  options.port = target.port;
  options.codec = target.codec == "H264" ? simrtsp::Codec::H264 : simrtsp::Codec::Mpeg4;
  options.audio = audio;
  options.firstMs = static_cast<long long>(start) * 1000 + position;
  // A limited play of a recording still being made may go on past the session's end, as far as
  // the recording gets: its program may send up to a day, each play granting what there is.
  options.frames = target.recording && !paced ? simplay::MaxFrames(audio)
                                              : simplay::FramesFor(lengthMs + kTailMs - position, audio);
  options.pace = paced ? speed : 0;
  Playing& playing = m_playing[session];
  playing.player = std::make_unique<simvo::RtpPlayer>(m_program, options);
  playing.fromMs = position;
  playing.paced = paced;
  playing.speed = speed;
  playing.since = std::chrono::steady_clock::now();
  playing.lengthMs = lengthMs;
  if (!playing.player->Running()) return false;
  // An unlimited play is granted the rest of the recording at once: its program paces itself.
  if (paced) (void)playing.player->Grant(lengthMs - position + kTailMs);
  return true;
}

int SimStreamControl::OnActionRequest(UpnpActionRequest& request) {
  const std::string action = request.GetActionName();
  const auto text = [&request](const char* name, unsigned line) {
    return svcframe::RequiredText(request, name, kFunction, line, kSource);
  };
  if (action == "Play") {
    const std::string session = text(kSessionId, __LINE__);
    const std::string bytesText = text(kMaxBytes, __LINE__);
    unsigned maxBytes = 0;
    const char* last = bytesText.data() + bytesText.size();
    const auto read = std::from_chars(bytesText.data(), last, maxBytes);
    if (bytesText.empty() || read.ec != std::errc() || read.ptr != last)
      ThrowBadArgument(kMaxBytes, "SimStreamControl::Play", __LINE__);
    // A viewer plays without a limit and at its speed; a limited play is paced by its receiver.
    const bool paced = maxBytes == 0;
    double speed = 1;
    if (paced && !simplay::ParseSpeed(text(kSpeed, __LINE__), &speed))
      ThrowBadArgument(kSpeed, "SimStreamControl::Play", __LINE__);
    long long length = 0;
    const IRecordedTargets::RecordedTarget target = Find(session, &length, "SimStreamControl::Play");
    const bool audio = target.codec == IRecordedTargets::kSoundCodec;
    if (PlayRefused()) {
      request.SetErrorCode(kErrorPlayRefused);
      request.SetErrorString("Playback refused");
      return 1;
    }
    std::unique_ptr<simvo::RtpPlayer> replaced;
    {
      // A play of the other kind, or at another speed, starts over from where the last one got;
      // the last one's program ends before the next one sends.
      std::lock_guard<std::mutex> lock(m_lock);
      Settle(session);
      const auto found = m_playing.find(session);
      if (found != m_playing.end() &&
          (found->second.paced != paced || (paced && found->second.speed != speed))) {
        replaced = std::move(found->second.player);
        m_playing.erase(found);
      }
    }
    replaced.reset();
    bool started = true;
    int streamPos = kMidOfStream;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      long long& position = Settle(session);
      // A limited play (an export) of a recording still being made goes on as far as the recording
      // has got, whatever end its session was opened with: that end was the present of the query
      // the exporter asked, and what is recorded since is what it exports. A viewer's play keeps
      // the session's end.
      const bool growing = target.recording && !paced;
      long start = 0;
      simvo::ReadUtc(target.start, &start);
      const long long limit = growing ? std::max(length, PresentMs(start)) : length;
      if (position >= limit && !growing) {
        request.SetErrorCode(kErrorEndOfStream);
        request.SetErrorString("End of stream");
        return 1;
      }
      if (position >= limit) {
        // At the present: nothing more is recorded yet; the next play sends what is recorded since.
        streamPos = kTailOfStream;
      } else {
        // An unlimited play already under way at this speed goes on as it is.
        const auto found = m_playing.find(session);
        if (found == m_playing.end() || found->second.player == nullptr)
          started = StartPlayer(session, target, length, paced, speed);
        if (started && !paced) {
          Playing& playing = m_playing[session];
          const long long step = static_cast<long long>(maxBytes) * 1000 /
                                 static_cast<long long>(audio ? kAudioBytesPerSecond : kBytesPerSecond);
          position = std::min(limit, position + step);
          if (growing && position >= limit) streamPos = kTailOfStream;
          // A program that sent everything and ended has nothing left to be granted; the present of
          // a recording still being made has no tail yet.
          const bool ended = !growing && position >= length;
          (void)playing.player->Grant(position - playing.fromMs + (ended ? kTailMs : 0));
        }
      }
    }
    if (!started) {
      const std::unique_ptr<simvo::RtpPlayer> failed = TakePlayer(session);
      request.SetErrorCode(kErrorPlayRefused);
      request.SetErrorString("Playback could not start");
      return 1;
    }
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kStreamPos, std::to_string(streamPos).c_str());
  } else if (action == "Seek") {
    const std::string session = text(kSessionId, __LINE__);
    const std::string time = text(kStartTime, __LINE__);
    long asked = 0;
    if (!simvo::ReadUtc(time, &asked)) ThrowBadArgument(kStartTime, "SimStreamControl::Seek", __LINE__);
    long long length = 0;
    const IRecordedTargets::RecordedTarget target = Find(session, &length, "SimStreamControl::Seek");
    long start = 0;
    simvo::ReadUtc(target.start, &start);
    const long long position = std::clamp((static_cast<long long>(asked) - start) * 1000, 0LL, length);
    // The program plays on from where it was: the next play starts one from the new position. An
    // unlimited play goes on from there at once, as its viewer asked for no further play.
    bool paced = false;
    double speed = 1;
    std::unique_ptr<simvo::RtpPlayer> ended;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      const auto found = m_playing.find(session);
      if (found != m_playing.end()) {
        paced = found->second.paced;
        speed = found->second.speed;
        ended = std::move(found->second.player);
        m_playing.erase(found);
      }
    }
    ended.reset();
    bool started = true;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_positions[session] = position;
      if (paced && position < length) started = StartPlayer(session, target, length, true, speed);
    }
    if (!started) ended = TakePlayer(session);
    svcframe::Respond(request, *this);
    request.AddResponseArgument(kSeekTime, UtcText(start + static_cast<long>(position / 1000)).c_str());
  } else if (action == "Pause") {
    const std::string session = text(kSessionId, __LINE__);
    long long length = 0;
    Find(session, &length, "SimStreamControl::Pause");
    // An unlimited play stops where it got; a limited one stops by itself at its grant.
    std::unique_ptr<simvo::RtpPlayer> paused;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      Settle(session);
      const auto found = m_playing.find(session);
      if (found != m_playing.end() && found->second.paced) {
        paused = std::move(found->second.player);
        m_playing.erase(found);
      }
    }
    svcframe::Respond(request, *this);
  } else {
    svcframe::RefuseAction(request, 401);
  }
  return 1;
}

int SimStreamControl::OnSubscriptionRequest(UpnpSubscriptionRequest& /*request*/) { return 1; }

E_RESULT SimStreamControl::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(IRecordedSessionEnds::Guid())) {
    *out = static_cast<IRecordedSessionEnds*>(this);
    return ZT_RESULT::kOk;
  }
  return ZentorrService::QueryInterface(iid, out);
}

void SimStreamControl::SessionClosed(const std::string& session) {
  const std::unique_ptr<simvo::RtpPlayer> ended = TakePlayer(session);
  std::lock_guard<std::mutex> lock(m_lock);
  m_positions.erase(session);
}
