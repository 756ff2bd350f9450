// ImporterMediaObject.cpp: a source that writes the packets of a media file's video stream, looping.
#include "ImporterMediaObject.h"

#include "ImporterIds.h"

#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG {

namespace {

// A refused buffer is offered again after this pause, so that a stalled consumer does not
// make the worker spin.
constexpr std::chrono::milliseconds kRefusedPause(1);

}  // namespace

ImporterMediaObject::ImporterMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : SourceMediaObject("VARNO_MPF_PLUGIN_IMPORTER_FFMPEG::ImporterMediaObject", kModuleId, factory,
                        std::move(allocator), 1, 1),
      m_packet(av_packet_alloc()) {
  if (m_packet == nullptr) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE audio = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  AddSupportedEvent(MPF::MakeEvent(FRAME_LOST_EVENT));
  std::fflush(stdout);
}

ImporterMediaObject::~ImporterMediaObject() {
  Close();
  av_packet_free(&m_packet);
  m_pending.RawPtrRelease();
}

void ImporterMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  if (name == MPF_PLUGINS::kSourceFile) {
    std::lock_guard<std::mutex> guard(m_sourceLock);
    m_sourceFile = params->GetString(name);
    return;
  }
  SourceMediaObject::ParamsChanged(params, name, strict);
}

void ImporterMediaObject::EndParams() {
  m_reopen = 1;
  SourceMediaObject::EndParams();
}

void ImporterMediaObject::ProcessStop() {
  Close();
  SourceMediaObject::ProcessStop();
}

void ImporterMediaObject::Close() {
  if (m_demuxer != nullptr) avformat_close_input(&m_demuxer);
  m_open = 0;
  m_reopen = 1;
}

void ImporterMediaObject::Open() {
  m_stream = -1;
  m_open = 0;
  if (m_demuxer != nullptr) avformat_close_input(&m_demuxer);
  // A packet held for a refusing consumer belongs to the position left, or the file left.
  m_pending.RawPtrRelease();
  // Cleared before the name is read: a batch that ends while the file opens asks again.
  m_reopen = 0;
  std::string file;
  {
    std::lock_guard<std::mutex> guard(m_sourceLock);
    file = m_sourceFile;
  }
  // The named file only: no network or other protocol, whatever the name or the file's
  // own references say.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  if (avformat_open_input(&m_demuxer, file.c_str(), nullptr, &options) == 0) {
    if (avformat_find_stream_info(m_demuxer, nullptr) >= 0) {
      av_dump_format(m_demuxer, 0, file.c_str(), 0);
      for (unsigned i = 0; i < m_demuxer->nb_streams; ++i) {
        if (m_demuxer->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
          m_stream = static_cast<int>(i);
          break;
        }
      }
    }
  }
  av_dict_free(&options);
  if (m_stream < 0) {
    if (m_demuxer != nullptr) avformat_close_input(&m_demuxer);
    m_reopen = 1;
    MPF_THROW_MSG(kModuleId, MPF::F_PLUGIN_INIT_ERROR, "Failed to Initialize Importer");
  }
  m_open = 1;
}

bool ImporterMediaObject::Deliver(MPF::IBuffer* buffer) {
  if (WriteBuffer(buffer, nullptr)) return true;
  std::this_thread::sleep_for(kRefusedPause);
  return false;
}

int ImporterMediaObject::ProcessQuantumStateful() {
  bool opening = false;
  try {
    if (m_reopen) {
      opening = true;
      Open();
      opening = false;
    }
    if (!m_open) return 0;
    if (m_pending) {
      if (!Deliver(m_pending.RawPtr())) return 0;
      m_pending.RawPtrRelease();
    }
    if (av_read_frame(m_demuxer, m_packet) < 0) {
      // End of the file or a read error: the next quantum starts again from the top.
      Close();
      return 0;
    }
    struct Unref {
      AVPacket* packet;
      ~Unref() { av_packet_unref(packet); }
    } unref{m_packet};
    if (m_packet->size <= 0 || m_packet->stream_index != m_stream) return 0;

    const unsigned size = static_cast<unsigned>(m_packet->size);
    RkAutoRef<MPF::IBuffer> buffer = GetBuffer(size, 100);
    if (!buffer) {
      Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
      return 0;
    }
    {
      MPF_SDK::BufferGuard guard(buffer.RawPtr());
      guard.LockForWriting();
      std::memcpy(guard.Map(), m_packet->data, size);
      guard.SetDataLength(size);
    }
    if (!Deliver(buffer.RawPtr())) m_pending = buffer;
  } catch (const RK_BASE::RkException& e) {
    ACE_DEBUG((LM_DEBUG, "Exception in File %s @ line %d.\n", e.GetSrcFile(), e.GetLineNum()));
    Notify(MPF::MakeEvent(FRAME_LOST_EVENT), nullptr);
    // A file that cannot be opened is tried again once per slice, not in a loop.
    return opening ? 1 : 0;
  }
  return 0;
}

}  // namespace VARNO_MPF_PLUGIN_IMPORTER_FFMPEG
