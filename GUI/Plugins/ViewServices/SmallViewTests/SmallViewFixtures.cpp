// SmallViewFixtures.cpp: the stand-ins the small view services' tests load by name, one library per
// FIXTURE_KIND: 1 the relay agent "GuiRelayCfgAg", 2 the relay selection dialog "RelaySelectionDlg",
// 3 the script selection dialog "ScriptSelectionDlg", 4 a plug-in under the relay agent's name that
// is not the agent. Each reports every call to the host's GuiFixtureHook, in order; the dialogs show
// nothing.
#include "System/OnlineDeviceObj.h"
#include "System/ZtPlugin.h"

#if FIXTURE_KIND == 1 || FIXTURE_KIND == 4
#include "System/GuiBaseAg.h"
#include "System/GuiRelayCfgAg.h"
#elif FIXTURE_KIND == 2
#include "System/RelaySelectionDlg.h"
#else
#include "System/ScriptSelectionDlg.h"
#endif

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWidget>

#include <dlfcn.h>

namespace {

int Hook(const QString& event) {
  using HookFn = int (*)(const char*);
  auto fn = reinterpret_cast<HookFn>(dlsym(RTLD_DEFAULT, "GuiFixtureHook"));
  return fn != nullptr ? fn(event.toUtf8().constData()) : 0;
}

#if FIXTURE_KIND == 1 || FIXTURE_KIND == 2
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUdn() : QStringLiteral("-"); }
#endif

}  // namespace

#if FIXTURE_KIND == 1
// The relay agent's engine part; the runner only triggers, so the reads fail.
class FixtureRelayAgent : public ZtProcessWidePlugin<FixtureRelayAgent, CGuiBaseAg>, public IGuiRelayCfgAg {
 public:
  QString GetPluginName() override { return QLatin1String(STR_RELAYCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& /*nPeriod*/, RK_UINT32& /*nCycles*/,
                        RK_UINT32& /*nPulses*/, RK_UINT32& /*nMode*/, RK_INT32& /*nOutput*/) override {
    Hook(QStringLiteral("relay:GetConfiguration ") + Udn(pDevice));
    return false;
  }
  bool GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int>& /*nPeriod*/,
                             QList<unsigned int>& /*nCycles*/, QList<unsigned int>& /*nPulses*/,
                             QList<unsigned int>& /*nMode*/, QList<int>& /*nOutput*/) override {
    Hook(QStringLiteral("relay:GetArrayConfiguration ") + Udn(pDevice));
    return false;
  }
  bool TriggerRelay(COnlineDeviceObj* pDevice) override {
    Hook(QStringLiteral("relay:TriggerRelay ") + Udn(pDevice));
    return true;
  }
  bool TriggerRelayArray(COnlineDeviceObj* pDevice, int nArrayIndex) override {
    Hook(QStringLiteral("relay:TriggerRelayArray %1 %2").arg(Udn(pDevice)).arg(nArrayIndex));
    return true;
  }
};
ZT_GUI_PLUGIN_ENTRY(FixtureRelayAgent)
#elif FIXTURE_KIND == 4
// An agent of the relay agent's name and type without its engine part: what the runner must not
// take for the relay agent.
class FixtureNotRelayAgent : public ZtProcessWidePlugin<FixtureNotRelayAgent, CGuiBaseAg> {
 public:
  FixtureNotRelayAgent() { Hook(QStringLiteral("notrelay:ctor")); }
  ~FixtureNotRelayAgent() override { Hook(QStringLiteral("notrelay:dtor")); }
  QString GetPluginName() override { return QLatin1String(STR_RELAYCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
ZT_GUI_PLUGIN_ENTRY(FixtureNotRelayAgent)
#elif FIXTURE_KIND == 2
// The relay dialog: the host confirms an entry by invoking its signal RelaySelected by name.
class FixtureRelayDlg : public ZtProcessWidePlugin<FixtureRelayDlg, CRelaySelectionDlg> {
  Q_OBJECT

 public:
  ~FixtureRelayDlg() override { Hook(QStringLiteral("relaydlg:dtor")); }
  QString GetPluginName() override { return QStringLiteral("RelaySelectionDlg"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool Initialize(QWidget* pParent, COnlineDeviceObj** pRelayDevice, const int& nIndex,
                  bool bExecuteRelay) override {
    Hook(QStringLiteral("relaydlg:Initialize %1 %2 %3 %4")
             .arg(pParent != nullptr ? pParent->objectName() : QStringLiteral("-"))
             .arg(pRelayDevice != nullptr ? Udn(*pRelayDevice) : QStringLiteral("null"))
             .arg(nIndex)
             .arg(bExecuteRelay ? 1 : 0));
    return false;
  }
  bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }

 signals:
  void RelaySelected(COnlineDeviceObj* pDevice, int nIndex);
};
ZT_GUI_PLUGIN_ENTRY(FixtureRelayDlg)
#else
// The script dialog: closed with OK at once, choosing "script-<n>" for the n-th opening.
class FixtureScriptDlg : public ZtProcessWidePlugin<FixtureScriptDlg, CScriptSelectionDlg> {
  Q_OBJECT

 public:
  ~FixtureScriptDlg() override { Hook(QStringLiteral("scriptdlg:dtor")); }
  QString GetPluginName() override { return QStringLiteral("ScriptSelectionDlg"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int Initialize(QWidget* pParent, QString* strScriptFile, QString* strScriptUID,
                 bool bExecuteScript) override {
    Hook(QStringLiteral("scriptdlg:Initialize %1 [%2] [%3] %4")
             .arg(pParent != nullptr ? pParent->objectName() : QStringLiteral("-"))
             .arg(strScriptFile != nullptr ? *strScriptFile : QStringLiteral("null"))
             .arg(strScriptUID != nullptr ? *strScriptUID : QStringLiteral("null"))
             .arg(bExecuteScript ? 1 : 0));
    ++m_openings;
    if (strScriptFile != nullptr) *strScriptFile = QStringLiteral("script-%1").arg(m_openings);
    if (strScriptUID != nullptr) *strScriptUID = QStringLiteral("uid-%1").arg(m_openings);
    return 1;
  }
  QString GetScriptFileName(QString strScript) override { return strScript; }
  bool eventFilter(QObject* /*object*/, QEvent* /*event*/) override { return false; }

 private:
  int m_openings = 0;
};
ZT_GUI_PLUGIN_ENTRY(FixtureScriptDlg)
#endif

#if FIXTURE_KIND == 2 || FIXTURE_KIND == 3
#include "SmallViewFixtures.moc"
#endif
