// ReceiverLive555MediaObject.cpp: parameters, session set-up and tear-down, the state handlers and the
// draining.
#include "ReceiverLive555MediaObject.h"

#include "EsParser/MediaParser.h"
#include "Live555Consumer.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "PluginInfo.h"
#include "RtpReceiver.h"
#include "RtspAux/LiveMedia.h"
#include "RtspAux/RtspClient.h"
#include "RtspAux/Wrapper.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>

namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN {

namespace {
// Receives one RTP stream, set up either directly from parameters or through an RTSP server, and
// writes its buffers downstream. Parameters are only stored; InitializeSession turns them into a
// session, and m_direct decides which of the two ways it takes. The state handlers build, start,
// pause and tear down that session, while EndParams has it rebuilt by command when the object is
// not stopped. Arriving buffers wait in the consumer: BufferReady merely signals a command from
// the loop thread, and Drain then moves them to the output, holding a refused one in m_pending.
void Error(const char* line) { MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR, "%s", line); }
}  // namespace

// Declares one video output link and the six events, then builds the wrapper, the consumer, the
// receiver and the client in that order, since the later ones take pointers to the earlier. The
// members are set only once all four exist.
ReceiverLive555MediaObject::ReceiverLive555MediaObject(MPF::IFactory* factory,
                                                       RkAutoRef<MPF::IMemoryAllocator> allocator)
    : SourceMediaObject(kObjectClassName, kModuleId, factory, std::move(allocator), 1, 1) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  types->Add(&video);
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  for (const uint32_t event :
       {FRAME_RECEIVED_EVENT, FRAME_LOST_EVENT, PACKET_LOST_EVENT, MAX_FRAME_QUEUE_SIZE_EVENT,
        END_OF_STREAM_EVENT, STOPPED_RECEIVING_PACKETS_EVENT})
    AddSupportedEvent(MPF::MakeEvent(event));
  // Each owned object in turn; a failure releases those made before it.
  auto* wrapper = new (std::nothrow) RTSPAUX::Wrapper(0);
  if (wrapper == nullptr) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  auto* consumer = new (std::nothrow) Live555Consumer(this, wrapper);
  if (consumer == nullptr) {
    delete wrapper;
    MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  }
  auto* rtp = new (std::nothrow) RtpReceiver(wrapper, consumer);
  if (rtp == nullptr) {
    consumer->Release();
    delete wrapper;
    MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  }
  auto* client = new (std::nothrow) RTSPAUX::RtspClient(wrapper);
  if (client == nullptr) {
    rtp->Release();
    consumer->Release();
    delete wrapper;
    MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  }
  m_wrapper = wrapper;
  m_consumer = consumer;
  m_rtp = rtp;
  m_client = client;
  // Started last, when the members the other methods rely on are in place.
  m_wrapper->Start();
}

ReceiverLive555MediaObject::~ReceiverLive555MediaObject() {
  try {
    // Goes first because it still uses the client, the receiver and the consumer. They are let go
    // next, and the wrapper they were given a pointer to is stopped and deleted after them.
    CleanUpSession();
  } catch (...) {
    // Tear-down goes on whatever the session says.
  }
  m_rtp->Release();
  delete m_client;
  m_consumer->Release();
  m_wrapper->Stop();
  delete m_wrapper;
  m_pending.RawPtrRelease();
}

// Stores the value and leaves a session in progress alone. Each parameter of the RTSP group clears
// m_direct and each of the direct group sets it, so the last one given decides: kRTSPUrl followed
// by kRTPPort ends with 1, and InitializeSession then skips the RTSP client.
void ReceiverLive555MediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace MPF_PLUGINS;
  if (name == kRTSPUrl) {
    m_url = params->GetString(name);
    m_direct = 0;
  } else if (name == kRTSPUsername) {
    m_user = params->GetString(name);
    m_direct = 0;
  } else if (name == kRTSPPassword) {
    m_password = params->GetString(name);
    m_direct = 0;
  } else if (name == kRTSPUseMulticast) {
    m_useMulticast = params->GetInt(name);
    m_direct = 0;
  } else if (name == kRTPDestAddress) {
    m_destAddress = params->GetString(name);
    m_direct = 1;
  } else if (name == kRTPPort) {
    m_port = static_cast<unsigned short>(params->GetUInt(name));
    // Remembered apart from m_port, which a session may overwrite, so that InitializeSession can
    // go back to the configured value.
    m_configuredPort = m_port;
    m_direct = 1;
  } else if (name == kRTPSourcePort) {
    m_sourcePort = static_cast<unsigned short>(params->GetUInt(name));
    m_direct = 1;
  } else if (name == kRTPPayloadType) {
    m_payloadType = static_cast<unsigned char>(params->GetUInt(name));
    m_direct = 1;
  } else if (name == kRTSPFmtpSprop) {
    m_sprop = params->GetString(name);
    m_direct = 1;
  } else if (name == kParamInputCodecId) {
    const MEDIA_PARSER::_MEDIA_TYPE type = MEDIA_PARSER::MediaParser::GetMediaType(params->GetString(name));
    if (type != m_mediaType) m_mediaType = type;
  } else if (name == kParamH264ByteStreamFmt) {
    m_byteStreamFormat = static_cast<int>(params->GetUInt(name));
  } else if (name == kRTPLocalAddress) {
    m_localAddress = params->GetString(name);
  } else if (name == kRTPSourceAddress) {
    m_sourceAddress = params->GetString(name);
  } else if (name == kRTPRecvBuffer) {
    m_recvBuffer = params->GetUInt(name);
  } else if (name == kRTPNoPacketTimeout) {
    m_noPacketTimeout = params->GetUInt(name);
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

void ReceiverLive555MediaObject::EndParams() {
  // A stopped object needs no command: ProcessRun initializes the session itself when it leaves
  // that state.
  if (m_runState != MPF::OBJSTATE_STOPPED) SignalCommand(kCommandInitialize, RK_BASE::_RK_VARIANT{});
  BaseObjectParams::EndParams();
}

void ReceiverLive555MediaObject::ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg) {
  if (command == kCommandInitialize) {
    InitializeSession();
    // A paused object gets its new session here but does not start it; the next ProcessRun does.
    if (m_runState == MPF::OBJSTATE_RUNNING) StartSession();
  } else if (command == kCommandDrain) {
    Drain();
  } else {
    BaseMediaObject::ProcessCommand(command, arg);
  }
}

void ReceiverLive555MediaObject::Notify(MPF::EVENT event, MPF::IEventData* data) {
  BaseMediaObject::Notify(event, data);
}

void ReceiverLive555MediaObject::ProcessRun() {
  // After a pause the existing session is kept, and only StartSession is needed.
  if (m_runState == MPF::OBJSTATE_STOPPED) InitializeSession();
  // Has to come before the state changes: StartSession looks for OBJSTATE_PAUSED to tell a resume
  // from a fresh start.
  StartSession();
  m_runState = MPF::OBJSTATE_RUNNING;
  SourceMediaObject::ProcessRun();
}

void ReceiverLive555MediaObject::ProcessPause() {
  // Set before reception stops, so that the silence of a pause is not reported as lost reception.
  m_consumer->SetTimeout(0);
  m_rtp->Stop();
  m_runState = MPF::OBJSTATE_PAUSED;
  SourceMediaObject::ProcessPause();
}

void ReceiverLive555MediaObject::ProcessStop() {
  CleanUpSession();
  m_runState = MPF::OBJSTATE_STOPPED;
  SourceMediaObject::ProcessStop();
}

void ReceiverLive555MediaObject::InitializeSession() {
  try {
    // Has to precede the settings below, because it resets the consumer's media type to unknown.
    CleanUpSession();
    m_rtp->SetRecvBuffer(m_recvBuffer);
    m_consumer->SetMediaType(m_mediaType);
    m_consumer->SetH264ByteStreamFmt(m_byteStreamFormat);
    std::string source;
    uint32_t ssrc = 0;
    if (m_direct != 0) {
      // The parameter sets are packed as H.264 units, so they are ignored for other media types.
      if (!m_sprop.empty() && m_mediaType == MEDIA_PARSER::MEDIA_TYPE_H264) ApplySprop();
    } else {
      // A pair the client picked for an earlier session was only free then: another program may
      // hold it now. Unless a port was configured, each session picks its own.
      m_port = m_configuredPort;
      m_client->Init(m_url, m_mediaClass, m_user, m_password);
      MEDIA_PARSER::_MEDIA_TYPE described = m_mediaType;
      if (!m_client->Describe(described)) {
        Error("[ERROR] ERROR: Failed to connect to RTSP Session\n");
        MPF_THROW(kModuleId, MPF::F_CONNECTION_FAILURE);
      }
      // The type the server described replaces the configured one, and the consumer and the later
      // Connect both use it.
      m_mediaType = described;
      m_consumer->SetMediaType(described);
      if (!m_client->Setup(m_destAddress, m_port, source, m_sourcePort, m_payloadType, m_useMulticast)) {
        Error("[ERROR] ERROR: Failed to initialize RTSP Session\n");
        MPF_THROW(kModuleId, MPF::F_CONNECTION_FAILURE);
      }
      unsigned int length = 0;
      unsigned char* header = m_client->GetCustomHeader(length);
      m_consumer->SetCustomHeader(header, length);
      ssrc = m_client->GetServerSsrc();
    }
    // A configured source address wins over the one Setup filled in.
    if (!m_sourceAddress.empty()) source = m_sourceAddress;
    // In direct mode ssrc is still 0. The second argument is true only for an RTSP session without
    // a configured source address.
    m_rtp->SetSenderFilter(ssrc, m_direct == 0 && m_sourceAddress.empty());
    m_rtp->Connect(source, m_sourcePort, m_destAddress, m_port, m_mediaType, m_payloadType);
  } catch (const RK_BASE::RkException&) {
    Error("[ERROR] ERROR: Error initializing stream, notifying the stream ended\n");
    // Listeners learn that no stream will come, and the caller still gets the exception.
    Notify(MPF::MakeEvent(END_OF_STREAM_EVENT), nullptr);
    throw;
  }
}

// Packs each parameter set behind a 4-byte start code into one block for the consumer. Sets of 10
// and 4 bytes give (4 + 10) + (4 + 4) = 22 bytes.
void ReceiverLive555MediaObject::ApplySprop() {
  try {
    unsigned count = 0;
    // Owned here, so the records are freed on the throwing paths as well.
    std::unique_ptr<RTSPAUX::SPropRecord[]> records(RTSPAUX::parseSPropParameterSets(m_sprop.c_str(), count));
    unsigned char block[kSpropBlockSize];
    unsigned packed = 0;
    static const unsigned char kStartCode[4] = {0, 0, 0, 1};
    for (unsigned i = 0; i < count; ++i) {
      const unsigned length = records[i].sPropLength;
      // Counts the start code too and runs before either copy, so a set that would not fit is
      // never partly written.
      if (packed + 4 + length > kSpropBlockSize) {
        Error("[ERROR] Error whilst copying custom headers, would overrun local buffer\n");
        MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
      }
      std::memcpy(block + packed, kStartCode, 4);
      std::memcpy(block + packed + 4, records[i].sPropBytes, length);
      packed += 4 + length;
    }
    // With no records the consumer's header is left as it is. The block lives on this stack frame,
    // so its address is good only during the call.
    if (count > 0) m_consumer->SetCustomHeader(block, packed);
  } catch (const RK_BASE::RkException&) {
    Error("[ERROR] Error parsing and setting custom stream header\n");
    throw;
  }
}

void ReceiverLive555MediaObject::StartSession() {
  m_consumer->SetTimeout(m_noPacketTimeout);
  // The receiver runs before Play asks the server to send, so the first packets find it listening.
  m_rtp->Start();
  // A run from pause resumes reception only: the server kept sending. A session set up
  // anew while paused was never played, and is played now.
  if (m_direct == 0 && (m_runState != MPF::OBJSTATE_PAUSED || !m_sessionPlayed)) {
    m_client->Play(1.0, 0.0, -1.0);
    m_sessionPlayed = true;
  }
}

// Also runs before the first session, because InitializeSession cleans up first; the calls here
// must therefore cope with nothing being set up. Clearing m_sessionPlayed makes the next session
// get its own Play, even from pause.
void ReceiverLive555MediaObject::StopSession() {
  m_consumer->SetTimeout(0);
  if (m_direct == 0) m_client->Teardown();
  m_sessionPlayed = false;
  m_rtp->Stop();
  m_rtp->Disconnect();
}

void ReceiverLive555MediaObject::CleanUpSession() {
  StopSession();
  // Emptied after reception has stopped, so that no late frame refills it.
  m_consumer->ClearQueue();
  m_consumer->SetMediaType(MEDIA_PARSER::MEDIA_TYPE_UNKNOWN);
}

// Writes until the queue is empty, the object leaves the running state or downstream refuses a
// buffer, which WriteBuffer shows by returning 0. On refusal it signals itself again and returns,
// leaving room for other commands such as a stop between attempts.
void ReceiverLive555MediaObject::Drain() {
  try {
    if (m_pending) {
      if (WriteBuffer(m_pending.RawPtr(), nullptr) == 0) {
        // The short sleep keeps a full downstream from turning the repeated command into a busy
        // loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SignalCustomCommand(kCommandDrain, RK_BASE::_RK_VARIANT{});
        return;
      }
      m_pending.RawPtrRelease();
    }
    // The state is tested on each pass, so a change ends the loop and leaves the remaining buffers
    // queued.
    while (m_consumer->QueueSize() != 0 && m_runState == MPF::OBJSTATE_RUNNING) {
      RkAutoRef<MPF::IBuffer> buffer(m_consumer->NextBuffer(), 0);
      // A buffer that could not be taken is skipped and the queue size tested again.
      if (!buffer) continue;
      if (WriteBuffer(buffer.RawPtr(), nullptr) == 0) {
        // Kept and tried first next time, so a full downstream delays but never reorders.
        m_pending = buffer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SignalCustomCommand(kCommandDrain, RK_BASE::_RK_VARIANT{});
        return;
      }
    }
  } catch (const RK_BASE::RkException&) {
    throw;
  } catch (...) {
    // Turns any foreign exception into the framework's own type, the one callers such as
    // InitializeSession catch.
    MPF_THROW(kModuleId, MPF::F_STL_EXCEPTION);
  }
}

void ReceiverLive555MediaObject::BufferReady() {
  try {
    // One signal per buffer is not required to match one write: a single Drain may empty the
    // queue, and a later one then finds nothing to do.
    SignalCustomCommand(kCommandDrain, RK_BASE::_RK_VARIANT{});
  } catch (...) {
    // Called on the loop thread: nothing may escape.
  }
}

void ReceiverLive555MediaObject::MediaTypeChange(MEDIA_PARSER::_MEDIA_TYPE type) {
  // Kept as well as passed on, so the next InitializeSession begins with this type.
  m_mediaType = type;
  m_rtp->SetMediaType(type);
}

RkAutoRef<MPF::IBuffer> ReceiverLive555MediaObject::GetBufferFromPool(unsigned int size) {
  return GetBuffer(size, 100);
}

}  // namespace VARNO_RECEIVER_LIVE555_RTP_PLUGIN
