// AudioManagerPlugin.h: the interface of the audio manager plug-in "AudioManager".
#ifndef ZT_GUIENGINE_AUDIOMANAGERPLUGIN_H
#define ZT_GUIENGINE_AUDIOMANAGERPLUGIN_H

#include "System/ZtPlugin.h"

#include <cstdint>

class QFile;

/// A wave file's format record, as the audio codecs fill it.
struct AM_WAVEFORMATEX {
  std::int16_t wFormatTag;
  std::int16_t nChannels;
  std::int32_t nSamplesPerSec;
  std::int32_t nAvgBytesPerSec;
  std::int16_t nBlockAlign;
  std::int16_t wBitsPerSample;
  std::int16_t cbSize;
};

/// Got by name ("AudioManager"), process-wide, released with Release(-1).
class CAudioManager : public IZtPlugin {
 public:
  /// The size of the header WriteWaveHeader writes.
  static constexpr std::int64_t kWaveHeaderBytes = 46;

  /// Writes a RIFF/WAVE header for `format` at the start of the open `file`, its sizes taken from
  /// the file's length (a file shorter than the header counts as holding no samples); the file's
  /// position is kept. Called once when the file is opened and again before it is closed. False
  /// when the file is not open for writing or the header cannot be written whole.
  virtual bool WriteWaveHeader(QFile* file, const AM_WAVEFORMATEX& format) = 0;
};

#endif
