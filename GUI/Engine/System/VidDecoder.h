// VidDecoder.h: the base of the console's video decoder plug-ins and the encoded frames that reach
// a decoder as events.
#ifndef ZT_GUIENGINE_VIDDECODER_H
#define ZT_GUIENGINE_VIDDECODER_H

#include "System/GuiEvents.h"
#include "System/RkTypes.h"
#include "System/ZtComm.h"
#include "System/ZtPlugin.h"
#include "System/ZtTime.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QSemaphore>
#include <QString>
#include <QThread>

class ExportedPublicKey;
class QWidget;

/// What a decoder reads and writes per frame. The pointers to the picture size, frame number,
/// time stamp and bit-stream position point into the decoder that owns the record.
struct DECODER_IOS {
  unsigned char* DecodedPicture = nullptr;
  int* FrameNumber = nullptr;
  unsigned long* BitstreamPosition = nullptr;
  unsigned char* BitstreamBuffer = nullptr;
  int* PictureWidth = nullptr;
  int* PictureHeight = nullptr;
  int* TimeStamp = nullptr;
  int iPostProcess = 0;
  int bPaddedDecodedPicture = 0;
  unsigned char* PaddedDecodedPicture[3] = {nullptr, nullptr, nullptr};
};

/// Base of the video decoder plug-ins. A decoder gets its frames through its IZtComm side
/// (notify), on whatever thread delivers them; the derived class names itself and decodes. The
/// operations left open here are the derived class's; the others keep settings only.
class CVidDecoder : public IZtPlugin, public IZtComm, public CZtThread {
 public:
  CVidDecoder(int width, int height) : m_nWidth(width), m_nHeight(height) {
    m_IOS.PictureWidth = &m_nWidth;
    m_IOS.PictureHeight = &m_nHeight;
    m_IOS.FrameNumber = &m_nFrameNumber;
    m_IOS.TimeStamp = &m_nTimeStamp;
    m_IOS.BitstreamPosition = &m_lBitstreamPosition;
  }
  CVidDecoder(const CVidDecoder&) = delete;
  CVidDecoder& operator=(const CVidDecoder&) = delete;
  ~CVidDecoder() override = default;

  virtual int InitDecoder(unsigned char* header) = 0;
  virtual int DecodeFrame(unsigned char* frame, int length) = 0;
  virtual int CheckFrameType(unsigned char* frame) = 0;
  virtual void ReleaseAllocatedBuffer() = 0;
  virtual QString GetName() = 0;
  virtual int ReleaseDecoder() { return 1; }
  virtual void SetBitstream(unsigned char* bitstream) { m_IOS.BitstreamBuffer = bitstream; }
  virtual bool SetAsPriorityChannel(bool priority) = 0;
  virtual bool SetDisplayMotion(bool display) = 0;
  virtual void SetCheckVideoSecurityToken(RK_BOOL /*check*/, RK_BOOL /*bUseDm*/) {}
  virtual void SetPublicKey(ExportedPublicKey* /*key*/) {}
  virtual void SetDropFrames(RK_BOOL bDropFrames) { m_bDropFrames = bDropFrames; }
  virtual void SetParent(QWidget* pParent) { m_pParent = pParent; }
  virtual QWidget* GetParent() { return m_pParent; }

  /// The record as the derived class fills it (tests look at its links).
  const DECODER_IOS& IOS() const { return m_IOS; }

 protected:
  RK_BOOL m_bDropFrames = 1;
  QWidget* m_pParent = nullptr;
  int m_nWidth;
  int m_nHeight;
  unsigned long m_lBitstreamPosition = 0;
  int m_nTimeStamp = 0;
  int m_nFrameNumber = 0;
  DECODER_IOS m_IOS;
};

/// How a frame is to be timed by the player.
struct CImgTimingInfo {
  RK_BOOL m_bResetTimer = 0;
  RK_BOOL m_bTimingOverride = 0;
  RK_BOOL m_bUseFrameTime = 0;
  RK_UINT32 m_ticksPerSecond = 0;
  RK_UINT32 m_ticksPerFrame = 0;
  RK_UINT16 m_deltaFrameTicks = 0;
  CZtTime m_displayFrameTime;
  CZtTime m_frameTime;
  double m_playbackSpeed = 1.0;
};

/// One encoded video frame for a decoder. The frame stays its producer's: the event only points
/// at it, for the duration of the delivery.
class CEncImgReady : public QEvent {
 public:
  enum PlayState : int {
    PS_PLAY = 0,
    PS_PAUSED = 1,
    PS_FRAME_ADVANCE = 2,
    PS_FRAME_REVERSE = 3,
    PS_SEEK = 4,
    PS_UNDEFINED = 5
  };

  CEncImgReady() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kEncImgReady)) {}
  CEncImgReady(const CEncImgReady&) = default;
  CEncImgReady& operator=(const CEncImgReady&) = default;
  ~CEncImgReady() override = default;

  /// The encoded frame.
  unsigned char* data() const { return m_pData; }

  unsigned char* m_pImg = nullptr;
  long length = 0;
  QSemaphore* semaphore = nullptr;
  CImgTimingInfo m_timingInfo;
  RK_UINT32 m_appendedHeaderLength = 0;
  PlayState m_state = PS_UNDEFINED;
  unsigned char* m_pData = nullptr;
  RK_BOOL m_clipIndexChanged = 0;
  RK_UINT32 m_curClip = 0;
  void* m_pPublicKey = nullptr;
  QString m_cameraName;
};

/// One encoded audio frame, pointed at as CEncImgReady points at its frame.
class CEncodedAudioReady : public QEvent {
 public:
  CEncodedAudioReady() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kEncodedAudioReady)) {}
  CEncodedAudioReady(const CEncodedAudioReady&) = default;
  CEncodedAudioReady& operator=(const CEncodedAudioReady&) = default;
  ~CEncodedAudioReady() override = default;

  unsigned char* m_pEncodedAudio = nullptr;
  long length = 0;
};

#endif
