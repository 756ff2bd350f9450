// AVStreamEvents.cpp: the receiver's end and loss of a stream, turned into the tile's 2004 and 2005.
#include "AVStreamEvents.h"

#include "System/AVPlayerEvents.h"

#include "MPF/SDK/IObjectParams.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "RkCore/RkUuid.h"
#include "RkFoundation/RkException.h"

#include <string>

namespace {

constexpr std::uint32_t kEndOfStream = MPF::MakeEventCode(MPF::EVT_ID_END_OF_STREAM_EVENT);
constexpr std::uint32_t kStoppedReceiving = MPF::MakeEventCode(MPF::EVT_ID_STOPPED_RECEIVING_PACKETS);
constexpr _RK_UUID kClassId = MPF_SDK::MakeUuid("B0F3A5D4-6C1E-4E8A-9F27-3D5C8A1E7B42");

RkAutoRef<MPF::IMediaObject> Find(MPF::IPipeline* pipeline, const char* name) {
  try {
    return RkAutoRef<MPF::IMediaObject>(pipeline->FindObjectByName(name), 0);
  } catch (const RK_BASE::RkException&) {
    return RkAutoRef<MPF::IMediaObject>();
  }
}

}  // namespace

CAVStreamEvents::CAVStreamEvents(CAVStreamParams* params, RkAutoRef<CAVFrameTap> tap)
    : m_params(params, 1), m_tap(std::move(tap)) {}

int CAVStreamEvents::Release() {
  const int left = --m_refs;
  if (left == 0) delete this;
  return left;
}

int CAVStreamEvents::QueryInterface(const _RK_UUID& iid, void** out) {
  if (out == nullptr) return 0;
  const RK_CORE::RkUuid id(iid);
  if (id == RK_BASE::IRkUnknown::Uuid() || id == MPF::IMediaEventSink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IMediaEventSink*>(this);
    return 1;
  }
  return 0;
}

_RK_UUID CAVStreamEvents::GetClassId() { return kClassId; }

void CAVStreamEvents::Attach(MPF::IPipeline* pipeline) {
  RkAutoRef<MPF::IMediaObject> receiver = Find(pipeline, "RtspReceiver");
  if (!receiver) receiver = Find(pipeline, "RtpReceiver");
  if (!receiver) return;
  RkAutoRef<MPF::IObjectParams> params;
  params.Query(receiver.RawPtr());
  // Set before the first run: a stopped receiver keeps the value for its next session.
  params->BeginParams();
  params->SetUInt(MPF_PLUGINS::kRTPNoPacketTimeout, kNoPacketSeconds);
  params->EndParams();
  RkAutoRef<MPF::IMediaEvent> source;
  source.Query(receiver.RawPtr());
  source->RegisterForEvent(this, MPF::MakeEvent(kEndOfStream), nullptr);
  source->RegisterForEvent(this, MPF::MakeEvent(kStoppedReceiving), nullptr);
  m_source = source;
}

void CAVStreamEvents::Detach() {
  RkAutoRef<MPF::IMediaEvent> source = std::move(m_source);
  if (!source) return;
  try {
    source->UnregisterForAllEvents(this);
  } catch (const RK_BASE::RkException&) {
    // The receiver is going with its pipeline all the same.
  }
}

void CAVStreamEvents::Notify(MPF::EVENT event, MPF::IEventData* /*data*/, void* /*appData*/) {
  if (event.eventWhole == kStoppedReceiving) {
    Lost();
    return;
  }
  if (event.eventWhole != kEndOfStream) return;
  const bool played = !m_tap || m_tap->Frames() > 0;
  // The receiver also ends a stream whose session it could not set up: no frame came then.
  if (!played || !m_params->IsRecorded()) {
    Lost();
    return;
  }
  if (m_params->UpdateStreamPosition(AVPLAYER::RESPONSE_END_OF_STREAM))
    m_params->Relay()->Post(new StreamPositionUpdate(AVPLAYER::RESPONSE_END_OF_STREAM));
}

void CAVStreamEvents::Lost() {
  // The receiver repeats its report for as long as the silence lasts: one loss is posted once.
  const int frames = m_tap ? m_tap->Frames() : 0;
  int before = m_lossAt.load();
  do {
    if (before == frames) return;
  } while (!m_lossAt.compare_exchange_weak(before, frames));
  m_params->Relay()->Post(new StreamRestartRequest());
}
