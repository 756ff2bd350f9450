// ReceiverMediaObject.cpp: parameters, set-up and tear-down of the session, the state handlers, the
// receive loop and the push-frame command.
#include "ReceiverMediaObject.h"

#include "MediaPlugin/FrameSniff.h"
#include "EsParser/H264MediaParser.h"
#include "EsParser/MediaInfo.h"
#include "EsParser/MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "PluginInfo.h"
#include "ReceiverRTPPacketsList.h"
#include "RtspAux/RtpSession.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace VARNO_RECEIVER_RTP_PLUGIN {

namespace {

// 224.0.0.0/24, the local network control block: routing protocols, all hosts (224.0.0.1), mDNS
// (224.0.0.251) and the like. Their traffic is the local network's own, never a camera's stream.
constexpr uint32_t kControlBlock = 0xE0000000u;
constexpr uint32_t kControlBlockMask = 0xFFFFFF00u;
// 239.255.255.250, the one group of the installation's discovery: SSDP (port 1900), the system
// commands (2900), the system manager's announcements (2901) and the event delivery (2902). The
// cameras' own groups lie elsewhere in 239.255.0.0/16, which stays open to them.
constexpr uint32_t kDiscoveryGroup = 0xEFFFFFFAu;
// A locked sender that stays silent this long gives way to the next SSRC of the source.
constexpr auto kSenderSilence = std::chrono::seconds(5);
// How long the loop rests when the session refuses to wait.
constexpr auto kFailedWaitRest = std::chrono::milliseconds(20);

RK_BASE::_RK_VARIANT IntVariant(int value) {
  RK_BASE::_RK_VARIANT v{};
  v.type = RK_BASE::RKVARTYPE_INT;
  v.value.i = value;
  return v;
}

// A dotted IPv4 address into `into` (host order); false, 0 written, for anything else. 255.255.255.255
// is an address like any other here: it is refused as a destination, not as a text.
bool ParseAddress(const std::string& text, uint32_t* into) {
  in_addr parsed{};
  // inet_pton takes only the full four-part form, so a host name, an empty text or a short form
  // such as "10.1" reads as a failure.
  const bool read = inet_pton(AF_INET, text.c_str(), &parsed) == 1;
  *into = read ? ntohl(parsed.s_addr) : 0;
  return read;
}

std::string AddressText(uint32_t address) {
  const in_addr a{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &a, text, sizeof text) != nullptr ? std::string(text) : std::string("?");
}

// Whether `address` (host order) is the broadcast address of a network of this host's interfaces,
// as they are now. Interfaces that cannot be read count as that: nothing is bound on a guess.
bool IsLocalBroadcast(uint32_t address) {
  // Walks the interface list until the first match. The list is fetched anew on each call, so an
  // interface that came up since the last set-up is counted.
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return true;
  bool found = false;
  for (const ifaddrs* i = list; i != nullptr && !found; i = i->ifa_next) {
    // Interfaces without a broadcast address, such as loopback or point-to-point links, and
    // entries of other address families have nothing to compare; the address pointer may be null
    // and is tested before it is read.
    if ((i->ifa_flags & IFF_BROADCAST) == 0 || i->ifa_broadaddr == nullptr ||
        i->ifa_broadaddr->sa_family != AF_INET)
      continue;
    sockaddr_in broadcast{};
    // Copied out rather than cast, which keeps clear of alignment and aliasing trouble with the
    // generic sockaddr.
    std::memcpy(&broadcast, i->ifa_broadaddr, sizeof broadcast);
    found = ntohl(broadcast.sin_addr.s_addr) == address;
  }
  freeifaddrs(list);
  return found;
}

// Why no stream of this console comes to `address` (host order), or null when one may. A camera's
// connect answer names it: bound or joined, it would let the local network's own traffic, or any
// sender's broadcast, play in the tile. `named`: the parameters gave it, rather than leaving the
// default of every address to a caller that knows no address of its own.
const char* RefusedDestination(uint32_t address, bool named) {
  // Zero has two meanings: given as a parameter it is refused, left as the default it passes and
  // the session binds every address. It has to be settled first, before the tests on real
  // addresses.
  if (address == 0) return named ? "it names no address" : nullptr;
  if (address == INADDR_BROADCAST) return "a broadcast address";
  if ((address & kControlBlockMask) == kControlBlock) return "a group of the local network control block";
  if (address == kDiscoveryGroup) return "the group of the installation's discovery";
  if ((address >> 28) != 0xE && IsLocalBroadcast(address)) return "the broadcast address of a local network";
  return nullptr;
}

// Keeps the session's data access open for the scope.
struct DataAccess {
  // Pairs the begin with an end that also runs when the scope is left by an exception. Copying is
  // deleted because a copy would end the same access twice.
  explicit DataAccess(RTSPAUX::RTPSession* s) : session(s) { session->BeginDataAccess(); }
  ~DataAccess() { session->EndDataAccess(); }
  DataAccess(const DataAccess&) = delete;
  DataAccess& operator=(const DataAccess&) = delete;
  RTSPAUX::RTPSession* session;
};

}  // namespace

// Creates no thread yet; _Initialize starts one through activate(), and the same task object is
// started again for later sessions.
ReceiverRTPThread::ReceiverRTPThread(ReceiverMediaObject* owner) : ACE_Task_Base(nullptr), m_owner(owner) {}

// Asks the owner for its name, so the owner must still be whole: its destructor deletes this
// object in its body, after _Cleanup has joined the thread.
ReceiverRTPThread::~ReceiverRTPThread() {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] ReceiverRTPThread Destructor in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
}

// The stop flag is read between passes only. A stop therefore needs both SetStop(true) and an
// AbortWait on the session to end a pass that is still waiting for data.
int ReceiverRTPThread::svc() {
  MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO, "[INFO] ReceiverRTPThread::svc in media object\"%s\".\n",
                      m_owner->ObjectLogName().c_str());
  while (!m_stop.load()) m_owner->RTPProcess();
  return 0;
}

// Sets up what lasts for the object's life: the output link, the supported events, the thread
// object and the packet list. The session and the running thread come later, in _Initialize, when
// the parameters are known.
ReceiverMediaObject::ReceiverMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : SourceMediaObject(kObjectClassName, kModuleId, factory, std::move(allocator), 1, 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE audio{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  for (const uint32_t event :
       {FRAME_RECEIVED_EVENT, FRAME_LOST_EVENT, PACKET_LOST_EVENT, PACKET_OUT_OF_ORDER_EVENT,
        MAX_PACKET_QUEUE_SIZE_EVENT, MISSING_PACKET_EVENT, STOPPED_RECEIVING_PACKETS_EVENT, LOW_LATENCY_MODE})
    AddSupportedEvent(MPF::MakeEvent(event));
  m_thread = new (std::nothrow) ReceiverRTPThread(this);
  if (m_thread == nullptr)
    MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate Receiver RTP thread.");
  m_list = new (std::nothrow) ReceiverRTPPacketsList(this);
  if (m_list == nullptr) {
    // A constructor that throws never gets its destructor run, so the thread object has to be
    // deleted by hand here.
    delete m_thread;
    MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate Receiver RTP packets list.");
  }
  m_list->SetMaxListSize(kDefaultListLimit);
}

ReceiverMediaObject::~ReceiverMediaObject() {
  try {
    // Must come first: it joins the receive thread, which uses the list and this object, and it
    // hands the list's packets back while the session still exists.
    _Cleanup();
  } catch (...) {
    // Tear-down goes on whatever the list says.
  }
  delete m_thread;
  delete m_list;
  m_pending.RawPtrRelease();
  if (m_rtpSocket >= 0) close(m_rtpSocket);
  if (m_rtcpSocket >= 0) close(m_rtcpSocket);
}

// Addresses, port, sockets and receive buffer are only stored here and count from the next
// _InitializeRTP; EndParams queues that for an object that is not stopped. The queue limit goes to
// the list at once. A name not known here is passed on to the base class.
void ReceiverMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace MPF_PLUGINS;
  // An unreadable address is logged and flagged, not thrown: the set-up is what fails, in
  // _InitializeRTP. A later readable value for the same parameter clears the flag again.
  auto address = [&](uint32_t& into, bool& bad, const char* what) {
    bad = !ParseAddress(params->GetString(name), &into);
    if (bad)
      MPF_SDK::Log::Write(
          MPF_SDK::LOGLEVEL_ERROR,
          "[ERROR] Invalid RTP %s address ReceiverMediaObject::ParamsChanged() in media object\"%s\".\n",
          what, LogName().c_str());
  };
  if (name == kRTPLocalAddress) {
    address(m_localAddress, m_localBad, "local");
  } else if (name == kRTPSourceAddress) {
    address(m_sourceAddress, m_sourceBad, "source");
  } else if (name == kRTPDestAddress) {
    address(m_destAddress, m_destBad, "destination");
    m_destNamed = true;
  } else if (name == kRTPPort) {
    m_port = static_cast<uint16_t>(params->GetUInt(name));
  } else if (name == kRTPSocket || name == kRTCPSocket) {
    int& held = name == kRTPSocket ? m_rtpSocket : m_rtcpSocket;
    if (held >= 0) close(held);
    const int given = params->GetInt(name);
    // The object holds a duplicate, so the giver may close its own descriptor at any time, and
    // close-on-exec keeps the copy out of programs started by this process. A negative value just
    // drops the earlier copy.
    held = given < 0 ? -1 : fcntl(given, F_DUPFD_CLOEXEC, 0);
    if (given >= 0 && held < 0)
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] The RTP socket could not be taken over in media object\"%s\".\n",
                          LogName().c_str());
  } else if (name == kRTPRecvBuffer) {
    const unsigned value = params->GetUInt(name);
    m_recvBuffer = value == 0 ? kDefaultRecvBuffer : value;
  } else if (name == kRTPMaxFutureSequenceNoOffset) {
    const auto value = static_cast<unsigned short>(params->GetUInt(name));
    m_window = value == 0 ? kDefaultWindow : value;
  } else if (name == kRTPMaxPacketQueueSize) {
    m_list->SetMaxListSize(params->GetUInt(name));
  } else if (name == kRTPDropFirstFrame) {
    m_dropFirstFrame = static_cast<int>(params->GetUInt(name));
  } else if (name == kRTPNoPacketTimeout) {
    m_noPacketTimeout = params->GetUInt(name);
  } else if (name == kParamInputCodecId) {
    m_codec = MEDIA_PARSER::MediaParser::GetMediaType(params->GetString(name));
  } else if (name == kParamOstrelNvrWorkaround) {
    m_byteStream = static_cast<int>(params->GetUInt(name));
  } else if (name == kParamEnableRcvrNalUnitSeparation) {
    m_nalSeparation = static_cast<int>(params->GetUInt(name));
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

void ReceiverMediaObject::EndParams() {
  BaseObjectParams::EndParams();
  // A running or paused object is rebuilt with the new parameters through a queued command. A
  // stopped one needs nothing, since ProcessRun initializes it.
  if (m_runState != MPF::OBJSTATE_STOPPED) SignalCommand(kCommandInitialize, RK_BASE::_RK_VARIANT{});
}

void ReceiverMediaObject::BeginFlush() {
  SourceMediaObject::BeginFlush();
  _FlushPacketList();
}

// Empties the list a second time, for a packet the receive thread had already let past its
// IsFlushing test when the flush began.
void ReceiverMediaObject::EndFlush() {
  _FlushPacketList();
  SourceMediaObject::EndFlush();
}

void ReceiverMediaObject::ProcessBeginFlush() {
  SourceMediaObject::ProcessBeginFlush();
  // The frame held back by a refused write belongs to the time before the flush. Left in place, it
  // would be the first frame _PushFrame writes afterwards.
  m_pending.RawPtrRelease();
}

void ReceiverMediaObject::_FlushPacketList() {
  m_list->DeletePackets();
  m_list->ResetSeqeunceNo();
  // The queued push commands stand for frames that were just deleted; each would ask the list for
  // a frame it no longer has.
  RemoveCustomCommand(kCommandPushFrame, 1);
}

void ReceiverMediaObject::FrameDeleted() { RemoveCustomCommand(kCommandPushFrame, 0); }

// Initialize commands come from EndParams, push-frame commands from the receive thread for each
// stored packet that ends a frame, and from _PushFrame itself when a write has to be tried again.
void ReceiverMediaObject::ProcessCommand(unsigned command, RK_BASE::_RK_VARIANT arg) {
  if (command == kCommandInitialize) {
    _Initialize();
  } else if (command == kCommandPushFrame) {
    _PushFrame();
  } else {
    BaseMediaObject::ProcessCommand(command, arg);
  }
}

void ReceiverMediaObject::Notify(MPF::EVENT event, MPF::IEventData* data) {
  BaseMediaObject::Notify(event, data);
}

void ReceiverMediaObject::ProcessRun() {
  // Only a start from the stopped state builds a session; a run after a pause keeps the one that
  // went on receiving. If the set-up throws, the state is still stopped and the next run tries
  // again.
  if (m_runState == MPF::OBJSTATE_STOPPED) _Initialize();
  m_runState = MPF::OBJSTATE_RUNNING;
  RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
  // Gives the silence watch its starting point, so a sender that never sends a packet is reported
  // as well.
  if (clock) m_lastPacketTime = clock->GetTime();
  m_timeoutReported = 0;
  SourceMediaObject::ProcessRun();
}

void ReceiverMediaObject::ProcessPause() {
  m_runState = MPF::OBJSTATE_PAUSED;
  SourceMediaObject::ProcessPause();
}

void ReceiverMediaObject::ProcessStop() {
  m_runState = MPF::OBJSTATE_STOPPED;
  // Lets the next run drop its first frame again when that parameter is set.
  m_firstFrameHandled = 0;
  m_lastPacketTime = 0;
  _Cleanup();
  SourceMediaObject::ProcessStop();
}

// Rebuilds the reception from nothing, whatever was running before. The order matters: the session
// must exist before the list refers to it, and the list and the sender lock must be ready before
// the thread that uses them starts.
void ReceiverMediaObject::_Initialize() {
  _Cleanup();
  if (m_session == nullptr) _InitializeRTP();
  m_list->SetRTPSession(m_session);
  m_list->ResetSeqeunceNo();
  m_list->SetMaxFutureSequenceNoOffset(m_window);
  m_list->SetCodecId(m_codec);
  m_list->SetOstrelNvrWorkaround(m_byteStream);
  m_ssrcLocked = false;
  // _Cleanup leaves the flag set after a stop; without this, svc would return at once.
  m_thread->SetStop(false);
  // activate() gives 0 only when it started a thread: -1 is a failure and 1 means one is still
  // active. In both cases the new session is torn down again before the error goes out.
  if (m_thread->activate() != 0) {
    _Cleanup();
    MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "The receive thread could not be started.");
  }
  m_threadRunning = true;
}

// Checks the parameters first, then creates the session, sets its sender filter and joins the
// group. Every failure throws before m_session is set, so a non-null m_session means a finished
// set-up.
void ReceiverMediaObject::_InitializeRTP() {
  bool bad = false;
  const std::pair<bool, const char*> checks[] = {
      {m_destBad, "destination"}, {m_sourceBad, "source"}, {m_localBad, "local"}};
  // Goes through all three so that the log names every bad address, then fails once.
  for (const auto& check : checks) {
    if (!check.first) continue;
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_ERROR,
        "[ERROR] ReceiverMediaObject::_InitializeRTP() has a bad %s IP address in media object\"%s\".\n",
        check.second, LogName().c_str());
    bad = true;
  }
  if (bad) MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "The RTP session has a bad address.");
  if (const char* refused = RefusedDestination(m_destAddress, m_destNamed)) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                        "[ERROR] The RTP destination %s is refused: %s, in media object\"%s\".\n",
                        AddressText(m_destAddress).c_str(), refused, LogName().c_str());
    MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "The RTP destination is refused.");
  }
  // RTCP takes the port after the RTP port: an odd base would put them the wrong way round.
  if ((m_port & 1) != 0)
    MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "The RTP port %d is odd.", static_cast<int>(m_port));
  RTSPAUX::RTPSessionParams session;
  session.SetAcceptOwnPackets(true);
  session.SetOwnTimestampUnit(m_codec == MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW ? 1.0 / 8000 : 1.0 / 30);
  // No thread of the session's own: the receive thread waits and polls in RTPProcess.
  session.SetUsePollThread(false);
  RTSPAUX::RTPUDPv4TransmissionParams transmission;
  transmission.SetPortbase(m_port);
  transmission.SetBindIP(m_destAddress);
  // Either may be -1, which stands for no socket given.
  transmission.SetBoundSockets(m_rtpSocket, m_rtcpSocket);
  transmission.SetMulticastInterfaceIP(_IsMulticast() ? m_localAddress : 0);
  transmission.ClearLocalIPList();
  transmission.SetMulticastTTL(1);
  transmission.SetRTPSendBuffer(32768);
  // The option is a signed int, so a larger value is capped: 3000000000 becomes 2147483647 instead
  // of turning negative.
  transmission.SetRTPReceiveBuffer(static_cast<int>(std::min<unsigned>(m_recvBuffer, 0x7FFFFFFF)));
  transmission.SetRTCPSendBuffer(32768);
  transmission.SetRTCPReceiveBuffer(32768);
  auto* created = new (std::nothrow) RTSPAUX::RTPSession;
  if (created == nullptr)
    MPF_THROW_MSG(kModuleId, MPF::F_MEM_ALLOCATION, "Failed to allocate Receiver RTP session.");
  // Owns the session until the last step, so each throw below deletes it.
  std::unique_ptr<RTSPAUX::RTPSession> owned(created);
  const int rc = owned->Create(session, &transmission, RTSPAUX::RTPTransmitter::IPv4UDPProto);
  if (rc < 0) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                        "[ERROR] ERROR[%d]: Failed to Create RTP Session in media object\"%s\".\n", rc,
                        LogName().c_str());
    MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "Failed to create the RTP session.");
  }
  // The accept list only takes effect on a created session.
  if (m_sourceAddress != 0) {
    owned->SetReceiveMode(RTSPAUX::RTPTransmitter::AcceptSome);
    owned->AddToAcceptList(RTSPAUX::RTPIPv4Address(m_sourceAddress, 0));
  }
  if (_IsMulticast()) {
    // The source address goes along with the group; it is 0 when the parameters name no sender.
    const int joined = owned->JoinMulticastGroup(RTSPAUX::RTPIPv4Address(m_destAddress, m_port),
                                                 RTSPAUX::RTPIPv4Address(m_sourceAddress, 0));
    if (joined < 0) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] ERROR: Failed to join multicast group in media object\"%s\".\n",
                          LogName().c_str());
      owned->Destroy();
      MPF_THROW_MSG(kModuleId, MPF::F_CONNECTION_FAILURE, "Failed to join the multicast group.");
    }
  }
  m_session = owned.release();
}

// Undoes _Initialize and may be called at any stage, also twice or with nothing set up. The thread
// is joined before anything it uses is touched; after that the packets, the group membership and
// the session go, in that order.
void ReceiverMediaObject::_Cleanup() {
  if (m_threadRunning) {
    m_thread->SetStop(true);
    // Wakes a wait in progress, so the join below does not have to sit out its time limit.
    if (m_session != nullptr) m_session->AbortWait();
    m_thread->wait();
    m_threadRunning = false;
  }
  if (m_session == nullptr) return;
  try {
    // Comes before the session is deleted, because the packets were made by it and are given back
    // to it.
    m_list->DeletePackets();
  } catch (...) {
    // The packets are given back however the gap reports fare.
  }
  m_list->SetRTPSession(nullptr);
  m_list->ResetSeqeunceNo();
  if (_IsMulticast()) m_session->LeaveMulticastGroup(RTSPAUX::RTPIPv4Address(m_destAddress, m_port));
  m_session->BYEDestroy(RTSPAUX::RTPTime(10, 0), nullptr, 0);
  delete m_session;
  m_session = nullptr;
}

void ReceiverMediaObject::RTPProcess() {
  try {
    RTSPAUX::RTPSession* session = m_session;
    const RTSPAUX::RTPTime delay = session->GetRTCPDelay();
    const RTSPAUX::RTPTime wait = delay.GetDouble() < 100.0 ? RTSPAUX::RTPTime(0, 100000) : delay;
    bool available = false;
    const int waited = session->WaitForIncomingData(wait, &available);
    // Without this rest a session whose wait fails at once would keep the thread spinning.
    if (waited < 0) std::this_thread::sleep_for(kFailedWaitRest);
    if (waited >= 0 && available && session->Poll() >= 0) {
      RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
      if (clock) m_lastPacketTime = clock->GetTime();
      m_timeoutReported = 0;
      _ProcessSourceData();
    }
    const uint64_t timeout = m_noPacketTimeout;
    const uint64_t last = m_lastPacketTime;
    // The watch is off with a timeout of 0 or before a start time is known. Once an event is out,
    // m_timeoutReported holds back further ones until a poll succeeds, so one silence gives one
    // event.
    if (m_timeoutReported == 0 && timeout != 0 && last != 0) {
      RkAutoRef<MPF::IReferenceClock> clock(GetSyncSource(), 0);
      if (clock) {
        const uint64_t now = clock->GetTime();
        // Whole units of 10,000,000 clock ticks, rounded down: with a last time of 50,000,000 and
        // a timeout of 10, the clock value 149,999,999 gives 9 and stays quiet, 150,000,000 gives
        // 10 and raises the event. A clock that stepped back counts as no time passed.
        const uint64_t elapsed = now > last ? (now - last) / 10000000ULL : 0;
        if (elapsed >= timeout) {
          Notify(MPF::MakeEvent(STOPPED_RECEIVING_PACKETS_EVENT), nullptr);
          m_timeoutReported = 1;
        }
      }
    }
  } catch (const RK_BASE::RkException& e) {
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_ERROR,
        "[ERROR] ReceiverMediaObject::RTPProcess - Exception @ line %d in file %s errorid(%d) "
        "message(%s) in media object\"%s\".\n",
        e.GetLineNum(), e.GetSrcFile(), e.GetErrorId(), e.GetMsg(), LogName().c_str());
  }
}

// Moves the polled packets from the session into the list, sender by sender. With a source address
// set, one SSRC holds the lock and the packets of the others are thrown away.
void ReceiverMediaObject::_ProcessSourceData() {
  RTSPAUX::RTPSession* session = m_session;
  DataAccess access(session);
  const auto now = std::chrono::steady_clock::now();
  if (m_sourceAddress != 0 && m_ssrcLocked) {
    // The kept sender gives way once it said BYE or fell silent.
    bool present = false;
    for (bool more = session->GotoFirstSource(); more; more = session->GotoNextSource()) {
      const RTSPAUX::RTPSourceData* source = session->GetCurrentSourceInfo();
      if (source != nullptr && source->GetSSRC() == m_lockedSsrc) present = !source->ReceivedBYE();
    }
    // The lock is tested only when new data was polled, so a pause by itself changes nothing; it
    // is the next arrival that may find the lock free. Exactly five seconds still keeps it.
    if (!present || now - m_lockedSeen > kSenderSilence) m_ssrcLocked = false;
  }
  for (bool more = session->GotoFirstSourceWithData(); more; more = session->GotoNextSourceWithData()) {
    const RTSPAUX::RTPSourceData* source = session->GetCurrentSourceInfo();
    bool accepted = true;
    if (m_sourceAddress != 0 && source != nullptr) {
      // The first source with data takes a free lock, in the same pass that released it. That may
      // be the former sender again.
      if (!m_ssrcLocked) {
        m_ssrcLocked = true;
        m_lockedSsrc = source->GetSSRC();
      }
      accepted = source->GetSSRC() == m_lockedSsrc;
      if (accepted) m_lockedSeen = now;
    }
    while (RTSPAUX::RTPPacket* packet = session->GetNextPacket()) {
      if (!accepted || IsFlushing() != 0) {
        if (!accepted) ++m_droppedPackets;
        // Unwanted packets are still fetched and deleted, or they would stay queued in the
        // session. Those dropped by a flush are not counted as dropped.
        session->DeletePacket(packet);
        continue;
      }
      // Asked before the insert, because this loop no longer touches the packet once the list has
      // been given it.
      const bool marker = m_list->EndsFrame(packet);
      bool stored = false;
      try {
        stored = m_list->InsertPacket(packet);
      } catch (const RK_BASE::RkException&) {
        Notify(MPF::MakeEvent(PACKET_LOST_EVENT), nullptr);
        continue;
      }
      // Only a packet that was stored and ends a frame queues a push, so the commands keep pace
      // with the frames.
      if (stored && marker) SignalCustomCommand(kCommandPushFrame, RK_BASE::_RK_VARIANT{});
    }
  }
}

int ReceiverMediaObject::_Paceable(const unsigned char* data, unsigned length) {
  // At most the first 64 bytes are offered for the decision.
  return MEDIA_PLUGIN::IsPaceableUnit(data, std::min(length, 64u)) ? 1 : 0;
}

// Each command handles one frame: the one held back by a refused write if there is one, otherwise
// the next from the list. A held frame already has its metadata, event and pacing flag, so that
// part is skipped for it.
void ReceiverMediaObject::_PushFrame() {
  RkAutoRef<MPF::IBuffer> frame;
  if (m_pending) {
    frame = m_pending;
    m_pending.RawPtrRelease();
  } else {
    try {
      _RTPInfo info{};
      frame = m_list->GetFrame(m_session, &info);
      frame->SetDiscontinuity(info.flags & kRtpInfoDiscontinuity);
      RkAutoRef<MPF::IMetaData> meta;
      meta.Query(frame.RawPtr());
      if (meta) {
        bool low = info.payloadType == 73 || info.payloadType == 126 || info.payloadType == 127;
        if ((info.flags & kRtpInfoExtension) != 0 && info.extensionId == m_lowLatencyExtensionId &&
            info.extensionLength != 0 && info.extensionData[0] == 1)
          low = true;
        // The event marks a change, not a state: frames that are normal, low, low, normal raise it
        // at the second and the fourth. The metadata below is set on each frame.
        if (low != (m_lowLatencyState != 0)) {
          m_lowLatencyState = low ? 1 : 0;
          RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(kModuleId, kModuleId), 0);
          if (data) {
            data->SetVariant(MPF_PLUGINS::kEventLowLatencyMode, IntVariant(m_lowLatencyState));
            Notify(MPF::MakeEvent(LOW_LATENCY_MODE), data.RawPtr());
          } else {
            errno = ENOMEM;
          }
        }
        meta->SetVariant(MPF_PLUGINS::kMetaDataLowLatencyMode, IntVariant(low ? 1 : 0));
        meta->SetVariant(MPF_PLUGINS::kMetaDataInputCodecId, IntVariant(static_cast<int>(m_codec)));
      }
      int paceable = 1;
      // Only short H.264 frames are looked into; a frame of 100 bytes or more counts as paceable
      // without its data being mapped.
      if (m_codec == MEDIA_PARSER::MEDIA_TYPE_H264 && frame->GetDataLength() <= 99) {
        MPF_SDK::BufferGuard guard(frame.RawPtr());
        guard.LockForReading();
        paceable = _Paceable(guard.Map(), guard.GetDataLength());
      }
      frame->SetPaceable(paceable);
    } catch (const RK_BASE::RkException&) {
      Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
      throw;
    }
  }
  // Swallows a single frame per run; ProcessStop resets the mark.
  if (m_dropFirstFrame != 0 && m_firstFrameHandled == 0) {
    m_firstFrameHandled = 1;
    return;
  }
  if (m_nalSeparation != 0) {
    _WriteUnits(frame.RawPtr());
    m_firstFrameHandled = 1;
    return;
  }
  if (WriteBuffer(frame.RawPtr(), nullptr) == 0) {
    // The frame is kept and a new command queued in place of the one used up. A command queued
    // earlier for a later frame may run first, but it finds m_pending and writes that, so the
    // frames keep their order.
    m_pending = frame;
    SignalCustomCommand(kCommandPushFrame, RK_BASE::_RK_VARIANT{});
    // One millisecond, so that a downstream that stays full is not asked again without pause.
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
  m_firstFrameHandled = 1;
}

// Splits a frame into NAL units. Every unit but the last is copied into its own buffer; the last
// goes out in the frame's own buffer, moved forward to it, which saves a copy.
void ReceiverMediaObject::_WriteUnits(MPF::IBuffer* frame) {
  unsigned position = 0;
  unsigned total = 0;
  bool last = false;
  // The units are copied out under the frame's read lock and written after it is let go:
  // no buffer lock is held across a write downstream.
  std::vector<RkAutoRef<MPF::IBuffer>> units;
  {
    MPF_SDK::BufferGuard guard(frame);
    guard.LockForReading();
    const unsigned char* data = guard.Map();
    total = guard.GetDataLength();
    while (position < total) {
      int start = 0;
      int end = 0;
      const int size =
          MEDIA_PARSER::H264MediaParser::FindH264NalUnit(data + position, total - position, start, end);
      if (size <= 0) break;
      // The unit reaches the end of the data, so it is the last and is left for the frame's own
      // buffer.
      if (position + static_cast<unsigned>(end) >= total) {
        if (position + 5 <= total && std::memcmp(data + position + 1, "\0\0\0\1", 4) == 0) position += 5;
        last = true;
        break;
      }
      const unsigned unitStart = position + static_cast<unsigned>(start);
      // Four bytes before the unit are its start code when assembly wrote it; a byte-stream
      // frame may have a shorter one at its very beginning.
      const unsigned from = unitStart >= 4 ? unitStart - 4 : 0;
      // The finder's offsets count from position. With position 14, start 4 and size 20 the unit
      // begins at 18, the copy at 14, and 24 bytes are taken. With a three-byte start code at the
      // frame's beginning, the copy starts at 0 and takes 3 bytes more than the unit.
      const unsigned length = unitStart - from + static_cast<unsigned>(size);
      RkAutoRef<MPF::IBuffer> unit = GetBuffer(length, 100);
      {
        MPF_SDK::BufferGuard out(unit.RawPtr());
        out.LockForWriting();
        unsigned char* to = out.Map();
        // Bounded by the buffer's real size, so the copy cannot run past it.
        const unsigned copied = std::min(length, out.GetSize());
        std::memcpy(to, data + from, copied);
        RkAutoRef<MPF::IMetaData> meta;
        meta.Query(unit.RawPtr());
        // Each unit carries the frame's metadata, such as the codec id and the low-latency mark.
        if (meta) meta->MigrateData(frame);
        out.SetOffset(0);
        out.SetDataLength(copied);
        out.SetPaceable(_Paceable(to, copied));
        if (copied >= 4 && std::memcmp(to, "\0\0\0\1", 4) == 0) out.SetOffset(4);
      }
      units.push_back(unit);
      position += static_cast<unsigned>(end);
    }
  }
  // The copies go first, since the unit left in the frame is the last of the stream order.
  for (const auto& unit : units) WriteBuffer(unit.RawPtr(), nullptr);
  // Without a last unit, when the search stopped early, or with no bytes after position, the frame
  // itself is not written.
  if (!last || position >= total) return;
  frame->SetOffset(position);
  frame->SetDataLength(total - position);
  WriteBuffer(frame, nullptr);
}

}  // namespace VARNO_RECEIVER_RTP_PLUGIN
