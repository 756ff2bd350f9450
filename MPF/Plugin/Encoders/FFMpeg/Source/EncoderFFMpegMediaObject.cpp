// EncoderFFMpegMediaObject.cpp: building the codec, encoding pictures and audio frames, writing the packets.
#include "EncoderFFMpegMediaObject.h"

#include "EncoderIds.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IMetaData.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace VARNO_ENCODER_FFMPEG_PLUGIN {

namespace {

// The export side names codecs by FFmpeg 52's numbers; today's encoders are found by name.
const char* EncoderName(int oldId) {
  // An id outside this list gives null, which _InitFFMpegCodec turns into a failed initialisation;
  // a further codec needs its own case here.
  switch (oldId) {
    case 1:
      return "mpeg1video";
    case 2:
      return "mpeg2video";
    case 5:
      return "h263";
    case 8:
      return "mjpeg";
    case kOldCodecIdMpeg4:
      return "mpeg4";
    case 20:
      return "h263p";
    case 22:
      return "flv";
    case 0x15000:
      return "mp2";
    case kOldCodecIdAac:
      return "aac";
    default:
      return nullptr;
  }
}

// The framework's buffers cannot copy their metadata whole: the keys that travel between
// plug-ins are copied one by one.
void CopyKnownKeys(MPF::IMetaData* from, MPF::IMetaData* to) {
  static const char* const kKeys[] = {
      MPF_PLUGINS::kMetaDataInputCodecId,        MPF_PLUGINS::kMetaDataFrameWidth,
      MPF_PLUGINS::kMetaDataFrameHeight,         MPF_PLUGINS::kMetaDataH264ByteStreamFmt,
      MPF_PLUGINS::kMetaDataLowLatencyMode,      MPF_PLUGINS::kEventDataTimestampTime,
      MPF_PLUGINS::kEventDataTimestampTimeMicro, MPF_PLUGINS::kEventDataTimestampTimeZone,
      MPF_PLUGINS::kEventDataTimestampDSTOffset};
  // A key the source lacks is skipped, so whatever the target already holds under it stays.
  for (const char* key : kKeys)
    if (from->HasValue(key) != 0) to->SetVariant(key, from->GetVariant(key));
}

[[noreturn]] void InitFailed() { MPF_THROW(kModuleId, MPF::F_INITIALIZATION_FAILED); }

}  // namespace

EncoderFFMpegMediaObject::EncoderFFMpegMediaObject(MPF::IFactory* factory,
                                                   RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject(kObjectClassName, kModuleId, factory, std::move(allocator), 1, 0) {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> in(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> out(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>, 0);
  // The nothrow form of new reports exhaustion as null, so both collections are checked before
  // they are filled.
  if (!in || !out) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE raw{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
  MPF::_MEDIA_TYPE pcm{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  MPF::_MEDIA_TYPE coded{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4};
  MPF::_MEDIA_TYPE aac{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_AAC};
  // Both media are offered on each link whatever the codec, because the codec id arrives later as
  // a parameter and can change.
  in->Add(&raw);
  in->Add(&pcm);
  out->Add(&coded);
  out->Add(&aac);
  AddLink(MPF::LINKTYPE_INPUT, in.RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, out.RawPtr());
}

EncoderFFMpegMediaObject::~EncoderFFMpegMediaObject() {
  CleanUp();
  _Cleanup();
}

// Values are only stored here. They reach the encoder when EndParams has marked the codec for a
// rebuild and the next buffer arrives, so a batch of several keys leads to one rebuild.
void EncoderFFMpegMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace MPF_PLUGINS;
  if (name == _PARAM_FFMPEG_CODEC_ID) {
    m_codecId = params->GetInt(name);
  } else if (name == _PARAM_FFMPEG_TIME_BASE_NUM) {
    m_timeBaseNum = params->GetInt(name);
  } else if (name == _PARAM_FFMPEG_TIME_BASE_DEN) {
    m_timeBaseDen = params->GetInt(name);
  } else if (name == _PARAM_FFMPEG_BIT_RATE) {
    m_bitRate = params->GetInt(name);
  } else if (name == _PARAM_FFMPEG_GOP_SIZE) {
    m_gopSize = params->GetInt(name);
  } else if (name == _PARAM_AUDIO_BITRATE) {
    m_audioBitRate = params->GetInt(name);
  } else if (name == _PARAM_AUDIO_CHANNEL_NUMBER) {
    m_channels = params->GetInt(name);
  } else if (name == _PARAM_AUDIO_SAMPLE_RATE) {
    m_sampleRate = params->GetInt(name);
  } else if (name == _PARAM_MEMORY_POOL_BUFFER_SIZE) {
    // The size is kept for _WritePackets and also passed on, since the base class handles this key
    // too.
    m_outputSize = params->GetUInt(name);
    BaseMediaObject::ParamsChanged(params, name, strict);
  } else {
    BaseMediaObject::ParamsChanged(params, name, strict);
  }
}

void EncoderFFMpegMediaObject::EndParams() {
  m_needsInitialise = 1;
  BaseObjectParams::EndParams();
}

void EncoderFFMpegMediaObject::ProcessRun() { BaseMediaObject::ProcessRun(); }
void EncoderFFMpegMediaObject::ProcessStop() { BaseMediaObject::ProcessStop(); }
void EncoderFFMpegMediaObject::ProcessPause() { BaseMediaObject::ProcessPause(); }

int EncoderFFMpegMediaObject::ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) {
  return IsVideo() ? ProcessVideoBuffer(link, buffer) : ProcessAudioBuffer(link, buffer);
}

// Can run repeatedly and on a half-built codec: FFmpeg's free functions accept a null pointer and
// reset the one they are given. Coded buffers still waiting in m_pending are not touched.
void EncoderFFMpegMediaObject::_Cleanup() {
  av_frame_free(&m_picture);
  av_packet_free(&m_packet);
  m_fifo.clear();
  m_fifo.shrink_to_fit();
  avcodec_free_context(&m_context);
  m_encoder = nullptr;
}

// Builds the codec from the current parameters and picture size. The request flag is cleared
// before any parameter is read, so a batch that ends during the build asks for another one.
// m_failed is set in advance because InitFailed throws: after a failure at any step, later buffers
// are dropped instead of retrying the build each time.
void EncoderFFMpegMediaObject::_InitFFMpegCodec() {
  m_needsInitialise = 0;
  m_failed = true;
  _Cleanup();
  m_pending.clear();
  // Timestamps start again at 0 with the new context.
  m_pts = 0;
  const char* name = EncoderName(m_codecId);
  m_encoder = name != nullptr ? avcodec_find_encoder_by_name(name) : nullptr;
  if (m_encoder == nullptr) InitFailed();
  m_context = avcodec_alloc_context3(m_encoder);
  m_packet = av_packet_alloc();
  m_picture = av_frame_alloc();
  if (m_context == nullptr || m_packet == nullptr || m_picture == nullptr) InitFailed();
  if (IsVideo()) {
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick lasts one picture, and the frame rate is the inverse: the defaults 1 and 20 give a
    // time base of 1/20 second and 20 pictures a second.
    m_context->time_base = AVRational{m_timeBaseNum, m_timeBaseDen};
    m_context->framerate = AVRational{m_timeBaseDen, m_timeBaseNum};
    m_context->bit_rate = m_bitRate;
    m_context->gop_size = m_gopSize;
    m_context->width = m_width;
    m_context->height = m_height;
    if (m_context->rc_initial_buffer_occupancy == 0)
      m_context->rc_initial_buffer_occupancy = m_context->rc_buffer_size * 3 / 4;
    if (avcodec_open2(m_context, m_encoder, nullptr) < 0) InitFailed();
  } else {
    const int channels = m_channels;
    if (channels <= 0 || m_sampleRate <= 0) InitFailed();
    m_context->bit_rate = m_audioBitRate;
    m_context->bits_per_raw_sample = 16;
    m_context->sample_rate = m_sampleRate;
    // One tick is one sample, which is why ProcessAudioBuffer advances m_pts by the samples in a
    // frame.
    m_context->time_base = AVRational{1, m_sampleRate};
    av_channel_layout_default(&m_context->ch_layout, channels);
    // The encoder's first listed format is taken; ProcessAudioBuffer converts the 16-bit input to
    // it.
    m_context->sample_fmt = m_encoder->sample_fmts != nullptr ? m_encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The frame size is known only once the codec is open. It must be positive: with 0 bytes per
    // frame, the loop in ProcessAudioBuffer would never end.
    if (avcodec_open2(m_context, m_encoder, nullptr) < 0 || m_context->frame_size <= 0) InitFailed();
    // Counted in 16-bit input samples, whatever the encoder takes.
    m_audioFrameBytes = m_context->frame_size * channels * 2;
    m_fifo.reserve(131072);
  }
  m_failed = false;
}

// Writes waiting buffers oldest first. A buffer leaves the queue only after it was accepted, so a
// refusal keeps both it and the order. An empty queue counts as success.
int EncoderFFMpegMediaObject::_WritePending() {
  while (!m_pending.empty()) {
    if (WriteBuffer(m_pending.front().RawPtr(), nullptr) == 0) return 0;
    m_pending.pop_front();
  }
  return 1;
}

// Works in three steps: drain the encoder, attach metadata, then queue and write. Nothing goes
// downstream before its metadata is complete.
int EncoderFFMpegMediaObject::_WritePackets(MPF::IBuffer* input, bool migrate) {
  std::vector<RkAutoRef<MPF::IBuffer>> coded;
  while (avcodec_receive_packet(m_context, m_packet) == 0) {
    // A configured pool size takes precedence; without one, the buffer is requested at exactly the
    // packet's size.
    const unsigned wanted = m_outputSize != 0 ? m_outputSize.load() : static_cast<unsigned>(m_packet->size);
    RkAutoRef<MPF::IBuffer> out = GetBuffer(wanted, 100);
    {
      MPF_SDK::BufferGuard guard(out.RawPtr());
      guard.LockForWriting();
      if (guard.GetSize() < static_cast<unsigned>(m_packet->size)) {
        MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                            "[ERROR] Coded frame of %d bytes does not fit an output buffer of %u bytes\n",
                            m_packet->size, guard.GetSize());
        // The oversized packet is given up, but draining goes on so that the packets behind it
        // still come out.
        av_packet_unref(m_packet);
        continue;
      }
      std::memcpy(guard.Map(), m_packet->data, static_cast<size_t>(m_packet->size));
      guard.SetDataLength(static_cast<unsigned>(m_packet->size));
    }
    av_packet_unref(m_packet);
    coded.push_back(out);
  }
  // An input without metadata leaves source empty; the loop is then skipped and the coded frames
  // go out without any.
  RkAutoRef<MPF::IMetaData> source;
  source.Query(input);
  for (size_t i = 0; i < coded.size() && source; ++i) {
    RkAutoRef<MPF::IMetaData> meta;
    meta.Query(coded[i].RawPtr());
    if (!meta) continue;
    // Every coded frame carries the input's metadata; the last one of a picture takes it over.
    if (!migrate || i + 1 < coded.size())
      CopyKnownKeys(source.RawPtr(), meta.RawPtr());
    else
      meta->MigrateData(input);
  }
  // New buffers join behind the older ones. A refusal is not passed to the caller: the input is
  // already encoded, and offering it again would encode it twice. The next input buffer retries
  // the queue first.
  for (auto& buffer : coded) m_pending.push_back(buffer);
  _WritePending();
  return 1;
}

// Returns 0 to leave the picture for a later attempt, and 1 when it was consumed or dropped.
int EncoderFFMpegMediaObject::ProcessVideoBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  RkAutoRef<MPF::IMetaData> meta;
  meta.Query(buffer);
  if (meta) {
    // A missing key keeps the last known size, so only a picture that changes size needs to carry
    // it. Reading it before the queue check does no harm: a picture offered again finds the same
    // values, and the rebuild flag stays set.
    for (auto key : {std::make_pair(MPF_PLUGINS::kMetaDataFrameWidth, &m_width),
                     std::make_pair(MPF_PLUGINS::kMetaDataFrameHeight, &m_height)}) {
      if (meta->HasValue(key.first) == 0) continue;
      const int value = RK_CORE::RkVariant(meta->GetVariant(key.first)).GetAsInt32();
      if (value != *key.second) {
        *key.second = value;
        m_needsInitialise = 1;
      }
    }
  }
  // A coded frame refused before goes first; while it is refused, this picture waits.
  if (_WritePending() == 0) return 0;
  if (m_needsInitialise != 0) _InitFFMpegCodec();
  if (m_failed) return 1;
  {
    MPF_SDK::BufferGuard input(buffer);
    input.LockForReading();
    const unsigned char* data = input.Map();
    // 64-bit factors keep the size product below from overflowing.
    const uint64_t w = static_cast<unsigned>(m_width);
    const uint64_t h = static_cast<unsigned>(m_height);
    // For 64x48 the least is 3072 * 3 / 2 = 4608 bytes: 4607 are dropped, while 4609 are coded and
    // the extra byte is ignored.
    if (input.GetDataLength() < w * h * 3 / 2) {
      MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_ERROR,
                          "[ERROR] Picture of %u bytes is smaller than %dx%d: dropped\n",
                          input.GetDataLength(), m_width, m_height);
      return 1;
    }
    m_picture->format = AV_PIX_FMT_YUV420P;
    m_picture->width = m_width;
    m_picture->height = m_height;
    // The planes point straight into the input. For 64x48 they begin at 0, 3072 and 3072 + 16 * 48
    // = 3840. The cast is needed because AVFrame has no const data pointers; the encoder only
    // reads them.
    m_picture->data[0] = const_cast<uint8_t*>(data);
    m_picture->data[1] = const_cast<uint8_t*>(data + w * h);
    m_picture->data[2] = const_cast<uint8_t*>(data + w * h + (w / 4) * h);
    m_picture->linesize[0] = m_width;
    m_picture->linesize[1] = m_width / 2;
    m_picture->linesize[2] = m_width / 2;
    m_picture->pts = m_pts++;
    // The encoder copies the picture: the input is let go before anything is written
    // downstream, so no buffer lock is held across a write.
    const int sent = avcodec_send_frame(m_context, m_picture);
    // m_picture outlives this buffer, so its pointers into the input's memory are cleared before
    // the lock ends.
    std::fill(std::begin(m_picture->data), std::end(m_picture->data), nullptr);
    if (sent < 0) return 1;
  }
  // One input holds one picture, so its metadata may be handed over instead of copied.
  return _WritePackets(buffer, true);
}

int EncoderFFMpegMediaObject::ProcessAudioBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  // A refusal must return before the samples are appended; otherwise a buffer offered again would
  // enter the FIFO twice.
  if (_WritePending() == 0) return 0;
  if (m_needsInitialise != 0) _InitFFMpegCodec();
  if (m_failed) return 1;
  {
    MPF_SDK::BufferGuard input(buffer);
    input.LockForReading();
    const unsigned char* data = input.Map();
    m_fifo.insert(m_fifo.end(), data, data + input.GetDataLength());
  }
  const int channels = m_context->ch_layout.nb_channels;
  const int samples = m_context->frame_size;
  size_t used = 0;
  // Takes whole frames only. With mono AAC a frame is 1024 samples, or 2048 bytes: a first buffer
  // of 3000 bytes gives one frame and leaves 952 for the next call.
  while (m_fifo.size() - used >= static_cast<size_t>(m_audioFrameBytes)) {
    // Each round needs a new frame, because the encoder may keep a reference to the samples after
    // the send.
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) break;
    frame->format = m_context->sample_fmt;
    frame->nb_samples = samples;
    av_channel_layout_copy(&frame->ch_layout, &m_context->ch_layout);
    frame->sample_rate = m_context->sample_rate;
    if (av_frame_get_buffer(frame, 0) < 0) {
      av_frame_free(&frame);
      break;
    }
    const auto* in = reinterpret_cast<const uint8_t*>(m_fifo.data() + used);
    for (int i = 0; i < samples; ++i) {
      for (int c = 0; c < channels; ++c) {
        int16_t s = 0;
        // The input is interleaved: in stereo, sample 3 of channel 1 lies at byte (3 * 2 + 1) * 2
        // = 14.
        std::memcpy(&s, in + (static_cast<size_t>(i) * channels + c) * 2, 2);
        // Planar formats get one plane per channel, S16 stays interleaved in plane 0. Floats are
        // scaled to the range from -1 to just under 1: 16384 becomes 0.5.
        if (m_context->sample_fmt == AV_SAMPLE_FMT_FLTP)
          reinterpret_cast<float*>(frame->data[c])[i] = static_cast<float>(s) / 32768.0F;
        else if (m_context->sample_fmt == AV_SAMPLE_FMT_S16)
          reinterpret_cast<int16_t*>(frame->data[0])[i * channels + c] = s;
        else if (m_context->sample_fmt == AV_SAMPLE_FMT_S16P)
          reinterpret_cast<int16_t*>(frame->data[c])[i] = s;
      }
    }
    // Counted before the send, so a frame the encoder rejects is skipped and not tried again.
    used += static_cast<size_t>(m_audioFrameBytes);
    frame->pts = m_pts;
    m_pts += samples;
    const int sent = avcodec_send_frame(m_context, frame);
    av_frame_free(&frame);
    if (sent < 0) continue;
    // Coded frames get the metadata of the buffer that completed them, even if their samples began
    // in an earlier one. It is copied, since one buffer can complete several frames.
    _WritePackets(buffer, false);
  }
  // Erasing once after the loop moves the remainder a single time. If an allocation ended the loop
  // early, the unused frames stay for the next call.
  m_fifo.erase(m_fifo.begin(), m_fifo.begin() + static_cast<std::ptrdiff_t>(used));
  return 1;
}

}  // namespace VARNO_ENCODER_FFMPEG_PLUGIN
