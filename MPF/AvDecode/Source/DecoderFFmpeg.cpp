// DecoderFFmpeg.cpp: the decoder over libavcodec and libswscale, with a mu-law expander.
#include "AvDecode/DecoderFFmpeg.h"

#include "AvDecode/CodecLog.h"
#include "H264FrameNumbers.h"
#include "H264Units.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace AV_DECODE {

Decoder::~Decoder() = default;

void Decoder::FlushCodec() {}

struct DecoderFFmpegPrivate {
  const AVCodec* codec = nullptr;
  AVCodecContext* context = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* picture = nullptr;
  AVCodecID codecId = AV_CODEC_ID_NONE;
  int16_t* muLaw = nullptr;
  bool opened = false;
  bool iFrameOnly = false;
  uint32_t outputLength = 0;
  AVPacket* packet = nullptr;
  // H.264 only: slices of a picture went to the codec and it has not given the picture yet.
  bool pictureOpen = false;
  // H.264 only: a copy of the units sent since the last one that opened an access unit, that
  // is of the open picture; `keptAll` is false once one did not fit under the bound.
  std::vector<uint8_t> kept;
  bool keptAll = true;
  void ForgetKept() {
    kept.clear();
    keptAll = true;
  }
  // H.264 given unit by unit with their access unit ends (DecodeUnit): the units of the
  // picture being collected, whether one of them is a slice, and whether its end was marked
  // while another picture was being taken.
  std::vector<uint8_t> unit;
  bool unitHasSlice = false;
  bool unitComplete = false;
  void ForgetUnit() {
    unit.clear();
    unitHasSlice = false;
    unitComplete = false;
  }
  // H.264 only: the frame numbers the codec saw, and the stand-in slice that counts a wrap lost
  // with whole pictures.
  h264_frames::FrameNumbers frames;
  std::vector<uint8_t> standIn;
  // What the scaler was built for: it is rebuilt when any of these change.
  int scalerWidth = 0;
  int scalerHeight = 0;
  AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
};

namespace {

AVCodecID CodecFor(MEDIA_PARSER::_MEDIA_TYPE type) {
  switch (type) {
    case MEDIA_PARSER::MEDIA_TYPE_MPEG4:
      return AV_CODEC_ID_MPEG4;
    case MEDIA_PARSER::MEDIA_TYPE_H264:
      return AV_CODEC_ID_H264;
    case MEDIA_PARSER::MEDIA_TYPE_MJPEG:
      return AV_CODEC_ID_MJPEG;
    case MEDIA_PARSER::MEDIA_TYPE_H263:
      return AV_CODEC_ID_H263;
    case MEDIA_PARSER::MEDIA_TYPE_MPEG2:
      return AV_CODEC_ID_MPEG2VIDEO;
    case MEDIA_PARSER::MEDIA_TYPE_PCM_MULAW:
      return AV_CODEC_ID_PCM_MULAW;
    default:
      return AV_CODEC_ID_NONE;
  }
}

// G.711 mu-law expansion of one code.
int16_t ExpandMuLaw(unsigned code) {
  const unsigned u = ~code & 0xFFu;
  // At most (0x0F << 3) + 0x84 = 0xFC shifted by 7: well inside an int.
  const int t = static_cast<int>((((u & 0x0Fu) << 3) + 0x84u) << ((u & 0x70u) >> 4));
  return static_cast<int16_t>((u & 0x80u) ? 0x84 - t : t - 0x84);
}

// The MJPEG decoder's full-range formats, as the plain format they stand for.
AVPixelFormat PlainFormat(AVPixelFormat format, bool* fullRange) {
  *fullRange = true;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      *fullRange = false;
      return format;
  }
}

// From this size on a picture is copied by CopyPlane rather than by libswscale: a picture
// this large no longer stays in the cache for whoever reads it next.
constexpr uint64_t kStreamedPictureBytes = 1u << 20;

// Copies `rows` rows of `bytes` bytes. On x86 the rows go out with streaming stores: the
// picture is read later by another thread, and ordinary stores would first fetch every
// destination line into the cache and push the codec's reference pictures out of it. A
// picture's copy ends with StoreFence before the picture is handed on.
void CopyPlane(uint8_t* to, size_t toStride, const uint8_t* from, size_t fromStride, size_t bytes,
               size_t rows) {
  for (size_t row = 0; row < rows; ++row, to += toStride, from += fromStride) {
#if defined(__SSE2__)
    // Plain copy up to the destination's first 16-byte boundary and after its last.
    const size_t head = std::min(bytes, (16 - (reinterpret_cast<uintptr_t>(to) & 15)) & 15);
    std::memcpy(to, from, head);
    size_t at = head;
    for (; at + 64 <= bytes; at += 64) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 32));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 48));
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), a);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 16), b);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 32), c);
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 48), d);
    }
    for (; at + 16 <= bytes; at += 16) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
    }
    std::memcpy(to + at, from + at, bytes - at);
#else
    std::memcpy(to, from, bytes);
#endif
  }
}

void StoreFence() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// Frees the context once what it said is forgotten by the log filter.
void FreeContext(AVCodecContext** context) {
  if (*context != nullptr) codec_log::Forget(*context);
  avcodec_free_context(context);
}

// An access unit delimiter: given to the codec outside its chunk mode, it makes the codec
// drop a picture whose last slices never came.
const uint8_t kAccessUnitDelimiter[] = {0, 0, 0, 1, 9, 0xF0};

}  // namespace

DecoderFFmpeg::DecoderFFmpeg()
    : m_mediaType(MEDIA_PARSER::MEDIA_TYPE_UNKNOWN),
      m_width(0),
      m_height(0),
      m_pictType(0),
      m_lastOutput(nullptr),
      m_private(new DecoderFFmpegPrivate()) {}

DecoderFFmpeg::~DecoderFFmpeg() {
  av_frame_free(&m_private->picture);
  av_packet_free(&m_private->packet);
  // Freeing the context also closes an opened codec.
  FreeContext(&m_private->context);
  sws_freeContext(m_private->scaler);
  delete[] m_private->muLaw;
  delete m_private;
}

int DecoderFFmpeg::Open(MEDIA_PARSER::_MEDIA_TYPE type) {
  DecoderFFmpegPrivate& p = *m_private;
  if (p.opened) return -1;
  m_mediaType = type;
  p.codecId = CodecFor(type);
  if (p.codecId == AV_CODEC_ID_NONE) return -1;

  if (p.codecId == AV_CODEC_ID_PCM_MULAW) {
    if (p.muLaw == nullptr) {
      p.muLaw = new (std::nothrow) int16_t[256];
      if (p.muLaw == nullptr) return -1;
    }
    for (unsigned i = 0; i < 256; ++i) p.muLaw[i] = ExpandMuLaw(i);
    p.opened = true;
    return 0;
  }

  // A failed earlier attempt may have left its context behind.
  FreeContext(&p.context);
  p.codec = avcodec_find_decoder(p.codecId);
  if (p.codec == nullptr) return -1;
  // The codec learns everything from the stream; only how H.264 arrives is told.
  p.context = avcodec_alloc_context3(p.codec);
  if (p.context == nullptr) return -1;
  // A damaged or cut stream makes the codec say the same for every picture: once is enough.
  codec_log::Watch(p.context);
  // The RTSP receiver hands on each NAL unit on its own, and a camera may cut a picture into
  // several slices: in chunk mode the codec joins them and gives the picture once its last
  // macroblock is decoded, where otherwise it gives a patched-up picture for every slice. A
  // whole access unit still gives its picture at once.
  if (p.codecId == AV_CODEC_ID_H264) p.context->flags2 |= AV_CODEC_FLAG2_CHUNKS;
  if (avcodec_open2(p.context, p.codec, nullptr) < 0) {
    FreeContext(&p.context);
    return -1;
  }
  if (p.picture == nullptr) p.picture = av_frame_alloc();
  if (p.packet == nullptr) p.packet = av_packet_alloc();
  if (p.picture == nullptr || p.packet == nullptr) {
    FreeContext(&p.context);
    return -1;
  }
  p.opened = true;
  return 0;
}

int DecoderFFmpeg::DecodeFrame(const unsigned char* data, unsigned int length, unsigned char* out,
                               unsigned int outSize) {
  if (data == nullptr || out == nullptr || length == 0 || !m_private->opened) return -1;
  if (m_private->codecId == AV_CODEC_ID_PCM_MULAW) return DecodeMuLaw(data, length, out, outSize);
  return DecodeVideo(data, length, out, outSize);
}

int DecoderFFmpeg::DecodeMuLaw(const unsigned char* data, unsigned int length, unsigned char* out,
                               unsigned int outSize) {
  const uint64_t needed = 2ull * length;
  m_private->outputLength = static_cast<uint32_t>(needed);
  if (needed > outSize || needed > 0x7FFFFFFFull) return -2;
  const int16_t* table = m_private->muLaw;
  for (unsigned int i = 0; i < length; ++i) {
    const uint16_t sample = static_cast<uint16_t>(table[data[i]]);
    out[2 * i] = static_cast<unsigned char>(sample & 0xFF);
    out[2 * i + 1] = static_cast<unsigned char>(sample >> 8);
  }
  m_lastOutput = out;
  return static_cast<int>(needed);
}

int DecoderFFmpeg::DecodeVideo(const unsigned char* data, unsigned int length, unsigned char* out,
                               unsigned int outSize) {
  DecoderFFmpegPrivate& p = *m_private;
  if (length > static_cast<unsigned int>(INT32_MAX)) return -1;
  h264_units::H264Units units;
  if (p.codecId == AV_CODEC_ID_H264) {
    units = h264_units::LookAtH264(data, length);
    if (units.opensAccessUnit) {
      if (p.pictureOpen) DropOpenPicture();
      p.ForgetKept();
    }
    p.frames.Look(data, length, &p.standIn);
    if (!p.standIn.empty()) CountLostWrap();
    if (p.keptAll && p.kept.size() + length <= h264_units::kMaxKeptPictureBytes) {
      p.kept.insert(p.kept.end(), data, data + length);
    } else {
      p.kept.clear();
      p.keptAll = false;
    }
  }

  const bool got = SendAndReceive(data, static_cast<int>(length));
  if (got) {
    p.pictureOpen = false;
    p.ForgetKept();
  } else if (units.carriesSlice) {
    p.pictureOpen = true;
  }
  if (!got) return -1;
  return TakePicture(out, outSize);
}

bool DecoderFFmpeg::SendAndReceive(const uint8_t* data, int size) {
  DecoderFFmpegPrivate& p = *m_private;
  // Only data and size reach the codec: no time stamps. The packet does not own the
  // bytes, so the codec copies what it keeps.
  AVPacket* packet = p.packet;
  av_packet_unref(packet);
  packet->data = const_cast<uint8_t*>(data);
  packet->size = size;

  // One unit in (an access unit, or one NAL unit of H.264), at most one picture out. A codec
  // that holds too many pictures to take the unit gives one back first; the unit is then sent
  // again, never dropped.
  bool got = false;
  int sent = avcodec_send_packet(p.context, packet);
  if (sent == AVERROR(EAGAIN)) {
    got = avcodec_receive_frame(p.context, p.picture) == 0;
    sent = avcodec_send_packet(p.context, packet);
  }
  packet->data = nullptr;
  packet->size = 0;
  if (!got && (sent >= 0 || sent == AVERROR(EAGAIN))) got = avcodec_receive_frame(p.context, p.picture) == 0;
  return got;
}

int DecoderFFmpeg::DecodeUnit(const unsigned char* data, unsigned int length, bool endsAccessUnit,
                              unsigned char* out, unsigned int outSize) {
  if (data == nullptr || out == nullptr || length == 0 || !m_private->opened) return -1;
  DecoderFFmpegPrivate& p = *m_private;
  if (p.codecId != AV_CODEC_ID_H264) return DecodeFrame(data, length, out, outSize);
  if (length > static_cast<unsigned int>(INT32_MAX)) return -1;

  const h264_units::H264Units units = h264_units::LookAtH264(data, length);
  bool got = false;
  // A picture whose end came while another was being taken goes first. Otherwise a unit
  // that can only begin an access unit ends the one collected, whose last unit came unmarked:
  // a sender that sets no marker bit, or a lost marker packet.
  if (!p.unit.empty() && (p.unitComplete || (p.unitHasSlice && units.opensAccessUnit)))
    got = DecodeCollected();
  if (!got && !p.unit.empty() && p.unit.size() + length > h264_units::kMaxKeptPictureBytes)
    got = DecodeCollected();
  // A unit that alone passes the bound is no unit of a picture a camera sends: it is dropped.
  if (p.unit.size() + length <= h264_units::kMaxKeptPictureBytes) {
    p.unit.insert(p.unit.end(), data, data + length);
    p.unitHasSlice = p.unitHasSlice || units.carriesSlice;
  }
  if (endsAccessUnit && !p.unit.empty()) {
    // One picture out per call: a picture just taken keeps this one for the next call. Each
    // later picture then comes one call late, until a call that takes none (a parameter set,
    // a slice before the last of its picture) catches up.
    if (got)
      p.unitComplete = true;
    else
      got = DecodeCollected();
  }
  if (!got) return -1;
  return TakePicture(out, outSize);
}

bool DecoderFFmpeg::DecodeCollected() {
  // One packet that holds the whole picture, outside chunk mode: the codec decodes its
  // slices and ends the picture at once, and conceals only what is really missing.
  DecoderFFmpegPrivate& p = *m_private;
  p.frames.Look(p.unit.data(), p.unit.size(), &p.standIn);
  if (!p.standIn.empty()) CountLostWrap();
  p.context->flags2 &= ~AV_CODEC_FLAG2_CHUNKS;
  const bool got = SendAndReceive(p.unit.data(), static_cast<int>(p.unit.size()));
  p.context->flags2 |= AV_CODEC_FLAG2_CHUNKS;
  p.ForgetUnit();
  return got;
}

int DecoderFFmpeg::TakePicture(unsigned char* out, unsigned int outSize) {
  DecoderFFmpegPrivate& p = *m_private;
  AVFrame* picture = p.picture;
  struct Unref {
    AVFrame* frame;
    ~Unref() { av_frame_unref(frame); }
  } unref{picture};

  if (p.iFrameOnly && picture->key_frame != 1) return -3;
  if (picture->width <= 0 || picture->height <= 0) return -1;

  const uint32_t w = static_cast<uint32_t>(picture->width);
  const uint32_t h = static_cast<uint32_t>(picture->height);
  m_width = w;
  m_height = h;
  m_pictType = picture->pict_type;
  const uint64_t needed = static_cast<uint64_t>(w) * h * 3 / 2;
  p.outputLength = static_cast<uint32_t>(needed);
  if (needed > outSize || needed > 0x7FFFFFFFull) return -2;

  const uint64_t uOffset = static_cast<uint64_t>(w) * h;
  const uint64_t vOffset = uOffset + static_cast<uint64_t>(w / 4) * h;
  const uint64_t chromaStride = w / 2;
  // libswscale writes (height + 1) / 2 chroma rows of (width + 1) / 2 bytes: with an odd
  // height or a width that is not a multiple of 4 that can pass the packed size above.
  const uint64_t chromaRows = (h + 1) / 2;
  const uint64_t chromaRowBytes = (w + 1) / 2;
  const uint64_t end = vOffset + (chromaRows - 1) * chromaStride + chromaRowBytes;
  if (end > outSize) return -2;

  uint8_t* planes[4] = {out, out + uOffset, out + vOffset, nullptr};
  int strides[4] = {static_cast<int>(w), static_cast<int>(chromaStride), static_cast<int>(chromaStride), 0};
  if (needed >= kStreamedPictureBytes && picture->format == AV_PIX_FMT_YUV420P && w % 4 == 0 && h % 2 == 0 &&
      picture->linesize[0] >= strides[0] && picture->linesize[1] >= strides[1] &&
      picture->linesize[2] >= strides[2]) {
    // Already the output's format, and the packed planes do not overlap: libswscale would
    // only copy the rows, with ordinary stores. The codec cannot decode into the packed layout
    // itself: it writes whole macroblock rows (1088 luma rows of a 1080-row picture, where U
    // begins) and predicts later pictures from them, and a picture handed on may be drawn on in
    // place (the overlay mixer), which must never reach a picture the codec still refers to.
    const size_t rows[3] = {h, h / 2, h / 2};
    for (int i = 0; i < 3; ++i) {
      CopyPlane(planes[i], static_cast<size_t>(strides[i]), picture->data[i],
                static_cast<size_t>(picture->linesize[i]), static_cast<size_t>(strides[i]), rows[i]);
    }
    StoreFence();
    m_lastOutput = out;
    return static_cast<int>(needed);
  }

  bool fullRange = false;
  const AVPixelFormat source = PlainFormat(static_cast<AVPixelFormat>(picture->format), &fullRange);
  if (p.scaler == nullptr || p.scalerWidth != picture->width || p.scalerHeight != picture->height ||
      p.scalerFormat != static_cast<AVPixelFormat>(picture->format)) {
    sws_freeContext(p.scaler);
    p.scaler = sws_getContext(picture->width, picture->height, source, picture->width, picture->height,
                              AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (p.scaler == nullptr) {
      p.scalerFormat = AV_PIX_FMT_NONE;
      return -1;
    }
    p.scalerWidth = picture->width;
    p.scalerHeight = picture->height;
    p.scalerFormat = static_cast<AVPixelFormat>(picture->format);
    if (fullRange) {
      const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
      sws_setColorspaceDetails(p.scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    }
  }

  sws_scale(p.scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
  m_lastOutput = out;
  return static_cast<int>(needed);
}

int DecoderFFmpeg::GetDecodedPicInfo(unsigned char** planes, unsigned int* strides, unsigned int&,
                                     unsigned int&) {
  if (m_lastOutput == nullptr) return -1;
  const uint64_t uOffset = static_cast<uint64_t>(m_width) * m_height;
  planes[0] = m_lastOutput;
  planes[1] = m_lastOutput + uOffset;
  planes[2] = m_lastOutput + uOffset + static_cast<uint64_t>(m_width / 4) * m_height;
  strides[0] = m_width;
  strides[1] = m_width / 2;
  strides[2] = m_width / 2;
  return 0;
}

int DecoderFFmpeg::SetIFrameOnly(bool on) {
  if (m_private->context != nullptr && m_private->opened) {
    m_private->context->skip_frame = on ? AVDISCARD_NONKEY : AVDISCARD_DEFAULT;
  }
  m_private->iFrameOnly = on;
  return 0;
}

bool DecoderFFmpeg::GetIFrameOnly() { return m_private->iFrameOnly; }

void DecoderFFmpeg::FlushCodec() {
  if (m_private->context != nullptr && m_private->opened) avcodec_flush_buffers(m_private->context);
  m_private->pictureOpen = false;
  m_private->ForgetKept();
  m_private->ForgetUnit();
  m_private->frames.Forget();
}

void DecoderFFmpeg::CountLostWrap() {
  // The stand-in is decoded as a whole picture and the picture it gives is dropped: the next
  // picture takes it for the lost one numbered 0, as its reference. With a reorder delay its
  // picture would come out later among the real ones; on key pictures only, the codec skips it.
  DecoderFFmpegPrivate& p = *m_private;
  if (p.iFrameOnly || p.context->has_b_frames != 0) return;
  p.context->flags2 &= ~AV_CODEC_FLAG2_CHUNKS;
  if (SendAndReceive(p.standIn.data(), static_cast<int>(p.standIn.size()))) av_frame_unref(p.picture);
  p.context->flags2 |= AV_CODEC_FLAG2_CHUNKS;
  p.standIn.clear();
}

void DecoderFFmpeg::DropOpenPicture() {
  // In chunk mode the codec waits for the rest of a picture whose last slices were lost (a
  // lost packet, a pause that let the socket overflow) and refuses every slice of a later
  // picture until the frame number comes round again. A unit given outside chunk mode starts
  // from a clean slate, and the codec reads the flag anew at every packet.
  //
  // The slices that did come are given once more, as one access unit outside chunk mode: the
  // codec then ends the picture as it ends any damaged one, conceals what is missing and
  // counts its frame number. A picture merely abandoned is never counted: when its frame
  // number was the one that wraps round, the codec takes every later picture for one that
  // comes too late and withholds it until the next key picture. The picture it gives now is
  // dropped, as a picture that lost slices always was. Without a reorder delay the codec gives
  // that picture at once and nothing else; with one, or without the copy, the open picture is
  // only abandoned, behind an access unit delimiter that decodes to nothing.
  DecoderFFmpegPrivate& p = *m_private;
  p.pictureOpen = false;
  const bool again = p.keptAll && !p.kept.empty() && p.context->has_b_frames == 0;
  AVPacket* packet = p.packet;
  av_packet_unref(packet);
  packet->data = again ? p.kept.data() : const_cast<uint8_t*>(kAccessUnitDelimiter);
  packet->size = again ? static_cast<int>(p.kept.size()) : static_cast<int>(sizeof kAccessUnitDelimiter);
  p.context->flags2 &= ~AV_CODEC_FLAG2_CHUNKS;
  const int sent = avcodec_send_packet(p.context, packet);
  p.context->flags2 |= AV_CODEC_FLAG2_CHUNKS;
  packet->data = nullptr;
  packet->size = 0;
  if (again && sent >= 0 && avcodec_receive_frame(p.context, p.picture) == 0) av_frame_unref(p.picture);
}

}  // namespace AV_DECODE
