// MediaQuality.h: what every media stream's coding shares (type, format, frame rate, bit rate).
#ifndef ZT_AVTYPES_MEDIAQUALITY_H
#define ZT_AVTYPES_MEDIAQUALITY_H

#include "System/MediaEnums.h"
#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtAvTypesExport.h"

#include <string>

class XMLElement;

namespace MEDIA {
const unsigned int INVALID_GOP = 0;
const char* const INVALID = "INVALID";
const char* const XML_TAG_FRAMERATE = "framerate";
const char* const XML_TAG_BITRATE = "bitrate";
const char* const XML_TAG_FORMAT = "format";
const char* const XML_TAG_STREAM_SESSION = "streamSession";
}  // namespace MEDIA

/// The coding that video and audio streams share: frame rate, bit rate,
/// format name and media type. The XML form is "framerate" (six significant
/// digits), "bitrate" and "format"; the reader neither clears nor checks.
/// `SetMediaFormat(null)` throws CRkException -7; ToXML and FromXML answer 0
/// instead of throwing. Not locked. Created by class GUID only.
class ZTAVTYPES_EXPORT MediaQuality : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  MediaQuality();
  ~MediaQuality() override;

  /// 7D15D34F-BA32-44cd-96B1-05021FF7D4BA
  static CRkGuid Guid() { return CRkGuid(0x7D15D34Fu, 0xBA32, 0x44CD, 0x96B105021FF7D4BAull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetMediaFormat(const char* format);
  virtual std::string GetMediaFormat();
  virtual MEDIA::MEDIA_TYPE GetMediaType();
  virtual void SetFrameRate(double frameRate);
  virtual double GetFrameRate();
  virtual void SetBitRate(unsigned int bitRate);
  virtual unsigned int GetBitRate();
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int operator==(MediaQuality& other);
  virtual MediaQuality& operator=(MediaQuality& other);
  /// Copies the stored fields, without rescaling.
  virtual void Assign(MediaQuality& other);
  /// Exact doubles; the media type takes no part.
  virtual int Compare(MediaQuality& other);
  /// A new object of this object's class given `other` through Assign.
  virtual MediaQuality* Clone(MediaQuality& other);
  virtual MediaQuality* Clone();
  /// A new default object of this object's class, one reference.
  virtual MediaQuality* Allocate();
  virtual void SetMediaType(MEDIA::MEDIA_TYPE type);

 protected:
  double m_frameRate;
  RK_UINT32 m_bitRate;
  std::string m_mediaFormat;
  MEDIA::MEDIA_TYPE m_mediaType;

 private:
  MediaQuality(const MediaQuality&) = delete;
};

/// Writes "framerate", "bitrate" and "format"; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, MediaQuality& quality);
/// Reads the three fields that are present; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, MediaQuality& quality);

#endif
