// ZtAudioCodec.h: the interface of the console's audio decoder plug-ins (type "AudioDecoder"):
// decoding into a buffer the codec owns, and writing the encoded stream to a wave file. Callers in
// other modules call the operations by their place in the table, so their order is the interface.
#ifndef ZT_GUIENGINE_ZTAUDIOCODEC_H
#define ZT_GUIENGINE_ZTAUDIOCODEC_H

#include "System/ZtComm.h"
#include "System/ZtPlugin.h"
#include "System/ThreadCleanup.h"

#include <QString>
#include <QThread>

class ExportedPublicKey;

enum AudioCodecType {
  AudioCodecType_Unknown = 0,
  AudioCodecType_G711 = 1,
};

/// One codec object serves one stream: its buffer and file are used by one thread at a time.
class CZtAudioCodec : public IZtPlugin, public IZtComm, public CZtThread {
 public:
  /// Decodes `encodedSize` bytes into the codec's own buffer, which `*pDecodedData` then points
  /// at, with `decodedSize` samples; the buffer stays valid until the next call that frees or
  /// replaces it. False, with the outputs untouched, when nothing could be decoded.
  virtual bool Decode(unsigned char* pEncodedData, unsigned int encodedSize, short** pDecodedData,
                      unsigned int& decodedSize) = 0;
  virtual void Init() = 0;
  virtual void FreeResources() = 0;
  virtual void SetCheckVideoSecurityToken(bool /*check*/, bool /*flag*/) {}
  virtual void SetPublicKey(ExportedPublicKey* /*key*/) {}
  /// Opens `fileName` for the encoded stream, behind a wave header; false when it cannot.
  virtual bool OpenWriteFile(const QString& fileName) = 0;
  /// Appends the bytes unchanged; false when no file is open or not all of them were written.
  virtual bool Write(unsigned char* pEncodedData, long length) = 0;
  /// Completes the header and closes the file; nothing without an open file.
  virtual void CloseWriteFile() = 0;
  virtual void SetCodecType(AudioCodecType type) { m_audioCodecType = type; }

  AudioCodecType CodecType() const { return m_audioCodecType; }

 private:
  AudioCodecType m_audioCodecType = AudioCodecType_Unknown;
};

#endif
