// AudioQuality.cpp: the coding of an audio stream and its XML form.
#include "System/AudioQuality.h"

#include "AvXml.h"
#include "System/ZtQueryInterface.h"

#include <cstdlib>

namespace {
// strtol of the first element `name` below `element`, kept to the low 32
// bits; false when there is none.
bool FindWrapped(XMLElement& element, const char* name, unsigned int& out) {
  std::string text;
  if (!AV_XML::FindText(element, name, text)) return false;
  out = static_cast<unsigned int>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}
}  // namespace

AudioQuality::AudioQuality() : m_sampleSize(0), m_volume(0), m_sampleRate(0) { AudioQuality::Clear(); }

AudioQuality::~AudioQuality() {}

E_RESULT AudioQuality::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(static_cast<MediaQuality&>(*this), iid, out);
}

void AudioQuality::SetBitRate(unsigned int) {}
unsigned int AudioQuality::GetBitRate() { return m_sampleSize * m_sampleRate / 2; }

void AudioQuality::Clear() {
  try {
    MediaQuality::Clear();
    SetSampleSize(AUDIO::DEFAULT_SAMPLESIZE);
    SetSampleRate(AUDIO::DEFAULT_SAMPLERATE);
    SetVolume(AUDIO::DEFAULT_VOLUME);
    SetFrameRate(AUDIO::DEFAULT_FRAMERATE);
    SetMediaFormat(AUDIO::G711);
    SetMediaType(MEDIA::AUDIO);
  } catch (...) {
  }
}

RK_BOOL AudioQuality::ToXML(XMLElement& element) {
  try {
    MediaQuality::ToXML(element);
    TYPES_XML::Append(element, AUDIO::XML_TAG_SAMPLESIZE, std::to_string(m_sampleSize));
    TYPES_XML::Append(element, AUDIO::XML_TAG_SAMPLERATE, std::to_string(m_sampleRate));
    TYPES_XML::Append(element, AUDIO::XML_TAG_VOLUME, std::to_string(m_volume));
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL AudioQuality::FromXML(XMLElement& element) {
  try {
    Clear();
    unsigned int value = 0;
    if (FindWrapped(element, AUDIO::XML_TAG_SAMPLESIZE, value)) SetSampleSize(value);
    if (FindWrapped(element, AUDIO::XML_TAG_SAMPLERATE, value)) SetSampleRate(value);
    if (FindWrapped(element, AUDIO::XML_TAG_VOLUME, value)) SetVolume(static_cast<unsigned short>(value));
    element >> static_cast<MediaQuality&>(*this);
    return 1;
  } catch (...) {
    return 0;
  }
}

void AudioQuality::Create(double frameRate, unsigned int sampleSize, unsigned int sampleRate,
                          unsigned int volume) {
  SetFrameRate(frameRate);
  SetSampleSize(sampleSize);
  SetSampleRate(sampleRate);
  SetVolume(static_cast<unsigned short>(volume));
  SetMediaFormat(AUDIO::G711);
}

void AudioQuality::SetSampleSize(unsigned int size) { m_sampleSize = size; }
unsigned int AudioQuality::GetSampleSize() { return m_sampleSize; }
void AudioQuality::SetSampleRate(unsigned int rate) { m_sampleRate = rate; }
unsigned int AudioQuality::GetSampleRate() { return m_sampleRate; }
void AudioQuality::SetVolume(unsigned short volume) { m_volume = volume; }
unsigned short AudioQuality::GetVolume() { return m_volume; }

int AudioQuality::operator==(MediaQuality& other) { return Compare(other); }
int AudioQuality::operator==(AudioQuality& other) { return Compare(other); }

AudioQuality& AudioQuality::operator=(AudioQuality& other) {
  if (&other != this) Assign(other);
  return *this;
}

void AudioQuality::Assign(MediaQuality& other) {
  if (other.GetMediaType() != MEDIA::AUDIO) return;
  AudioQuality* audio = dynamic_cast<AudioQuality*>(&other);
  if (audio != nullptr) Assign(*audio);
}

void AudioQuality::Assign(AudioQuality& other) {
  MediaQuality::Assign(other);
  m_sampleSize = other.m_sampleSize;
  m_volume = other.m_volume;
  m_sampleRate = other.m_sampleRate;
}

int AudioQuality::Compare(MediaQuality& other) {
  if (other.GetMediaType() != MEDIA::AUDIO) return 0;
  AudioQuality* audio = dynamic_cast<AudioQuality*>(&other);
  return audio == nullptr ? 0 : Compare(*audio);
}

int AudioQuality::Compare(AudioQuality& other) {
  if (MediaQuality::Compare(other) == 0) return 0;
  return m_sampleSize == other.m_sampleSize && m_volume == other.m_volume &&
                 m_sampleRate == other.m_sampleRate
             ? 1
             : 0;
}

AudioQuality* AudioQuality::Clone(AudioQuality& other) {
  AudioQuality* copy = static_cast<AudioQuality*>(Allocate());
  if (copy == nullptr) return nullptr;
  try {
    copy->Assign(other);
  } catch (...) {
    copy->Release(-1);
    throw;
  }
  return copy;
}

MediaQuality* AudioQuality::Clone() { return Clone(*this); }
MediaQuality* AudioQuality::Allocate() { return new AudioQuality(); }
