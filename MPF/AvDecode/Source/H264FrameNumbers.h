// H264FrameNumbers.h: the decoder's reading of H.264 frame numbers, to tell when whole pictures
// were lost over the point where the frame number wraps round to 0, and the stand-in slice that
// lets the codec count that wrap.
#ifndef VARNO_AVDECODE_H264FRAMENUMBERS_H
#define VARNO_AVDECODE_H264FRAMENUMBERS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace AV_DECODE {
namespace h264_frames {

// The payload of a NAL unit behind its header byte, without its emulation prevention bytes.
inline std::vector<uint8_t> Unescape(const uint8_t* data, size_t length) {
  std::vector<uint8_t> out;
  out.reserve(length);
  size_t zeros = 0;
  for (size_t i = 0; i < length; ++i) {
    if (zeros >= 2 && data[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = data[i] == 0 ? zeros + 1 : 0;
    out.push_back(data[i]);
  }
  return out;
}

// Appends `payload` with the emulation prevention bytes a NAL unit needs.
inline void Escape(const std::vector<uint8_t>& payload, std::vector<uint8_t>* out) {
  size_t zeros = 0;
  for (uint8_t byte : payload) {
    if (zeros >= 2 && byte <= 3) {
      out->push_back(3);
      zeros = 0;
    }
    out->push_back(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  if (zeros > 0) out->push_back(3);
}

// Reads fixed-width and Exp-Golomb fields; a read past the end, or a code longer than 32 bits,
// sets `bad` and gives 0.
class Bits {
 public:
  explicit Bits(const std::vector<uint8_t>& data) : m_data(data) {}
  bool bad = false;
  size_t Position() const { return m_at; }
  uint32_t U(unsigned count) {
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) value = (value << 1) | Bit();
    return bad ? 0 : value;
  }
  uint32_t Ue() {
    unsigned zeros = 0;
    while (!bad && Bit() == 0) {
      if (++zeros > 31) bad = true;
    }
    if (bad) return 0;
    const uint64_t value = (uint64_t{1} << zeros) - 1 + U(zeros);
    return bad || value > UINT32_MAX ? (bad = true, 0) : static_cast<uint32_t>(value);
  }
  int32_t Se() {
    const uint32_t code = Ue();
    return (code & 1) ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
  }

 private:
  uint32_t Bit() {
    if (m_at >= m_data.size() * 8) {
      bad = true;
      return 0;
    }
    const uint32_t bit = (m_data[m_at / 8] >> (7 - m_at % 8)) & 1u;
    ++m_at;
    return bit;
  }
  const std::vector<uint8_t>& m_data;
  size_t m_at = 0;
};

constexpr unsigned kMaxSpsId = 31;
constexpr unsigned kMaxPpsId = 255;
constexpr unsigned kMaxFrameNumBits = 16;

// Keeps the parameter sets' frame number lengths and the last picture's frame number, as the
// codec sees them.
class FrameNumbers {
 public:
  FrameNumbers() {
    for (int& sps : m_ppsSps) sps = -1;
  }

  // Reads every unit of one buffer on its way to the codec. When the buffer's first slice begins
  // a picture and the pictures lost before it include the one numbered 0, `standIn` gets the units
  // before that slice and the slice itself with frame number 0; otherwise it is left empty.
  //
  // The codec fills a gap in the frame numbers with copies of the last picture but does not
  // count a wrap inside the gap. Where the picture order comes from the frame numbers (order
  // count types 1 and 2: cameras and x264 without B-pictures), every later picture then seems
  // to come before the ones already shown and is withheld until the next key picture. Decoded
  // first, the stand-in counts the wrap.
  void Look(const uint8_t* data, size_t length, std::vector<uint8_t>* standIn) {
    standIn->clear();
    bool sliceSeen = false;
    for (size_t at = 0; at < length;) {
      size_t begin = 0, end = 0, next = 0;
      if (!NextUnit(data, length, at, &begin, &end, &next)) break;
      const uint8_t type = data[begin] & 0x1Fu;
      if (type == 7) {
        ReadSps(data + begin + 1, end - begin - 1);
      } else if (type == 8) {
        ReadPps(data + begin + 1, end - begin - 1);
      } else if (type == 1 || type == 5) {
        if (!sliceSeen) ReadSlice(data, begin, end, standIn);
        sliceSeen = true;
      }
      at = next;
    }
  }

  // The codec forgot its pictures: the next one starts the count afresh.
  void Forget() { m_last = -1; }

 private:
  struct Sps {
    bool known = false;
    bool separateColourPlane = false;
    unsigned frameNumBits = 0;
    unsigned orderCountType = 0;
  };

  // The unit whose start code is found from `at` on: its header at `begin`, its end (without the
  // zero bytes before the next start code) at `end`, the next search from `next`.
  static bool NextUnit(const uint8_t* data, size_t length, size_t at, size_t* begin, size_t* end,
                       size_t* next) {
    size_t i = at;
    for (; i + 2 < length; ++i) {
      if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) break;
    }
    if (i + 3 >= length) return false;
    *begin = i + 3;
    size_t j = *begin;
    for (; j + 2 < length; ++j) {
      if (data[j] == 0 && data[j + 1] == 0 && (data[j + 2] == 1 || data[j + 2] == 0)) break;
    }
    if (j + 2 >= length) j = length;
    *next = j;
    while (j > *begin + 1 && data[j - 1] == 0) --j;
    // A unit that is only its header byte when the next start code follows at once.
    *end = j > *begin ? j : *begin + 1;
    return true;
  }

  void ReadSps(const uint8_t* data, size_t length) {
    const std::vector<uint8_t> payload = Unescape(data, length);
    Bits bits(payload);
    const uint32_t profile = bits.U(8);
    bits.U(16);  // constraint flags, level
    const uint32_t id = bits.Ue();
    if (bits.bad || id > kMaxSpsId) return;
    Sps sps;
    static const uint32_t kChromaProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    bool chroma = false;
    for (uint32_t p : kChromaProfiles) chroma = chroma || p == profile;
    if (chroma) {
      const uint32_t format = bits.Ue();
      if (format == 3) sps.separateColourPlane = bits.U(1) != 0;
      bits.Ue();  // luma bit depth
      bits.Ue();  // chroma bit depth
      bits.U(1);
      if (bits.U(1)) {
        const unsigned lists = format != 3 ? 8 : 12;
        for (unsigned i = 0; i < lists && !bits.bad; ++i) {
          if (!bits.U(1)) continue;
          const unsigned size = i < 6 ? 16 : 64;
          int64_t last = 8, next = 8;
          for (unsigned j = 0; j < size && !bits.bad; ++j) {
            if (next != 0) next = ((last + bits.Se()) % 256 + 256) % 256;
            if (next != 0) last = next;
          }
        }
      }
    }
    const uint32_t frameNumBits = bits.Ue() + 4;
    const uint32_t orderCountType = bits.Ue();
    if (bits.bad || frameNumBits > kMaxFrameNumBits || orderCountType > 2) {
      m_sps[id] = Sps();
      return;
    }
    sps.frameNumBits = frameNumBits;
    sps.orderCountType = orderCountType;
    sps.known = true;
    m_sps[id] = sps;
  }

  void ReadPps(const uint8_t* data, size_t length) {
    const std::vector<uint8_t> payload = Unescape(data, length);
    Bits bits(payload);
    const uint32_t id = bits.Ue();
    const uint32_t spsId = bits.Ue();
    if (bits.bad || id > kMaxPpsId) return;
    m_ppsSps[id] = spsId > kMaxSpsId ? -1 : static_cast<int>(spsId);
  }

  // The fields a slice is read for take at most 207 bits (three Exp-Golomb codes of at most 63
  // bits, the colour plane and a frame number of at most 16 bits), and at most one byte in three
  // of an escaped unit is an escape byte: they lie in this much of the unit. Only a stand-in needs
  // the whole slice unescaped, and a 1080p picture's slices run to tens of kilobytes.
  static constexpr size_t kSliceHeadBytes = 64;

  void ReadSlice(const uint8_t* data, size_t begin, size_t end, std::vector<uint8_t>* standIn) {
    const uint8_t* unit = data + begin + 1;
    const size_t length = end - begin - 1;
    std::vector<uint8_t> payload = Unescape(unit, length < kSliceHeadBytes ? length : kSliceHeadBytes);
    Bits bits(payload);
    const uint32_t firstMacroblock = bits.Ue();
    bits.Ue();  // slice type
    const uint32_t ppsId = bits.Ue();
    if (bits.bad || firstMacroblock != 0 || ppsId > kMaxPpsId || m_ppsSps[ppsId] < 0) return;
    const Sps& sps = m_sps[m_ppsSps[ppsId]];
    if (!sps.known) return;
    if (sps.separateColourPlane) bits.U(2);
    const size_t frameNumAt = bits.Position();
    const uint32_t frameNum = bits.U(sps.frameNumBits);
    if (bits.bad) return;
    const long last = m_last;
    m_last = static_cast<long>(frameNum);
    const bool idr = (data[begin] & 0x1Fu) == 5;
    if (idr || last < 0 || sps.orderCountType == 0) return;
    // Counting up from the last picture, this one is reached only past 0, and 0 is not it.
    if (frameNum == 0 || frameNum >= static_cast<uint32_t>(last)) return;
    if (length > kSliceHeadBytes) payload = Unescape(unit, length);
    for (size_t i = 0; i < sps.frameNumBits; ++i) {
      const size_t bit = frameNumAt + i;
      payload[bit / 8] = static_cast<uint8_t>(payload[bit / 8] & ~(0x80u >> (bit % 8)));
    }
    // Whatever came before the slice in the buffer (parameter sets, SEI) goes first, as it would.
    standIn->assign(data, data + begin + 1);
    Escape(payload, standIn);
  }

  Sps m_sps[kMaxSpsId + 1];
  int m_ppsSps[kMaxPpsId + 1];  // the parameter set each picture parameter set names, or -1
  long m_last = -1;
};

}  // namespace h264_frames
}  // namespace AV_DECODE

#endif
