// GuiAudioOutputAg.h: the audio output GUI agent "GuiAudioOutputAg": a device's audio streams
// queried, connected on a local RTP port and disconnected, and the audio output group box of the
// administration's device panels filled with the stream's format and sample rate.
#ifndef ZT_GUIAGENTS_GUIAUDIOOUTPUTAG_H
#define ZT_GUIAGENTS_GUIAUDIOOUTPUTAG_H

#include "System/GuiBaseAg.h"
#include "System/MediaEvents.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtComm.h"
#include "System/ZtRtpPort.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class AudioOutputAgent;
class IZentorr;
class QEvent;
class QLabel;
class QWidget;
class StreamCatalog;
class StreamParameters;
class StreamQuery;
class ZtPopupMenu;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_AUDIOOUTPUT_AGENT = "GuiAudioOutputAg";

/// The agent's own reply sink: its catalogs reach the agent as CAudioOutQuery events.
class CGuiAudioOutputAsync : public CAudioReplySink<AudioOutputAsync> {
 public:
  using CAudioReplySink<AudioOutputAsync>::CAudioReplySink;
};

/// One instance per request. The GUI's client of the bound device's AudioOutput service: queries
/// its audio streams (synchronously with retries, or with the reply going to the caller's sink,
/// which must answer IMediaOutputAsync), connects one (naming a local RTP transport where the
/// session names none; the synchronous result becomes the device object's audio stream
/// parameters), disconnects it and gives the port back. Without a service agent a query or a
/// connect throws; action failures are passed on, except by Disconnect (logged, the port kept).
/// AddWidget fills the panel's audio output group box from a query of the agent's own sink; a
/// reply is taken only when it carries the transaction id of the latest such query, and only on
/// the GUI thread (customEvent). GUI thread; synchronous actions block it.
class CGuiAudioOutputAg : public ZtPerRequestPlugin<CGuiAudioOutputAg, CGuiBaseAg>,
                          public QObject,
                          public IZtComm,
                          public IZtUIBase {
 public:
  /// Seconds QuerySync waits after a failed attempt that is to be retried.
  static constexpr unsigned kQueryRetryWaitSeconds = 20;
  /// Seconds every action may take.
  static constexpr RK_UINT32 kActionTimeoutSeconds = 15;

  CGuiAudioOutputAg();
  ~CGuiAudioOutputAg() override;
  CGuiAudioOutputAg(const CGuiAudioOutputAg&) = delete;
  CGuiAudioOutputAg& operator=(const CGuiAudioOutputAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_AUDIOOUTPUT_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  virtual void Initialize(QWidget* /*mainWindow*/) {}
  virtual bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*mediaWidget*/) {
    return false;
  }

  virtual void SetEnabledFlag() {}
  virtual void ExitMainWindow(QWidget* /*mainWindow*/) {}
  virtual void DeviceOnline(QString /*uid*/) {}
  virtual void DeviceOffline(QString /*uid*/, bool /*deleted*/) {}
  virtual void DeviceModified(QString /*uid*/, ZT_MODIFIED_STATE /*state*/) {}
  virtual RK_BOOL ApplyChanges() { return 0; }
  virtual void CancelChanges() {}
  /// Shows the group box "audioOutputGroupBox" of `pParent` for a device with the AudioOutput
  /// service (both labels "unknown" until the device's catalog arrives), hides it otherwise.
  virtual void AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent);
  virtual RK_BOOL WidgetActive() { return m_bWidgetActive; }
  /// The bound device's catalog for `pQuery` (null: the live audio, or the span of the recording
  /// the device shows) with one reference for the caller: at most `nRetryQuery` attempts (one
  /// when 0), each failure to be retried followed by the retry wait; null when every attempt
  /// failed or no device is bound.
  virtual StreamCatalog* QuerySync(StreamQuery* pQuery, RK_UINT32 nRetryQuery);
  /// Connects `pStreamParams`; the result becomes the device object's audio stream parameters
  /// (cleared when none are given or the connect fails).
  virtual void ConnectSync(StreamParameters* pStreamParams);
  /// The catalog reaches `pClient`'s OnQueryAsync.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient);
  /// The connected parameters reach `pClient`'s OnConnectAsync.
  virtual void ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient);
  /// Ends the session and gives the local RTP port back; a failure is logged and keeps the port.
  virtual void Disconnect(const char* sessionId);
  virtual void ClearControlAsync();
  /// The service agent with one reference for the caller, or null.
  virtual AudioOutputAgent* GetAgent();
  virtual std::string GetHostIpAddress();
  /// Detaches the sink and lets the service agent go: the next action binds afresh.
  virtual void ClearAudioAgent();

  /// Replaces the wait between query attempts (tests).
  void SetRetryWait(std::function<void(unsigned seconds)> wait) { m_retryWait = std::move(wait); }
  /// The local RTP port held, 0 when none.
  int HeldPort() const { return m_port.Port(); }
  /// The transaction id the agent's own replies must carry.
  RK_UINT32 TransactionId() const { return m_transactionId; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  // Binds the service agent before an action; a failure is logged and leaves none.
  void LoadAgent();
  // Holds `agent` (its reference passes here); one replaced is detached and released.
  void HoldAgent(AudioOutputAgent* agent);
  // The service type of "AudioOutput", fetched once; empty when the session store has none.
  bool FetchServiceType();
  // The query of the live audio, or of the recording the bound device shows; one reference.
  StreamQuery* BuildQuery();
  // Looks the group box and its labels up under `pParent`.
  void FindWidgets(QWidget* pParent);
  // The throw of an action that has no service agent or no result object.
  [[noreturn]] static void ThrowFailure(unsigned line);

  static constexpr const char* m_strAudioOutputGB = "audioOutputGroupBox";
  static constexpr const char* m_strFormatLabel = "outputFormatLabel";
  static constexpr const char* m_strSampleRateLabel = "outputSampleRateLabel";
  static constexpr const char* m_strUnknown = "GENERIC_UNKNOWN";
  static constexpr const char* m_strG711FormatStreamName = "G711";
  static constexpr const char* m_strG711FormatTrueName = "G.711";

  CZtRtpPort m_port;
  QString m_strServiceType;
  QWidget* m_pAudioOutputWidget = nullptr;
  QString m_strUnknownTr;
  QLabel* m_pFormatLabel = nullptr;
  QLabel* m_pSampleRateLabel = nullptr;
  RK_BOOL m_bWidgetActive = 0;
  CZtAutoRef<AudioOutputAgent> m_pAgent;
  CGuiAudioOutputAsync* m_pAsyncHandler;
  // Moved on by every query of the group box; never 0.
  RK_UINT32 m_transactionId = 0;
  std::function<void(unsigned seconds)> m_retryWait;
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiAudioOutputAg* AsAudioOutputAg(IZtPlugin* plugin) {
  return static_cast<CGuiAudioOutputAg*>(plugin);
}

#endif
