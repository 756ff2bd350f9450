// GuiUpnpCfgAg.h: the UPnP configuration GUI agent "GuiUpnpCfgAg": the framework settings every
// device of the installation shares, and one device's synced flag.
#ifndef ZT_GUIAGENTS_GUIUPNPCFGAG_H
#define ZT_GUIAGENTS_GUIUPNPCFGAG_H

#include "System/GuiBaseAg.h"
#include "System/GuiUpnpCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QString>

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_UPNPCFG_AGENT = "GuiUpnpCfgAg";

/// One instance per process. Reads the console's own framework settings from
/// "Private/Config.xml", sends new ones to every device as one system action, and reads and sets
/// the synced flag of a device's base device. Every object an operation obtains is released before
/// it returns. GUI thread; blocks until the actions are answered.
class CGuiUpnpCfgAg : public ZtProcessWidePlugin<CGuiUpnpCfgAg, CGuiBaseAg>, public IGuiUpnpCfgAgAdmin {
 public:
  CGuiUpnpCfgAg() = default;
  ~CGuiUpnpCfgAg() override = default;
  CGuiUpnpCfgAg(const CGuiUpnpCfgAg&) = delete;
  CGuiUpnpCfgAg& operator=(const CGuiUpnpCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_UPNPCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// Sends the three values (a start-up interval below 60 goes out as 60) with the other fields
  /// of a fresh record; true unless a framework failure occurred, also when there was no agent.
  bool SetConfig(RK_UINT32 nUpnpStartInterval, RK_UINT32 nUpnpRenewInterval, QString strNTP_IP) override;
  /// The console's own values; false, the outputs untouched, without a "Varno" section.
  bool GetConfig(RK_UINT32& nUpnpStartInterval, RK_UINT32& nUpnpRenewInterval, QString& strNTP_IP) override;
  /// Whether the base device of the device reports its configuration as synced.
  virtual bool DeviceIsSynced(const QString& strDeviceUdn, const QString& strDeviceLocation);
  /// Sets the synced flag of the base device's configuration.
  virtual void SetDeviceSync(const QString& strDeviceUdn, const QString& strDeviceLocation, RK_BOOL bSynced);
};

#endif
