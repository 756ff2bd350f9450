// Mp4Parse.h: the MPEG-4 Part 2 video stream parser: start codes, the stream header, the video
// object layer and the beginning of each video object plane, buffer by buffer.
#ifndef KVFWRITER_MP4PARSE_H
#define KVFWRITER_MP4PARSE_H

#include "KvfWriter/DynaFile.h"
#include "KvfWriter/DynaTypes.h"
#include "KvfWriter/ZtTime.h"
#include "KvfWriterExport.h"

namespace KVF_EXPORT {

enum MP4PARSE_TYPE { MP4PARSE_TYPE_UNKNOWN = 0, MP4PARSE_TYPE_VIDEO = 1, MP4PARSE_TYPE_AUDIO = 2 };

/// The value byte of a start code (the byte after 00 00 01).
class KVFWRITER_EXPORT Mp4StartCode {
 public:
  Mp4StartCode() : m_value(0) {}
  static const unsigned char m_startSeq[3];
  /// The prefix (not compared) and the value.
  void Read(CDynaFile* file);
  int Write(CDynaFile* file);
  unsigned char Get() const { return m_value; }
  void Set(unsigned char value) { m_value = value; }

 private:
  unsigned char m_value;
};

/// The user data of a stream. This reader accepts every block without
/// interpreting it: it never reports a time stamp, and the check settings
/// have no effect.
class KVFWRITER_EXPORT Mp4UserData {
 public:
  Mp4UserData();
  Mp4UserData(const Mp4UserData& other);
  Mp4UserData& operator=(const Mp4UserData& other);
  virtual ~Mp4UserData();
  /// Clears the time-stamp-valid flag and the four results; the time stamp stays.
  virtual void Init();
  /// Always 1.
  virtual int Read(const unsigned char* userData, unsigned int length, unsigned int blocksRead,
                   const unsigned char* buffer, unsigned int skip, int isVideo, unsigned int headerLength);
  virtual void SetCheckVideoSecurityToken(int check, int mode);
  virtual void SetCheckAudioSecurityToken(int check, int mode);
  void AllocateObjects() {}
  void Destroy() {}

  int m_bTimeStampValid;
  CZtTime m_timeStamp;
  int m_results[4];
  int m_checkVideo[2];
  int m_checkAudio[2];
  int m_further[2];
};

/// The result of one buffer, valid until the next Parse.
struct Mp4FrameData {
  Mp4UserData* m_pUserData;
  int m_bProcessedFrame;
  unsigned char m_frameType;
  int m_bHeaderChanged;
  unsigned char* m_pHeaderData;
  unsigned int m_headerLength;
  unsigned short m_width;
  unsigned short m_height;
  unsigned short m_ticksPerSecond;
  int m_bKnownFrameRate;
  float m_framesPerSecond;
  unsigned short m_ticksPerFrame;
  unsigned int m_framesDropped;
  unsigned short m_deltaTicksForLastFrame;
};

/// A quantiser matrix of 64 8-bit values: a 0 ends the values sent, and the
/// rest repeat the last one.
class KVFWRITER_EXPORT QuantMatrix {
 public:
  QuantMatrix();
  virtual ~QuantMatrix();
  QuantMatrix(const QuantMatrix&) = default;
  QuantMatrix& operator=(const QuantMatrix&) = default;
  void Read(CDynaFile* file);
  int Write(CDynaFile* file);
  void Clear();

  unsigned char m_values[64];
};

/// A fine-granularity frequency weighting matrix of 64 3-bit entries, ended by a 0.
class KVFWRITER_EXPORT FrequencyWeightingMatrix {
 public:
  FrequencyWeightingMatrix();
  virtual ~FrequencyWeightingMatrix();
  FrequencyWeightingMatrix(const FrequencyWeightingMatrix&) = default;
  FrequencyWeightingMatrix& operator=(const FrequencyWeightingMatrix&) = default;
  void Read(CDynaFile* file);
  int Write(CDynaFile* file);
  void Clear();

  DynaBits m_entries[64];
};

class KVFWRITER_EXPORT CMp4Base {
 public:
  virtual ~CMp4Base();
  virtual int Write(CDynaFile* file) = 0;
};

/// video_object_layer() of ISO/IEC 14496-2, element by element; the
/// fine-granularity profile (type 0x12) reads its own syntax.
class KVFWRITER_EXPORT CMp4VideoObjectLayer : public CMp4Base {
 public:
  CMp4VideoObjectLayer();
  /// 1, or 0 with the position restored when the start code is not 0x20 to 0x2F.
  int Read(CDynaFile* file);
  void Init();
  void SetAuxCompCount();
  void SetVopTimeIncrementResolutionBits();
  int Write(CDynaFile* file) override;
  unsigned int VopTimeIncrementBits() const { return m_vopTimeIncrementBits; }
  unsigned int AuxCompCount() const { return m_auxCompCount; }
  /// The verid as the syntax uses it (0 without is_object_layer_identifier).
  unsigned int Verid() const;

  Mp4StartCode start_code;
  DynaBits random_accessible_vol{1}, video_object_type_indication{8}, is_object_layer_identifier{1};
  DynaBits video_object_layer_verid{4}, video_object_layer_priority{3}, aspect_ratio_info{4};
  DynaBits par_width{8}, par_height{8}, vol_control_parameters{1}, chroma_format{2}, low_delay{1};
  DynaBits vbv_parameters{1}, first_half_bit_rate{15}, latter_half_bit_rate{15};
  DynaBits first_half_vbv_buffer_size{15}, latter_half_vbv_buffer_size{3}, first_half_vbv_occupancy{11};
  DynaBits latter_half_vbv_occupancy{15}, video_object_layer_shape{2}, video_object_layer_shape_extension{4};
  DynaBits vop_time_increment_resolution{16}, fixed_vop_rate{1}, fixed_vop_time_increment{0};
  DynaBits video_object_layer_width{13}, video_object_layer_height{13}, interlaced{1}, obmc_disable{1};
  DynaBits sprite_enable{1}, sprite_width{13}, sprite_height{13}, sprite_left_coordinate{13};
  DynaBits sprite_top_coordinate{13}, no_of_sprite_warping_points{6}, sprite_warping_accuracy{2};
  DynaBits sprite_brightness_change{1}, low_latency_sprite_enable{1}, sadct_disable{1}, not_8_bit{1};
  DynaBits quant_precision{4}, bits_per_pixel{4}, no_gray_quant_update{1}, composition_method{1};
  DynaBits linear_composition{1}, quant_type{1}, load_intra_quant_mat{1}, load_nonintra_quant_mat{1};
  DynaBits load_intra_quant_mat_grayscale{1}, load_nonintra_quant_mat_grayscale{1}, quarter_sample{1};
  DynaBits fgs_layer_type{2}, fgs_field{4}, fgs_enable_first{1}, fgs_load_first{1};
  DynaBits fgs_enable_second{1}, fgs_load_second{1}, fgs_tail_first{1}, fgs_tail_second{1};
  DynaBits marker{1};
  FrequencyWeightingMatrix frequency_weighting_first, frequency_weighting_second;
  QuantMatrix intra_quant_mat, nonintra_quant_mat, intra_quant_mat_grayscale, nonintra_quant_mat_grayscale;

 private:
  void ReadFineGranularity(CDynaFile* file);
  void ReadTiming(CDynaFile* file);

  unsigned int m_auxCompCount;
  unsigned int m_vopTimeIncrementBits;
};

/// The start of video_object_plane(): coding type and time increment.
class KVFWRITER_EXPORT CMp4VideoObjectPlane : public CMp4Base {
 public:
  CMp4VideoObjectPlane();
  void SetVideoObjectLayer(CMp4VideoObjectLayer& layer);
  /// 0 without a layer, or with the position restored when the start code is not 0xB6.
  int Read(CDynaFile* file);
  int Write(CDynaFile* file) override;

  Mp4StartCode start_code;
  DynaBits vop_coding_type{2};
  DynaBits modulo_time_base_bit{1};
  unsigned int modulo_time_base_ones;
  DynaBits marker{1};
  DynaBits vop_time_increment{0};
  DynaBits vop_coded{1};

 private:
  CMp4VideoObjectLayer m_layer;
  int m_layerSet;
};

/// One parser per stream, fed buffer after buffer on one thread. The buffer
/// is parsed in place; only the stream header is copied, when it changes.
class KVFWRITER_EXPORT CMp4Parse {
 public:
  CMp4Parse();
  CMp4Parse(const CMp4Parse& other);
  CMp4Parse& operator=(const CMp4Parse& other);
  virtual ~CMp4Parse();
  void Copy(const CMp4Parse& other);
  void Destroy();

  virtual void SetCheckVideoSecurityToken(int check, int mode);
  virtual void SetCheckAudioSecurityToken(int check, int mode);
  virtual void SetParseType(MP4PARSE_TYPE type);

  /// Back to the first state: no header, no timing history, video.
  void Init();
  void ReleaseMp4Header();
  /// `skip` leading bytes of the buffer belong to no stream header.
  Mp4FrameData* Parse(const unsigned char* data, unsigned int length, unsigned int skip);
  int ParseHeader(const unsigned char* bytes, unsigned int length, unsigned short videoObjectCode,
                  unsigned short layerCode);
  /// 0 with the code, its position and the cursor past it; 1 when none is
  /// found whose code byte lies before `end`.
  static int FindNextStartCode(const unsigned char** cursor, const unsigned char* end, unsigned char* code,
                               const unsigned char** start);
  /// The same backwards, from four bytes before the cursor down to `lower`.
  static int FindNextStartCodeReverse(const unsigned char** cursor, const unsigned char* lower,
                                      unsigned char* code, const unsigned char** start);
  /// The size of the frame at the file's position (position kept); 0, or 1
  /// when it is the last frame of the file.
  static int FindFrameSize(CDynaFile* file, unsigned int& size);

  const CMp4VideoObjectLayer& GetVideoObjectLayer() const { return m_layer; }
  unsigned char GetProfileAndLevelIndication() const { return m_profileAndLevel; }

 private:
  void ProcessPlane(const unsigned char* plane, const unsigned char* end, int hadHeader);

  CDynaFile m_file;
  Mp4FrameData m_frameData;
  const unsigned char* m_layerPosition;
  unsigned int m_layerLength;
  int m_headerSeen;
  unsigned char* m_header;
  unsigned int m_headerLength;
  int m_frameRateKnown;
  float m_frameRate;
  int m_headerChanged;
  unsigned char m_profileAndLevel;
  unsigned char m_videoObjectCode;
  unsigned char m_layerCode;
  unsigned short m_resolution;
  unsigned char m_incrementBits;
  unsigned int m_ticks;
  unsigned int m_previousIncrement;
  int m_fixedRate;
  unsigned short m_fixedIncrement;
  unsigned short m_width;
  unsigned short m_height;
  unsigned int m_framesDropped;
  CMp4VideoObjectLayer m_layer;
  CMp4VideoObjectPlane m_plane;
  Mp4UserData m_userData;
  MP4PARSE_TYPE m_parseType;
};

}  // namespace KVF_EXPORT

#endif
