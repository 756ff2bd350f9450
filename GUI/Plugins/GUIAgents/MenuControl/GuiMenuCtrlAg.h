// GuiMenuCtrlAg.h: the camera-menu GUI agent "GuiMenuCtrlAg": opens, closes and drives a camera's
// own on-screen menu.
#ifndef ZT_GUIAGENTS_GUIMENUCTRLAG_H
#define ZT_GUIAGENTS_GUIMENUCTRLAG_H

#include "MenuControlAsync.h"
#include "System/GuiBaseAg.h"

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_MENUCTRL_AGENT = "GuiMenuCtrlAg";

/// One instance per request. Every operation binds the bound device's MenuControl service agent
/// (once per device agent: a renewed device agent replaces it, the old one losing this sink and
/// its reference) and sends its action asynchronously; the replies are dropped. Without a
/// service agent nothing is sent. openMenu and closeMenu are false only when the service agent
/// threw. Call PrepFinalRelease before the last Release, so that no reply finds the agent gone.
/// GUI thread.
class CGuiMenuCtrlAg : public ZtPerRequestPlugin<CGuiMenuCtrlAg, CGuiBaseAg>, public MenuControlAsync {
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

  /// Takes this sink off the held service agent.
  virtual void PrepFinalRelease();
  virtual void up();
  virtual void down();
  virtual void left();
  virtual void right();
  virtual bool openMenu();
  virtual bool closeMenu();
  virtual void escape();
  virtual void select();

  /// The integer id mapped to its interface GUID and answered as the GUID query is; -2 and null
  /// for an id without one.
  E_RESULT QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) override;

  void SetServiceAgent();

 private:
  ServiceAgent* m_pServiceAgent = nullptr;
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiMenuCtrlAg* AsMenuCtrlAg(IZtPlugin* plugin) {
  return static_cast<CGuiMenuCtrlAg*>(plugin);
}

#endif
