// AlarmPanelFakes.cpp: the alarm configuration agent (FAKE_KIND 20) of the alarm panels' device
// directory. Each read and send is reported to the host's GuiFixtureHook and answered by its
// PanelAnswer: 0 succeeds, 1 fails, -1 throws. The array read gives "alarm:inputs" inputs (3 unless
// answered otherwise), input k with physical input "alarm:input k" (k + 1 unless answered).
#include "FixtureHostCalls.h"
#include "GuiAlarmCfgAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#include <QString>
#include <QStringList>

#include <string>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
// A null device yields an empty string, so the report can still be formed without dereferencing
// it.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
// Any negative answer throws and any positive one counts as failure, so only exactly 0 returns
// true.
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/AlarmPanelFakes");
  return answer == 0;
}
// Puts a list into one placeholder of the report: 10, 20 and 30 become "10,20,30", and an empty
// list becomes an empty string. It is a template because dwell times are unsigned while the other
// lists hold int.
template <class T>
QString Join(const QList<T>& values) {
  QStringList parts;
  for (const T& v : values) parts << QString::number(v);
  return parts.join(QLatin1Char(','));
}
}  // namespace

bool CGuiAlarmCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_INT32 polarity, RK_BOOL enabled,
                                       RK_INT32 supervised, RK_UINT32 dwell) {
  // The report goes out before the answer is asked for, so a send that then fails or throws has
  // still been reported.
  Hook(QStringLiteral("alarm:send %1 %2 %3 %4 %5")
           .arg(Udn(device))
           .arg(polarity)
           .arg(enabled)
           .arg(supervised)
           .arg(dwell));
  return Answer("alarm:send");
}
// The input holds polarity 1, enabled 1, supervision 0 and a dwell time of 20 seconds on input 4;
// "alarm:read-supervised" answers the supervision instead, "alarm:read-dwell" the dwell time.
bool CGuiAlarmCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_INT32& polarity, RK_BOOL& enabled,
                                      RK_INT32& supervised, RK_UINT32& dwell, RK_INT32& input) {
  Hook(QStringLiteral("alarm:read ") + Udn(device));
  // On failure the output arguments keep whatever the caller put in them.
  if (!Answer("alarm:read")) return false;
  polarity = 1;
  enabled = 1;
  // Taken raw rather than through Answer, so a negative value reaches the caller as the
  // supervision instead of throwing.
  supervised = Ask("PanelAnswer", "alarm:read-supervised");
  const int dwellAnswer = Ask("PanelAnswer", "alarm:read-dwell");
  // An answer of 0 selects the default of 20, so a dwell time of zero has to be requested with a
  // negative answer; 45 gives 45.
  dwell = static_cast<RK_UINT32>(dwellAnswer < 0 ? 0 : (dwellAnswer == 0 ? 20 : dwellAnswer));
  // The answer is an offset from input 4: 0 leaves 4, 2 gives 6.
  input = 4 + Ask("PanelAnswer", "alarm:read-input");
  return true;
}
// Reports nothing and fails at once, leaving the output arguments untouched.
bool CGuiAlarmCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_INT32&, RK_BOOL&, RK_INT32&, RK_UINT32&,
                                     RK_INT32&) {
  return false;
}
bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj* device, QList<int> polarity, QList<int> enabled,
                                            QList<int> supervised, QList<unsigned int> dwell) {
  // One arg call fills all five places in a single pass, so a percent sign inside the UDN is not
  // taken for a later placeholder.
  Hook(QStringLiteral("alarm:array %1 p=%2 e=%3 s=%4 d=%5")
           .arg(Udn(device), Join(polarity), Join(enabled), Join(supervised), Join(dwell)));
  return Answer("alarm:array");
}
bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj*, RK_UINT32, RK_INT32, RK_BOOL, RK_INT32,
                                            RK_UINT32) {
  return false;
}
// Values are appended without clearing the lists, so whatever a caller already holds in them stays
// in front.
bool CGuiAlarmCfgAg::GetArrayConfiguration(COnlineDeviceObj* device, QList<int>& polarity,
                                           QList<int>& enabled, QList<int>& supervised,
                                           QList<unsigned int>& dwell, QList<int>& input, bool) {
  Hook(QStringLiteral("alarm:array-read ") + Udn(device));
  if (!Answer("alarm:array-read")) return false;
  const int answered = Ask("PanelAnswer", "alarm:inputs");
  // A negative answer makes the loop run zero times: the read succeeds and adds nothing.
  const int count = answered == 0 ? 3 : answered;
  for (int k = 0; k < count; ++k) {
    // Inputs differ so that mixed-up rows show: with three inputs, polarity is 0, 1, 0 and dwell
    // 10, 20, 30.
    polarity << k % 2;
    enabled << 1;
    supervised << 0;
    dwell << static_cast<unsigned int>(10 * (k + 1));
    const int physical = Ask("PanelAnswer", ("alarm:input " + std::to_string(k)).c_str());
    // 0 means unanswered here, so physical input 0 cannot be requested; other values, negative
    // ones included, pass through unchanged.
    input << (physical == 0 ? k + 1 : physical);
  }
  return true;
}
bool CGuiAlarmCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, QList<int>&, QList<int>&, QList<int>&,
                                          QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiAlarmCfgAg::GetArrayConfig(ServiceAgent*, COnlineDeviceObj*, QList<int>&, QList<int>&, QList<int>&,
                                    QList<unsigned int>&, QList<int>&, bool) {
  return false;
}
bool CGuiAlarmCfgAg::GetArrayStates(COnlineDeviceObj*, QList<int>&) { return false; }
bool CGuiAlarmCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, int, RK_INT32&, RK_BOOL&, RK_INT32&, RK_UINT32&,
                                          RK_INT32&) {
  return false;
}
// Offers no interface for any id, and nulls the caller's pointer so that it holds no stale value.
E_RESULT CGuiAlarmCfgAg::QueryInterface(INTERFACE_ID, INTERFACE_ZT* out) {
  if (out != nullptr) *out = nullptr;
  return ZT_RESULT::kNoInterface;
}
ZT_GUI_PLUGIN_ENTRY(CGuiAlarmCfgAg)
