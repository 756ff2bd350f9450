// Mp4Syntax.cpp: the bit syntax of the MPEG-4 video object layer and plane, the matrices and the
// user data reader.
#include "KvfWriter/Mp4Parse.h"

#include <cstring>

namespace KVF_EXPORT {

const unsigned char Mp4StartCode::m_startSeq[3] = {0x00, 0x00, 0x01};

void Mp4StartCode::Read(CDynaFile* file) {
  unsigned char prefix[3];
  file->ReadBytes(prefix, 3, 1);
  m_value = file->ReadUint8();
}

int Mp4StartCode::Write(CDynaFile* file) {
  const int written = file->WriteBytes(m_startSeq, 3, 1);
  return ((written == 3 || file->GetFileType() == CDynaFile::kSizing) ? 1 : 0) & file->WriteUint8(m_value);
}

// ---------------------------------------------------------------- user data

Mp4UserData::Mp4UserData()
    : m_bTimeStampValid(0), m_results{}, m_checkVideo{1, 1}, m_checkAudio{1, 1}, m_further{} {}

Mp4UserData::Mp4UserData(const Mp4UserData& other) : Mp4UserData() { *this = other; }

Mp4UserData& Mp4UserData::operator=(const Mp4UserData& other) {
  if (this == &other) return *this;
  m_bTimeStampValid = other.m_bTimeStampValid;
  m_timeStamp = other.m_timeStamp;
  memcpy(m_results, other.m_results, sizeof m_results);
  memcpy(m_checkVideo, other.m_checkVideo, sizeof m_checkVideo);
  memcpy(m_checkAudio, other.m_checkAudio, sizeof m_checkAudio);
  return *this;
}

Mp4UserData::~Mp4UserData() = default;

void Mp4UserData::Init() {
  m_bTimeStampValid = 0;
  memset(m_results, 0, sizeof m_results);
}

int Mp4UserData::Read(const unsigned char*, unsigned int, unsigned int, const unsigned char*, unsigned int,
                      int, unsigned int) {
  return 1;
}

void Mp4UserData::SetCheckVideoSecurityToken(int check, int mode) {
  m_checkVideo[0] = check;
  m_checkVideo[1] = mode;
}

void Mp4UserData::SetCheckAudioSecurityToken(int check, int mode) {
  m_checkAudio[0] = check;
  m_checkAudio[1] = mode;
}

// ---------------------------------------------------------------- matrices

QuantMatrix::QuantMatrix() { Clear(); }
QuantMatrix::~QuantMatrix() = default;
void QuantMatrix::Clear() { memset(m_values, 0, sizeof m_values); }

void QuantMatrix::Read(CDynaFile* file) {
  m_values[0] = static_cast<unsigned char>(file->ReadBits(8));
  unsigned char last = m_values[0];
  for (int i = 1; i < 64; ++i) {
    const unsigned char value = static_cast<unsigned char>(file->ReadBits(8));
    if (value == 0) {
      for (int j = i; j < 64; ++j) m_values[j] = last;
      return;
    }
    m_values[i] = value;
    last = value;
  }
}

int QuantMatrix::Write(CDynaFile* file) {
  // The run of equal values that ends the matrix is sent as its first value and a 0.
  int first = 63;
  while (first > 0 && m_values[first - 1] == m_values[63]) --first;
  int ok = 1;
  for (int i = 0; i <= first; ++i) ok &= file->WriteBits(m_values[i], 8);
  if (first + 1 < 64) ok &= file->WriteBits(0, 8);
  return ok;
}

FrequencyWeightingMatrix::FrequencyWeightingMatrix() {
  for (DynaBits& entry : m_entries) entry.SetNumBits(3);
}
FrequencyWeightingMatrix::~FrequencyWeightingMatrix() = default;

void FrequencyWeightingMatrix::Clear() {
  for (DynaBits& entry : m_entries) entry.Set(0);
}

void FrequencyWeightingMatrix::Read(CDynaFile* file) {
  Clear();
  m_entries[0].Read(file);
  for (int i = 1; i < 64; ++i) {
    m_entries[i].Read(file);
    if (m_entries[i].Get() == 0) return;
  }
}

int FrequencyWeightingMatrix::Write(CDynaFile* file) {
  int last = -1;
  for (int i = 0; i < 64; ++i)
    if (m_entries[i].Get() != 0) last = i;
  const int count = last < 0 ? 2 : (last == 63 ? 64 : last + 2);
  int ok = 1;
  for (int i = 0; i < count; ++i) ok &= m_entries[i].Write(file);
  return ok;
}

CMp4Base::~CMp4Base() = default;

// ---------------------------------------------------------------- video object layer

CMp4VideoObjectLayer::CMp4VideoObjectLayer() : m_auxCompCount(0), m_vopTimeIncrementBits(0) { Init(); }

void CMp4VideoObjectLayer::Init() {
  video_object_type_indication.Set(1);
  aspect_ratio_info.Set(1);
  m_vopTimeIncrementBits = 0;
}

unsigned int CMp4VideoObjectLayer::Verid() const {
  return is_object_layer_identifier.Get() != 0 ? static_cast<unsigned int>(video_object_layer_verid.Get())
                                               : 0;
}

void CMp4VideoObjectLayer::SetAuxCompCount() {
  static const unsigned char kCounts[13] = {1, 1, 2, 2, 3, 1, 2, 1, 1, 2, 3, 2, 3};
  const unsigned long long extension = video_object_layer_shape_extension.Get();
  m_auxCompCount = extension < 13 ? kCounts[extension] : 0;
}

void CMp4VideoObjectLayer::SetVopTimeIncrementResolutionBits() {
  const unsigned long long resolution = vop_time_increment_resolution.Get();
  if (resolution == 0) {
    m_vopTimeIncrementBits = 0;
    return;
  }
  unsigned int bits = 0;
  for (unsigned long long v = resolution - 1; v != 0; v >>= 1) ++bits;
  m_vopTimeIncrementBits = bits < 1 ? 1 : bits;
}

void CMp4VideoObjectLayer::ReadTiming(CDynaFile* file) {
  marker.Read(file);
  vop_time_increment_resolution.Read(file);
  marker.Read(file);
  fixed_vop_rate.Read(file);
  SetVopTimeIncrementResolutionBits();
  fixed_vop_time_increment.SetNumBits(m_vopTimeIncrementBits);
  if (fixed_vop_rate.Get() == 1) fixed_vop_time_increment.Read(file);
}

void CMp4VideoObjectLayer::ReadFineGranularity(CDynaFile* file) {
  fgs_layer_type.Read(file);
  video_object_layer_priority.Read(file);
  aspect_ratio_info.Read(file);
  if (aspect_ratio_info.Get() == 15) {
    par_width.Read(file);
    par_height.Read(file);
  }
  vol_control_parameters.Read(file);
  if (vol_control_parameters.Get() == 1) {
    chroma_format.Read(file);
    low_delay.Read(file);
  }
  video_object_layer_shape.Set(0);
  ReadTiming(file);
  marker.Read(file);
  video_object_layer_width.Read(file);
  marker.Read(file);
  video_object_layer_height.Read(file);
  marker.Read(file);
  interlaced.Read(file);
  const unsigned long long type = fgs_layer_type.Get();
  if (type == 2 || type == 3) fgs_field.Read(file);
  if (type == 1 || type == 3) {
    fgs_enable_first.Read(file);
    if (fgs_enable_first.Get() == 1) {
      fgs_load_first.Read(file);
      if (fgs_load_first.Get() == 1) frequency_weighting_first.Read(file);
    }
  }
  if (type == 2 || type == 3) {
    fgs_enable_second.Read(file);
    if (fgs_enable_second.Get() == 1) {
      fgs_load_second.Read(file);
      if (fgs_load_second.Get() == 1) frequency_weighting_second.Read(file);
    }
  }
  fgs_tail_first.Read(file);
  fgs_tail_second.Read(file);
}

int CMp4VideoObjectLayer::Read(CDynaFile* file) {
  if (file == nullptr || file->IsOpen() == 0) return 0;
  const long long here = file->Pos();
  start_code.Read(file);
  if (start_code.Get() < 0x20 || start_code.Get() > 0x2F) {
    file->Seek(here);
    return 0;
  }
  random_accessible_vol.Read(file);
  video_object_type_indication.Read(file);
  if (video_object_type_indication.Get() == 0x12) {
    ReadFineGranularity(file);
    return 1;
  }
  is_object_layer_identifier.Read(file);
  if (is_object_layer_identifier.Get() == 1) {
    video_object_layer_verid.Read(file);
    video_object_layer_priority.Read(file);
  } else {
    video_object_layer_verid.Set(0);
  }
  const unsigned int verid = Verid();
  aspect_ratio_info.Read(file);
  if (aspect_ratio_info.Get() == 15) {
    par_width.Read(file);
    par_height.Read(file);
  }
  vol_control_parameters.Read(file);
  if (vol_control_parameters.Get() == 1) {
    chroma_format.Read(file);
    low_delay.Read(file);
    vbv_parameters.Read(file);
    if (vbv_parameters.Get() == 1) {
      first_half_bit_rate.Read(file);
      marker.Read(file);
      latter_half_bit_rate.Read(file);
      marker.Read(file);
      first_half_vbv_buffer_size.Read(file);
      marker.Read(file);
      latter_half_vbv_buffer_size.Read(file);
      first_half_vbv_occupancy.Read(file);
      marker.Read(file);
      latter_half_vbv_occupancy.Read(file);
      marker.Read(file);
    }
  }
  video_object_layer_shape.Read(file);
  const unsigned long long shape = video_object_layer_shape.Get();
  if (shape == 3 && verid != 1)
    video_object_layer_shape_extension.Read(file);
  else
    video_object_layer_shape_extension.Set(15);
  SetAuxCompCount();
  ReadTiming(file);
  if (shape == 0) {
    marker.Read(file);
    video_object_layer_width.Read(file);
    marker.Read(file);
    video_object_layer_height.Read(file);
    marker.Read(file);
  }
  if (shape == 2) return 1;
  interlaced.Read(file);
  obmc_disable.Read(file);
  sprite_enable.SetNumBits(verid == 1 ? 1 : 2);
  sprite_enable.Read(file);
  const unsigned long long sprite = sprite_enable.Get();
  if (sprite == 1) {
    sprite_width.Read(file);
    marker.Read(file);
    sprite_height.Read(file);
    marker.Read(file);
    sprite_left_coordinate.Read(file);
    marker.Read(file);
    sprite_top_coordinate.Read(file);
    marker.Read(file);
  }
  if (sprite == 1 || sprite == 2) {
    no_of_sprite_warping_points.Read(file);
    sprite_warping_accuracy.Read(file);
    sprite_brightness_change.Read(file);
  }
  if (sprite == 1) low_latency_sprite_enable.Read(file);
  if (verid != 1 && shape != 0) sadct_disable.Read(file);
  not_8_bit.Read(file);
  if (not_8_bit.Get() == 1) {
    quant_precision.Read(file);
    bits_per_pixel.Read(file);
  }
  if (shape == 3) {
    no_gray_quant_update.Read(file);
    composition_method.Read(file);
    linear_composition.Read(file);
  }
  quant_type.Read(file);
  if (quant_type.Get() == 1) {
    load_intra_quant_mat.Read(file);
    if (load_intra_quant_mat.Get() == 1) intra_quant_mat.Read(file);
    load_nonintra_quant_mat.Read(file);
    if (load_nonintra_quant_mat.Get() == 1) nonintra_quant_mat.Read(file);
    if (shape == 3) {
      for (unsigned int i = 0; i < m_auxCompCount; ++i) {
        load_intra_quant_mat_grayscale.Read(file);
        if (load_intra_quant_mat_grayscale.Get() == 1) intra_quant_mat_grayscale.Read(file);
        load_nonintra_quant_mat_grayscale.Read(file);
        if (load_nonintra_quant_mat_grayscale.Get() == 1) nonintra_quant_mat_grayscale.Read(file);
      }
    }
  }
  if (verid != 1) quarter_sample.Read(file);
  return 1;
}

int CMp4VideoObjectLayer::Write(CDynaFile*) { return 1; }

// ---------------------------------------------------------------- video object plane

CMp4VideoObjectPlane::CMp4VideoObjectPlane() : modulo_time_base_ones(0), m_layerSet(0) {}

void CMp4VideoObjectPlane::SetVideoObjectLayer(CMp4VideoObjectLayer& layer) {
  m_layer = layer;
  m_layerSet = 1;
}

int CMp4VideoObjectPlane::Read(CDynaFile* file) {
  if (m_layerSet == 0 || file == nullptr || file->IsOpen() == 0) return 0;
  const long long here = file->Pos();
  start_code.Read(file);
  if (start_code.Get() != 0xB6) {
    file->Seek(here);
    return 0;
  }
  vop_coding_type.Read(file);
  modulo_time_base_ones = 0;
  // Past the end of the data the bits read as 0, which ends the count.
  for (;;) {
    modulo_time_base_bit.Read(file);
    if (modulo_time_base_bit.Get() == 0) break;
    ++modulo_time_base_ones;
  }
  marker.Read(file);
  vop_time_increment.SetNumBits(m_layer.VopTimeIncrementBits());
  vop_time_increment.Read(file);
  marker.Read(file);
  vop_coded.Read(file);
  return 1;
}

int CMp4VideoObjectPlane::Write(CDynaFile*) { return 1; }

}  // namespace KVF_EXPORT
