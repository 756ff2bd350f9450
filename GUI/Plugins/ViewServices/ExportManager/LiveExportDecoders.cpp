// LiveExportDecoders.cpp: the live export's video and audio decoders.
#include "LiveExportDecoders.h"

#include "System/ConsoleServices.h"

namespace {

// The frame's own time when its user data carries a valid one, else a cleared time.
void EmbeddedTime(const Mp4FrameData* frame, CZtTime& out) {
  // The callers pass an event that is reused from frame to frame, so the time is written in both
  // branches. Without the clearing, a frame with no valid time would carry the time of the frame
  // before it.
  if (frame != nullptr && frame->m_pUserData != nullptr && frame->m_pUserData->m_bTimeStampValid != 0)
    out = frame->m_pUserData->m_timeStamp;
  else
    out.SetToZero();
}

}  // namespace

CRefCnt CLiveExporterVideoDecoder::m_nonSingletonRefCnt;
QString CLiveExporterVideoDecoder::m_libraryKeyName;

CLiveExporterVideoDecoder::CLiveExporterVideoDecoder() : CVidDecoder(352, 240) { Init(); }

CLiveExporterVideoDecoder::~CLiveExporterVideoDecoder() = default;

void CLiveExporterVideoDecoder::Init() {
  m_mp4Parse.Init();
  m_mp4Parse.SetParseType(MP4PARSE_TYPE_VIDEO);
  m_mp4Parse.SetCheckVideoSecurityToken(0, 1);
}

RK_INT32 CLiveExporterVideoDecoder::Release(RK_INT32 dec) {
  bool reachedZero = false;
  // The count is kept in a local because the object may already be deleted when the value is
  // returned.
  const RK_INT32 count = CountRelease(dec, &reachedZero);
  if (count == 0 && GetWidgetParent() == nullptr) delete this;
  return count;
}

IZtPlugin* CLiveExporterVideoDecoder::Clone(IPluginParams* params) {
  auto* p = new CLiveExporterVideoDecoder();
  // The count and the library key name are static, so all clones share them and receive pointers
  // to them.
  m_nonSingletonRefCnt.AddRef(1);
  p->SetIsSingleton(0, GetNonSingletonRefCntPtr());
  p->SetLibraryKeyNamePtr(GetLibraryKeyNamePtr());
  p->SetQLibrary(GetQLibrary());
  p->SetWidgetParent(params != nullptr ? params->GetParent() : nullptr);
  return p;
}

void CLiveExporterVideoDecoder::notify(QEvent* e) {
  // The link is read once, so that the null test and the call at the end use the same pointer even
  // if the GUI thread clears the link in between.
  CSrvVideoExport* service = m_pSrvVideoExport.load();
  if (e == nullptr || static_cast<int>(e->type()) != ZtGuiEvent::kEncImgReady || service == nullptr) return;
  auto* frame = static_cast<CEncImgReady*>(e);
  if (frame->data() == nullptr || frame->length <= 0) return;
  const Mp4FrameData* parsed = m_mp4Parse.Parse(frame->data(), static_cast<unsigned int>(frame->length),
                                                frame->m_appendedHeaderLength);
  if (parsed == nullptr || parsed->m_bProcessedFrame == 0) return;
  // The first frame with a picture opens the audio gate, so that the export begins with video.
  CLiveExporterAudioDecoder* audio = m_pAudioNotify.exchange(nullptr);
  // The exchange leaves null behind, so one call of SetNotifyAudio opens the gate once and later
  // frames skip this step.
  if (audio != nullptr) audio->m_bWaitForVideo.store(0);

  // The event is a member filled anew for each frame, and it holds pointers into the frame and the
  // parser's header, not copies.
  m_exportEvent.m_pImg = frame->data();
  m_exportEvent.m_length = static_cast<RK_UINT32>(frame->length);
  m_exportEvent.m_width = parsed->m_width;
  m_exportEvent.m_height = parsed->m_height;
  m_exportEvent.m_frameRateSet = parsed->m_bKnownFrameRate;
  m_exportEvent.m_framesPerSecond = parsed->m_framesPerSecond;
  m_exportEvent.m_bExtraDataChanged = parsed->m_bHeaderChanged;
  m_exportEvent.m_pExtraData = parsed->m_pHeaderData;
  m_exportEvent.m_extraDataLength = parsed->m_headerLength;
  EmbeddedTime(parsed, m_exportEvent.m_embeddedTime);
  service->notify(&m_exportEvent);
}

CLiveExporterAudioDecoder::CLiveExporterAudioDecoder() { Init(); }

CLiveExporterAudioDecoder::~CLiveExporterAudioDecoder() = default;

void CLiveExporterAudioDecoder::Init() {
  // Init closes the gate again, so it has to run before the gate is opened for an export, not
  // after.
  m_bWaitForVideo.store(1);
  m_mp4Parse.Init();
  m_mp4Parse.SetParseType(MP4PARSE_TYPE_AUDIO);
  m_mp4Parse.SetCheckAudioSecurityToken(0, 1);
}

void CLiveExporterAudioDecoder::notify(QEvent* e) {
  CSrvVideoExport* service = m_pSrvVideoExport.load();
  if (e == nullptr || static_cast<int>(e->type()) != ZtGuiEvent::kEncodedAudioReady || service == nullptr ||
      m_bWaitForVideo.load() != 0)
    return;
  auto* frame = static_cast<CEncodedAudioReady*>(e);
  if (frame->m_pEncodedAudio == nullptr || frame->length <= 0) return;
  m_exportEvent.m_pAudioFrame = frame->m_pEncodedAudio;
  m_exportEvent.m_length = static_cast<RK_UINT32>(frame->length);
  // The parse serves only to find the time. Unlike a video frame, an audio frame that the parser
  // returns null for still goes on, with a cleared time.
  const Mp4FrameData* parsed =
      m_mp4Parse.Parse(frame->m_pEncodedAudio, static_cast<unsigned int>(frame->length), 0);
  EmbeddedTime(parsed, m_exportEvent.m_embeddedTime);
  service->notify(&m_exportEvent);
}
