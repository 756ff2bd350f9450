// StreamParameters.h: one media stream as a device hands it out: its session, quality and texts.
#ifndef ZT_AVTYPES_STREAMPARAMETERS_H
#define ZT_AVTYPES_STREAMPARAMETERS_H

#include "System/AVUserData.h"
#include "System/AudioQuality.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/ZtAutoRef.h"

/// A stream: a StreamSession and a video or audio quality (both made by
/// class GUID through the loader and shared with whoever gets them), four
/// texts and the pre-alarm duration of manual recording (30).
///
/// XML: the non-empty texts, "preAlarmDurationInManualRecord" when it is not
/// 30, "streamSession", then for video "compatability" (written, never read)
/// and "videoQuality", for audio "audioQuality"; the older flat form with
/// "format" and the session's fields directly under the element is still
/// read. Binary (user-data item 10): 20 big-endian bytes, height, width,
/// bit rate, whole frame rate and whole GOP, in a buffer the object owns.
/// Null holders and unknown resolution names throw CRkException -7; the XML,
/// text and binary forms answer 0 instead of throwing. The order of the
/// operations is shared with every library that uses the type. Not locked.
class ZTAVTYPES_EXPORT StreamParameters : public Zentorr<DynamicRef<MultiLock>>,
                                          public IXMLSerializable,
                                          public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  StreamParameters();
  ~StreamParameters() override;

  /// 2803C6E2-E108-4554-B978-B40B8DAAD5B4
  static CRkGuid Guid() { return CRkGuid(0x2803C6E2u, 0xE108, 0x4554, 0xB978B40B8DAAD5B4ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetSourceURI(const char* udn, const char* serviceId);
  virtual void GetSourceURI(std::string& udn, std::string& serviceId);
  virtual void SetOutputURI(const char* udn, const char* serviceId);
  virtual void GetOutputURI(std::string& udn, std::string& serviceId);
  virtual void SetControlURI(const char* udn, const char* serviceId);
  virtual void GetControlURI(std::string& udn, std::string& serviceId);
  virtual void SetTransportURL(const char* url);
  virtual std::string GetTransportURL();
  virtual void SetStreamState(const char* state);
  virtual std::string GetStreamState();
  virtual void SetDisplayName(const char* name);
  virtual std::string GetDisplayName();
  virtual void SetAlertText(const char* text);
  virtual std::string GetAlertText();
  virtual void SetEventType(const char* type);
  virtual std::string GetEventType();
  virtual void SetUserComment(const char* comment);
  virtual std::string GetUserComment();
  virtual void SetSessionId(const char* id);
  virtual std::string GetSessionId();
  /// Audio for exactly "G711", video otherwise; the format text stays the
  /// quality's own.
  virtual void SetFormat(const char* format);
  virtual std::string GetFormat();
  virtual void SetStreamSession(StreamSession* session);
  virtual StreamSession* GetStreamSession();
  virtual void SetMediaQuality(MediaQuality* quality);
  virtual MediaQuality* GetMediaQuality();
  virtual void SetVideoQuality(VideoQuality* quality);
  virtual VideoQuality* GetVideoQuality();
  virtual void SetAudioQuality(AudioQuality* quality);
  virtual AudioQuality* GetAudioQuality();
  /// A named size ("D1", "4CIF", "SIF", ...) of a video quality. The empty
  /// name selects the named size of `height` x `width` (NTSC sizes first),
  /// or else that custom size.
  virtual void SetResolution(const char* name, unsigned int height, unsigned int width);
  virtual std::string GetResolution(unsigned int* height, unsigned int* width);
  virtual void SetBitrate(unsigned int bitRate);
  virtual unsigned int GetBitrate();
  virtual void SetFramerate(unsigned int frameRate);
  /// For video, the TV format first becomes EstimateTVFormat(frameRate).
  virtual void SetFramerate(double frameRate);
  virtual unsigned int GetFramerate(double* frameRate);
  virtual void SetIFrameOnly(int iFrameOnly);
  virtual int GetIFrameOnly();
  virtual void SetGOP(unsigned int gop);
  virtual void SetGOP(double gop);
  virtual unsigned int GetGOP(double* gop);
  virtual void SetStartTime(const char* time);
  virtual std::string GetStartTime();
  virtual void SetEndTime(const char* time);
  virtual std::string GetEndTime();
  virtual void SetClients(unsigned int clients);
  virtual unsigned int GetClients();
  virtual void SetRefreshInterval(unsigned int seconds);
  virtual unsigned int GetRefreshInterval();
  virtual void SetDeletionPriority(MEDIA::DELETION_PRIORITY priority);
  virtual MEDIA::DELETION_PRIORITY GetDeletionPriority();
  virtual void SetPreAlarmDurationInManualRecord(unsigned int duration);
  virtual unsigned int GetPreAlarmDurationInManualRecord();
  virtual void SetMediaType(MEDIA::MEDIA_TYPE type);
  virtual MEDIA::MEDIA_TYPE GetMediaType();
  /// Empties the texts; makes the session and a video quality when missing
  /// and clears them (a held audio quality stays audio). Never throws.
  virtual void Clear();
  virtual int operator==(StreamParameters& other);
  virtual StreamParameters& operator=(StreamParameters& other);
  virtual void Assign(StreamParameters& other);
  virtual int Compare(StreamParameters& other);
  virtual StreamParameters* Clone(StreamParameters& other);
  virtual StreamParameters* Clone();
  virtual int ToStr(const char* root, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  /// A new quality of `type` (audio, else video) given the old one's values
  /// when it is of the same kind; 1, or 0 with nothing changed.
  virtual int ChangeQualityType(MEDIA::MEDIA_TYPE type);
  /// PAL for exactly 25 or 12 frames per second, NTSC otherwise.
  virtual VIDEO::TV_FORMAT EstimateTVFormat(double frameRate);
  virtual double EstimateGop(unsigned int frameRate);

  friend XMLElement& operator<<(XMLElement& element, StreamParameters& parameters);
  friend XMLElement& operator>>(XMLElement& element, StreamParameters& parameters);

 private:
  StreamParameters(const StreamParameters&) = delete;
  /// The held session, made when missing (the loader's failure is thrown).
  StreamSession& Session();
  /// The held quality when it is a video quality, else null.
  VideoQuality* Video();

  std::string m_displayName;
  std::string m_alertText;
  std::string m_eventType;
  std::string m_userComment;
  RK_UINT32 m_preAlarmDuration;
  unsigned char* m_dataBuffer;
  CZtAutoRef<StreamSession> m_session;
  CZtAutoRef<MediaQuality> m_quality;
};

/// Writes the XML form; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator<<(XMLElement& element, StreamParameters& parameters);
/// Clears, then reads the XML form; throws on failure.
ZTAVTYPES_EXPORT XMLElement& operator>>(XMLElement& element, StreamParameters& parameters);

#endif
