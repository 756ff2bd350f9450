// H264Info.cpp: NAL unit classification and the sequence parameter set parse.
#include "EsParser/H264Info.h"

#include "RbspReader.h"
#include "SequenceParameterSet.h"

#include <cstring>
#include <memory>
#include <new>

namespace MEDIA_PARSER {

namespace {

// Classifies one NAL unit by its header byte and, for a sequence parameter set, works out picture
// size, frame rate, bit rate and chroma format. Parse clears the per-unit results and passes type
// 7 to ParseSequenceParameterSet, which unescapes the unit and reads its elements in strict
// bitstream order through one RbspReader. The decoded set replaces the held one only after its
// checks pass, so a rejected unit leaves the previous set in place. The raw SPS and PPS bytes are
// separate state, filled through the two setters and not by Parse.
constexpr unsigned int kParameterSetCap = 128;

// Sample aspect ratios of aspect_ratio_idc 0 to 16; indicator 0 gives 0:1.
const uint32_t kSampleAspect[17][2] = {{0, 1},   {1, 1},    {12, 11}, {10, 11}, {16, 11}, {40, 33},
                                       {24, 11}, {20, 11},  {32, 11}, {80, 33}, {18, 11}, {15, 11},
                                       {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};

// Each entry is coded as a difference from the one before, modulo 256, starting from 8. When next
// becomes 0 no more differences are read and the last value fills the rest: differences 8 and -16
// give 16 for the whole list.
void ReadScalingList(RbspReader& r, int* list, int size) {
  int64_t last = 8;
  int64_t next = 8;
  for (int j = 0; j < size; ++j) {
    if (next != 0) next = (last + r.Se() + 256) % 256;
    list[j] = static_cast<int>(next == 0 ? last : next);
    last = list[j];
  }
}

// One hrd_parameters(). False when its CPB count ends the VUI.
bool ReadHrd(RbspReader& r, bool nal, SequenceParameterSet& sps) {
  // Widened before the addition, because a Ue of UINT32_MAX plus 1 would wrap to 0 in 32 bits and
  // pass the limit below.
  const uint64_t count = static_cast<uint64_t>(nal ? r.ShortUe() : r.Ue()) + 1;
  if (count > 32) return false;
  const uint32_t bitRateScale = r.Bits(4);
  r.Bits(4);  // cpb_size_scale
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t bitRateValue = static_cast<uint64_t>(r.Ue()) + 1;
    r.Ue();     // cpb_size_value_minus1
    r.Bits(1);  // cbr_flag
    // Only the first NAL entry supplies the bit rate; the other entries are read just to move the
    // position.
    if (nal && i == 0) sps.bit_rate_value = bitRateValue;
  }
  const uint32_t initialDelay = r.Bits(5) + 1;
  // Both HRD kinds write these three lengths, so when both are present the VCL values, read
  // second, remain.
  sps.cpb_removal_delay_length = r.Bits(5) + 1;
  sps.dpb_output_delay_length = r.Bits(5) + 1;
  sps.time_offset_length = r.Bits(5);
  if (nal) {
    sps.bit_rate_scale = bitRateScale;
    // Set last, so an HRD refused for its count leaves the bit rate reported as 0.
    sps.nal_hrd_read = true;
  } else {
    sps.initial_cpb_removal_delay_length = initialDelay;
  }
  return true;
}

// Fields have no markers between them, so even unwanted ones must be read at their exact width or
// everything after them shifts. An early return keeps what was read so far and leaves the later
// fields at zero.
void ReadVui(RbspReader& r, SequenceParameterSet& sps) {
  sps.aspect_ratio_info_present_flag = r.Flag();
  if (sps.aspect_ratio_info_present_flag) {
    sps.aspect_ratio_idc = r.Bits(8);
    if (sps.aspect_ratio_idc == 255) {
      sps.sar_width = r.Bits(16);
      sps.sar_height = r.Bits(16);
    } else if (sps.aspect_ratio_idc <= 16) {
      sps.sar_width = kSampleAspect[sps.aspect_ratio_idc][0];
      sps.sar_height = kSampleAspect[sps.aspect_ratio_idc][1];
    } else {
      return;  // a reserved indicator: the rest of the VUI is not read
    }
  }
  if (r.Flag()) r.Bits(1);  // overscan_info_present_flag, overscan_appropriate_flag
  if (r.Flag()) {           // video_signal_type_present_flag
    r.Bits(3);              // video_format
    r.Bits(1);              // video_full_range_flag
    // Three 8-bit colour description fields, skipped in one read.
    if (r.Flag()) r.Bits(24);
  }
  if (r.Flag()) {  // chroma_loc_info_present_flag
    r.Ue();
    r.Ue();
  }
  sps.timing_info_present_flag = r.Flag();
  if (sps.timing_info_present_flag) {
    sps.num_units_in_tick = r.Bits(32);
    sps.time_scale = r.Bits(32);
    sps.fixed_frame_rate_flag = r.Flag();
  }
  sps.nal_hrd_parameters_present_flag = r.Flag();
  // After a refused HRD the position no longer matches the syntax, so reading stops; the timing
  // fields above are already stored and still give a frame rate.
  if (sps.nal_hrd_parameters_present_flag && !ReadHrd(r, true, sps)) return;
  sps.vcl_hrd_parameters_present_flag = r.Flag();
  if (sps.vcl_hrd_parameters_present_flag && !ReadHrd(r, false, sps)) return;
  if (sps.nal_hrd_parameters_present_flag || sps.vcl_hrd_parameters_present_flag) r.Bits(1);  // low_delay_hrd
  sps.pic_struct_present_flag = r.Flag();
  sps.bitstream_restriction_flag = r.Flag();
  if (sps.bitstream_restriction_flag) {
    r.Bits(1);  // motion_vectors_over_pic_boundaries_flag
    for (int i = 0; i < 4; ++i) r.Ue();
    sps.num_reorder_frames = r.Ue();
    r.Ue();  // max_dec_frame_buffering
  }
}

}  // namespace

// Flat matrices of 16 are the values that stay for a list the stream does not send.
SequenceParameterSet::SequenceParameterSet() {
  for (auto& list : scaling_list_4x4) {
    for (int& v : list) v = 16;
  }
  for (auto& list : scaling_list_8x8) {
    for (int& v : list) v = 16;
  }
}

H264Info::H264Info() = default;

// Delegates to the assignment, so the deep copy of the parameter set is written in one place.
H264Info::H264Info(const H264Info& other) : MediaInfo(other) { *this = other; }

H264Info& H264Info::operator=(const H264Info& other) {
  if (this == &other) return *this;
  MediaInfo::operator=(other);
  m_forbiddenBit = other.m_forbiddenBit;
  m_nalRefIdc = other.m_nalRefIdc;
  m_nalUnitType = other.m_nalUnitType;
  // Each object owns its own decoded set; a source without one clears the set held here.
  m_sps.reset(other.m_sps ? new SequenceParameterSet(*other.m_sps) : nullptr);
  m_fixedFrameRate = other.m_fixedFrameRate;
  m_ticksPerSecond = other.m_ticksPerSecond;
  m_ticksPerFrame = other.m_ticksPerFrame;
  m_profileLevelId = other.m_profileLevelId;
  std::memcpy(m_spsBytes, other.m_spsBytes, sizeof m_spsBytes);
  m_spsLength = other.m_spsLength;
  std::memcpy(m_ppsBytes, other.m_ppsBytes, sizeof m_ppsBytes);
  m_ppsLength = other.m_ppsLength;
  return *this;
}

H264Info::~H264Info() = default;

// Returns a pointer into this object, so it must not outlive it; null with length 0 means no set
// has been stored.
const unsigned char* H264Info::GetSPS(unsigned int& length) const {
  length = m_spsLength;
  return length ? m_spsBytes : nullptr;
}

const unsigned char* H264Info::GetPPS(unsigned int& length) const {
  length = m_ppsLength;
  return length ? m_ppsBytes : nullptr;
}

// Longer sets are cut to the cap: 200 bytes are stored as the first 128, and the stored length
// says 128.
void H264Info::SetSPSInfo(const SPSInfo& sps) {
  m_spsLength = sps.length < kParameterSetCap ? sps.length : kParameterSetCap;
  std::memcpy(m_spsBytes, sps.bytes, m_spsLength);
}

void H264Info::SetPPSInfo(const PPSInfo& pps) {
  m_ppsLength = pps.length < kParameterSetCap ? pps.length : kParameterSetCap;
  std::memcpy(m_ppsBytes, pps.bytes, m_ppsLength);
}

// Needs the header and at least one more byte. Width, height and rates are not reset here, so
// values from an earlier parameter set stay while slices are parsed.
bool H264Info::Parse(const unsigned char* nal, unsigned int length) {
  SetFrameType(FRAME_TYPE_UNKNOWN);
  SetChromaFormat(CHROMA_FORMAT_UNKNOWN);
  SetContainsKeyFrame(false);
  if (!nal || length < 2) return false;
  const unsigned char header = nal[0];
  m_forbiddenBit = header & 0x80;
  m_nalRefIdc = header >> 5;
  // The low five bits hold the type: 0x67 gives 7, 0x65 gives 5.
  m_nalUnitType = header & 0x1F;
  switch (m_nalUnitType) {
    case 1:
    case 2:
    case 3:
    case 4:
      // The slice header is not read, so a B slice is reported as P too.
      SetFrameType(FRAME_TYPE_P_FRAME);
      return true;
    case 5:
      SetFrameType(FRAME_TYPE_I_FRAME);
      SetContainsKeyFrame(true);
      return true;
    case 6:
      SetFrameType(FRAME_TYPE_SEI_FRAME);
      return true;
    case 7:
      return ParseSequenceParameterSet(nal, length);
    case 8:
      SetFrameType(FRAME_TYPE_PPS_FRAME);
      // Parameter sets count as key frames because the H.264 parser passes in just the first unit
      // of a buffer, and a key picture commonly starts with them.
      SetContainsKeyFrame(true);
      return true;
    default:
      return false;
  }
}

bool H264Info::ParseSequenceParameterSet(const unsigned char* nal, unsigned int length) {
  // Set before any check, so it stays true even when the set is rejected below.
  SetContainsKeyFrame(true);
  // The RBSP: the unit after its header byte, emulation prevention removed
  // (00 00 03 -> 00 00), ended by a 00 00 01, then zero padding for the
  // reader's look-ahead.
  std::unique_ptr<unsigned char[]> rbsp(new (std::nothrow) unsigned char[length - 1 + RbspReader::kPadding]);
  if (!rbsp) return false;
  size_t size = 0;
  int zeros = 0;
  for (unsigned int i = 1; i < length; ++i) {
    const unsigned char b = nal[i];
    // The dropped byte also restarts the zero count, so 00 00 03 00 00 03 becomes four zero bytes.
    if (zeros >= 2 && b == 0x03) {
      zeros = 0;
      continue;
    }
    // A start code means the next unit has begun; its two zeros are already copied and merely
    // trail the data.
    if (zeros >= 2 && b == 0x01) break;
    rbsp[size++] = b;
    zeros = b == 0 ? zeros + 1 : 0;
  }
  // The reader loads five bytes at a time, so the padding keeps a read at the last byte inside the
  // allocation.
  std::memset(rbsp.get() + size, 0, RbspReader::kPadding);
  RbspReader r(rbsp.get(), size);

  const uint32_t profile = r.Bits(8);
  const uint32_t constraints = r.Bits(8);
  const uint32_t level = r.Bits(8);
  // Packs the three bytes into one number: 42, E0 and 1E in hex give 0x42E01E.
  m_profileLevelId = profile << 16 | constraints << 8 | level;
  const uint32_t id = r.ShortUe();
  if (id >= 32) return false;

  // Built aside from m_sps, so each return false below frees it and leaves the held set alone.
  std::unique_ptr<SequenceParameterSet> sps(new (std::nothrow) SequenceParameterSet());
  if (!sps) return false;
  SequenceParameterSet& s = *sps;
  s.profile_idc = profile;
  s.constraint_flags = constraints;
  s.level_idc = level;
  s.seq_parameter_set_id = id;
  if (profile >= 100) {
    s.chroma_format_idc = r.ShortUe();
    if (s.chroma_format_idc == 3) s.separate_colour_plane_flag = r.Flag();
    s.bit_depth_luma = r.Ue() + 8;
    s.bit_depth_chroma = r.Ue() + 8;
    s.qpprime_y_zero_transform_bypass_flag = r.Flag();
    s.seq_scaling_matrix_present_flag = r.Flag();
    if (s.seq_scaling_matrix_present_flag) {
      // Eight list flags, also for 4:4:4 streams.
      for (int i = 0; i < 8; ++i) {
        s.seq_scaling_list_present_flag[i] = r.Flag();
        // An absent list has no data in the stream and keeps its 16s.
        if (!s.seq_scaling_list_present_flag[i]) continue;
        if (i < 6) {
          ReadScalingList(r, s.scaling_list_4x4[i], 16);
        } else {
          ReadScalingList(r, s.scaling_list_8x8[i - 6], 64);
        }
      }
    }
  } else {
    // Lower profiles do not send the chroma format; 4:2:0 is implied.
    s.chroma_format_idc = 1;
  }

  s.log2_max_frame_num = r.Ue() + 4;
  s.pic_order_cnt_type = r.ShortUe();
  if (s.pic_order_cnt_type == 0) {
    s.log2_max_pic_order_cnt_lsb = r.Ue() + 4;
  } else if (s.pic_order_cnt_type == 1) {
    s.delta_pic_order_always_zero_flag = r.Flag();
    s.offset_for_non_ref_pic = r.Se();
    s.offset_for_top_to_bottom_field = r.Se();
    s.num_ref_frames_in_pic_order_cnt_cycle = r.Ue();
    // Bounds the loop below, which fills an array of 256 entries.
    if (s.num_ref_frames_in_pic_order_cnt_cycle > 255) return false;
    for (uint32_t i = 0; i < s.num_ref_frames_in_pic_order_cnt_cycle; ++i) s.offset_for_ref_frame[i] = r.Se();
  } else if (s.pic_order_cnt_type != 2) {
    return false;
  }

  s.max_num_ref_frames = r.ShortUe();
  // Refuses 31 and 32, the results ShortUe gives for codes it cannot decode.
  if (s.max_num_ref_frames > 30) return false;
  s.gaps_in_frame_num_value_allowed_flag = r.Flag();
  s.pic_width_in_mbs = static_cast<uint64_t>(r.Ue()) + 1;
  s.pic_height_in_map_units = static_cast<uint64_t>(r.Ue()) + 1;
  // Keeps the size within 32 bits for the casts below: the largest accepted count, 0x7FFFFFE,
  // times 16 and a field factor of 2 is 4294967232, just under 2^32.
  if (s.pic_width_in_mbs >= 0x7FFFFFF || s.pic_height_in_map_units >= 0x7FFFFFF) return false;

  s.frame_mbs_only_flag = r.Flag();
  if (!s.frame_mbs_only_flag) s.mb_adaptive_frame_field_flag = r.Flag();
  s.direct_8x8_inference_flag = r.Flag();
  s.frame_cropping_flag = r.Flag();
  if (s.frame_cropping_flag) {
    s.frame_crop_left_offset = r.Ue();
    s.frame_crop_right_offset = r.Ue();
    s.frame_crop_top_offset = r.Ue();
    s.frame_crop_bottom_offset = r.Ue();
  }
  s.vui_parameters_present_flag = r.Flag();
  if (s.vui_parameters_present_flag) ReadVui(r, s);

  // Picture size, cropped in the units of the chroma format.
  const uint64_t fieldFactor = s.frame_mbs_only_flag ? 1 : 2;
  uint64_t width = 16 * s.pic_width_in_mbs;
  // With field coding a map unit spans two macroblock rows: 34 units give 16 * 2 * 34 = 1088
  // lines.
  uint64_t height = 16 * fieldFactor * s.pic_height_in_map_units;
  if (s.frame_cropping_flag) {
    // A chroma format above 3 has no defined crop unit, so the size stays uncropped.
    if (s.chroma_format_idc <= 3) {
      uint64_t unitX = 1;
      uint64_t unitY = 1;
      if (!s.separate_colour_plane_flag && s.chroma_format_idc == 1) {
        unitX = 2;
        unitY = 2;
      } else if (!s.separate_colour_plane_flag && s.chroma_format_idc == 2) {
        unitX = 2;
      }
      // Vertical crop counts in field lines when fields are allowed. For 4:2:0 the unit is then 4,
      // so a bottom offset of 2 removes 8 lines and turns 1088 into 1080.
      unitY *= fieldFactor;
      const uint64_t cropX =
          unitX * (static_cast<uint64_t>(s.frame_crop_left_offset) + s.frame_crop_right_offset);
      const uint64_t cropY =
          unitY * (static_cast<uint64_t>(s.frame_crop_top_offset) + s.frame_crop_bottom_offset);
      // A crop that removes the whole picture cannot come from an encoder; it
      // would wrap the size into billions of pixels for every consumer.
      if (cropX >= width || cropY >= height) return false;
      width -= cropX;
      height -= cropY;
    }
  } else if (height == 1088) {
    // 1080 is not a multiple of 16, so 68 macroblock rows sent without cropping are taken as a
    // 1080-line picture.
    height = 1080;
  }

  // The move transfers ownership only; the object stays where it is, so the reference s remains
  // valid below.
  m_sps = std::move(sps);
  SetStreamInfo(true);
  SetFrameType(FRAME_TYPE_SPS_FRAME);
  SetFrameWidth(static_cast<unsigned int>(width));
  SetFrameHeight(static_cast<unsigned int>(height));
  // A frame lasts two ticks, hence the half: 60000 / 1001 * 0.5 gives about 29.97. Without timing
  // information the rate is 0.
  SetFrameRate(s.num_units_in_tick == 0
                   ? 0.0
                   : static_cast<double>(s.time_scale) / static_cast<double>(s.num_units_in_tick) * 0.5);
  m_ticksPerSecond = s.time_scale;
  m_ticksPerFrame = s.num_units_in_tick;
  m_fixedFrameRate = s.fixed_frame_rate_flag;
  if (s.nal_hrd_read) {
    // The shift is at most 15 + 6 and the value at most 2^32, so the product fits 64 bits before
    // it is clamped. A value of 15625 with scale 0 gives 1000000 bits per second.
    const uint64_t rate = s.bit_rate_value << (s.bit_rate_scale + 6);
    SetBitRate(rate > UINT32_MAX ? UINT32_MAX : static_cast<unsigned int>(rate));
  } else {
    // Clears the rate of an earlier set, which would otherwise appear to belong to this one.
    SetBitRate(0);
  }
  static const _CHROMA_FORMAT kChroma[4] = {CHROMA_FORMAT_MONOCHROME, CHROMA_FORMAT_YUV_420,
                                            CHROMA_FORMAT_YUV_422, CHROMA_FORMAT_YUV_444};
  // A larger indicator would index past the table; the format then stays unknown, as Parse set it.
  if (s.chroma_format_idc <= 3) SetChromaFormat(kChroma[s.chroma_format_idc]);
  return true;
}

}  // namespace MEDIA_PARSER
