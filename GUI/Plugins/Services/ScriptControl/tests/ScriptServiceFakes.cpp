// ScriptServiceFakes.cpp: the stand-ins of the script service's tests, one per build of this file
// (FAKE_KIND): 1 the device manager "DMAbstract" (a logon of any user, the host's rights and system
// manager address), 2 the script agent "GuiScriptCtrlAg" (the host's answers, each call written to
// the host's list), 3 a main window "MainWindow" that is never there, 4 the workspace plug-in
// "MediaWorkspace" (one workspace of the host's layout, or none).
#include "ScriptServiceHost.h"

#include "System/RkException.h"
#include "System/ZtPlugin.h"

#include <dlfcn.h>

namespace {
[[maybe_unused]] ScriptServiceHost* Host() {
  using HostFn = ScriptServiceHost* (*)();
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "ScriptServiceTestHost"));
  return fn != nullptr ? fn() : nullptr;
}
}  // namespace

#if FAKE_KIND == 1
#include "System/DMAbstractSlots.h"
#include "System/DeviceManagerSeam.h"

class FakeDM : public ZtProcessWidePlugin<FakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  QString SessionLogon(const QString& /*user*/, const QString& /*password*/) override {
    return QStringLiteral("7");
  }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& /*loginId*/, const QString& token, const QString& name,
                   const QString& value) override {
    ScriptServiceHost* host = Host();
    return host != nullptr && name == QLatin1String("SYS_PERM_DeviceUdn") && !value.isEmpty() &&
           host->rights.contains(token);
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString GetDmUDN() override { return QStringLiteral("uuid:script-sm"); }
  bool GetDeviceIPValue(const QString& udn, QString* address) override {
    ScriptServiceHost* host = Host();
    if (host == nullptr || address == nullptr || udn != GetDmUDN() || host->smAddress.isEmpty()) return false;
    *address = host->smAddress;
    return true;
  }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
};
ZT_GUI_PLUGIN_ENTRY(FakeDM)

#elif FAKE_KIND == 2
#include "System/GuiBaseAg.h"
#include "System/GuiScriptCtrlAg.h"
#include "System/OnlineDeviceObj.h"

namespace {
void Note(const QString& line) {
  if (ScriptServiceHost* host = Host()) host->calls << line;
}

// The agent's operations, answered by the host instead of a camera.
class FakeScriptAgent : public ZtPerRequestPlugin<FakeScriptAgent, CGuiBaseAg>, public IGuiScriptCtrlAg {
 public:
  QString GetPluginName() override { return QLatin1String(STR_SCRIPTCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool ExecuteScriptSync(COnlineDeviceObj* /*pDevice*/, QString strScriptName, int& nPID) override {
    Note(QStringLiteral("execute ") + strScriptName);
    ScriptServiceHost* host = Host();
    nPID = host != nullptr ? host->nextPid++ : -1;
    return true;
  }
  bool HaltScriptSync(COnlineDeviceObj* /*pDevice*/, QString strScriptName, int nPID) override {
    Note(QStringLiteral("halt %1 %2").arg(strScriptName).arg(nPID));
    return true;
  }
  bool BeginScriptRecordingSync(COnlineDeviceObj* /*pDevice*/, QString strScriptName) override {
    Note(QStringLiteral("begin ") + strScriptName);
    return true;
  }
  bool EndScriptRecordingSync(COnlineDeviceObj* /*pDevice*/, QString strScriptName) override {
    Note(QStringLiteral("end ") + strScriptName);
    return true;
  }
  bool DeleteScriptSync(COnlineDeviceObj* /*pDevice*/, QString strScriptName) override {
    Note(QStringLiteral("delete ") + strScriptName);
    return true;
  }
  bool QueryCameraScripts(COnlineDeviceObj* /*pDevice*/, int& nMaxPresets, int& nMaxPatterns,
                          QList<int>* pScriptIdList, QList<QString>* pScriptNameList) override {
    Note(QStringLiteral("query"));
    ScriptServiceHost* host = Host();
    if (host == nullptr) return false;
    if (host->query == ScriptServiceHost::Query::kThrow) throw CRkException();
    nMaxPresets = host->maxPresets;
    nMaxPatterns = host->maxPatterns;
    for (const QString& name : host->names) {
      pScriptIdList->append(static_cast<int>(pScriptIdList->size()));
      pScriptNameList->append(name);
    }
    return host->query == ScriptServiceHost::Query::kAnswer;
  }
};
}  // namespace

ZT_GUI_PLUGIN_ENTRY(FakeScriptAgent)
#elif FAKE_KIND == 3
// The service's steps that need the main window are skipped without one.
extern "C" __attribute__((visibility("default"))) int NewInstance(IZtPlugin** instance, QString* /*name*/,
                                                                  QString* /*type*/) {
  *instance = nullptr;
  return 1;
}
#elif FAKE_KIND == 4
#include "TileWorkspaceStub.h"

class FakeWorkspace : public ZtProcessWidePlugin<FakeWorkspace, TileWorkspaceDefaults> {
 public:
  CWorkspaceData* GetWorkspaceDataForVW(QWidget* /*tile*/) override {
    ScriptServiceHost* host = Host();
    if (host == nullptr || host->layout.isEmpty()) return nullptr;
    m_workspace.m_Layout = host->layout;
    return &m_workspace;
  }

 private:
  CWorkspaceData m_workspace;
};
ZT_GUI_PLUGIN_ENTRY(FakeWorkspace)
#endif
