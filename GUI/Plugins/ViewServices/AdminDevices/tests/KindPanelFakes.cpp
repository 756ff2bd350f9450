// KindPanelFakes.cpp: the recorder configuration agent (FAKE_KIND 1) and the encoder configuration
// agent (FAKE_KIND 2) of the kind panels' device directory. Each read and send is reported to the
// host's GuiFixtureHook and answered by its PanelAnswer: 0 succeeds, 1 fails, -1 throws.
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#if FAKE_KIND == 1
#include "GuiNVRCfgAg.h"
#else
#include "GuiEncoderCfgAg.h"
#endif

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/KindPanelFakes");
  return answer == 0;
}
}  // namespace

#if FAKE_KIND == 1
bool CGuiNVRCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_UINT32 storage, bool prune, RK_UINT32 delay,
                                     RK_UINT32 video, RK_UINT32 locked) {
  Hook(QStringLiteral("nvr:send %1 %2 %3 %4 %5 %6")
           .arg(Udn(device))
           .arg(storage)
           .arg(prune ? 1 : 0)
           .arg(delay)
           .arg(video)
           .arg(locked));
  return Answer("nvr:send");
}
// The recorder holds a storage time of 100 hours, pruning on after 12, no video limit and 7 days
// of locked video.
bool CGuiNVRCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_UINT32& storage, bool& prune,
                                    RK_UINT32& delay, RK_UINT32& video, RK_UINT32& locked) {
  Hook(QStringLiteral("nvr:read ") + Udn(device));
  if (!Answer("nvr:read")) return false;
  storage = 100;
  prune = true;
  delay = 12;
  video = 0;
  locked = 7;
  return true;
}
bool CGuiNVRCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_UINT32&, bool&, RK_UINT32&, RK_UINT32&, RK_UINT32&) {
  return false;
}
bool CGuiNVRCfgAg::Identify(COnlineDeviceObj* device) {
  Hook(QStringLiteral("nvr:identify ") + Udn(device));
  return Answer("nvr:identify");
}
bool CGuiNVRCfgAg::GetPrivacySettings(COnlineDeviceObj*, RK_UINT32&, RK_BOOL&, RK_UINT32&, RK_BOOL&,
                                      RK_UINT32&, RK_BOOL&, RK_UINT32&, RK_BOOL&) {
  return false;
}
bool CGuiNVRCfgAg::SetPrivacySettings(COnlineDeviceObj*, RK_UINT32, RK_BOOL, RK_UINT32, RK_BOOL, RK_UINT32,
                                      RK_BOOL, RK_UINT32, RK_BOOL, RK_UINT32) {
  return false;
}
bool CGuiNVRCfgAg::GetHDCapacity(COnlineDeviceObj*, RK_UINT32&) { return false; }
ZT_GUI_PLUGIN_ENTRY(CGuiNVRCfgAg)

#else
bool CGuiEncoderCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_BOOL a1, RK_BOOL a2, RK_BOOL a3,
                                         int bps, int dataBits, int parity, int stopBits) {
  Hook(QStringLiteral("enc:send %1 %2 %3 %4 %5 %6 %7 %8")
           .arg(Udn(device))
           .arg(a1)
           .arg(a2)
           .arg(a3)
           .arg(bps)
           .arg(dataBits)
           .arg(parity)
           .arg(stopBits));
  return Answer("enc:send");
}
bool CGuiEncoderCfgAg::SendConfiguration(COnlineDeviceObj* device, int bps, int dataBits, int parity,
                                         int stopBits) {
  Hook(QStringLiteral("enc:serial %1 %2 %3 %4 %5")
           .arg(Udn(device))
           .arg(bps)
           .arg(dataBits)
           .arg(parity)
           .arg(stopBits));
  return Answer("enc:serial");
}
// The encoder follows alarms 1 and 3, configurable, at the speed "enc:bps" (9600 when unset),
// 8 data bits, parity 2, 1 stop bit.
bool CGuiEncoderCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_BOOL& a1, RK_BOOL& a2, RK_BOOL& a3,
                                        RK_BOOL& configurable, int& bps, int& dataBits, int& parity,
                                        int& stopBits) {
  Hook(QStringLiteral("enc:read ") + Udn(device));
  if (!Answer("enc:read")) return false;
  a1 = 1;
  a2 = 0;
  a3 = 1;
  configurable = 1;
  const int speed = Ask("PanelAnswer", "enc:bps");
  bps = speed != 0 ? speed : 9600;
  dataBits = 8;
  parity = 2;
  stopBits = 1;
  return true;
}
bool CGuiEncoderCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_BOOL&, RK_BOOL&, RK_BOOL&, RK_BOOL&, int&, int&,
                                       int&, int&) {
  return false;
}
bool CGuiEncoderCfgAg::Identify(COnlineDeviceObj* device) {
  Hook(QStringLiteral("enc:identify ") + Udn(device));
  return Answer("enc:identify");
}
bool CGuiEncoderCfgAg::GetWirelessPresentationURL(COnlineDeviceObj*, QString&) { return false; }
bool CGuiEncoderCfgAg::GetUniversalPresentationURL(COnlineDeviceObj*, QString&) { return false; }
bool CGuiEncoderCfgAg::GetUniversalPresentationURLForCamera(COnlineDeviceObj*, COnlineDeviceObj*, QString&) {
  return false;
}
ZT_GUI_PLUGIN_ENTRY(CGuiEncoderCfgAg)
#endif
