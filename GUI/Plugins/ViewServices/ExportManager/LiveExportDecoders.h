// LiveExportDecoders.h: the live export's decoders, which learn what each live frame is and hand
// it to the video export service.
#ifndef ZT_EXPORTMANAGER_LIVEEXPORTDECODERS_H
#define ZT_EXPORTMANAGER_LIVEEXPORTDECODERS_H

#include "CustomEvents.h"
#include "ExportManagerExport.h"
#include "Mp4Reader/Mp4Parse.h"
#include "System/AudioNotify.h"
#include "System/VidDecoder.h"

#include <QString>

#include <atomic>

class CSrvVideoExport;
class CLiveExporterAudioDecoder;

/// The live export's video decoder "LiveExporterVideoDecoder" (type "ExportDecoder"): it decodes
/// nothing. Each encoded frame (1888) runs through the MPEG-4 frame parser and, once the stream
/// header is known, goes on to the service as one CExportImgReady (1915) that points into the
/// received frame. Frames before the first with a stream header are dropped; the first that
/// passes opens the audio decoder's gate. notify runs on the frames' producer thread, one frame at
/// a time; the links are set on the GUI thread. Held by value by its live exporter, which never
/// releases it; Clone makes counted instances of the plug-in class.
class EXPORTMANAGER_EXPORT CLiveExporterVideoDecoder : public CVidDecoder {
 public:
  CLiveExporterVideoDecoder();
  ~CLiveExporterVideoDecoder() override;
  CLiveExporterVideoDecoder(const CLiveExporterVideoDecoder&) = delete;
  CLiveExporterVideoDecoder& operator=(const CLiveExporterVideoDecoder&) = delete;

  RK_INT32 AddRef(RK_INT32 inc) override { return CRefCnt::AddRef(inc); }
  /// Deletes the object at 0 unless it has a widget parent.
  RK_INT32 Release(RK_INT32 dec) override;
  IZtPlugin* Clone(IPluginParams* params) override;
  QString GetPluginName() override { return QStringLiteral("LiveExporterVideoDecoder"); }
  QString GetPluginType() override { return QStringLiteral("ExportDecoder"); }
  QString GetPluginSubType() override { return QStringLiteral(""); }
  void InitPlugin() override {}

  int InitDecoder(unsigned char* /*header*/) override { return 0; }
  int DecodeFrame(unsigned char* /*frame*/, int /*length*/) override { return 0; }
  int CheckFrameType(unsigned char* /*frame*/) override { return 0; }
  void ReleaseAllocatedBuffer() override {}
  QString GetName() override { return QString(); }
  bool SetAsPriorityChannel(bool /*priority*/) override { return false; }
  bool SetDisplayMotion(bool /*display*/) override { return false; }

  void run() override {}
  virtual void SetSrvVideoExport(CSrvVideoExport* pSrvVideoExport) {
    m_pSrvVideoExport.store(pSrvVideoExport);
  }
  /// The audio decoder whose wait ends with this decoder's next processed frame.
  virtual void SetNotifyAudio(CLiveExporterAudioDecoder* pAudioNotify) { m_pAudioNotify.store(pAudioNotify); }
  void notify(QEvent* e) override;
  virtual CRefCnt* GetNonSingletonRefCntPtr() { return &m_nonSingletonRefCnt; }
  virtual QString* GetLibraryKeyNamePtr() { return &m_libraryKeyName; }

  /// Resets the parser: the next stream header is looked for afresh.
  void Init();

 private:
  static CRefCnt m_nonSingletonRefCnt;
  static QString m_libraryKeyName;

  // Written on the GUI thread, read on the frames' thread.
  std::atomic<CSrvVideoExport*> m_pSrvVideoExport{nullptr};
  CMp4Parse m_mp4Parse;
  CExportImgReady m_exportEvent;
  std::atomic<CLiveExporterAudioDecoder*> m_pAudioNotify{nullptr};
};

/// The live export's audio decoder: each encoded audio frame (1936) goes on to the service as one
/// CExportAudioReady (1941) pointing into the received frame, once the gate is open. The gate
/// closes at every Init and opens with the video decoder's first processed frame, or at once for
/// an export without video; frames before are dropped, not queued. Counted: Release deletes at 0.
class EXPORTMANAGER_EXPORT CLiveExporterAudioDecoder : public CAudioNotify {
 public:
  CLiveExporterAudioDecoder();
  ~CLiveExporterAudioDecoder() override;
  CLiveExporterAudioDecoder(const CLiveExporterAudioDecoder&) = delete;
  CLiveExporterAudioDecoder& operator=(const CLiveExporterAudioDecoder&) = delete;

  void notify(QEvent* e) override;
  virtual void SetSrvVideoExport(CSrvVideoExport* pSrvVideoExport) {
    m_pSrvVideoExport.store(pSrvVideoExport);
  }
  /// Closes the gate and resets the parser.
  void Init();

  /// True while audio is held back for the first video frame.
  std::atomic<RK_BOOL> m_bWaitForVideo{1};

 private:
  std::atomic<CSrvVideoExport*> m_pSrvVideoExport{nullptr};
  CMp4Parse m_mp4Parse;
  CExportAudioReady m_exportEvent;
};

#endif
