// GuiSoftUpdateAg.h: the software update GUI agent "GuiSoftUpdateAg": a device's module catalog and
// package version.
#ifndef ZT_GUIAGENTS_GUISOFTUPDATEAG_H
#define ZT_GUIAGENTS_GUISOFTUPDATEAG_H

#include "System/GuiBaseAg.h"

#include <QString>

class ModuleCatalog;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SOFTUPDATE_AGENT = "GuiSoftUpdateAg";

/// What the software update agent offers its callers beyond every agent's operations. It has no
/// out-of-line function, so each caller has its type information and the sanitizers' type check
/// follows a call through it without the agent's own class, which stays in the plug-in.
class IGuiSoftUpdateAg : public CGuiBaseAg {
 public:
  /// Fills `pModuleCat` with the device's module catalog.
  virtual bool GetVersionNum(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser) = 0;
  /// The catalog's package version; `strVersionNum` is left alone unless the device answered.
  virtual bool GetVersionNumStr(COnlineDeviceObj* pDevice, QString& strVersionNum, bool bWarnUser) = 0;
};

/// One instance per process. Reads the module catalog of a device's embedded base device. A
/// missing device, device agent or service gives false without a report; a failed action
/// writes a debug line, logs the exception, shows the base's device message when the caller
/// asks for it, and gives false. GUI thread; blocks until the device answers.
class CGuiSoftUpdateAg : public ZtProcessWidePlugin<CGuiSoftUpdateAg, IGuiSoftUpdateAg> {
 public:
  CGuiSoftUpdateAg() = default;
  ~CGuiSoftUpdateAg() override = default;
  CGuiSoftUpdateAg(const CGuiSoftUpdateAg&) = delete;
  CGuiSoftUpdateAg& operator=(const CGuiSoftUpdateAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SOFTUPDATE_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool GetVersionNum(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser) override;
  bool GetVersionNumStr(COnlineDeviceObj* pDevice, QString& strVersionNum, bool bWarnUser) override;
};

/// The agent the factory handed out for STR_SOFTUPDATE_AGENT, as what it offers.
inline IGuiSoftUpdateAg* AsSoftUpdateAg(IZtPlugin* plugin) { return static_cast<IGuiSoftUpdateAg*>(plugin); }

#endif
