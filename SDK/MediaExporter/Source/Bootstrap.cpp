// Bootstrap.cpp: the session's pipeline, its parameters, its thread, its play-request timer and its
// event listener.
#include "Bootstrap.h"

#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/UuidLiteral.h"
#include "MixerColor.h"
#include "OstrelExporterPrivate.h"
#include "RkCore/RkVariant.h"
#include "StreamControl.h"
#include "StreamParameters.h"

#include <ace/Reactor.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

// Trace call for this source: the macro adds the file and line of the place that uses it, so it
// has to stay a macro, as a function would report its own position.
#define BS_VERBOSE(...) VarnoAPI::Trace::Write(VarnoAPI::Trace::VERBOSE, __FILE__, __LINE__, __VA_ARGS__)

namespace VarnoAPI {

namespace {

// EndText puts this date in place of "INFINITE", so the writers receive a date text even for an
// export with an open end.
constexpr const char* kFarFuture = "9999-01-02T03:04:05";
// SetReceiverParams compares the stream's input codec id with this number; any other id is
// announced to the video receiver as MPEG4.
constexpr int kH264 = 28;
// Used in place of the stream's own bit rate when IsGDA3100Camera is true. SetEncoderParams and
// SetExportParams both make that choice, so the encoder and the writer have to be changed
// together.
constexpr int kGda3100BitRate = 10000000;
// The writers' number for G.711 mu-law, the one sound the receivers take from a recorder.
constexpr int kMulawCodec = 0x10006;
// Fallback for a stream whose parameters give a sample rate of zero or less.
constexpr int kMulawSampleRate = 8000;
// Notify compares with "greater than", so ten failed writes are tolerated and the eleventh ends
// the export.
constexpr int kWriteFailureLimit = 10;

// Only the exact text "INFINITE" is replaced; any other value, an empty one included, goes through
// unchanged.
std::string EndText(const std::string& endTime) { return endTime == "INFINITE" ? kFarFuture : endTime; }

// The object's interface, with a reference for the caller; throws when the object or the interface
// is missing.
template <typename T>
RkAutoRef<T> Interface(MPF::IPipeline* pipeline, const std::string& name) {
  if (!pipeline) throw std::runtime_error("no pipeline");
  RkAutoRef<MPF::IMediaObject> object(pipeline->FindObjectByName(name), 0);
  if (!object) throw std::runtime_error("no object " + name);
  void* out = nullptr;
  // Success needs both a nonzero result and a filled pointer. The exception reaches the catch
  // block of the calling setter, which turns it into a false result.
  if (!object->QueryInterface(T::Uuid(), &out) || !out) throw std::runtime_error("no interface on " + name);
  return RkAutoRef<T>(static_cast<T*>(out), 0);
}

// Sets one object's parameters between BeginParams and EndParams.
class Params {
 public:
  // If Interface throws, the object was never constructed and its destructor does not run, so
  // EndParams is not called without a BeginParams before it.
  Params(MPF::IPipeline* pipeline, const std::string& name)
      : m_params(Interface<MPF::IObjectParams>(pipeline, name)) {
    m_params->BeginParams();
  }
  // Closing happens at the end of the scope, also when a setter throws halfway, so a started
  // parameter block is not left open. The exception is swallowed because one that leaves a
  // destructor ends the process.
  ~Params() {
    try {
      m_params->EndParams();
    } catch (...) {
    }
  }
  // A copy would call EndParams a second time for a single BeginParams.
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;
  void Text(const char* name, const std::string& value) { m_params->SetString(name, value, 1); }
  void Int(const char* name, int value) { m_params->SetInt(name, value); }
  void UInt(const char* name, unsigned value) { m_params->SetUInt(name, value); }

 private:
  RkAutoRef<MPF::IObjectParams> m_params;
};

// The pair the port search holds on `port` (its decimal text), handed to the receiver whose
// parameters are open: the receiver reads copies of the held sockets and binds nothing, so no other
// program can have taken the port in between. A port the search does not hold is left to the
// receiver to bind.
void HandHeldPair(Params& receiver, const StreamControl* control, const std::string& port) {
  // Five decimal digits at most keep std::stoi from throwing or overflowing. "5004" goes on to the
  // lookup as 5004, while "" or "50a4" returns here and leaves the receiver with just the port
  // text it was given.
  if (control == nullptr || port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos)
    return;
  int rtp = -1;
  int rtcp = -1;
  if (!control->DuplicatePair(std::stoi(port), &rtp, &rtcp)) return;
  // The receiver takes copies of its own.
  struct Copies {
    // Built only after DuplicatePair succeeded, so close gets real descriptors, also when one of
    // the Int calls throws. They are closed when this function returns, which is before the
    // caller's Params reaches EndParams: the receiver has to duplicate them while SetInt runs.
    int rtp, rtcp;
    ~Copies() {
      close(rtp);
      close(rtcp);
    }
  } copies{rtp, rtcp};
  receiver.Int(MPF_PLUGINS::kRTPSocket, copies.rtp);
  receiver.Int(MPF_PLUGINS::kRTCPSocket, copies.rtcp);
}

// The id of a text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", bytes in the text's order.
bool ParseUuid(const std::string& text, _RK_UUID& id) {
  // 36 characters are 32 hex digits and four hyphens.
  if (text.size() != 36) return false;
  size_t at = 0;
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // One hyphen may be skipped ahead of a byte. For "7F3098D4-C492-..." the first four bytes use up
  // characters 0 to 7, and the hyphen at 8 is stepped over before the fifth byte, 0xC4.
  for (int i = 0; i < 16; ++i) {
    if (text[at] == '-') ++at;
    // Two characters must remain, or the reads below would run past the text.
    if (at + 1 >= text.size()) return false;
    const int high = hex(text[at]);
    const int low = hex(text[at + 1]);
    if (high < 0 || low < 0) return false;
    // The first digit is the high half: '7' and 'F' give 7 << 4 | 15 = 0x7F. When a later
    // character is bad the function returns false with the earlier bytes already written, so the
    // id may be used only after a true result.
    id.uc[i] = static_cast<unsigned char>(high << 4 | low);
    at += 2;
  }
  // The 16 bytes take 32 characters, so the end is reached exactly when four hyphens were skipped;
  // with fewer, characters are left over and the text is refused.
  return at == text.size();
}

// Keeps the upper 16 bits, so 0x00120003 becomes 0x00120000, and the result can be compared with
// the MakeEventCode values in Notify's switch.
uint32_t EventId(MPF::EVENT event) { return event.eventWhole & 0xFFFF0000u; }

// The data must not be null; Notify tests that before it calls this.
bool ErrorFound(MPF::IEventData* data) {
  return RK_CORE::RkVariant(data->GetVariant("error_found")).GetAsBool();
}

}  // namespace

// ----- the listener

const _RK_UUID& EventListener::ClassId() {
  static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("53F18B89-25D5-48AB-A10F-04FFD7E3B9C6");
  return kId;
}

int EventListener::AddRef() { return ++m_references; }

// The count is kept in a local because the member no longer exists once the object has deleted
// itself.
int EventListener::Release() {
  const int left = --m_references;
  if (left == 0) delete this;
  return left;
}

// Answers for IRkUnknown and IMediaEventSink with the same pointer and takes a reference that the
// caller has to release. For any other id it returns 0 and leaves *out as it was, which is why
// callers should set their pointer to null first.
int EventListener::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) return 0;
  const auto same = [&iid](const _RK_UUID& other) { return std::memcmp(&iid, &other, sizeof iid) == 0; };
  if (same(RK_BASE::IRkUnknown::Uuid()) || same(MPF::IMediaEventSink::Uuid())) {
    *out = static_cast<MPF::IMediaEventSink*>(this);
    AddRef();
    return 1;
  }
  return 0;
}

// Prepares the listener for a new end time. With endSeconds at -1, which bootstrap::Setup passes
// for an open or unreadable end, the span in PollStatus is below 1 and no percentage is formed.
// m_progress is not touched here; StartPipeline is what clears it.
void EventListener::Setup(long endSeconds) {
  std::lock_guard<std::mutex> lock(m_timesLock);
  m_endTime = endSeconds;
  m_awaitFirstVideo = true;
  m_awaitFirstAudio = true;
  m_videoDone = false;
  m_audioDone = false;
  m_writeFailures = 0;
}

void EventListener::RecordPartial() {
  // The writer's file end after the write failures' stop reports the clip unfinished: the failed
  // writes are the cause and stay the session's error.
  if (m_owner->GetErrorCode() != EXPORT_STATUS_WRITE_FAILED)
    m_owner->LogError(EXPORT_STATUS_PARTIALLY_COMPLETE);
}

// Receives the events that RegisterForEvents asked for. It does not stop or start anything itself:
// it records the state and queues commands for the owner, so the pipeline object that raised the
// event is not stopped from inside its own call. Exceptions end here and do not travel back into
// that object.
void EventListener::Notify(MPF::EVENT event, MPF::IEventData* data, void*) {
  try {
    // The bootstrap's destructor clears the owner, and an event that arrives after that is
    // dropped.
    if (!m_owner) return;
    switch (EventId(event)) {
      case MPF::MakeEventCode(MPF::EVT_ID_COMPLETE):
        // A completion without data is the normal end. One with data counts only when it carries
        // error_found, and then just the status is recorded: no stop is queued and the clip index
        // stays.
        if (!data) {
          // Set ahead of the stop command, so that a timer tick that comes after the stop does not
          // queue another video play request.
          m_videoDone = true;
          m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP);
          if (!m_owner->PlaylistExport()) ++m_owner->m_clipIndex;
          // A play refused earlier in a clip that still ended is no failure of the export.
          if (m_owner->GetErrorCode() == EXPORT_STATUS_FRAME_REQUEST_FAILED)
            m_owner->LogError(EXPORT_STATUS_NO_ERROR);
        } else if (ErrorFound(data)) {
          RecordPartial();
        }
        return;
      case MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST):
        BS_VERBOSE("EventListener::Frame Lost Event\n");
        return;
      case MPF::MakeEventCode(MPF::EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL):
        BS_VERBOSE("EventListener::Frame decoded buffer size too small event\n");
        m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP_AUDIO);
        m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP);
        m_owner->LogError(EXPORT_STATUS_INTERNAL_ERROR);
        return;
      case MPF::MakeEventCode(MPF::EVT_ID_STREAM_INFO_BIT_RATE): {
        if (!data) return;
        // Integer arithmetic: 4000000 bits become 500000 bytes a second and a request size of
        // 1000000.
        const uint32_t bits =
            RK_CORE::RkVariant(data->GetVariant(MPF_PLUGINS::kEventDataStreamInfoBitRate)).GetAsUint32();
        // Two seconds of the stream per request.
        m_owner->SetNVRRequestSize(static_cast<int>(bits / 8 * 2));
        return;
      }
      case MPF::MakeEventCode(MPF::EVT_ID_AUDIO_COMPLETE):
        // The sound's end mirrors the video's but leaves the clip index and the error code alone,
        // as those follow the video completion.
        if (!data) {
          m_audioDone = true;
          m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_STOP_AUDIO);
        } else if (ErrorFound(data)) {
          RecordPartial();
        }
        return;
      case MPF::MakeEventCode(MPF::EVT_ID_EXPORT_TIME_STAMP):
      case MPF::MakeEventCode(MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP): {
        if (!data) return;
        const bool video = EventId(event) == MPF::MakeEventCode(MPF::EVT_ID_EXPORT_TIME_STAMP);
        const long seconds = static_cast<long>(
            RK_CORE::RkVariant(data->GetVariant(MPF_PLUGINS::kEventDataTimestampTime)).GetAsInt32());
        {
          // This scope ends before PollStatus, which locks the same std::mutex; holding it across
          // that call would deadlock the thread.
          std::lock_guard<std::mutex> lock(m_timesLock);
          (video ? m_lastVideoTime : m_lastAudioTime) = seconds;
        }
        // Once a track is done its late time stamps are still stored, but they no longer move the
        // progress.
        if (!(video ? m_videoDone.load() : m_audioDone.load())) PollStatus(video);
        return;
      }
      case MPF::MakeEventCode(MPF::EVT_ID_EXPORT_WRITE_FAILED):
        BS_VERBOSE("EventListener::EVT_ID_EXPORT_WRITE_FAILED\n");
        // The count rises on every failure, and the second condition keeps the failures that
        // follow the stop from queuing it again. The error is logged before the stop so that
        // RecordPartial, run by the writer's later file end, finds it and does not overwrite it.
        // Setting both flags also ends the timer's play requests.
        if (++m_writeFailures > kWriteFailureLimit && !(m_videoDone && m_audioDone)) {
          m_owner->LogError(EXPORT_STATUS_WRITE_FAILED);
          m_videoDone = true;
          m_audioDone = true;
          m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_USER_STOP);
        }
        return;
      default:
        return;
    }
  } catch (...) {
    BS_VERBOSE("EventListener::Error Notify failed\n");
  }
}

// Turns the latest time stamps into the percentage that bootstrap::PollStatus reports. The first
// stamp of a track after Setup becomes that track's start, so progress is measured from where the
// recording really begins and not from the time that was asked for.
void EventListener::PollStatus(bool video) {
  try {
    std::lock_guard<std::mutex> lock(m_timesLock);
    if (video && m_awaitFirstVideo) {
      m_firstVideoTime = m_lastVideoTime;
      m_awaitFirstVideo = false;
    }
    // 32-bit arithmetic, as the percentages have always been formed.
    const auto percent = [this](long first, long last) {
      // With a first stamp of 1000, an end of 1200 and a last stamp of 1050, the span is 200 and
      // the result 50 * 100 / 200 = 25. An end at or before the first stamp gives 0, which also
      // keeps the division from a zero divisor.
      const int32_t span = static_cast<int32_t>(m_endTime - first);
      if (span < 1) return 0;
      return static_cast<int32_t>(static_cast<int32_t>(last - first) * 100 / span);
    };
    // Begins with the earlier value, which is kept when there is no sound and the end does not lie
    // after the first picture, as with an open end.
    int progress = m_progress;
    if (m_owner->HasAudio()) {
      if (!video && m_awaitFirstAudio) {
        m_firstAudioTime = m_lastAudioTime;
        m_awaitFirstAudio = false;
      }
      const int videoPercent = percent(m_firstVideoTime, m_lastVideoTime);
      const int audioPercent = percent(m_firstAudioTime, m_lastAudioTime);
      // The slower track decides, so the export does not look finished while the other one is
      // still being written.
      progress = videoPercent < audioPercent ? videoPercent : audioPercent;
    } else if (static_cast<int32_t>(m_endTime - m_firstVideoTime) > 0) {
      progress = percent(m_firstVideoTime, m_lastVideoTime);
    }
    const int total = m_totalSegments;
    // Spreads the percentage over the segments, whose numbers start at 1. Halfway through segment
    // 3 of 4: 50 / 4 = 12, plus (300 - 100) / 4 = 50, gives 62.
    if (total > 1) progress = progress / total + (m_currentSegment * 100 - 100) / total;
    // Time stamps alone never report 100, since the file is still to be closed after the last of
    // them.
    if (progress > 99) progress = 99;
    m_progress = progress;
  } catch (...) {
    BS_VERBOSE("Error EventListener::PollStatus failed\n");
  }
}

// ----- the play-request timer

int PlayCommandRequest::svc() {
  try {
    ACE_Reactor reactor;
    {
      std::lock_guard<std::mutex> lock(m_reactorLock);
      // A stop that came before the reactor was published found no loop to end, so it has to be
      // noticed here; otherwise the loop would start and the thread waiting in
      // StopPlayRequestTimer would never return.
      if (m_stop) return 0;
      m_reactor = &reactor;
    }
    m_timer.m_bootstrap = m_bootstrap;
    // Half a second, used both as the delay before the first tick and as the interval between
    // ticks.
    const ACE_Time_Value period(0, 500000);
    reactor.schedule_timer(&m_timer, nullptr, period, period);
    reactor.run_reactor_event_loop();
    reactor.cancel_timer(&m_timer);
    // The pointer is cleared under the lock while the reactor still exists. The lock, declared
    // later, is released before the reactor is destroyed, so StopPlayRequestTimer sees either a
    // live reactor or null.
    std::lock_guard<std::mutex> lock(m_reactorLock);
    m_reactor = nullptr;
  } catch (...) {
    BS_VERBOSE("PlayCommandRequest::svc() Error scheduling the timer\n");
  }
  return 0;
}

int PlayCommandRequest::PlayCommandTimer::handle_timeout(const ACE_Time_Value&, const void*) {
  if (m_bootstrap) m_bootstrap->SendPlayRequest();
  // Zero keeps the timer scheduled; ACE takes -1 as a request to remove the handler.
  return 0;
}

// ----- the bootstrap

bootstrap::bootstrap(OstrelExporterPrivate* owner) {
  BS_VERBOSE("bootstrap::bootstrap()\n");
  try {
    m_pListener = new EventListener(owner);
    // The bootstrap's own reference, given back in the destructor. If construction fails both
    // pointers are null, which makes SendPlayRequest do nothing and PollStatus return 0.
    m_pListener->AddRef();
    m_owner = owner;
  } catch (...) {
    BS_VERBOSE("bootstrap::bootstrap() Error constructor failed\n");
    m_pListener = nullptr;
    m_owner = nullptr;
  }
}

bootstrap::~bootstrap() {
  BS_VERBOSE("bootstrap::~bootstrap()\n");
  // The timer goes first: its thread uses the pipeline, the pacers and the owner, and this call
  // waits for it to finish.
  StopPlayRequestTimer();
  m_pipeline = RkAutoRef<MPF::IPipeline>();
  if (m_pListener) {
    // The owner is cleared before the reference is released, and the listener is released rather
    // than deleted, because a pipeline object may still hold a reference and send a last event.
    m_pListener->m_owner = nullptr;
    m_pListener->Release();
  }
  m_pListener = nullptr;
  m_owner = nullptr;
  m_videoPacer = RkAutoRef<MPF_PLUGINS::IQuartz>();
  m_audioPacer = RkAutoRef<MPF_PLUGINS::IQuartz>();
}

void bootstrap::Setup(const std::string& pluginsDir, const std::string& endTime) {
  BS_VERBOSE("bootstrap::Setup()\n");
  m_pluginsDir = pluginsDir;
  m_endTime = endTime;
  // -1 stands for "no known end", used for "INFINITE" and for a text StringToTime cannot read. The
  // export itself still gets its end from the setters; only the progress calculation does without.
  long end = -1;
  if (endTime != "INFINITE" && !TimeUtil::StringToTime(endTime, end)) end = -1;
  if (m_pListener) m_pListener->Setup(end);
}

// Lets optional objects be looked up without the exception Interface would throw. A missing
// pipeline and a failed lookup count as "not there".
bool bootstrap::HasObject(const std::string& name) {
  try {
    if (!m_pipeline) return false;
    RkAutoRef<MPF::IMediaObject> object(m_pipeline->FindObjectByName(name), 0);
    return static_cast<bool>(object);
  } catch (...) {
    return false;
  }
}

// Builds the pipeline in a fixed order: get the factory, load the template file, create the
// template named by the id, build it, then register the listener. The file is loaded before
// CreateObject because the ids asked for are those it defines. The parameter setters need the
// m_pipeline filled here.
bool bootstrap::InitializePipeline(MPF::IFramework* framework, const std::string& templateId) {
  BS_VERBOSE("bootstrap::InitializePipeline()\n");
  try {
    // Without a plug-ins directory there is no template file to read: never one from the root.
    if (!framework || m_pluginsDir.empty()) return false;
    void* out = nullptr;
    if (!framework->QueryInterface(MPF::IFactory::Uuid(), &out) || !out) return false;
    RkAutoRef<MPF::IFactory> factory(static_cast<MPF::IFactory*>(out), 0);
    framework->LoadTemplateDefinition(m_pluginsDir + "/varnoapiexport.xml");
    _RK_UUID id{};
    if (!ParseUuid(templateId, id)) return false;
    RkAutoRef<RK_BASE::IRkUnknown> made(factory->CreateObject(id), 0);
    // Cleared because it still holds the factory pointer; a query that failed without writing to
    // it would otherwise pass the null test below.
    out = nullptr;
    if (!made || !made->QueryInterface(MPF::ITemplate::Uuid(), &out) || !out) return false;
    RkAutoRef<MPF::ITemplate> pipelineTemplate(static_cast<MPF::ITemplate*>(out), 0);
    m_pipeline = RkAutoRef<MPF::IPipeline>(pipelineTemplate->Build(), 0);
    if (!m_pipeline) {
      BS_VERBOSE("bootstrap::Unable to register events on the pipeline\n");
      return false;
    }
    // Templates whose writer is VarnoExporterKVF. The comparison is on the text and minds upper
    // and lower case, unlike ParseUuid, so an id has to be passed in exactly this spelling to be
    // recognised.
    static const char* const kKvfTemplates[] = {
        "7F3098D4-C492-4580-AA59-0908949077C5", "EC15A3D4-6144-4774-99DB-6C4641BF62A1",
        "7DA0B95F-899C-4bd1-B43D-A94AD178FFDD", "E0D9596D-9EAF-482a-A5AA-2055117F74AC"};
    bool kvf = false;
    for (const char* kvfId : kKvfTemplates) kvf = kvf || templateId == kvfId;
    if (!RegisterForEvents(kvf)) {
      BS_VERBOSE("bootstrap::InitializePipeline() Unable to register events on the pipeline\n");
      return false;
    }
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::InitializePipeline() Unable to start pipeline\n");
    return false;
  }
}

// Registers the listener in two groups. Receiver, writer and video pacer are required, and a
// missing one makes the result false; the decoders are optional and do not affect it.
bool bootstrap::RegisterForEvents(bool kvf) {
  BS_VERBOSE("bootstrap::RegisterForEvents()\n");
  // Remembered because UnRegisterForEvents and SetFinalize must address the same writer later.
  m_kvf = kvf;
  const auto event = [](uint16_t id) { return MPF::MakeEvent(MPF::MakeEventCode(id)); };
  try {
    Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), "VarnoReceiverRtp_video")
        ->RegisterForEvent(m_pListener, event(MPF::EVT_ID_FRAME_LOST), nullptr);
    RkAutoRef<MPF::IMediaEvent> writer =
        Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), kvf ? "VarnoExporterKVF" : "VarnoExporterFFMpeg");
    for (uint16_t id : {MPF::EVT_ID_COMPLETE, MPF::EVT_ID_EXPORT_TIME_STAMP,
                        MPF::EVT_ID_EXPORT_AUDIO_TIME_STAMP, MPF::EVT_ID_EXPORT_WRITE_FAILED})
      writer->RegisterForEvent(m_pListener, event(id), nullptr);
    if (m_owner && m_owner->HasAudio())
      writer->RegisterForEvent(m_pListener, event(MPF::EVT_ID_AUDIO_COMPLETE), nullptr);
    // This event is where Notify gets the bit rate from which it sets the size of the recorder
    // requests.
    Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), "VarnoQuartz_video")
        ->RegisterForEvent(m_pListener, event(MPF::EVT_ID_STREAM_INFO_BIT_RATE), nullptr);
  } catch (...) {
    BS_VERBOSE("bootstrap::RegisterForEvents() Unable to register events on the pipeline\n");
    return false;
  }
  // Not every template decodes. A failure in this block is traced and the export goes on without
  // the buffer size event.
  try {
    if (HasObject("VarnoDecoderFFMpeg_video"))
      Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), "VarnoDecoderFFMpeg_video")
          ->RegisterForEvent(m_pListener, event(MPF::EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL), nullptr);
    if (m_owner && m_owner->HasAudio() && HasObject("VarnoDecoderFFMpeg_audio"))
      Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), "VarnoDecoderFFMpeg_audio")
          ->RegisterForEvent(m_pListener, event(MPF::EVT_ID_FRAME_DECODED_BUFSIZE_TOO_SMALL), nullptr);
  } catch (...) {
    BS_VERBOSE(
        "bootstrap::RegisterForEvents() Unable to register VarnoDecoderFFMpeg events on the pipeline\n");
  }
  return true;
}

// Must run while m_pipeline is still set, since the objects are found through it; with no pipeline
// Interface throws and the result is false. The names are handled in order, and the first that
// throws ends the loop.
bool bootstrap::UnRegisterForEvents() {
  BS_VERBOSE("bootstrap::UnRegisterForEvents()\n");
  try {
    const bool audio = m_owner && m_owner->HasAudio();
    std::vector<std::string> names = {
        "VarnoReceiverRtp_video", m_kvf ? "VarnoExporterKVF" : "VarnoExporterFFMpeg", "VarnoQuartz_video"};
    if (audio && HasObject("VarnoQuartz_audio")) names.emplace_back("VarnoQuartz_audio");
    if (HasObject("VarnoDecoderFFMpeg_video")) names.emplace_back("VarnoDecoderFFMpeg_video");
    if (audio && HasObject("VarnoDecoderFFMpeg_audio")) names.emplace_back("VarnoDecoderFFMpeg_audio");
    for (const std::string& name : names)
      Interface<MPF::IMediaEvent>(m_pipeline.RawPtr(), name)->UnregisterForAllEvents(m_pListener);
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::UnRegisterForEvents() Error UnRegister events failed\n");
    return false;
  }
}

// Gives each receiver its addresses and its port, then the sockets already held for that port.
// params must not be null here or in the other setters: the catch blocks handle exceptions, not a
// null access.
bool bootstrap::SetReceiverParams(StreamParameters* params, bool audio) {
  BS_VERBOSE("bootstrap::SetReceiverParams()\n");
  try {
    const bool h264 = params->GetVideoInputCodecId() == kH264;
    {
      // The inner scope ends the video receiver's parameters before the audio receiver's are
      // opened.
      Params video(m_pipeline.RawPtr(), "VarnoReceiverRtp_video");
      video.Text(MPF_PLUGINS::kRTPDestAddress, params->GetVideoRtpAddress());
      video.Text(MPF_PLUGINS::kRTPLocalAddress, params->GetLocalIp());
      video.Text(MPF_PLUGINS::kRTPSourceAddress, params->GetVideoSourceIp());
      video.Text(MPF_PLUGINS::kRTPPort, params->GetVideoRtpPort());
      // Called while the parameters are still open, because the sockets are set as two more of
      // them. Without an owner there is no stream control, and the receiver binds the port itself.
      HandHeldPair(video, m_owner != nullptr ? m_owner->GetStreamControl() : nullptr,
                   params->GetVideoRtpPort());
      video.Text(MPF_PLUGINS::kParamInputCodecId, h264 ? "H264" : "MPEG4");
      video.UInt(MPF_PLUGINS::kParamOstrelNvrWorkaround, h264 ? 1 : 0);
      video.Text(MPF_PLUGINS::kRTPMaxPacketQueueSize, "4194304");
    }
    if (audio) {
      Params sound(m_pipeline.RawPtr(), "VarnoReceiverRtp_audio");
      sound.Text(MPF_PLUGINS::kRTPDestAddress, params->GetAudioRtpAddress());
      sound.Text(MPF_PLUGINS::kRTPLocalAddress, params->GetLocalIp());
      sound.Text(MPF_PLUGINS::kRTPSourceAddress, params->GetAudioSourceIp());
      sound.Text(MPF_PLUGINS::kRTPPort, params->GetAudioRtpPort());
      HandHeldPair(sound, m_owner != nullptr ? m_owner->GetStreamControl() : nullptr,
                   params->GetAudioRtpPort());
      sound.Text(MPF_PLUGINS::kParamInputCodecId, "PCM_MULAW");
    }
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::SetReceiverParams() Error Unable to setReceiver Params\n");
    return false;
  }
}

// Nothing is set on a decoder; the true result lets it be called in sequence with the other
// setters.
bool bootstrap::SetDecoderParams(StreamParameters*) {
  BS_VERBOSE("bootstrap::SetDecoderParams()\n");
  return true;
}

// Returns false when the pipeline has no VarnoEncoderFFMpeg_video, so it suits only templates that
// encode.
bool bootstrap::SetEncoderParams(StreamParameters* params) {
  BS_VERBOSE("bootstrap::SetEncoderParams()\n");
  try {
    Params encoder(m_pipeline.RawPtr(), "VarnoEncoderFFMpeg_video");
    encoder.Int("ffmpeg_codec_id", params->GetVideoOutputCodecId());
    encoder.Int("ffmpeg_time_base_den", params->GetVideoFrameRate());
    encoder.Int("ffmpeg_bit_rate", params->IsGDA3100Camera() ? kGda3100BitRate : params->GetVideoBitRate());
    encoder.Int("ffmpeg_gop_size", params->GetVideoGopSize());
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::SetEncoderParams() Error Unable to setEncoder params\n");
    return false;
  }
}

// Configures the FFMpeg writer; a KVF pipeline takes SetKVFExportParams instead. Codec, frame
// rate, bit rate and GOP size repeat the values SetEncoderParams gives the encoder, and the two
// have to stay in step.
bool bootstrap::SetExportParams(const std::string& fileName, const std::string& endTime,
                                StreamParameters* params) {
  BS_VERBOSE("bootstrap::SetExportParams()\n");
  try {
    const bool gda = params->IsGDA3100Camera();
    const bool audio = m_owner && m_owner->HasAudio();
    Params writer(m_pipeline.RawPtr(), "VarnoExporterFFMpeg");
    writer.Text("file_name", fileName);
    writer.Text("video_end_time", EndText(endTime));
    writer.Int("ffmpeg_codec_id", params->GetVideoOutputCodecId());
    writer.Int("ffmpeg_time_base_den", params->GetVideoFrameRate());
    writer.Int("set_bit_rate", gda ? 1 : 0);
    writer.Int("ffmpeg_bit_rate", gda ? kGda3100BitRate : params->GetVideoBitRate());
    const std::string audioEnd = params->GetAudioEndTime();
    // The sound's end is set only when there is sound and an end was given; an empty one is not
    // sent at all.
    if (audio && !audioEnd.empty()) writer.Text("audio_end_time", EndText(audioEnd));
    writer.Int("ffmpeg_gop_size", params->GetVideoGopSize());
    writer.Int("total_clip_number", params->GetClipNumber());
    writer.Int("has_audio", audio ? 1 : 0);
    if (audio) {
      // Without its codec the writer makes no sound track: a file asked for with its sound would
      // hold the pictures only.
      const int rate = params->GetAudioSampleRate();
      const int channels = params->GetAudioChannelNumber();
      writer.Int("audio_codec_id", kMulawCodec);
      // Values of zero or less fall back to 8000 samples a second and, on the next line, one
      // channel.
      writer.Int("audio_sample_rate", rate > 0 ? rate : kMulawSampleRate);
      writer.Int("audio_channel_number", channels > 0 ? channels : 1);
      writer.Int("audio_bit_rate", params->GetAudioBitRate());
    }
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::SetExportParams() Error Unable to setExporter params\n");
    return false;
  }
}

// Copies the header fields to the KVF writer, with flags sent as 1 or 0. The audio fields are
// written even for an export without sound, with audio_export telling whether they apply; only the
// audio end time depends on the session having sound.
bool bootstrap::SetKVFExportParams(KVFHeaderParameters* p) {
  BS_VERBOSE("bootstrap::SetKVFExportParams()\n");
  try {
    Params writer(m_pipeline.RawPtr(), "VarnoExporterKVF");
    writer.Text("file_name", p->fileName);
    writer.Text("base_temp_file_name", p->baseTempFileName);
    writer.Text("user_name", p->userName);
    writer.Text("video_format", p->videoFormat);
    writer.Text("video_security_token", p->videoSecurityToken);
    writer.Text("video_end_time", EndText(p->videoEndTime));
    writer.UInt("video_export", p->videoExport ? 1 : 0);
    writer.Text("video_uuid", p->videoUuid);
    writer.Text("video_encoder_friendly_name", p->videoEncoderName);
    writer.Text("video_nvr_friendly_name", p->videoNvrName);
    writer.UInt("audio_export", p->audioExport ? 1 : 0);
    writer.Text("audio_uuid", p->audioUuid);
    writer.Text("audio_encoder_friendly_name", p->audioEncoderName);
    writer.Text("audio_nvr_friendly_name", p->audioNvrName);
    writer.Text("audio_format", p->audioFormat);
    writer.Text("audio_security_token", p->audioSecurityToken);
    writer.UInt("audio_bit_rate", static_cast<unsigned>(p->audioBitRate));
    writer.UInt("total_clip_number", static_cast<unsigned>(p->totalClipNumber));
    if (m_owner && m_owner->HasAudio() && !p->audioEndTime.empty())
      writer.Text("audio_end_time", EndText(p->audioEndTime));
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::SetKVFExportParams() Error Unable to set KVFExport params\n");
    return false;
  }
}

// Passes the overlay settings on for time stamp, camera name, text and picture. Coordinates are
// sent whatever the location is, so the mixer has them when a location is turned into 0.
bool bootstrap::SetDataMixerParams(DataMixerParameters* p) {
  BS_VERBOSE("bootstrap::SetDataMixerParams()\n");
  // A coordinate-placed overlay is location 0 to the mixer, which then reads its coordinates.
  const auto location = [](int value) { return value == OVERLAY_LOCATION_COORDINATE ? 0 : value; };
  const auto colour = [](const _COLOR& c) { return static_cast<int>(MixerColorNumber(c)); };
  try {
    Params mixer(m_pipeline.RawPtr(), "VarnoDataMixer");
    mixer.Int("time_stamp_location", location(p->timeStampLocation));
    mixer.Int("camera_name_location", location(p->cameraNameLocation));
    mixer.Int("text_string_location", location(p->textStringLocation));
    mixer.Int("picture_path_location", location(p->picturePathLocation));
    mixer.Int("time_stamp_coordinate_x", p->timeStampX);
    mixer.Int("time_stamp_coordinate_y", p->timeStampY);
    mixer.Int("time_stamp_date_format", p->timeStampDateFormat);
    mixer.Int("time_stamp_time_format", p->timeStampTimeFormat);
    mixer.Int("camera_name_coordinate_x", p->cameraNameX);
    mixer.Int("camera_name_coordinate_y", p->cameraNameY);
    mixer.Int("text_string_coordinate_x", p->textStringX);
    mixer.Int("text_string_coordinate_y", p->textStringY);
    mixer.Int("picture_coordinate_x", p->pictureX);
    mixer.Int("picture_coordinate_y", p->pictureY);
    mixer.Text("time_stamp_font_name", p->timeStampFontName);
    mixer.Int("time_stamp_font_size", p->timeStampFontSize);
    mixer.Int("time_stamp_font_color", colour(p->timeStampFontColor));
    mixer.Int("time_stamp_font_bgcolor", colour(p->timeStampFontBgColor));
    mixer.Text("camera_name_font_name", p->cameraNameFontName);
    mixer.Int("camera_name_font_size", p->cameraNameFontSize);
    mixer.Int("camera_name_font_color", colour(p->cameraNameFontColor));
    mixer.Int("camera_name_font_bgcolor", colour(p->cameraNameFontBgColor));
    mixer.Text("text_string_font_name", p->textStringFontName);
    mixer.Int("text_string_font_size", p->textStringFontSize);
    mixer.Int("text_string_font_color", colour(p->textStringFontColor));
    mixer.Int("text_string_font_bgcolor", colour(p->textStringFontBgColor));
    mixer.Int("picture_opacity", p->pictureOpacity);
    mixer.Text("camera_name", p->cameraName);
    mixer.Text("text_string", p->textString);
    mixer.Text("picture_path", p->picturePath);
    mixer.Int("qapplication_created", p->qapplicationCreated ? 1 : 0);
    return true;
  } catch (...) {
    BS_VERBOSE("bootstrap::SetDataMixerParams() Error Unable to Set DataMixer params\n");
    return false;
  }
}

// Sets the single "finalize" parameter on the writer chosen at registration. Once svc has released
// the pipeline there is nothing to set and the result is false.
bool bootstrap::SetFinalize() {
  try {
    if (!m_pipeline) return false;
    Params writer(m_pipeline.RawPtr(), m_kvf ? "VarnoExporterKVF" : "VarnoExporterFFMpeg");
    writer.UInt("finalize", 1);
    return true;
  } catch (...) {
    return false;
  }
}

// Returns true as soon as the state is reached. With m_stateTimeoutSeconds at 3 the state is read
// at 0, 1, 2 and 3 seconds and then given up; with 0 it is read once. An exception from GetState
// passes to the caller, and StartPipeline and StopPipeline catch it.
bool bootstrap::WaitForState(int state) {
  void* out = nullptr;
  if (!m_pipeline || !m_pipeline->QueryInterface(MPF::IMediaControl::Uuid(), &out) || !out) return false;
  RkAutoRef<MPF::IMediaControl> control(static_cast<MPF::IMediaControl*>(out), 0);
  // Read once a second, as the pipeline settles in that time; bounded, so a stuck pipeline fails
  // the start or the stop instead of holding the worker.
  for (int waited = 0;; ++waited) {
    if (static_cast<int>(control->GetState()) == state) return true;
    if (waited >= m_stateTimeoutSeconds) return false;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

bool bootstrap::StartPipeline() {
  BS_VERBOSE("bootstrap::StartPipeline()\n");
  try {
    void* out = nullptr;
    if (!m_pipeline || !m_pipeline->QueryInterface(MPF::IMediaControl::Uuid(), &out) || !out) return false;
    RkAutoRef<MPF::IMediaControl> control(static_cast<MPF::IMediaControl*>(out), 0);
    // Cleared before Run, so that it cannot wipe out progress made by the first time stamps of
    // this run.
    if (m_pListener) m_pListener->m_progress = 0;
    control->Run(1.0f);
    if (WaitForState(MPF::OBJSTATE_RUNNING)) return true;
  } catch (...) {
  }
  BS_VERBOSE("bootstrap::StartPipeline() Error starting the pipeline\n");
  return false;
}

// Asks for the stop and waits until it has taken effect, so a true result means the objects are no
// longer running.
bool bootstrap::StopPipeline() {
  BS_VERBOSE("bootstrap::StopPipeline()\n");
  try {
    void* out = nullptr;
    if (!m_pipeline || !m_pipeline->QueryInterface(MPF::IMediaControl::Uuid(), &out) || !out) return false;
    RkAutoRef<MPF::IMediaControl> control(static_cast<MPF::IMediaControl*>(out), 0);
    control->Stop();
    if (WaitForState(MPF::OBJSTATE_STOPPED)) return true;
  } catch (...) {
  }
  BS_VERBOSE("bootstrap::StopPipeline() Error stopping pipeline\n");
  return false;
}

// Runs the pipeline on this thread from start to teardown: it starts the pipeline, sleeps until
// SignalCommand, then dismantles everything. Unlike StartPipeline it neither waits for the running
// state nor clears the progress.
int bootstrap::svc() {
  BS_VERBOSE("bootstrap::svc() start pipeline\n");
  try {
    void* out = nullptr;
    if (!m_pipeline || !m_pipeline->QueryInterface(MPF::IMediaControl::Uuid(), &out) || !out)
      throw std::runtime_error("no media control");
    RkAutoRef<MPF::IMediaControl> control(static_cast<MPF::IMediaControl*>(out), 0);
    control->Run(1.0f);
    {
      std::unique_lock<std::mutex> lock(m_stopLock);
      // The flag is tested before and after each wait, so a signal given before this point is not
      // lost and a spurious wake-up does not stop the export.
      m_stopCondition.wait(lock, [this] { return m_stopFlag; });
    }
    control->Flush();
    // The teardown goes on even if the stop times out. Unregistering comes next because it finds
    // its objects through m_pipeline; the pacers and the control, which are interfaces of the
    // pipeline and its objects, are let go before the pipeline itself.
    StopPipeline();
    UnRegisterForEvents();
    m_videoPacer = RkAutoRef<MPF_PLUGINS::IQuartz>();
    m_audioPacer = RkAutoRef<MPF_PLUGINS::IQuartz>();
    control = RkAutoRef<MPF::IMediaControl>();
    m_pipeline = RkAutoRef<MPF::IPipeline>();
  } catch (...) {
    BS_VERBOSE("bootstrap::svc() Error Unable to start pipeline\n");
  }
  return 0;
}

void bootstrap::SignalCommand() {
  BS_VERBOSE("bootstrap::SignalCommand()\n");
  // The flag changes under the lock, so the change cannot fall between svc's test of it and the
  // start of its wait, where the notification would be missed.
  std::lock_guard<std::mutex> lock(m_stopLock);
  m_stopFlag = true;
  m_stopCondition.notify_all();
}

void bootstrap::StartPlayRequestTimer() {
  try {
    m_request.m_bootstrap = this;
    // Cleared before the thread starts, as svc tests it first and would leave at once. The thread
    // is joinable because StopPlayRequestTimer waits for it.
    m_request.m_stop = false;
    m_request.activate(THR_NEW_LWP | THR_JOINABLE, 1);
  } catch (...) {
    BS_VERBOSE("bootstrap::StartPlayRequestTimer() Error\n");
  }
}

void bootstrap::StopPlayRequestTimer() {
  try {
    {
      std::lock_guard<std::mutex> lock(m_request.m_reactorLock);
      // A repeated call, such as the destructor's after an earlier stop, has nothing left to end.
      if (m_request.m_stop) return;
      m_request.m_stop = true;
      // Done under the lock, which svc needs before it can let the reactor go, so the pointer
      // stays valid during the call.
      if (m_request.m_reactor) m_request.m_reactor->end_reactor_event_loop();
    }
    // Waits outside the lock, since svc takes the same lock on its way out and both threads would
    // block. The timer thread itself must not call this method, as it would wait for its own end.
    m_request.wait();
  } catch (...) {
    BS_VERBOSE("bootstrap::StopPlayRequestTimer() Error\n");
  }
}

// Runs on each timer tick and asks for more of the recording once the pacers have run dry, which
// keeps the recorder from sending faster than the export consumes.
void bootstrap::SendPlayRequest() {
  if (!m_owner) return;
  try {
    // The pacer is looked up once and kept for later ticks. svc and the destructor release it
    // again.
    if (!m_videoPacer)
      m_videoPacer = Interface<MPF_PLUGINS::IQuartz>(m_pipeline.RawPtr(), "VarnoQuartz_video");
    unsigned queued = m_videoPacer->GetQueuedBufferCount();
    const bool audio = m_owner->HasAudio();
    if (audio) {
      if (!m_audioPacer)
        m_audioPacer = Interface<MPF_PLUGINS::IQuartz>(m_pipeline.RawPtr(), "VarnoQuartz_audio");
      queued += m_audioPacer->GetQueuedBufferCount();
    }
    // The two queues count together: with no video buffers but three audio buffers waiting,
    // nothing is requested, and both tracks are asked for on a later tick when the sum is 0.
    if (queued != 0) return;
    // A track that is done gets no further request; the other one may still need its own.
    if (!m_pListener || !m_pListener->m_videoDone)
      m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_PLAY_VIDEO);
    if (audio && (!m_pListener || !m_pListener->m_audioDone))
      m_owner->AddCommandToQueue(OstrelExporterPrivate::CMD_PLAY_AUDIO);
  } catch (...) {
    BS_VERBOSE("bootstrap::SendPlayRequest() Error\n");
  }
}

// The argument is not used. The value is the one the listener last stored, so the call takes no
// lock and does no calculation.
int bootstrap::PollStatus(int) { return m_pListener ? m_pListener->m_progress.load() : 0; }

// Counted from 1: PollStatus adds the share of number - 1 finished segments.
void bootstrap::SetCurSegmentNumber(int number) {
  if (m_pListener) m_pListener->m_currentSegment = number;
}

// With a total of 1 or less the percentage is reported unscaled.
void bootstrap::SetTotalSegmentNumber(int number) {
  if (m_pListener) m_pListener->m_totalSegments = number;
}

}  // namespace VarnoAPI
