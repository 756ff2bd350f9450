// GuiAudioInputAg.h: the audio input GUI agent "GuiAudioInputAg": a recorder told to take in an
// audio stream and to let it go, and the audio input group box of the administration's device
// panels filled with the stream's format and bit rate.
#ifndef ZT_GUIAGENTS_GUIAUDIOINPUTAG_H
#define ZT_GUIAGENTS_GUIAUDIOINPUTAG_H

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

#include <string>

class AudioInputAgent;
class IZentorr;
class QEvent;
class QLabel;
class QWidget;
class StreamParameters;
class StreamQuery;
class ZtPopupMenu;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_AUDIOINPUT_AGENT = "GuiAudioInputAg";

/// The agent's own reply sink: its catalogs reach the agent as CAudioOutQuery events.
class CGuiAudioInputAsync : public CAudioReplySink<AudioInputAsync> {
 public:
  using CAudioReplySink<AudioInputAsync>::CAudioReplySink;
};

/// One instance per request. The GUI's client of the bound device's AudioInput service: queries
/// its streams with the reply going to the caller's sink (which must answer IMediaAsync; without
/// a service agent the query throws), connects a stream synchronously (the caller owns the result)
/// or asynchronously (naming a local RTP transport where the session names none; failures are
/// logged, never passed on), and disconnects it, telling the session manager; the local port is
/// kept until the agent goes. AddWidget fills the panel's audio input group box from a query of
/// the agent's own sink; a reply is taken only when it carries the transaction id of the latest
/// such query, and only on the GUI thread (customEvent). GUI thread; synchronous actions block it.
class CGuiAudioInputAg : public ZtPerRequestPlugin<CGuiAudioInputAg, CGuiBaseAg>,
                         public QObject,
                         public IZtComm,
                         public IZtUIBase {
 public:
  /// Seconds every action may take.
  static constexpr RK_UINT32 kActionTimeoutSeconds = 15;

  CGuiAudioInputAg();
  ~CGuiAudioInputAg() override;
  CGuiAudioInputAg(const CGuiAudioInputAg&) = delete;
  CGuiAudioInputAg& operator=(const CGuiAudioInputAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_AUDIOINPUT_AGENT); }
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
  /// Shows the group box "audioInputGroupBox" of `pParent` for a device with the AudioInput
  /// service (both labels "unknown" until the device's catalog arrives), hides it otherwise.
  virtual void AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent);
  virtual RK_BOOL WidgetActive() { return m_bWidgetActive; }
  /// The catalog for `pQuery` (null: the live streams, or the span of the recording the device
  /// shows) reaches `pClient`'s OnQueryAsync. Throws CRkException without a service agent, and
  /// passes on the service agent's refusal of an unsuitable or null sink.
  virtual void QueryAsync(StreamQuery* pQuery, IZentorr* pClient);
  /// The connected parameters reach `pClient`'s OnConnectAsync.
  virtual void ConnectAsync(StreamParameters* pStreamParams, IZentorr* pClient);
  /// The connected parameters, one reference for the caller; null without a service agent.
  virtual StreamParameters* ConnectSync(StreamParameters* pStream);
  /// Ends the session and tells the session manager; a failure is logged.
  virtual void DisconnectSync(const char* sessionId);
  virtual void ClearControlAsync();
  /// The service agent with one reference for the caller, or null.
  virtual AudioInputAgent* GetAgent();

  /// The local RTP port held, 0 when none.
  int HeldPort() const { return m_port.Port(); }
  /// The transaction id the agent's own replies must carry.
  RK_UINT32 TransactionId() const { return m_transactionId; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  void LoadAgent();
  void HoldAgent(AudioInputAgent* agent);
  bool FetchServiceType();
  StreamQuery* BuildQuery();
  void FindWidgets(QWidget* pParent);

  static constexpr const char* m_strAudioInputGB = "audioInputGroupBox";
  static constexpr const char* m_strFormatLabel = "inputFormatLabel";
  static constexpr const char* m_strSampleRateLabel = "inputSampleRateLabel";
  static constexpr const char* m_strUnknown = "GENERIC_UNKNOWN";
  static constexpr const char* m_strG711FormatStreamName = "G711";
  static constexpr const char* m_strG711FormatTrueName = "G.711";

  CZtRtpPort m_port;
  QString m_strServiceType;
  QWidget* m_pAudioInputWidget = nullptr;
  QString m_strUnknownTr;
  QLabel* m_pFormatLabel = nullptr;
  QLabel* m_pSampleRateLabel = nullptr;
  RK_BOOL m_bWidgetActive = 0;
  CZtAutoRef<AudioInputAgent> m_pAgent;
  CGuiAudioInputAsync* m_pAsyncHandler;
  // Moved on by every query of the group box; never 0.
  RK_UINT32 m_transactionId = 0;
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiAudioInputAg* AsAudioInputAg(IZtPlugin* plugin) {
  return static_cast<CGuiAudioInputAg*>(plugin);
}

#endif
