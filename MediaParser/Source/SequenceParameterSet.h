// SequenceParameterSet.h: the syntax elements of an H.264 sequence parameter set that the parse keeps.
#ifndef ESPARSER_SEQUENCEPARAMETERSET_H
#define ESPARSER_SEQUENCEPARAMETERSET_H

#include <cstdint>

namespace MEDIA_PARSER {

// Elements coded with an offset (_minus1, _minus4, _minus8) are kept with the
// offset added. Zero-filled when created, scaling matrices filled with 16.
struct SequenceParameterSet {
  SequenceParameterSet();

  uint32_t profile_idc = 0;
  uint32_t constraint_flags = 0;
  uint32_t level_idc = 0;
  uint32_t seq_parameter_set_id = 0;
  uint32_t chroma_format_idc = 0;
  bool separate_colour_plane_flag = false;
  uint32_t bit_depth_luma = 0;
  uint32_t bit_depth_chroma = 0;
  bool qpprime_y_zero_transform_bypass_flag = false;
  bool seq_scaling_matrix_present_flag = false;
  bool seq_scaling_list_present_flag[8] = {};
  int scaling_list_4x4[6][16];
  int scaling_list_8x8[2][64];
  uint32_t log2_max_frame_num = 0;
  uint32_t pic_order_cnt_type = 0;
  uint32_t log2_max_pic_order_cnt_lsb = 0;
  bool delta_pic_order_always_zero_flag = false;
  int32_t offset_for_non_ref_pic = 0;
  int32_t offset_for_top_to_bottom_field = 0;
  uint32_t num_ref_frames_in_pic_order_cnt_cycle = 0;
  int32_t offset_for_ref_frame[256] = {};
  uint32_t max_num_ref_frames = 0;
  bool gaps_in_frame_num_value_allowed_flag = false;
  uint64_t pic_width_in_mbs = 0;
  uint64_t pic_height_in_map_units = 0;
  bool frame_mbs_only_flag = false;
  bool mb_adaptive_frame_field_flag = false;
  bool direct_8x8_inference_flag = false;
  bool frame_cropping_flag = false;
  uint32_t frame_crop_left_offset = 0;
  uint32_t frame_crop_right_offset = 0;
  uint32_t frame_crop_top_offset = 0;
  uint32_t frame_crop_bottom_offset = 0;
  bool vui_parameters_present_flag = false;
  bool aspect_ratio_info_present_flag = false;
  uint32_t aspect_ratio_idc = 0;
  uint32_t sar_width = 0;
  uint32_t sar_height = 0;
  bool timing_info_present_flag = false;
  uint32_t num_units_in_tick = 0;
  uint32_t time_scale = 0;
  bool fixed_frame_rate_flag = false;
  bool nal_hrd_parameters_present_flag = false;
  bool vcl_hrd_parameters_present_flag = false;
  bool nal_hrd_read = false;  // the whole NAL HRD was read: its bit rate counts
  uint32_t bit_rate_scale = 0;
  uint64_t bit_rate_value = 0;  // first CPB of the NAL HRD, offset added
  uint32_t initial_cpb_removal_delay_length = 0;
  uint32_t cpb_removal_delay_length = 0;
  uint32_t dpb_output_delay_length = 0;
  uint32_t time_offset_length = 0;
  bool pic_struct_present_flag = false;
  bool bitstream_restriction_flag = false;
  uint32_t num_reorder_frames = 0;
};

}  // namespace MEDIA_PARSER

#endif
