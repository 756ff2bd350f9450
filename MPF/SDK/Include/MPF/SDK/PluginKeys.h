// PluginKeys.h: key texts that plug-ins share; the texts are the contract between them.
#ifndef MPF_SDK_PLUGINKEYS_H
#define MPF_SDK_PLUGINKEYS_H

namespace MPF_PLUGINS {

// Event data keys; the kind of value under each is set by the plug-in that raises the event.
constexpr char kEventDataTimestampTime[] = "timestamp_time";
constexpr char kEventDataTimestampTimeMicro[] = "timestamp_microtm";
constexpr char kEventDataTimestampTimeZone[] = "timestamp_timezone";
constexpr char kEventDataTimestampDSTOffset[] = "timestamp_dstoffset";
constexpr char kEventDataStreamInfoFormat[] = "stream_info_format";
constexpr char kEventDataStreamInfoFrameWidth[] = "stream_info_frame_width";
constexpr char kEventDataStreamInfoFrameHeight[] = "stream_info_frame_height";
constexpr char kEventDataStreamInfoFrameRate[] = "stream_info_frame_rate";
constexpr char kEventDataStreamInfoBitRate[] = "stream_info_bit_rate";
constexpr char kEventDataQuartzLatency[] = "quartz_latency";
constexpr char kEventDataQuartzFrameRate[] = "quartz_frame_rate";
constexpr char kEventDataQuartzNumBuffersQueued[] = "quartz_num_buffers_queued";
constexpr char kEventDataNewFrameWidth[] = "new_frame_width";
constexpr char kEventDataNewFrameHeight[] = "new_frame_height";
constexpr char kEventDataNewDecodedFrameBufSize[] = "new_decoded_frame_bufsize";

// Parameters every media object understands.
constexpr char _PARAM_OUTPUT_WRITE_BLOCKING[] = "output_write_blocking";
constexpr char _PARAM_INPUT_QUEUE_SIZE[] = "input_queue_size";
constexpr char _PARAM_GET_BUFFER_BLOCKING[] = "get_buffer_blocking";
constexpr char _PARAM_MEMORY_POOL_MIN_SIZE[] = "memory_pool_min_size";
constexpr char _PARAM_MEMORY_POOL_MAX_SIZE[] = "memory_pool_max_size";
constexpr char _PARAM_MEMORY_POOL_BUFFER_SIZE[] = "memory_pool_buffer_size";

// Buffer metadata keys.
constexpr char kMetaDataInputCodecId[] = "input_codec_id";
constexpr char kMetaDataFrameWidth[] = "frame_width";
constexpr char kMetaDataFrameHeight[] = "frame_height";
constexpr char kMetaDataStreamInfoFrameWidth[] = "stream_info_frame_width";
constexpr char kMetaDataStreamInfoFrameHeight[] = "stream_info_frame_height";
// The stream metadata block's values, copied into a buffer's metadata by the user-data
// transform and read by the metadata injector, the renderer and the audio sink.
constexpr char kMetaDataTimestampTime[] = "timestamp_time";
constexpr char kMetaDataTimestampTimeMicro[] = "timestamp_microtm";
constexpr char kMetaDataTimestampTimeZone[] = "timestamp_timezone";
constexpr char kMetaDataTimestampDSTOffset[] = "timestamp_dstoffset";
constexpr char kMetaDataMotionData[] = "motion_data";
constexpr char kMetaDataDrawingData[] = "drawing_data";
constexpr char kMetaDataUserDataOffset[] = "user_data_offset";
constexpr char kMetaDataLowLatencyMode[] = "low_latency_mode";

// Parameters of the metadata injector.
constexpr char kInjectTimestamp[] = "inject_timestamp";
constexpr char kUtcOffset[] = "utc_offset";
constexpr char kDstOffset[] = "dst_offset";

// Parameters of the pipe writer.
constexpr char kParamPipeFd[] = "pipe_fd";
constexpr char kParamPipeDeliminatorsEnabled[] = "pipe_deliminators_enabled";
constexpr char kParamPipeEnabled[] = "pipe_enabled";
constexpr char kParamEnableRcvrNalUnitSeparation[] = "enable_rcvr_nal_unit_separation";

// Parameters of the audio sink.
constexpr char kParamAudioSkew[] = "audio_skew";
constexpr char kParamSoundVolume[] = "sound_volume";
constexpr char kParamAudioBitsPerSample[] = "audio_bits_per_sample";
constexpr char kParamAudioNumChannels[] = "audio_num_channels";
constexpr char kParamAudioSamplesPerSecond[] = "audio_samples_per_second";
constexpr char kParamSoundDeviceDsp[] = "sound_device_dsp";
constexpr char kParamSoundDeviceMixer[] = "sound_device_mixer";
constexpr char kParamSoundDeviceCompensationWindow[] = "sound_device_compensation_window";

// Parameters of the test source.
constexpr char kFakeSourceMode[] = "fake_source_mode";
constexpr char kFakeSourceModeVideo[] = "FAKE_SOURCE_MODE_VIDEO";
constexpr char kFakeSourceAudioChunkSize[] = "audio_chunk_size";
constexpr char kSourceFile[] = "source_file";
constexpr char kParamInputCodecId[] = "input_codec_id";

// Parameters of the RTSP and RTP receivers.
constexpr char kRTSPUrl[] = "rtsp_url";
constexpr char kRTSPUsername[] = "rtsp_username";
constexpr char kRTSPPassword[] = "rtsp_password";
constexpr char kRTSPUseMulticast[] = "rtsp_use_multicast";
constexpr char kRTSPFmtpSprop[] = "rtsp_fmtp_sprop";
constexpr char kRTPDestAddress[] = "rtp_dest_address";
constexpr char kRTPLocalAddress[] = "rtp_local_address";
constexpr char kRTPSourceAddress[] = "rtp_source_address";
constexpr char kRTPPort[] = "rtp_port";
constexpr char kRTPSourcePort[] = "rtp_source_port";
constexpr char kRTPPayloadType[] = "payload_type";
constexpr char kRTPRecvBuffer[] = "rtp_recv_buffer";
constexpr char kRTPNoPacketTimeout[] = "rtp_no_packet_timeout";
// Int: descriptors of UDP sockets bound to the RTP port and the one above it, held by whoever chose
// the port so that nothing else could take it; the plain RTP receiver reads copies of them instead
// of binding the port anew, and the setter keeps its own. -1 (or none) binds the port.
constexpr char kRTPSocket[] = "rtp_socket";
constexpr char kRTCPSocket[] = "rtcp_socket";
constexpr char kParamH264ByteStreamFmt[] = "h264_byte_stream_fmt";

// Metadata and event data of the RTSP receiver's buffers and events.
constexpr char kMetaDataRtpPresentationTime[] = "rtp_presentation_time";
constexpr char kMetaDataRtpPresentationTimeMicro[] = "rtp_presentation_microtm";
constexpr char kMetaDataRtpDurationMicro[] = "rtp_duration_micro";
constexpr char kMetaDataH264ByteStreamFmt[] = "h264_byte_stream_fmt";
// Int on every H.264 buffer that holds one NAL unit of a live stream: 1 on the last unit of
// an access unit (the RTP marker bit), 0 on the others. Its presence tells a decoder that the
// buffers are units to be joined into pictures.
constexpr char kMetaDataH264AccessUnitEnd[] = "h264_access_unit_end";
constexpr char kEventParamRtpFrameLength[] = "rtp_frame_length";

// Parameters, metadata and event data of the plain RTP receiver.
constexpr char kRTPMaxFutureSequenceNoOffset[] = "rtp_max_future_sequence_no_offset";
constexpr char kRTPMaxPacketQueueSize[] = "rtp_max_packet_queue_size";
constexpr char kRTPDropFirstFrame[] = "rtp_drop_first_frame";
constexpr char kParamOstrelNvrWorkaround[] = "ostrel_nvr_rfc_3984_workaround";
constexpr char kEventLowLatencyMode[] = "low_latency_mode";
constexpr char kEventParamSeqNumber[] = "rtp_sequence_number";

}  // namespace MPF_PLUGINS

// Parameters of the overlay mixer, as the export side names them (some constants
// misspelt, every key text spelt right).
namespace VarnoAPI {

constexpr char TIME_STAMP_LOCATION[] = "time_stamp_location";
constexpr char CAMERA_NAME_LOCATION[] = "camera_name_location";
constexpr char TEXT_STRINIG_LOCATION[] = "text_string_location";
constexpr char PICTURE_PATH_LOCATION[] = "picture_path_location";
constexpr char TIME_STAMP_COORDINATE_X[] = "time_stamp_coordinate_x";
constexpr char TIME_STAMP_COORDINATE_Y[] = "time_stamp_coordinate_y";
constexpr char TIME_STAMP_DATE_FORMAT[] = "time_stamp_date_format";
constexpr char TIME_STAMP_TIME_FORMAT[] = "time_stamp_time_format";
constexpr char CAMERA_NAME_COORDINATE_X[] = "camera_name_coordinate_x";
constexpr char CAMERA_NAME_COORDINATE_Y[] = "camera_name_coordinate_y";
constexpr char TEXT_STRINIG_COORDINATE_X[] = "text_string_coordinate_x";
constexpr char TEXT_STRINIG_COORDINATE_Y[] = "text_string_coordinate_y";
constexpr char PICTURE_COORDINATE_X[] = "picture_coordinate_x";
constexpr char PICTURE_COORDINATE_Y[] = "picture_coordinate_y";
constexpr char CAMERA_NAME[] = "camera_name";
constexpr char CAMERA_UUID[] = "camera_uuid";
constexpr char TEXT_STRINIG[] = "text_string";
constexpr char PICTURE_PATH[] = "picture_path";
constexpr char TIME_STAMP_FONT_NAME[] = "time_stamp_font_name";
constexpr char CAMERA_NAME_FONT_NAME[] = "camera_name_font_name";
constexpr char TEXT_STRING_FONT_NAME[] = "text_string_font_name";
constexpr char TIME_STAMP_FONT_SIZE[] = "time_stamp_font_size";
constexpr char CAMERA_NAME_FONT_SIZE[] = "camera_name_font_size";
constexpr char TEXT_STRING_FONT_SIZE[] = "text_string_font_size";
constexpr char TIME_STAMP_FONT_COLOR[] = "time_stamp_font_color";
constexpr char CAMERA_NAME_FONT_COLOR[] = "camera_name_font_color";
constexpr char TEXT_STRING_FONT_COLOR[] = "text_string_font_color";
constexpr char TIME_STAMP_FONT_BGCOLOR[] = "time_stamp_font_bgcolor";
constexpr char CAMERA_NAME_FONT_BGCOLOR[] = "camera_name_font_bgcolor";
constexpr char TEXT_STRING_FONT_BGCOLOR[] = "text_string_font_bgcolor";
constexpr char PICTURE_OPACITY[] = "picture_opacity";
constexpr char TARGET_WIDTH[] = "target_width";
constexpr char TARGET_HEIGHT[] = "target_height";
constexpr char QAPPCREATED[] = "qapplication_created";

}  // namespace VarnoAPI

#endif
