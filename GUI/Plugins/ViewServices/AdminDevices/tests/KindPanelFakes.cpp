// KindPanelFakes.cpp: the recorder configuration agent (FAKE_KIND 1) and the encoder configuration
// agent (FAKE_KIND 2) and the monitor configuration agent (FAKE_KIND 3, the real agent's class
// with its monitor calls answered here) of the kind panels' device directory. Each read and send is reported
// to the host's GuiFixtureHook and answered by its PanelAnswer: 0 succeeds, 1 fails, -1 throws.
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#if FAKE_KIND == 1
#include "GuiNVRCfgAg.h"
#elif FAKE_KIND == 2
#include "GuiEncoderCfgAg.h"
#else
#include "System/GuiMonitorCfgAg.h"
#endif

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
// A null device gives an empty string, so a report can still be built and keeps its markers.
// "nvr:read " then simply ends after the space.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
// Turns the host's number for the key into the agent's result: 0 is true, a positive number false,
// and a negative one leaves through RkThrowUnexpected. Callers report through Hook first, so a
// call that fails or throws has already been recorded.
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  // This test has to come before the comparison below, which would turn -1 into a plain false and
  // make a throwing agent look like a failing one.
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/KindPanelFakes");
  return answer == 0;
}
}  // namespace

#if FAKE_KIND == 1
// The values are reported but not stored, so a read after a successful send still gives the fixed
// configuration of GetConfiguration.
bool CGuiNVRCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_UINT32 storage, bool prune, RK_UINT32 delay,
                                     RK_UINT32 video, RK_UINT32 locked) {
  // Each arg call fills the lowest marker left, so the calls must stay in the order of the
  // parameters. Device "r1" with 100, true, 12, 0 and 7 reports "nvr:send r1 100 1 12 0 7".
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
  // A failed read returns before the first assignment, so the caller's variables keep what they
  // held.
  if (!Answer("nvr:read")) return false;
  storage = 100;
  prune = true;
  delay = 12;
  video = 0;
  locked = 7;
  return true;
}
// Fails without a report or a question to the host, and leaves the outputs as they were.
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

#elif FAKE_KIND == 2
bool CGuiEncoderCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_BOOL a1, RK_BOOL a2, RK_BOOL a3,
                                         int bps, int dataBits, int parity, int stopBits) {
  // The three flags are printed as they arrive, without the reduction to 1 or 0 that the
  // recorder's prune flag gets.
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
// The overload for the serial settings alone has its own key, "enc:serial", so the host can tell
// the two sends apart and fail one while the other succeeds.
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
  // This answer is a value and not an outcome, so it bypasses Answer and a negative number does
  // not throw. Since 0 selects the default, the host can have 19200 read back but not a speed of
  // 0.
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

#else
namespace {
// Pads to eight digits with zeros, so colours have the same width in each report: 0x000000FF
// becomes "000000ff" and 0 becomes "00000000".
QString Hex(RK_UINT32 value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')); }

// The monitor holds audio on, type 1, layout "mon:layout" (7 unless set) among the layouts
// 0, 1, 8, 7, 9 and -1, time format 1, border 0x00112233, active border 0x00445566, text white,
// text background black, alert text red, alert background blue, blink rate "mon:blink" (8 unless
// set); channel 0 stamps 2 and 3, motion on, analytics off, alert stamp "mon:alertstamp", fonts
// 1, 2 and 0.
// It is the engine's part of the agent through the agent's class, as the real plug-in is.
class KindPanelMonitorAgent : public ZtPerRequestPlugin<KindPanelMonitorAgent, CGuiMonitorCfgAg> {
 public:
  QString GetPluginName() override { return QLatin1String(STR_MONITORCFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  // Keeps the UDN as text and not the device pointer, because Identify receives no device and the
  // text stays usable after the device has gone. A null device empties it.
  void SetDevice(COnlineDeviceObj* device) override { m_udn = Udn(device); }
  bool SetConfiguration(COnlineDeviceObj* device, RK_BOOL audio, int type, int layout, int timeFormat,
                        RK_UINT32 border, RK_UINT32 active, RK_UINT32 text, RK_UINT32 textBk, RK_UINT32 alert,
                        RK_UINT32 alertBk, RK_UINT32 blink) override {
    // The colours are joined apart from the numbered markers and the blink rate comes last. With
    // the colours and rate of GetConfiguration the line ends "00112233 00445566 00ffffff 00000000
    // 00ff0000 000000ff 8".
    Hook(QStringLiteral("mon:set %1 %2 %3 %4 %5 ")
             .arg(Udn(device))
             .arg(audio)
             .arg(type)
             .arg(layout)
             .arg(timeFormat) +
         QStringList{Hex(border), Hex(active), Hex(text), Hex(textBk), Hex(alert), Hex(alertBk)}.join(
             QLatin1Char(' ')) +
         QStringLiteral(" %1").arg(blink));
    return Answer("mon:set");
  }
  bool SetChannelConfiguration(COnlineDeviceObj* device, int channel, int timeStamp, int nameStamp,
                               bool motion, bool analytics, int alertStamp, int nameFont, int dateFont,
                               int alertFont) override {
    // Nine values fill the markers and the alert font is appended after them, which is why the
    // literal ends in a space.
    Hook(QStringLiteral("mon:channel %1 %2 %3 %4 %5 %6 %7 %8 %9 ")
             .arg(Udn(device))
             .arg(channel)
             .arg(timeStamp)
             .arg(nameStamp)
             .arg(motion ? 1 : 0)
             .arg(analytics ? 1 : 0)
             .arg(alertStamp)
             .arg(nameFont)
             .arg(dateFont) +
         QString::number(alertFont));
    return Answer("mon:channel");
  }
  bool GetConfiguration(COnlineDeviceObj* device, RK_BOOL& audio, int& type, int& layout, int& timeFormat,
                        RK_UINT32& border, RK_UINT32& active, RK_UINT32& text, RK_UINT32& textBk,
                        QList<int>* layouts, RK_UINT32& alert, RK_UINT32& alertBk,
                        RK_UINT32& blink) override {
    Hook(QStringLiteral("mon:read ") + Udn(device));
    if (!Answer("mon:read")) return false;
    audio = 1;
    type = 1;
    // Because 0 selects the default, layout 0 cannot be made the current one although the list
    // below offers it; -1 can.
    const int asked = Ask("PanelAnswer", "mon:layout");
    layout = asked != 0 ? asked : 7;
    timeFormat = 1;
    border = 0x00112233;
    active = 0x00445566;
    text = 0x00FFFFFF;
    textBk = 0;
    alert = 0x00FF0000;
    alertBk = 0x000000FF;
    const int rate = Ask("PanelAnswer", "mon:blink");
    // The cast keeps the bits, so a negative answer would read as a very large rate. A rate of 0
    // cannot be read, as it gives 8.
    blink = rate != 0 ? static_cast<RK_UINT32>(rate) : 8U;
    // The list is optional. When given, the assignment replaces its contents, so repeated reads do
    // not make it grow.
    if (layouts != nullptr) *layouts = {0, 1, 8, 7, 9, -1};
    return true;
  }
  // The channel is reported but selects nothing: each channel reads the same. No outcome is asked
  // for, so this read cannot be made to fail.
  bool GetChannelConfiguration(COnlineDeviceObj* device, int channel, int& timeStamp, int& nameStamp,
                               bool& motion, bool& analytics, int& alertStamp, int& nameFont, int& dateFont,
                               int& alertFont) override {
    Hook(QStringLiteral("mon:readchannel %1 %2").arg(Udn(device)).arg(channel));
    timeStamp = 2;
    nameStamp = 3;
    motion = true;
    analytics = false;
    // Here 0 is passed on as a real value, with no default put in its place.
    alertStamp = Ask("PanelAnswer", "mon:alertstamp");
    nameFont = 1;
    dateFont = 2;
    alertFont = 0;
    return true;
  }
  // Names the device of the latest SetDevice call. Both texts go in through one arg call, so a
  // percent sign in the UDN is not taken for a marker.
  bool Identify(QString name) override {
    Hook(QStringLiteral("mon:identify %1 %2").arg(m_udn, name));
    return true;
  }

 private:
  // Written by SetDevice and read by Identify; empty until a device has been set.
  QString m_udn;
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(KindPanelMonitorAgent)
#endif
