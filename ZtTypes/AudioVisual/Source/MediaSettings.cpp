// MediaSettings.cpp: named video and audio quality pairs and their XML form.
#include "System/MediaSettings.h"

#include "AvLoad.h"
#include "AvXml.h"
#include "System/RkThrow.h"
#include "System/ZtMutex.h"
#include "System/ZtQueryInterface.h"

namespace {

// Keeps two maps of named quality pairs, one for video and one for audio, and reads and writes
// them as XML. The templates at the top do the work for both kinds, and the public methods pick
// the map and supply the names used in errors. Each map has its own lock, which the store, find,
// write and clear paths hold while they use that map. Pairs are reference counted: the map holds
// one reference, and a lookup gives the caller another.
const char kSrc[] = "Source/MediaSettings";

// The pair is filed under its own name. The caller keeps its reference, since the 1 passed with
// the pointer takes a new one for the map.
template <class Pair, class Map>
void Store(Map& map, Pair* pair, const char* op, const char* arg, unsigned line) {
  if (pair == nullptr) RkThrowInvalidArg(arg, op, line, kSrc);
  CZtMutexAutoLock lock(map.GetLock());
  const std::string name = pair->GetName();
  CZtAutoRef<Pair> held;
  // The same object under the same name needs no second store; a different pair with that name
  // goes on to SetKeyValue.
  if (map.HasKey(name, held) != 0 && held.Raw() == pair) return;
  map.SetKeyValue(name, CZtAutoRef<Pair>(pair, 1));
}

template <class Pair, class Quality, class Map>
void MakeAndStore(Map& map, const char* name, Quality* primary, Quality* secondary, const char* op,
                  const char* arg, unsigned line) {
  RkGuardForeign(kSrc, line, line, [&] {
    // The 0 adopts the reference that came with the new pair. It is dropped at the end of the
    // block, and the one taken by Store keeps the pair alive.
    CZtAutoRef<Pair> pair(AV_LOAD::ByGuid<Pair>(kSrc, line), 0);
    pair->Create(name, primary, secondary);
    Store(map, pair.Raw(), op, arg, line);
  });
}

// A null name throws, while an unknown name returns null. A pair that is found comes back with a
// reference the caller must release.
template <class Pair, class Map>
Pair* Find(Map& map, const char* name, const char* op, unsigned line) {
  if (name == nullptr) RkThrowInvalidArg("qualityName", op, line, kSrc);
  CZtMutexAutoLock lock(map.GetLock());
  CZtAutoRef<Pair> held;
  if (map.HasKey(name, held) == 0 || held.IsEmpty()) return nullptr;
  // Counted while the lock is still held, so a Clear on another thread cannot free the pair before
  // the caller has its own reference.
  held->AddRef(1);
  return held.Raw();
}

template <class Quality, class Pair, class Map>
Quality* FindQuality(Map& map, const char* name, bool primary, const char* op, unsigned line) {
  // Find has released the map's lock by the time it returns, so it is taken again below. The pair
  // is declared before that lock and therefore let go after it.
  CZtAutoRef<Pair> pair(Find<Pair>(map, name, op, line), 0);
  if (pair.IsEmpty()) return nullptr;
  CZtMutexAutoLock lock(map.GetLock());
  if (primary) return pair->HasPrimary() != 0 ? pair->GetPrimary() : nullptr;
  return pair->HasSecondary() != 0 ? pair->GetSecondary() : nullptr;
}

template <class Map>
void WriteGroup(XMLElement& element, Map& map, const char* tag) {
  CZtMutexAutoLock lock(map.GetLock());
  // Last is the position past the final entry, not the entry itself, so the loop covers the whole
  // map.
  for (auto it = map.First(); it != map.Last(); ++it) {
    if (it->second.IsEmpty()) continue;
    XMLElement setting = AV_XML::NewChild(element, tag);
    // The child is attached after its pair has been written, so a pair that reports failure leaves
    // no half-filled element behind.
    if (it->second.Raw()->ToXML(setting) != 0) element.AppendElement(setting);
  }
}

template <class Pair, class Store>
void ReadGroup(XMLElement& element, const char* tag, Store store) {
  for (XMLElement& setting : TYPES_XML::SubtreeElements(element, tag)) {
    CZtAutoRef<Pair> pair(AV_LOAD::ByGuid<Pair>(kSrc, __LINE__), 0);
    // An element that cannot be read is skipped and the rest go on. The local reference ends with
    // each turn, so store must take its own.
    if (pair->FromXML(setting) != 0) store(pair.Raw());
  }
}

}  // namespace

MediaSettings::MediaSettings() { MediaSettings::Clear(); }

MediaSettings::~MediaSettings() {}

E_RESULT MediaSettings::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int MediaSettings::IsEmpty() { return m_videoSettings.Size() == 0 && m_audioSettings.Size() == 0 ? 1 : 0; }

void MediaSettings::SetVideoQuality(const char* name, VideoQuality* primary, VideoQuality* secondary) {
  MakeAndStore<VideoPair>(m_videoSettings, name, primary, secondary, "MediaSettings::SetVideoQuality",
                          "videoPair", __LINE__);
}

void MediaSettings::SetVideoQuality(VideoPair* pair) {
  Store(m_videoSettings, pair, "MediaSettings::SetVideoQuality", "videoPair", __LINE__);
}

VideoQuality* MediaSettings::GetPrimaryVideoQuality(const char* name) {
  return FindQuality<VideoQuality, VideoPair>(m_videoSettings, name, true,
                                              "MediaSettings::GetPrimaryVideoQuality", __LINE__);
}

VideoQuality* MediaSettings::GetSecondaryVideoQuality(const char* name) {
  return FindQuality<VideoQuality, VideoPair>(m_videoSettings, name, false,
                                              "MediaSettings::GetSecondaryVideoQuality", __LINE__);
}

VideoPair* MediaSettings::GetVideoQuality(const char* name) {
  return Find<VideoPair>(m_videoSettings, name, "MediaSettings::GetVideoQuality", __LINE__);
}

MediaSettings::VideoMap::iterator MediaSettings::FirstVideo() { return m_videoSettings.First(); }
MediaSettings::VideoMap::iterator MediaSettings::LastVideo() { return m_videoSettings.Last(); }

void MediaSettings::SetAudioQuality(const char* name, AudioQuality* primary, AudioQuality* secondary) {
  MakeAndStore<AudioPair>(m_audioSettings, name, primary, secondary, "MediaSettings::SetAudioQuality",
                          "audioPair", __LINE__);
}

void MediaSettings::SetAudioQuality(AudioPair* pair) {
  Store(m_audioSettings, pair, "MediaSettings::SetAudioQuality", "audioPair", __LINE__);
}

AudioQuality* MediaSettings::GetPrimaryAudioQuality(const char* name) {
  return FindQuality<AudioQuality, AudioPair>(m_audioSettings, name, true,
                                              "MediaSettings::GetPrimaryAudioQuality", __LINE__);
}

AudioQuality* MediaSettings::GetSecondaryAudioQuality(const char* name) {
  return FindQuality<AudioQuality, AudioPair>(m_audioSettings, name, false,
                                              "MediaSettings::GetSecondaryAudioQuality", __LINE__);
}

AudioPair* MediaSettings::GetAudioQuality(const char* name) {
  return Find<AudioPair>(m_audioSettings, name, "MediaSettings::GetAudioQuality", __LINE__);
}

MediaSettings::AudioMap::iterator MediaSettings::FirstAudio() { return m_audioSettings.First(); }
MediaSettings::AudioMap::iterator MediaSettings::LastAudio() { return m_audioSettings.Last(); }

// The two try blocks are separate so that a failure on the audio side does not keep the video map
// from being cleared. No exception leaves here, and the constructor relies on that.
void MediaSettings::Clear() {
  // One lock at a time, audio first: never both at once.
  try {
    CZtMutexAutoLock lock(m_audioSettings.GetLock());
    m_audioSettings.Clear();
  } catch (...) {
  }
  try {
    CZtMutexAutoLock lock(m_videoSettings.GetLock());
    m_videoSettings.Clear();
  } catch (...) {
  }
}

RK_BOOL MediaSettings::ToXML(XMLElement& element) {
  try {
    WriteGroup(element, m_audioSettings, AUDIO::XML_TAG_AUDIO_SETTING);
    WriteGroup(element, m_videoSettings, VIDEO::XML_TAG_VIDEO_SETTING);
    return 1;
  } catch (...) {
    return 0;
  }
}

// Old settings go first, so the result holds what the element gives and is not a merge. If an
// exception stops the reading, 0 is returned and the pairs stored up to then stay.
RK_BOOL MediaSettings::FromXML(XMLElement& element) {
  Clear();
  try {
    ReadGroup<VideoPair>(element, VIDEO::XML_TAG_VIDEO_SETTING,
                         [this](VideoPair* pair) { SetVideoQuality(pair); });
    ReadGroup<AudioPair>(element, AUDIO::XML_TAG_AUDIO_SETTING,
                         [this](AudioPair* pair) { SetAudioQuality(pair); });
    return 1;
  } catch (...) {
    return 0;
  }
}
