// VideoQuality.h: the coding of a video stream, its XML form and its binary user-data item.
#ifndef ZT_AVTYPES_VIDEOQUALITY_H
#define ZT_AVTYPES_VIDEOQUALITY_H

#include "System/AVUserData.h"
#include "System/MediaQuality.h"

namespace VIDEO {
enum TV_FORMAT : int { TVF_UNDEF = -2, TVF_CUSTOM = -1, NTSC = 0, PAL = 1 };
enum VIDEO_SIZE : int {
  VS_UNDEF = -2,
  VS_CUSTOM = -1,
  _QCIF = 0,
  _CIF = 1,
  _TWOCIF = 2,
  _FOURCIF = 3,
  _D1 = 4
};

/// Width and height of each named size, NTSC row first.
const int VideoFormatSize[2][5][2] = {{{176, 112}, {352, 240}, {704, 240}, {704, 480}, {720, 480}},
                                      {{176, 144}, {352, 288}, {704, 288}, {704, 576}, {720, 576}}};
const char* const SIF_Q = "QSIF";
const char* const SIF = "SIF";
const char* const SIF_2 = "2SIF";
const char* const SIF_4 = "4SIF";
const char* const D_1 = "D1";
const char* const CIF_Q = "QCIF";
const char* const CIF = "CIF";
const char* const CIF_2 = "2CIF";
const char* const CIF_4 = "4CIF";
const char* const PALD_1 = "PALD1";

const double NTSC_TO_PAL_RATIO = 1.2;
const double PAL_TO_NTSC_RATIO = 0.8333333333333334;
const unsigned int MAX_VIDEO_FORMAT_NAME_STR_LEN = 6;
const char* const MPEG4 = "Mpeg-4";
const char* const H264 = "H.264";
const unsigned int DEFAULT_BITRATE = 2000000;
const unsigned int DEFAULT_FRAMERATE = 30;
const unsigned int DEFAULT_GOP = 15;

const char* const XML_TAG_TVFORMAT = "tvformat";
const char* const XML_TAG_VIDEOSIZE = "videosize";
const char* const XML_TAG_PRUNE_STORED_VIDEO = "pruneStoredVideo";
const char* const XML_TAG_CUSTOM_RES_HEIGHT = "customResHeight";
const char* const XML_TAG_CUSTOM_RES_WIDTH = "customResWidth";
const char* const XML_TAG_GOP = "gop";
const char* const XML_TAG_VIDEO_QUALITY = "videoQuality";
const char* const XML_TAG_VIDEO_SETTING = "videoSetting";
}  // namespace VIDEO

namespace ZENTORR {
/// Data id of a video quality in the user-data block.
const unsigned int VIDEO_QUALITY = 1010;
}  // namespace ZENTORR

/// The coding of a video stream: TV format, a named or custom picture size,
/// GOP, pruning flag, on top of the shared media fields. Frame rate and GOP
/// are stored in NTSC terms: under any TV format but NTSC and custom they
/// are multiplied by 1.2 when set and by 0.8333333333333334 when read (the
/// format is consulted at each call, nothing is rescaled when it changes).
///
/// XML: the media fields, then "tvformat" and "videosize" (unsigned 32-bit
/// decimals), "pruneStoredVideo", "customResHeight", "customResWidth" and
/// "gop"; a failed read changes nothing. Binary (data id 1010): 32 + n
/// big-endian bytes, n the format name's length (at most 6), in a buffer the
/// object owns and reuses. ToXML, FromXML, ToData and FromData answer 0
/// instead of throwing. Not locked.
class ZTAVTYPES_EXPORT VideoQuality : public MediaQuality, public IAVUserData {
 public:
  using MediaQuality::Assign;
  using MediaQuality::Clone;
  using MediaQuality::Compare;
  using MediaQuality::QueryInterface;
  using MediaQuality::operator==;
  using MediaQuality::operator=;

  VideoQuality();
  ~VideoQuality() override;

  /// 8D3226D7-9140-4bc4-9EDD-C628D8A175F9
  static CRkGuid Guid() { return CRkGuid(0x8D3226D7u, 0x9140, 0x4BC4, 0x9EDDC628D8A175F9ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void SetFrameRate(double frameRate) override;
  double GetFrameRate() override;
  void Clear() override;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  int operator==(MediaQuality& other) override;
  void Assign(MediaQuality& other) override;
  int Compare(MediaQuality& other) override;
  MediaQuality* Clone() override;
  MediaQuality* Allocate() override;

  virtual void Create(VIDEO::VIDEO_SIZE size, unsigned int bitRate, double frameRate, double gop,
                      VIDEO::TV_FORMAT tvFormat);
  virtual void SetVideoSize(VIDEO::VIDEO_SIZE size);
  virtual VIDEO::VIDEO_SIZE GetVideoSize();
  virtual std::string GetResolutionName();
  /// 0 where the size table has no entry (undefined format or size).
  virtual unsigned int GetResolutionHeight();
  virtual unsigned int GetResolutionWidth();
  virtual void SetResolutionHeight(unsigned int height);
  virtual void SetResolutionWidth(unsigned int width);
  /// Both dimensions at once, the TV format made custom so that they are
  /// read back; unlike the two setters above, the video size code is kept.
  void SetCustomResolution(unsigned int width, unsigned int height);
  virtual void EnableStoredVideoPruning(int enable);
  virtual int StoredVideoPruningEnabled() const;
  virtual void SetGOP(double gop);
  virtual double GetGOP();
  virtual void SetTVFormat(VIDEO::TV_FORMAT format);
  virtual VIDEO::TV_FORMAT GetTVFormat();
  virtual int operator==(VideoQuality& other);
  virtual VideoQuality& operator=(VideoQuality& other);
  virtual void Assign(VideoQuality& other);
  virtual VideoQuality* Clone(VideoQuality& other);
  /// Shared media fields, size, pruning, custom dimensions and stored GOP;
  /// the TV format takes no part.
  virtual int Compare(VideoQuality& other);
  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual unsigned int GetDataId();
  virtual RK_BOOL ToXmlAux(XMLElement& element);
  virtual RK_BOOL FromXmlAux(XMLElement& element);
  virtual int ToDataAux(unsigned char** data, unsigned int* length);
  virtual int FromDataAux(const unsigned char* data, unsigned int length);

 private:
  VideoQuality(const VideoQuality&) = delete;
  /// The picture size in the table, or null where it has none.
  const int* SizeEntry() const;

  VIDEO::VIDEO_SIZE m_videoSize;
  VIDEO::TV_FORMAT m_tvFormat;
  RK_UINT32 m_customHeight;
  RK_UINT32 m_customWidth;
  int m_pruneStoredVideo;
  double m_gop;
  unsigned char* m_dataBuffer;
};

/// Runs ToXML / FromXML and ignores their answers.
ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, VideoQuality& quality);
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, VideoQuality& quality);

#endif
