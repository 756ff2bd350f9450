// ExporterMediaObject.cpp: the stream metadata that makes the container ready, its set-up and tear-down
// with libavformat, and one packet per buffer.
#include "ExporterMediaObject.h"

#include "AvExporterIds.h"
#include "ExportShared.h"

#include "ApiCommon/TimeUtil.h"
#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/MediaEvents.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "MediaPlugin/FrameSniff.h"
#include "RkCore/RkVariant.h"
#include "RkFoundation/RkException.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
}

#include <ace/Guard_T.h>
#include <ace/Log_Msg.h>

#include <cstring>
#include <new>

namespace VARNO_EXPORTER_FFMPEG_PLUGIN {

namespace {

// The four bytes that begin the metadata block appended to audio frames.
constexpr unsigned char kUserDataHeaderSig[] = {0x00, 0x00, 0x01, 0xB2};

// The order is load-bearing: kParamNames and the pointer table in ParamsChanged are indexed by
// these values, so a new entry has to go into all of them at the same position. kParamCount stays
// last, since it sizes the name table and is also the answer for a name not found.
enum Param {
  kCodecId,
  kTimeBaseNum,
  kTimeBaseDen,
  kBitRate,
  kGopSize,
  kFileName,
  kVideoEndTime,
  kAudioEndTime,
  kAudioCodecId,
  kAudioBitRate,
  kAudioSampleRate,
  kAudioChannels,
  kTotalClipNumber,
  kHasAudio,
  kSetBitRate,
  kFinalize,
  kMaxQueued,
  kParamCount
};

// Entry i is the external name of Param value i. A name too many fails to compile, but one too few
// leaves a null pointer at the end.
const char* const kParamNames[kParamCount] = {
    "ffmpeg_codec_id",   "ffmpeg_time_base_num", "ffmpeg_time_base_den", "ffmpeg_bit_rate", "ffmpeg_gop_size",
    "file_name",         "video_end_time",       "audio_end_time",       "audio_codec_id",  "audio_bit_rate",
    "audio_sample_rate", "audio_channel_number", "total_clip_number",    "has_audio",       "set_bit_rate",
    "finalize",          "max_queued_buffers"};

// The FFmpeg codec of an old number; AV_CODEC_ID_NONE for one the exporter does not write.
AVCodecID CodecOf(int oldId) {
  // The number is translated by way of the codec's name, so it need not equal the AVCodecID value
  // in the linked FFmpeg.
  const char* name = EXPORT_SHARED::CodecName(oldId);
  const AVCodecDescriptor* descriptor = name != nullptr ? avcodec_descriptor_get_by_name(name) : nullptr;
  return descriptor != nullptr ? descriptor->id : AV_CODEC_ID_NONE;
}

// The first occurrence of a start code 00 00 01 `code` in the bytes, or `length`.
size_t FindStartCode(const unsigned char* data, size_t length, unsigned char code) {
  // Written as i + 3 < length, not i < length - 3, because length is unsigned and would wrap for
  // inputs shorter than three bytes. Such inputs skip the loop and return their length.
  for (size_t i = 0; i + 3 < length; ++i)
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == code) return i;
  return length;
}

// Decides AV_PKT_FLAG_KEY for video packets. MPEG-4 and H.264 go to their own parsers, and an
// MJPEG picture stands alone, so it needs no parsing.
bool IsKeyFrame(int oldCodec, const unsigned char* data, unsigned length) {
  if (oldCodec == EXPORT_SHARED::kOldCodecIdMpeg4) {
    MEDIA_PARSER::MPEG4Info info;
    MEDIA_PARSER::MPEG4MediaParser(data, length).Parse(info);
    return info.GetFrameType() == MEDIA_PARSER::FRAME_TYPE_I_FRAME;
  }
  if (oldCodec == EXPORT_SHARED::kOldCodecIdH264) {
    MEDIA_PARSER::H264Info info;
    MEDIA_PARSER::H264MediaParser(data, length, true).Parse(info);
    return info.ContainsKeyFrame();
  }
  if (oldCodec == EXPORT_SHARED::kOldCodecIdMjpeg) return true;
  // For the remaining codecs the format is sniffed from the bytes, and either sign of a key frame
  // is enough.
  MEDIA_PARSER::MediaInfo info;
  MEDIA_PLUGIN::ParseFirstClaim(data, length, info);
  return info.ContainsKeyFrame() || info.GetFrameType() == MEDIA_PARSER::FRAME_TYPE_I_FRAME;
}

// Appends one parameter set in byte-stream form; a null or empty unit adds nothing.
void AppendUnit(std::vector<unsigned char>& out, const unsigned char* unit, unsigned length) {
  static const unsigned char kStart[] = {0, 0, 0, 1};
  if (unit == nullptr || length == 0) return;
  // Both the three-byte and the four-byte start code count. The length test comes first so that
  // unit[3] can be read. A unit beginning 67 42 gets 00 00 00 01 put before it, while one
  // beginning 00 00 01 67 is copied as it is.
  const bool hasStart =
      length > 3 && unit[0] == 0 && unit[1] == 0 && (unit[2] == 1 || (unit[2] == 0 && unit[3] == 1));
  if (!hasStart) out.insert(out.end(), kStart, kStart + 4);
  out.insert(out.end(), unit, unit + length);
}

}  // namespace

ExporterMediaObject::ExporterMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject(kObjectName, kModuleId, factory, std::move(allocator), 1, 0) {
  if (!EXPORT_SHARED::AddExportLinks(*this)) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  EXPORT_SHARED::AddExportEvents(*this);
}

// Buffers still queued are released unwritten, but a container left open, such as one waiting for
// its next clip, still gets its trailer and is closed.
ExporterMediaObject::~ExporterMediaObject() {
  CleanUp();
  m_videoQueue.clear();
  m_audioQueue.clear();
  if (m_context != nullptr) _FinalizeFFMpeg();
}

void ExporterMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  const int param = EXPORT_SHARED::ParamIndex(kParamNames, kParamCount, name);
  if (param == kParamCount) {
    // Unknown names raise, as the base does for any name it does not know either.
    BaseMediaObject::ParamsChanged(params, name, 1);
    return;
  }
  (void)strict;
  // Values go into the pending set, which Settings() does not return until EndParams commits it.
  const auto pending = m_settings.Edit();
  AvSettings& s = *pending;
  switch (param) {
    case kFileName:
      s.fileName = params->GetString(name);
      break;
    case kVideoEndTime:
    case kAudioEndTime: {
      // The current value is the starting point, and it is replaced only when the text converts,
      // so a text that does not leaves the earlier end time in force.
      long& target = param == kVideoEndTime ? s.videoEndTime : s.audioEndTime;
      long seconds = target;
      if (VarnoAPI::TimeUtil::StringToTime(params->GetString(name), seconds)) target = seconds;
      break;
    }
    case kFinalize:
      s.finalize = params->GetUInt(name);
      break;
    case kMaxQueued:
      s.maxQueued = params->GetUInt(name);
      break;
    default: {
      const int value = params->GetInt(name);
      // Indexed by Param, 0 to 12. The three null entries stand for the file name and the two end
      // times, which have cases of their own. kHasAudio and kSetBitRate (13 and 14) lie beyond the
      // table, so they must be tested before it is indexed.
      int* const ints[] = {&s.codecId,
                           &s.timeBaseNum,
                           &s.timeBaseDen,
                           &s.bitRate,
                           &s.gopSize,
                           nullptr,
                           nullptr,
                           nullptr,
                           &s.audioCodecId,
                           &s.audioBitRate,
                           &s.audioSampleRate,
                           &s.audioChannels,
                           &s.totalClipNumber};
      if (param == kHasAudio)
        s.hasAudio = value != 0;
      else if (param == kSetBitRate)
        s.setBitRate = value != 0;
      else
        *ints[param] = value;
      break;
    }
  }
}

void ExporterMediaObject::EndParams() {
  m_settings.Commit();
  BaseMediaObject::EndParams();
}

// Returns a copy, so a caller that keeps it works with one consistent set throughout.
AvSettings ExporterMediaObject::Settings() { return m_settings.Active(); }

void ExporterMediaObject::ProcessRun() {
  const AvSettings s = Settings();
  // After a clip has ended the container may still be open for the next one, so mask, time base
  // and bit rate are then kept. Before that, bit 0 starts set if the bit rate comes from the
  // parameters; otherwise _CheckMetaData sets it.
  if (m_clipsEnded == 0) {
    m_mask = s.setBitRate ? 1U : 0U;
    m_timeBaseNum = s.timeBaseNum;
    m_timeBaseDen = s.timeBaseDen;
    m_bitRate = s.bitRate;
  }
  // The end flags belong to a single clip, so each run clears them.
  m_videoFinished = false;
  m_audioFinished = false;
  m_dropLogged = false;
  BaseMediaObject::ProcessRun();
}

void ExporterMediaObject::ProcessStop() {
  // Must come before the queues are cleared: with a ready container this writes out what is still
  // waiting, otherwise it returns at once.
  _ProcessQueuedBuffers();
  // Only possible while the container is not ready: these are never written.
  m_videoQueue.clear();
  m_audioQueue.clear();
  if (m_framesLost != 0) {
    MPF_SDK::Log::Write(MPF_SDK::LOGLEVEL_INFO,
                        "[INFO] %s: %u buffers dropped before the container was ready\n", LogName().c_str(),
                        m_framesLost);
    m_framesLost = 0;
  }
  const AvSettings s = Settings();
  // Both sides are widened because one is unsigned and the other signed: compared directly, a
  // total of -1 would equal a count of 4294967295.
  const bool allEnded = static_cast<int64_t>(m_clipsEnded) == static_cast<int64_t>(s.totalClipNumber);
  if (allEnded || s.finalize != 0) {
    // Runs before the test below because a failing trailer or close sets m_writeFailed here, and
    // that alone makes the export partial even when all clips ended.
    _FinalizeFFMpeg();
    // The last stop of an export: a container cut short or badly written is reported as partial.
    if (s.finalize != 0 && (!allEnded || m_writeFailed)) {
      RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(kModuleId), 0);
      if (data) {
        data->SetVariant("error_found", RK_CORE::RkVariant(1));
        Notify(MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE)), data.RawPtr());
      } else {
        errno = ENOMEM;
      }
    }
  }
  BaseMediaObject::ProcessStop();
}

// Adds the buffer and, until set-up, trims the queue to maxQueued; 0 means no limit. With a limit
// of 5 and twenty buffers numbered 10 to 29, fifteen are dropped and 25 to 29 remain. Video and
// audio are limited separately. StreamHeader searches the queued video, so a configuration in a
// dropped buffer is no longer found there.
void ExporterMediaObject::Enqueue(std::deque<RkAutoRef<MPF::IBuffer>>& queue, MPF::IBuffer* buffer,
                                  const AvSettings& s) {
  queue.emplace_back(buffer, 1);
  // Before the container is ready a stream that never tells its size or rate must not
  // hold every buffer: the oldest go.
  while (m_mask != kReady && s.maxQueued > 0 && queue.size() > s.maxQueued) {
    queue.pop_front();
    ++m_framesLost;
    if (!m_dropLogged) {
      MPF_SDK::Log::Write(
          MPF_SDK::LOGLEVEL_WARNING,
          "[WARNING] %s: the container is not ready after %u buffers: the oldest are dropped\n",
          LogName().c_str(), s.maxQueued);
      // Limits the warning to one per run; ProcessStop logs the total.
      m_dropLogged = true;
    }
  }
}

int ExporterMediaObject::ProcessBuffer(MPF::IInputLink* inputLink, MPF::IBuffer* buffer) {
  const AvSettings s = Settings();
  // Once the clip is over, later buffers are accepted and ignored. This also keeps the completion
  // below from being raised and counted again.
  if (m_videoFinished && (!s.hasAudio || m_audioFinished)) return 1;
  void* out = nullptr;
  if (buffer != nullptr && inputLink != nullptr && inputLink->QueryInterface(MPF::ILink::Uuid(), &out) != 0) {
    RkAutoRef<MPF::ILink> link(static_cast<MPF::ILink*>(out), 0);
    unsigned micro = 0;
    // The time is needed here just for the end test, so no event is raised; _ProcessQueuedBuffers
    // raises the time stamp event when it takes the buffer for writing.
    const int32_t t = EXPORT_SHARED::BufferTime(*this, kModuleId, buffer, micro, EXPORT_SHARED::kNoEvent);
    if (link->GetConnectedMediaType().mediaClass == MPF::MEDIACLS_AUDIO) {
      // An end time of 0 means no end. The first buffer at or past the end is itself not queued:
      // with 20 ms frames and an end of 1 second, frames 0 to 49 are kept and frame 50 finishes
      // the audio.
      if (s.audioEndTime > 0 && t >= s.audioEndTime)
        m_audioFinished = true;
      else
        Enqueue(m_audioQueue, buffer, s);
    } else {
      // Checked before the buffer is queued, which is why set-up receives the current buffer
      // separately.
      if (m_mask != kReady) {
        RkAutoRef<MPF::IMetaData> meta = EXPORT_SHARED::MetaDataOf(buffer);
        if (meta) _CheckMetaData(meta.RawPtr(), buffer);
      }
      if (s.videoEndTime > 0 && t >= s.videoEndTime)
        m_videoFinished = true;
      else
        Enqueue(m_videoQueue, buffer, s);
    }
  }
  _ProcessQueuedBuffers();
  // With audio, nothing is announced until the audio has ended. From then on each buffer raises
  // the audio event again until the video ends too. If the video ends first, its completion waits
  // here for the audio.
  if (s.hasAudio) {
    if (!m_audioFinished) return 1;
    EXPORT_SHARED::Raise(*this, MPF::EVT_ID_AUDIO_COMPLETE);
  }
  if (m_videoFinished) {
    ++m_clipsEnded;
    EXPORT_SHARED::Raise(*this, MPF::EVT_ID_COMPLETE);
  }
  return 1;
}

// Collects what set-up needs, possibly over several buffers: bit 0 is the bit rate, bit 1 the
// frame rate, bit 2 the frame size. Values found earlier stay until newer metadata replaces them.
void ExporterMediaObject::_CheckMetaData(MPF::IMetaData* metadata, MPF::IBuffer* current) {
  const AvSettings s = Settings();
  auto u32 = [&](const char* key) { return RK_CORE::RkVariant(metadata->GetVariant(key)).GetAsUint32(); };
  // A missing bit rate counts as 0 and still sets the bit, so it does not hold up set-up the way a
  // missing size or frame rate does.
  if (!s.setBitRate) {
    m_mask |= 1U;
    m_bitRate = metadata->HasValue(MPF_PLUGINS::kEventDataStreamInfoBitRate) != 0
                    ? static_cast<int>(u32(MPF_PLUGINS::kEventDataStreamInfoBitRate))
                    : 0;
  }
  // The stream's size is preferred to the frame's, and a pair is used only when both width and
  // height are present.
  if (metadata->HasValue(MPF_PLUGINS::kMetaDataStreamInfoFrameWidth) != 0 &&
      metadata->HasValue(MPF_PLUGINS::kMetaDataStreamInfoFrameHeight) != 0) {
    m_width = static_cast<int>(u32(MPF_PLUGINS::kMetaDataStreamInfoFrameWidth));
    m_height = static_cast<int>(u32(MPF_PLUGINS::kMetaDataStreamInfoFrameHeight));
    m_mask |= 4U;
  } else if (metadata->HasValue(MPF_PLUGINS::kMetaDataFrameWidth) != 0 &&
             metadata->HasValue(MPF_PLUGINS::kMetaDataFrameHeight) != 0) {
    m_width = static_cast<int>(u32(MPF_PLUGINS::kMetaDataFrameWidth));
    m_height = static_cast<int>(u32(MPF_PLUGINS::kMetaDataFrameHeight));
    m_mask |= 4U;
  }
  if (metadata->HasValue(MPF_PLUGINS::kEventDataQuartzFrameRate) != 0) {
    m_mask |= 2U;
    // The added 0.5 makes the cast below round to the nearest whole rate: 29.97 becomes 30.47,
    // then 30, giving a time base of 1/30 when the numerator is 1.
    const double x =
        RK_CORE::RkVariant(metadata->GetVariant(MPF_PLUGINS::kEventDataQuartzFrameRate)).GetAsDouble() + 0.5;
    if (x < 1.0) {
      m_timeBaseNum = x > 0.0 ? static_cast<int>(1.0 / x) : 1;
      m_timeBaseDen = 1;
    } else {
      m_timeBaseDen = static_cast<int>(x);
    }
  }
  // kReady has its top bit set as well, so it does not match 7 and a ready container is not set up
  // twice. If set-up throws with no container open before it, the mask stays 7 and the next video
  // buffer with metadata tries again.
  if (m_mask == 7U) _InitializeFFMpeg(current);
}

// Finds the codec configuration for the stream's extradata. It depends on m_setUp being filled
// already. An empty result is no error: set-up goes on without extradata.
std::vector<unsigned char> ExporterMediaObject::StreamHeader(MPF::IBuffer* current) {
  std::vector<unsigned char> header;
  std::vector<MPF::IBuffer*> candidates;
  // Oldest first, and the current buffer last because it is not in the queue yet.
  for (auto& queued : m_videoQueue) candidates.push_back(queued.RawPtr());
  candidates.push_back(current);
  for (MPF::IBuffer* buffer : candidates) {
    MPF_SDK::BufferGuard guard(buffer);
    guard.LockForReading();
    const unsigned char* data = guard.Map();
    const unsigned length = guard.GetDataLength();
    if (data == nullptr || length == 0) continue;
    if (m_setUp.codecId == EXPORT_SHARED::kOldCodecIdMpeg4) {
      // The configuration (visual object sequence, object and layer) before the first picture.
      const size_t vop = FindStartCode(data, length, 0xB6);
      // Passes over a buffer that starts with its picture (vop is 0), has no picture (vop equals
      // length), or lacks the layer's start code before it. If the picture starts at byte 40,
      // bytes 0 to 39 become the header.
      if (vop > 0 && vop < length && FindStartCode(data, vop, 0x20) < vop) {
        header.assign(data, data + vop);
        return header;
      }
    } else if (m_setUp.codecId == EXPORT_SHARED::kOldCodecIdH264) {
      MEDIA_PARSER::H264Info info;
      MEDIA_PARSER::H264MediaParser(data, length, true).Parse(info);
      unsigned spsLength = 0;
      unsigned ppsLength = 0;
      const unsigned char* sps = info.GetSPS(spsLength);
      const unsigned char* pps = info.GetPPS(ppsLength);
      // Both parameter sets must come from the same key-frame buffer; otherwise the search moves
      // on to the next candidate.
      if (info.ContainsKeyFrame() && sps != nullptr && pps != nullptr) {
        AppendUnit(header, sps, spsLength);
        AppendUnit(header, pps, ppsLength);
        return header;
      }
    }
  }
  return header;
}

// Does not return: it ends in a throw, and its callers rely on that by having no return after the
// call.
void ExporterMediaObject::SetUpFailed() {
  // Torn down without a trailer: the header was never written.
  if (m_ioOpen) avio_closep(&m_context->pb);
  // The streams belong to the context and are freed with it, so their pointers are merely cleared.
  avformat_free_context(m_context);
  m_context = nullptr;
  m_videoStream = nullptr;
  m_audioStream = nullptr;
  m_ioOpen = false;
  m_headerWritten = false;
  MPF_THROW(kModuleId, MPF::F_INITIALIZATION_FAILED);
}

void ExporterMediaObject::_InitializeFFMpeg(MPF::IBuffer* current) {
  // A container still open is completed with its trailer before its context is replaced.
  if (m_context != nullptr) _FinalizeFFMpeg();
  // Frozen for the life of the container, so a later parameter batch cannot change the codec that
  // StreamHeader and IsKeyFrame work with.
  m_setUp = Settings();
  const AvSettings& s = m_setUp;
  // The format follows the file name's extension; one FFmpeg does not know, such as
  // out.unknownext, falls back to MP4.
  const AVOutputFormat* format = av_guess_format(nullptr, s.fileName.c_str(), nullptr);
  if (format == nullptr) format = av_guess_format("mp4", nullptr, nullptr);
  if (format == nullptr) MPF_THROW(kModuleId, MPF::F_INITIALIZATION_FAILED);
  if (avformat_alloc_output_context2(&m_context, format, nullptr, s.fileName.c_str()) < 0 ||
      m_context == nullptr) {
    m_context = nullptr;
    MPF_THROW(kModuleId, MPF::F_INITIALIZATION_FAILED);
  }
  // Restarted per container and not per run, so a further clip in the same file continues the
  // timeline where the last one stopped.
  m_videoPackets = 0;
  m_audioSamples = 0;
  // Codec number 0 means no video stream; _WriteBuffer then drops video buffers.
  if (s.codecId != 0) {
    const AVCodecID id = CodecOf(s.codecId);
    if (id == AV_CODEC_ID_NONE) SetUpFailed();
    m_videoStream = avformat_new_stream(m_context, nullptr);
    if (m_videoStream == nullptr) SetUpFailed();
    AVCodecParameters* par = m_videoStream->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    par->codec_id = id;
    // A zero tag lets the muxer choose the one that suits its format.
    par->codec_tag = 0;
    par->width = m_width;
    par->height = m_height;
    par->bit_rate = s.setBitRate ? s.bitRate : m_bitRate;
    par->format = AV_PIX_FMT_YUV420P;
    // No more than a proposal: avformat_write_header may replace it, so _WriteBuffer rescales to
    // whatever the stream holds by then.
    m_videoStream->time_base = AVRational{m_timeBaseNum, m_timeBaseDen};
    m_videoStream->avg_frame_rate = AVRational{m_timeBaseDen, m_timeBaseNum};
    const std::vector<unsigned char> header = StreamHeader(current);
    if (!header.empty()) {
      // Allocated with FFmpeg's allocator because the context frees it. Decoders may read past the
      // end, hence the zeroed padding, which extradata_size leaves out.
      par->extradata = static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      if (par->extradata == nullptr) SetUpFailed();
      std::memcpy(par->extradata, header.data(), header.size());
      par->extradata_size = static_cast<int>(header.size());
    }
  }
  if (s.audioCodecId != 0 && s.hasAudio) {
    const AVCodecID id = CodecOf(s.audioCodecId);
    // The sample rate becomes the denominator of the time base below, so zero has to be refused
    // here.
    if (id == AV_CODEC_ID_NONE || s.audioSampleRate <= 0 || s.audioChannels <= 0) SetUpFailed();
    m_audioStream = avformat_new_stream(m_context, nullptr);
    if (m_audioStream == nullptr) SetUpFailed();
    AVCodecParameters* par = m_audioStream->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = id;
    par->codec_tag = 0;
    par->bit_rate = s.audioBitRate;
    par->sample_rate = s.audioSampleRate;
    av_channel_layout_default(&par->ch_layout, s.audioChannels);
    // Mu-law has one byte per sample and channel, so its rate is computed instead of taken from
    // the parameter: 8000 Hz mono gives 64000 bit/s. The cast keeps the product from overflowing
    // int.
    if (id == AV_CODEC_ID_PCM_MULAW) {
      par->bits_per_coded_sample = 8;
      par->block_align = s.audioChannels;
      par->bit_rate = static_cast<int64_t>(s.audioSampleRate) * s.audioChannels * 8;
    } else if (id == AV_CODEC_ID_AAC) {
      // _WriteBuffer advances the audio clock by this many samples per packet.
      par->frame_size = 1024;
    }
    m_audioStream->time_base = AVRational{1, s.audioSampleRate};
  }
  // Formats with this flag handle their own output and must not be given an opened file.
  if ((format->flags & AVFMT_NOFILE) == 0) {
    if (avio_open(&m_context->pb, s.fileName.c_str(), AVIO_FLAG_WRITE) < 0) SetUpFailed();
    m_ioOpen = true;
  }
  // Comes after the streams are complete and the output is open, and before any packet, as
  // libavformat requires.
  if (avformat_write_header(m_context, nullptr) < 0) SetUpFailed();
  m_headerWritten = true;
  m_writeFailed = false;
  // Set last, so buffers stay queued until each step above has succeeded.
  m_mask = kReady;
}

// The order matters: the trailer is written through the open output, and the output is reached
// through the context. A failure is recorded and raised, but the tear-down continues.
void ExporterMediaObject::_FinalizeFFMpeg() {
  if (m_context != nullptr) {
    if (m_headerWritten && av_write_trailer(m_context) < 0) {
      m_writeFailed = true;
      EXPORT_SHARED::Raise(*this, MPF::EVT_ID_EXPORT_WRITE_FAILED);
    }
    if (m_ioOpen && avio_closep(&m_context->pb) < 0) {
      m_writeFailed = true;
      EXPORT_SHARED::Raise(*this, MPF::EVT_ID_EXPORT_WRITE_FAILED);
    }
    avformat_free_context(m_context);
    m_context = nullptr;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_ioOpen = false;
    m_headerWritten = false;
  }
  // Also reset when no container was open. Later buffers are queued again until new metadata
  // completes the mask.
  m_mask = 0;
}

void ExporterMediaObject::_ProcessQueuedBuffers() {
  if (m_mask != kReady) return;
  while (!m_videoQueue.empty()) {
    RkAutoRef<MPF::IBuffer> buffer = std::move(m_videoQueue.front());
    // Taken off before writing, so a buffer whose write fails is not tried again.
    m_videoQueue.pop_front();
    unsigned micro = 0;
    // Called for its event; the returned time is not used, because packet times come from
    // counters.
    EXPORT_SHARED::BufferTime(*this, kModuleId, buffer.RawPtr(), micro, EXPORT_SHARED::kVideoEvent);
    _WriteBuffer(buffer.RawPtr(), true);
  }
  while (!m_audioQueue.empty()) {
    RkAutoRef<MPF::IBuffer> buffer = std::move(m_audioQueue.front());
    m_audioQueue.pop_front();
    unsigned micro = 0;
    EXPORT_SHARED::BufferTime(*this, kModuleId, buffer.RawPtr(), micro, EXPORT_SHARED::kAudioEvent);
    _WriteBuffer(buffer.RawPtr(), false);
  }
}

void ExporterMediaObject::_WriteBuffer(MPF::IBuffer* buffer, bool isVideo) {
  ACE_Guard<ACE_Recursive_Thread_Mutex> guard(m_writeLock);
  // A buffer for a stream the container does not have is dropped.
  AVStream* stream = isVideo ? m_videoStream : m_audioStream;
  if (m_context == nullptr || stream == nullptr) return;
  MPF_SDK::BufferGuard input(buffer);
  input.LockForReading();
  unsigned char* data = input.Map();
  const unsigned length = input.GetDataLength();
  if (length == 0 || data == nullptr) return;
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) return;
  // The packet merely points into the mapped buffer and has no reference count. libavformat copies
  // such data if it must hold it back for interleaving, so the buffer may be released after this
  // method.
  packet->data = data;
  packet->size = static_cast<int>(length);
  packet->stream_index = stream->index;
  if (isVideo) {
    // Times come from the packet count, not the buffers' own stamps: at 1/25, packet 50 lies at 2
    // seconds, which is 180000 in a stream base of 1/90000.
    const AVRational frame{m_timeBaseNum, m_timeBaseDen};
    packet->pts = av_rescale_q(m_videoPackets, frame, stream->time_base);
    packet->dts = packet->pts;
    packet->duration = av_rescale_q(1, frame, stream->time_base);
    ++m_videoPackets;
    if (IsKeyFrame(m_setUp.codecId, data, length)) packet->flags |= AV_PKT_FLAG_KEY;
  } else {
    // Cuts off the appended metadata block: a 168-byte buffer with the signature at 160 yields a
    // 160-byte packet. Without a signature the whole length stays.
    packet->size = static_cast<int>(FindStartCode(data, length, kUserDataHeaderSig[3]));
    const AVCodecParameters* par = stream->codecpar;
    const int channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : 1;
    // For mu-law, bytes divided by channels gives the samples: 160 bytes mono are 160 samples, or
    // 20 ms at 8000 Hz. Other codecs count one fixed frame per packet.
    const int64_t samples = par->codec_id == AV_CODEC_ID_PCM_MULAW
                                ? packet->size / channels
                                : (par->frame_size > 0 ? par->frame_size : 1024);
    const AVRational sample{1, par->sample_rate};
    packet->pts = av_rescale_q(m_audioSamples, sample, stream->time_base);
    packet->dts = packet->pts;
    packet->duration = av_rescale_q(samples, sample, stream->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    // The clock is kept in samples and rescaled from the running total, so rounding does not build
    // up from packet to packet.
    m_audioSamples += samples;
  }
  // With an audio stream libavformat has to order the packets, since the queues are drained one
  // after the other. Video alone is written directly. An audio buffer that was all metadata leaves
  // size 0 and is skipped.
  const int result = packet->size > 0
                         ? (m_audioStream != nullptr ? av_interleaved_write_frame(m_context, packet)
                                                     : av_write_frame(m_context, packet))
                         : 0;
  av_packet_free(&packet);
  if (result < 0) {
    // ProcessStop reads this to report the export as partial.
    m_writeFailed = true;
    EXPORT_SHARED::Raise(*this, MPF::EVT_ID_EXPORT_WRITE_FAILED);
    // Thrown and caught on the spot to log the source position. The failure does not leave this
    // method, so the next buffer is still attempted.
    try {
      MPF_THROW(kModuleId, MPF::F_EXPORTER_WRITE_FAILURE);
    } catch (const RK_BASE::RkException& e) {
      ACE_DEBUG((LM_DEBUG, "Exception in File %s @ line %d.\n", e.GetSrcFile(), e.GetLineNum()));
    }
  }
}

}  // namespace VARNO_EXPORTER_FFMPEG_PLUGIN
