// Register.cpp: the entry of the monitor configuration GUI agent, a new instance per request.
#include "System/GuiMonitorCfgAg.h"

static_assert(ZT_GUI_AGENT_PER_CLIENT == 1, "GuiMonitorCfgAg is per-client");

namespace {

// The agent with the per-request frame: the class-wide count keeps the library loaded while any
// instance lives. The engine reads through its part, which the agent's class answers.
class CGuiMonitorCfgAgPlugin final : public ZtPerRequestPlugin<CGuiMonitorCfgAgPlugin, CGuiMonitorCfgAg>,
                                     public IGuiMonitorKindCfgAg {
 public:
  QString GetPluginName() override { return QLatin1String(STR_MONITORCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType, int& nLayout,
                        int& nTimeFormat, RK_UINT32& nBorderColor, RK_UINT32& nActiveBorderColor,
                        RK_UINT32& nTextColor, RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                        RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                        RK_UINT32& nAlertBlinkRate) override {
    return CGuiMonitorCfgAg::GetConfiguration(
        pDevice, bAudioEnabled, nMonitorType, nLayout, nTimeFormat, nBorderColor, nActiveBorderColor,
        nTextColor, nTextBkgrdColor, nLayoutList, nAlertTextColor, nAlertTextBkgrdColor, nAlertBlinkRate);
  }
  bool GetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc,
                               int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                               int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                               int& nAlertFontSize) override {
    return CGuiMonitorCfgAg::GetChannelConfiguration(pDevice, nChannel, nTimeStampLoc, nNameStampLoc,
                                                     bDisplayMotion, bDisplayAnalytics, nAlertStampLoc,
                                                     nNameFontSize, nDateTimeFontSize, nAlertFontSize);
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(CGuiMonitorCfgAgPlugin)
