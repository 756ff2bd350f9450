// AudioQuality.h: the coding of an audio stream: sample size and rate, volume.
#ifndef ZT_AVTYPES_AUDIOQUALITY_H
#define ZT_AVTYPES_AUDIOQUALITY_H

#include "System/MediaQuality.h"

namespace AUDIO {
const char* const G711 = "G711";
const double DEFAULT_FRAMERATE = 20.0;
const unsigned int DEFAULT_SAMPLESIZE = 16;
const unsigned int DEFAULT_SAMPLERATE = 8000;
const unsigned short DEFAULT_VOLUME = 100;
const char* const XML_TAG_SAMPLESIZE = "samplesize";
const char* const XML_TAG_SAMPLERATE = "samplerate";
const char* const XML_TAG_VOLUME = "volume";
const char* const XML_TAG_AUDIO_QUALITY = "audioQuality";
const char* const XML_TAG_AUDIO_SETTING = "audioSetting";
}  // namespace AUDIO

/// The coding of an audio stream. Its bit rate is derived (sample size x
/// sample rate / 2); `SetBitRate` does nothing. XML: the media fields, then
/// "samplesize", "samplerate" and "volume"; the reader clears first. ToXML
/// and FromXML answer 0 instead of throwing. Not locked.
class ZTAVTYPES_EXPORT AudioQuality : public MediaQuality {
 public:
  using MediaQuality::Assign;
  using MediaQuality::Clone;
  using MediaQuality::Compare;
  using MediaQuality::QueryInterface;
  using MediaQuality::operator==;
  using MediaQuality::operator=;

  AudioQuality();
  ~AudioQuality() override;

  /// DA89B1FF-A5EC-4b99-9B2C-6F030E6E3162
  static CRkGuid Guid() { return CRkGuid(0xDA89B1FFu, 0xA5EC, 0x4B99, 0x9B2C6F030E6E3162ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  void SetBitRate(unsigned int bitRate) override;
  unsigned int GetBitRate() override;
  void Clear() override;
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  int operator==(MediaQuality& other) override;
  void Assign(MediaQuality& other) override;
  int Compare(MediaQuality& other) override;
  MediaQuality* Clone() override;
  MediaQuality* Allocate() override;

  virtual void Create(double frameRate, unsigned int sampleSize, unsigned int sampleRate,
                      unsigned int volume);
  virtual void SetSampleSize(unsigned int size);
  virtual unsigned int GetSampleSize();
  virtual void SetSampleRate(unsigned int rate);
  virtual unsigned int GetSampleRate();
  virtual void SetVolume(unsigned short volume);
  virtual unsigned short GetVolume();
  virtual int operator==(AudioQuality& other);
  virtual AudioQuality& operator=(AudioQuality& other);
  virtual void Assign(AudioQuality& other);
  virtual int Compare(AudioQuality& other);
  virtual AudioQuality* Clone(AudioQuality& other);

 private:
  AudioQuality(const AudioQuality&) = delete;

  RK_UINT32 m_sampleSize;
  RK_UINT16 m_volume;
  RK_UINT32 m_sampleRate;
};

#endif
