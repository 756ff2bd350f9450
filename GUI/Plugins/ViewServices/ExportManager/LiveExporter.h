// LiveExporter.h: one live export: the camera's live video and audio streams queried and connected
// through the GUI agents, then handed to the video export service.
#ifndef ZT_EXPORTMANAGER_LIVEEXPORTER_H
#define ZT_EXPORTMANAGER_LIVEEXPORTER_H

#include "CustomEvents.h"
#include "ExportManagerExport.h"
#include "LiveExportDecoders.h"
#include "System/MediaAsync.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtPluginAs.h"

#include <string>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <atomic>
#include <functional>

class CGuiBaseAg;
class COnlineDeviceObj;
class IGuiAudioOutputStream;
class IGuiVideoOutputStream;
class CPlaylistItem;
class CRkException;
class CSrvVideoExport;
class IZtPlugin;
class StreamCatalog;
class StreamParameters;
class StreamSession;
class UpnpActionResponse;

/// The video output agent's reply sink of a live exporter: each reply becomes one event posted to
/// the live exporter (1900, 1901, or 1930 named "VideoActionFailed"), stamped with the transaction
/// number last set. Runs on the reply threads and touches nothing but the event. Not counted: the
/// live exporter deletes it after detaching it from the agent.
class EXPORTMANAGER_EXPORT CLiveExporterVideoAsync : public VideoOutputAsync {
 public:
  explicit CLiveExporterVideoAsync(QObject* pParent) : m_pParent(pParent) {}
  CLiveExporterVideoAsync(const CLiveExporterVideoAsync&) = delete;
  CLiveExporterVideoAsync& operator=(const CLiveExporterVideoAsync&) = delete;

  void SetAsyncId(RK_UINT32 asyncId) { m_asyncId.store(asyncId); }
  RK_UINT32 GetAsyncId() const { return m_asyncId.load(); }
  void OnActionError(UpnpActionResponse& response, CRkException& exception) override;
  void OnQueryAsync(StreamCatalog* pCatalog) override;
  /// Marks the granted stream paused before it is posted: the export starts it.
  void OnConnectAsync(StreamParameters* pParameters) override;

 private:
  QObject* m_pParent;
  std::atomic<RK_UINT32> m_asyncId{0};
};

/// The audio output agent's reply sink, as CLiveExporterVideoAsync (1937, 1938, or 1930 named
/// "AudioActionFailed"); the granted stream's session is left alone.
class EXPORTMANAGER_EXPORT CLiveExporterAudioAsync : public AudioOutputAsync {
 public:
  explicit CLiveExporterAudioAsync(QObject* pParent) : m_pParent(pParent) {}
  CLiveExporterAudioAsync(const CLiveExporterAudioAsync&) = delete;
  CLiveExporterAudioAsync& operator=(const CLiveExporterAudioAsync&) = delete;

  void SetAsyncId(RK_UINT32 asyncId) { m_asyncId.store(asyncId); }
  RK_UINT32 GetAsyncId() const { return m_asyncId.load(); }
  void OnActionError(UpnpActionResponse& response, CRkException& exception) override;
  void OnQueryAsync(StreamCatalog* pCatalog) override;
  void OnConnectAsync(StreamParameters* pParameters) override;

 private:
  QObject* m_pParent;
  std::atomic<RK_UINT32> m_asyncId{0};
};

/// Runs one live export after another for the export manager, on the GUI thread. StartExport
/// queries the camera's live video (the largest size offered) and a G.711 audio stream (the
/// camera's, or its associated audio device's), connects them as the replies come in, and once
/// both sides are settled asks the video export service to start the file. Progress from the
/// service is completed with the stream rates and forwarded to the update receiver; an end of its
/// own (nothing to export, the file not opened, the start failed) is reported there as a
/// CExportUpdateEvent. Replies stamped with an older transaction number are dropped.
class EXPORTMANAGER_EXPORT CLiveExporter : public QObject {
  Q_OBJECT

 public:
  enum VIDEO_STATE {
    VIDEO_STATE_UNKNOWN = 0,
    VIDEO_STATE_QUERY = 1,
    VIDEO_STATE_CONNECTING = 2,
    VIDEO_STATE_CONNECTED = 3,
    VIDEO_STATE_PAUSED = 4,
    VIDEO_STATE_PLAYING = 5,
    VIDEO_STATE_STOPPED = 6,
    VIDEO_STATE_ERROR = 7,
  };
  enum AUDIO_STATE {
    AUDIO_STATE_UNKNOWN = 0,
    AUDIO_STATE_QUERY = 1,
    AUDIO_STATE_CONNECTING = 2,
    AUDIO_STATE_CONNECTED = 3,
    AUDIO_STATE_PAUSED = 4,
    AUDIO_STATE_PLAYING = 5,
    AUDIO_STATE_STOPPED = 6,
    AUDIO_STATE_ERROR = 7,
  };

  static const char* const m_strVideoActionFailed;
  static const char* const m_strAudioActionFailed;
  static const char* const m_strG711Format;

  CLiveExporter();
  ~CLiveExporter() override;
  CLiveExporter(const CLiveExporter&) = delete;
  CLiveExporter& operator=(const CLiveExporter&) = delete;

  void customEvent(QEvent* e) override;
  /// True while a side is still being queried; false after reporting EXPORT_UPDATE_TYPE_INIT_FAILED.
  virtual RK_BOOL StartExport(CPlaylistItem* pPlaylistItem, QObject* pVideoWidget);
  /// Ends the export: EXPORT_UPDATE_TYPE_DONE has the service finish the file and forwards the
  /// final progress, any other type removes the file. With `bSendExportFailedMessage` the update
  /// receiver gets a CExportUpdateEvent of `type`.
  virtual void StopExport(RK_BOOL bSendExportFailedMessage, CExportUpdateEvent::EXPORT_UPDATE_TYPE type);
  virtual void SetVideoStreamParams(StreamParameters* pStreamParams);
  /// The camera's current video stream parameters, one reference for the caller, or null.
  virtual StreamParameters* GetVideoStreamParams();
  virtual void SetAudioStreamParams(StreamParameters* pStreamParams);
  /// The camera's audio stream parameters, else its audio device's (looked up once), one
  /// reference for the caller, or null.
  virtual StreamParameters* GetAudioStreamParams();

  void SetUpdateMsgObject(QObject* pUpdateMsgObject);
  /// False without a running export file; else whether the service is converting it.
  virtual bool IsConverting();

  /// Where the plug-ins come from: the factory, unless a test replaces it.
  using PluginSource = std::function<IZtPlugin*(const char* name)>;
  void SetPluginSource(PluginSource source) { m_pluginSource = std::move(source); }

  // What tests look at.
  VIDEO_STATE VideoState() const { return m_videoState; }
  AUDIO_STATE AudioState() const { return m_audioState; }
  RK_UINT32 AsyncId() const { return m_asyncId; }
  void SetAsyncIdForTest(RK_UINT32 id) { m_asyncId = id; }
  bool VideoChecked() const { return m_bVideoChecked; }
  bool AudioChecked() const { return m_bAudioChecked; }
  CLiveExporterVideoDecoder* VideoDecoder() { return &m_videoExporter; }
  CLiveExporterAudioDecoder* AudioDecoder() { return m_pAudioExporter.Raw(); }
  bool HasVideoExport() const { return m_pVideoExport.IsEmpty() == 0; }

 private:
  void CheckIfExportReady();
  IZtPlugin* GetPlugin(const char* name);
  void StartQueries();
  void FindAudioSource();
  void OnVideoQuery(StreamCatalog* catalog);
  void OnVideoConnect(StreamParameters* params);
  void OnAudioQuery(StreamCatalog* catalog);
  void OnAudioConnect(StreamParameters* params);
  void ApplyIFrameSettings(StreamSession* session);
  void ForwardProgress(const CLiveExportUpdateEvent& progress);

  VIDEO_STATE m_videoState = VIDEO_STATE_UNKNOWN;
  AUDIO_STATE m_audioState = AUDIO_STATE_UNKNOWN;
  COnlineDeviceObj* m_pDevice = nullptr;
  COnlineDeviceObj* m_pAudioDevice = nullptr;
  CPlaylistItem* m_pPlaylistItem = nullptr;
  // The output agents' asynchronous parts and the stream-control agents, held; empty while none is.
  CZtPluginAs<IGuiVideoOutputStream> m_pVideoOutputAg;
  CZtPluginAs<CGuiBaseAg> m_pVideoStreamControlAg;
  CZtPluginAs<IGuiAudioOutputStream> m_pAudioOutputAg;
  CZtPluginAs<CGuiBaseAg> m_pAudioStreamControlAg;
  CZtAutoRef<CSrvVideoExport> m_pVideoExport;
  CLiveExporterVideoAsync* m_pVideoAsyncHandler = nullptr;
  CLiveExporterAudioAsync* m_pAudioAsyncHandler = nullptr;
  RK_UINT32 m_asyncId = 1;
  QRecursiveMutex m_asyncIdMutex;
  CLiveExporterVideoDecoder m_videoExporter;
  CZtAutoRef<CLiveExporterAudioDecoder> m_pAudioExporter;
  QObject* m_pUpdateMsgObject = nullptr;
  QObject* m_pVideoWidget = nullptr;
  bool m_bVideoChecked = false;
  bool m_bAudioChecked = false;
  QMutex m_baseClassMutex;
  RK_UINT32 m_audioBytesPerSecond = 0;
  RK_UINT32 m_videoBitRate = 0;
  // The sessions this export connected, ended by StopExport: kept here, as the device may be gone
  // by then.
  std::string m_videoSessionId;
  std::string m_audioSessionId;
  CLiveExportUpdateEvent m_finalLiveExportUpdateEvent;
  PluginSource m_pluginSource;
};

#endif
