// GuiMenuCtrlAg.h: the camera-menu GUI agent "GuiMenuCtrlAg": opens, closes and drives a camera's
// own on-screen menu.
#ifndef ZT_GUIAGENTS_GUIMENUCTRLAG_H
#define ZT_GUIAGENTS_GUIMENUCTRLAG_H

#include "MenuControlAsync.h"
#include "System/GuiBaseAg.h"
#include "System/GuiMenuCtrlAg.h"

/// One instance per request. Every operation binds the bound device's MenuControl service agent
/// (once per device agent: a renewed device agent replaces it, the old one losing this sink and
/// its reference) and sends its action asynchronously; the replies are dropped. Without a
/// service agent nothing is sent. openMenu and closeMenu are false only when the service agent
/// threw. Call PrepFinalRelease before the last Release, so that no reply finds the agent gone.
/// GUI thread.
class CGuiMenuCtrlAg : public ZtPerRequestPlugin<CGuiMenuCtrlAg, CGuiBaseAg>,
                       public IGuiMenuCtrlAg,
                       public MenuControlAsync {
 public:
  CGuiMenuCtrlAg() = default;
  ~CGuiMenuCtrlAg() override;
  CGuiMenuCtrlAg(const CGuiMenuCtrlAg&) = delete;
  CGuiMenuCtrlAg& operator=(const CGuiMenuCtrlAg&) = delete;

  // The plug-in's count; the sink part is uncounted.
  using CRefCnt::AddRef;
  using ZtPerRequestPlugin<CGuiMenuCtrlAg, CGuiBaseAg>::Release;
  using MenuControlAsync::QueryInterface;

  QString GetPluginName() override { return QLatin1String(STR_MENUCTRL_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // The callers' part (IGuiMenuCtrlAg): the base's binding, and the menu.
  void SetDevice(COnlineDeviceObj* device) override { CGuiBaseAg::SetDevice(device); }
  /// Takes this sink off the held service agent.
  void PrepFinalRelease() override;
  void up() override;
  void down() override;
  void left() override;
  void right() override;
  bool openMenu() override;
  bool closeMenu() override;
  void escape() override;
  void select() override;

  /// The integer id mapped to its interface GUID and answered as the GUID query is; -2 and null
  /// for an id without one.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

  void SetServiceAgent();

 private:
  ServiceAgent* m_pServiceAgent = nullptr;
};

#endif
