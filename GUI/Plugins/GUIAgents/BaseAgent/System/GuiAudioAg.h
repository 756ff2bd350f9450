// GuiAudioAg.h: what the audio input and output GUI agents share: the bound device's audio service
// agent, bound afresh after a reset; the query of the live audio or of the recording the device
// shows; and the group box of the administration's device panels, filled from the device's first
// stream.
#ifndef ZT_GUIAGENTS_GUIAUDIOAG_H
#define ZT_GUIAGENTS_GUIAUDIOAG_H

#include "System/GuiAudioAgPanel.h"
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

class QEvent;
class QLabel;
class QWidget;
class StreamQuery;
class ZtPopupMenu;

/// The base of an audio GUI agent. `Derived` is the agent's own class, whose instances the
/// plug-in's per-request life cycle makes; it declares `void QueryAsync(StreamQuery*, IZentorr*)`,
/// which the group box's query goes through. `Traits` names the service:
///   - Agent, Sink: the service agent's class and the agent's own reply sink;
///   - kPluginName, kServiceName (the session store's name of the service), kGroupBox,
///     kFormatLabel, kRateLabel (the object names of the group box and its two labels);
///   - kEmptyStartIsLive: whether a shown session without a start time means the live audio;
///   - AgentGuid(): the service agent's interface;
///   - ServiceId(agent, udn): the service id of the device `udn`;
///   - Describe(entry, format, rate): the format and the rate label's text of a stream, false
///     when it carries no quality.
/// The members are defined in GuiAudioAgImpl.h, which only the agent's own source includes, to
/// instantiate the template once.
template <class Derived, class Traits>
class CGuiAudioAg : public ZtPerRequestPlugin<Derived, CGuiBaseAg>,
                    public QObject,
                    public IZtComm,
                    public IZtUIBase,
                    public IGuiAudioAgPanel {
 public:
  using Agent = typename Traits::Agent;
  /// Seconds every action may take.
  static constexpr RK_UINT32 kActionTimeoutSeconds = 15;

  CGuiAudioAg(const CGuiAudioAg&) = delete;
  CGuiAudioAg& operator=(const CGuiAudioAg&) = delete;

  QString GetPluginName() override { return QLatin1String(Traits::kPluginName); }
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
  RK_BOOL ApplyChanges() override { return 0; }
  void CancelChanges() override {}
  /// Shows the group box of `pParent` for a device with the service (both labels "unknown" until
  /// the device's catalog arrives), hides it otherwise; does nothing without a device or a parent.
  void AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent) override;
  RK_BOOL WidgetActive() override { return m_bWidgetActive; }
  virtual void ClearControlAsync();
  /// The service agent with one reference for the caller, or null.
  virtual Agent* GetAgent();

  /// The local RTP port held, 0 when none.
  int HeldPort() const { return m_port.Port(); }
  /// The transaction id the agent's own replies must carry.
  RK_UINT32 TransactionId() const { return m_transactionId; }

 protected:
  CGuiAudioAg();
  ~CGuiAudioAg() override;

  /// Takes the catalog of the group box's latest query, on the GUI thread.
  void customEvent(QEvent* event) override;

  // Binds the service agent before an action; a failure is logged and leaves none.
  void LoadAgent();
  // Holds `agent` (its reference passes here); one replaced is detached and released.
  void HoldAgent(Agent* agent);
  // The service's type, fetched once; empty while the session store has none.
  bool FetchServiceType();
  // The query of the live audio, or of the recording the bound device shows; one reference.
  StreamQuery* BuildQuery();

  CZtRtpPort m_port;
  CZtAutoRef<Agent> m_pAgent;

 private:
  // Looks the group box and its labels up under `pParent`.
  void FindWidgets(QWidget* pParent);

  QString m_strServiceType;
  QWidget* m_pGroupBox = nullptr;
  QString m_strUnknownTr;
  QLabel* m_pFormatLabel = nullptr;
  QLabel* m_pSampleRateLabel = nullptr;
  RK_BOOL m_bWidgetActive = 0;
  typename Traits::Sink* m_pAsyncHandler;
  // Moved on by every query of the group box; never 0.
  RK_UINT32 m_transactionId = 0;
};

#endif
