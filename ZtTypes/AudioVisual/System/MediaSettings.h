// MediaSettings.h: named video and audio quality pairs.
#ifndef ZT_AVTYPES_MEDIASETTINGS_H
#define ZT_AVTYPES_MEDIASETTINGS_H

#include "System/AudioPair.h"
#include "System/MutexMap.h"
#include "System/VideoPair.h"

/// Video pairs and audio pairs by name (exact, case-sensitive; the two sets
/// are apart), each map under its own recursive mutex. The pairs and their
/// qualities are shared with whoever hands them in or gets them. XML:
/// "audioSetting" elements, then "videoSetting" elements, each in name
/// order; the reader clears first. Null pairs and names throw CRkException
/// -7; ToXML and FromXML answer 0 instead of throwing. First/Last iterate
/// without a lock: iterate only while nobody changes the settings.
class ZTAVTYPES_EXPORT MediaSettings : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  typedef MutexMap<std::string, CZtAutoRef<VideoPair>> VideoMap;
  typedef MutexMap<std::string, CZtAutoRef<AudioPair>> AudioMap;

  MediaSettings();
  ~MediaSettings() override;

  /// C019E533-4883-4a89-B344-57E9F044B9AC
  static CRkGuid Guid() { return CRkGuid(0xC019E533u, 0x4883, 0x4A89, 0xB34457E9F044B9ACull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual int IsEmpty();
  /// A new pair (from the loader) made of `name` and the qualities, stored.
  virtual void SetVideoQuality(const char* name, VideoQuality* primary, VideoQuality* secondary);
  virtual void SetVideoQuality(VideoPair* pair);
  virtual VideoQuality* GetPrimaryVideoQuality(const char* name);
  virtual VideoQuality* GetSecondaryVideoQuality(const char* name);
  virtual VideoPair* GetVideoQuality(const char* name);
  virtual VideoMap::iterator FirstVideo();
  virtual VideoMap::iterator LastVideo();
  virtual void SetAudioQuality(const char* name, AudioQuality* primary, AudioQuality* secondary);
  virtual void SetAudioQuality(AudioPair* pair);
  virtual AudioQuality* GetPrimaryAudioQuality(const char* name);
  virtual AudioQuality* GetSecondaryAudioQuality(const char* name);
  virtual AudioPair* GetAudioQuality(const char* name);
  virtual AudioMap::iterator FirstAudio();
  virtual AudioMap::iterator LastAudio();
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  MediaSettings(const MediaSettings&) = delete;
  MediaSettings& operator=(const MediaSettings&) = delete;

  VideoMap m_videoSettings;
  AudioMap m_audioSettings;
};

#endif
