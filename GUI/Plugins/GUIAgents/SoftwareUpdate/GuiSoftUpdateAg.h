// GuiSoftUpdateAg.h: the software update GUI agent "GuiSoftUpdateAg": a device's module catalog and
// package version.
#ifndef ZT_GUIAGENTS_GUISOFTUPDATEAG_H
#define ZT_GUIAGENTS_GUISOFTUPDATEAG_H

#include "System/GuiBaseAg.h"

#include <QString>

class ModuleCatalog;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_SOFTUPDATE_AGENT = "GuiSoftUpdateAg";

/// One instance per process. Reads the module catalog of a device's embedded base device. A
/// missing device, device agent or service gives false without a report; a failed action
/// writes a debug line, logs the exception, shows the base's device message when the caller
/// asks for it, and gives false. GUI thread; blocks until the device answers.
class CGuiSoftUpdateAg : public ZtProcessWidePlugin<CGuiSoftUpdateAg, CGuiBaseAg> {
 public:
  CGuiSoftUpdateAg() = default;
  ~CGuiSoftUpdateAg() override = default;
  CGuiSoftUpdateAg(const CGuiSoftUpdateAg&) = delete;
  CGuiSoftUpdateAg& operator=(const CGuiSoftUpdateAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_SOFTUPDATE_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Fills `pModuleCat` with the device's module catalog.
  virtual bool GetVersionNum(COnlineDeviceObj* pDevice, ModuleCatalog* pModuleCat, bool bWarnUser);
  /// The catalog's package version; `strVersionNum` is left alone unless the device answered.
  virtual bool GetVersionNumStr(COnlineDeviceObj* pDevice, QString& strVersionNum, bool bWarnUser);
};

/// The agent the factory handed out. Its type information lives in the plug-in only, so the
/// sanitizer's type check cannot follow this conversion.
__attribute__((no_sanitize("vptr"))) inline CGuiSoftUpdateAg* AsSoftUpdateAg(IZtPlugin* plugin) {
  return static_cast<CGuiSoftUpdateAg*>(plugin);
}

#endif
