// AudioOutputMedia.h: the audio of a tile: the audio device's stream, queried and connected beside
// the video through the audio output agent, then handed to the tile for its audio pipeline.
#ifndef ZT_VIDEOTILE_AUDIOOUTPUTMEDIA_H
#define ZT_VIDEOTILE_AUDIOOUTPUTMEDIA_H

#include "VideoWidgetTypes.h"

#include "System/AudioNotify.h"
#include "System/GuiStreamControlAg.h"
#include "System/MediaAsync.h"
#include "System/RkTypes.h"
#include "System/ZtComm.h"
#include "System/ZtPlugin.h"
#include "System/ZtPluginAs.h"

#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

class AudioOutputAgent;
class COnlineDeviceObj;
class CRkException;
class CVideoWidget;
class DeviceAgent;
class IGuiAudioOutputStream;
class QEvent;
class StreamCatalog;
class StreamControlAgent;
class StreamParameters;
class UpnpActionResponse;

/// The audio object's reply sink. Runs on the threads that deliver the audio agent's replies and
/// only posts to its owner, under its own lock: the catalog of "Query" (1937), the parameters of
/// "Connect" (1938) and a failed action's name (1930), each stamped with the transaction number it
/// was last given. Not counted: its owner deletes it after detaching it from the agent.
class CAudioOutputMediaAsync : public AudioOutputAsync {
 public:
  explicit CAudioOutputMediaAsync(QObject* parent);
  CAudioOutputMediaAsync(const CAudioOutputMediaAsync&) = delete;
  CAudioOutputMediaAsync& operator=(const CAudioOutputMediaAsync&) = delete;

  /// A new transaction: nothing of it is connected yet.
  void SetAsyncId(RK_UINT32 id);
  RK_UINT32 GetAsyncId();
  QString GetSessionId();
  bool IsConnected();

  void OnQueryAsync(StreamCatalog* catalog) override;
  void OnConnectAsync(StreamParameters* parameters) override;
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;

 private:
  QObject* m_pParent;
  RK_UINT32 m_asyncId = 0;
  QString m_sessionId;
  QRecursiveMutex m_asyncIdMutex;
  bool m_connected = false;
};

/// Connects and plays the audio of the tile's audio device; owned and deleted by the tile. Init
/// binds the audio output and stream control agents to the device and queries its audio streams;
/// only a first stream of format "G711" is connected; once connected the tile builds the audio
/// pipeline and plays it. A device without usable audio falls back once to the backup device.
/// Replies arrive as posted events and are taken only when they carry the current transaction
/// number in the state that awaits them. GUI thread, except IsConnecting and IsConnected, which
/// the console's device calls from its own threads and which only read under the locks.
///
/// Locks, in the order they are taken: m_asyncIdMutex, then m_stateMutex; held through the checked
/// locker, as other threads read the state.
class CAudioOutputMedia : public QObject, public CUIDevice, public CAudioNotify {
 public:
  enum AUDIO_STATE {
    AUDIO_STATE_UNKNOWN = 0,
    AUDIO_STATE_QUERY = 1,
    AUDIO_STATE_CONNECTING = 2,
    AUDIO_STATE_CONNECTED = 3,
    AUDIO_STATE_PAUSED = 4,
    AUDIO_STATE_PLAYING = 5,
    AUDIO_STATE_PLAY_CALLED = 6,
    AUDIO_STATE_STOPPED = 7,
    AUDIO_STATE_ERROR = 8
  };

  CAudioOutputMedia();
  ~CAudioOutputMedia() override;
  CAudioOutputMedia(const CAudioOutputMedia&) = delete;
  CAudioOutputMedia& operator=(const CAudioOutputMedia&) = delete;

  /// Starts the audio of `pDevice` for `pParent`: true when a query went out. `pBackupDevice` is
  /// tried once when the device gives no usable audio; its device agent is used only for the
  /// same device.
  virtual RK_BOOL Init(COnlineDeviceObj* pDevice, CVideoWidget* pParent, COnlineDeviceObj* pBackupDevice,
                       DeviceAgent* pBackupDeviceAgent);
  virtual RK_BOOL StartStreaming();
  /// Back to AUDIO_STATE_UNKNOWN from any state: outstanding replies are dropped, a connected
  /// session is disconnected once, the agents and the device are let go.
  virtual RK_BOOL StopStreaming();
  /// The tile's operations call it by this name.
  void Stop() { StopStreaming(); }
  virtual RK_BOOL CheckMode();
  virtual RK_BOOL Connect();
  virtual RK_BOOL QueryPrivate(DeviceAgent* pDeviceAgent);
  virtual QString GetAudioService();
  virtual QString GetSessionId();
  AUDIO_STATE GetAudioState();
  RK_UINT32 GetAsyncId();
  RK_BOOL IsPlayback();
  /// Querying or connecting; an error is read again after a short wait, as a fallback may be
  /// under way.
  bool IsConnecting();
  /// Connected or playing.
  bool IsConnected();

  /// The audio device's stream parameters; the getter returns a reference for the caller.
  virtual void SetStreamParams(StreamParameters* pStreamParams);
  virtual StreamParameters* GetStreamParams();
  /// The audio agent's service agent (whatever the stream type) with a reference, or none.
  virtual AudioOutputAgent* GetAudioOutputAgent(STREAM_TYPE type);
  virtual StreamControlAgent* GetStreamControlAgent();

  using IZtComm::notify;
  void notify(QEvent* e) override;

  /// Test hook: the wait before an error state is read again (100 ms).
  static void SetErrorRecheckMsForTesting(int milliseconds);
  /// Test hook: runs on the reading thread as that wait begins, the error read; none by default.
  static void SetErrorRecheckHookForTesting(void (*hook)());

 protected:
  void customEvent(QEvent* e) override;

 private:
  void OnQueryReply(StreamCatalog* catalog);
  /// The fallback after a query that gave nothing to connect: the backup device once, else stop.
  void FallBack();
  bool CreateAgents();
  void ReleaseAgents();

  static constexpr const char* m_strG711Format = "G711";

  QString m_strServiceType;
  CAudioOutputMediaAsync* m_pAsyncHandler = nullptr;
  // The audio output agent's asynchronous part, held; empty while none is.
  CZtPluginAs<IGuiAudioOutputStream> m_pAudioOutputAg;
  CZtPluginAs<IGuiStreamControlAg> m_pStreamControlAg;
  AUDIO_STATE m_audioState = AUDIO_STATE_UNKNOWN;
  RK_UINT32 m_asyncId = 1;
  RK_BOOL m_bPlayback = 0;
  QRecursiveMutex m_asyncIdMutex;
  QRecursiveMutex m_stateMutex;
  CVideoWidget* m_pParent = nullptr;
  RK_BOOL m_bInStopStreaming = 0;
  COnlineDeviceObj* m_pBackupDevice = nullptr;
  DeviceAgent* m_pBackupDeviceAgent = nullptr;

  friend class CAudioOutputMediaTestAccess;
};

#endif
