// AudioCodecG711Ulaw.h: the G.711 mu-law decoder "AudioCodecG711Ulaw" (type "AudioDecoder"): mu-law
// bytes to 16-bit linear samples, and the mu-law stream stored as a wave file through the audio
// manager's header.
#ifndef ZT_CODECS_AUDIOCODECG711ULAW_H
#define ZT_CODECS_AUDIOCODECG711ULAW_H

#include "System/AppFile.h"
#include "System/AudioManagerPlugin.h"
#include "System/ZtAudioCodec.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPlugin.h"

#include <array>
#include <cstdint>

class QEvent;
class QWidget;

/// A new object per request; all objects of the library share one count that keeps it loaded.
class CAudioCodecG711Ulaw : public ZtPerRequestPlugin<CAudioCodecG711Ulaw, CZtAudioCodec> {
 public:
  static constexpr const char* kPluginName = "AudioCodecG711Ulaw";
  static constexpr const char* kAudioManagerName = "AudioManager";

  /// The linear value of mu-law code `u`: the expansion of the standard scaled to full scale
  /// +-32124 (the table rule; it differs from the common +-32124/8 tables only by that scale).
  static constexpr std::int16_t Expand(std::uint8_t u) {
    const int v = static_cast<std::uint8_t>(~u);
    const int t = ((v & 0x0F) * 8 + 132) << ((v & 0x70) / 16);
    return static_cast<std::int16_t>((v & 0x80) != 0 ? 132 - t : t - 132);
  }
  static const std::array<std::int16_t, 256> m_st_ulaw2linear16;

  CAudioCodecG711Ulaw() = default;
  ~CAudioCodecG711Ulaw() override;
  CAudioCodecG711Ulaw(const CAudioCodecG711Ulaw&) = delete;
  CAudioCodecG711Ulaw& operator=(const CAudioCodecG711Ulaw&) = delete;

  QString GetPluginName() override { return QLatin1String(kPluginName); }
  QString GetPluginType() override { return QStringLiteral("AudioDecoder"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool Decode(unsigned char* pEncodedData, unsigned int encodedSize, short** pDecodedData,
              unsigned int& decodedSize) override;
  void Init() override { FreeResources(); }
  void FreeResources() override { FreeDecodeBuffer(); }
  bool OpenWriteFile(const QString& fileName) override;
  bool Write(unsigned char* pEncodedData, long length) override;
  void CloseWriteFile() override;

  virtual void SetCheckAudioSecurityToken(bool /*check*/) {}
  virtual void SetAudioPublicKey(ExportedPublicKey* /*key*/, bool /*flag*/) {}
  void notify(QEvent* event) override { customEvent(event); }
  virtual void FreeDecodeBuffer();

  static void FillOutWaveHeader(AM_WAVEFORMATEX& waveFormat);

 protected:
  void customEvent(QEvent* event) override { QThread::customEvent(event); }
  /// The thread is never started: decoding runs on the caller's thread.
  void run() override {}

 private:
  void LoadAudioManager();
  /// Closes and removes a file that could not be made a wave file.
  void DropWriteFile();

  short* m_pDecodeBuffer = nullptr;
  std::uint32_t m_decodeBufferSize = 0;
  CAppFile m_writeFile;
  CZtAutoRef<CAudioManager> m_pAudioManager;
};

#endif
