// ArrayAgentFakes.cpp: the alarm (FAKE_KIND 1) and relay (FAKE_KIND 2) configuration agents of the
// recorder tabs' device directory. Every array reports the same three members; each send is
// reported to the host's hook and fails when the host's AdminAnswer says "alarm:fail" or
// "relay:fail".
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"

#if FAKE_KIND == 1
#include "GuiAlarmCfgAg.h"
#else
#include "GuiRelayCfgAg.h"
#endif

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
// A null device gives an empty UDN, so the reported line then has two spaces before its first
// number instead of the fake failing on the pointer.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
// Each number gets a space in front, so the result joins straight onto a UDN: {2, 1, 1, 1, 0}
// gives " 2 1 1 1 0". The long long element type takes signed and unsigned arguments in one list,
// and a supervised value of -1 is printed as -1.
QString Numbers(std::initializer_list<long long> values) {
  QString text;
  for (long long v : values) text += QLatin1Char(' ') + QString::number(v);
  return text;
}
}  // namespace

#if FAKE_KIND == 1
// The calls that answer false leave their output references as they were. Of the configuration
// calls, the per-index send and the plain list read further down are the ones that do something.
bool CGuiAlarmCfgAg::SendConfiguration(COnlineDeviceObj*, RK_INT32, RK_BOOL, RK_INT32, RK_UINT32) {
  return false;
}
bool CGuiAlarmCfgAg::GetConfiguration(COnlineDeviceObj*, RK_INT32&, RK_BOOL&, RK_INT32&, RK_UINT32&,
                                      RK_INT32&) {
  return false;
}
bool CGuiAlarmCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_INT32&, RK_BOOL&, RK_INT32&, RK_UINT32&,
                                     RK_INT32&) {
  return false;
}
bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj*, QList<int>, QList<int>, QList<int>,
                                            QList<unsigned int>) {
  return false;
}
bool CGuiAlarmCfgAg::SendArrayConfiguration(COnlineDeviceObj* device, RK_UINT32 index, RK_INT32 polarity,
                                            RK_BOOL enabled, RK_INT32 supervised, RK_UINT32 dwell) {
  // The tests compare the whole line, so the order index, polarity, enabled, supervised, dwell
  // must stay. The hook comes before the question, so that a refused send is recorded too.
  Hook(QStringLiteral("alarm:send ") + Udn(device) + Numbers({index, polarity, enabled, supervised, dwell}));
  // A non-zero answer makes the send fail. The host's AdminAnswer gives 0 to a question it holds
  // no answer for, so sending succeeds unless a case sets "alarm:fail".
  return Ask("AdminAnswer", "alarm:fail") == 0;
}
// Input 0 follows and is disabled, input 1 cannot be supervised, input 2 is a software alarm.
bool CGuiAlarmCfgAg::GetArrayConfiguration(COnlineDeviceObj* device, QList<int>& polarity,
                                           QList<int>& enabled, QList<int>& supervised,
                                           QList<unsigned int>& dwell, QList<int>& input, bool) {
  Hook(QStringLiteral("alarm:read ") + Udn(device));
  // The five lists are parallel: position n of each belongs to input n, so input 1 has polarity 1,
  // enabled 0, supervised -1, dwell 5 and number 2. The values are appended, so the positions
  // match only if the caller's lists arrive empty.
  polarity << 0 << 1 << 0;
  enabled << 1 << 0 << 0;
  supervised << 0 << -1 << 1;
  dwell << 0 << 5 << 10;
  // These are the numbers shown to the user, not the indexes: index 0 shows as 1, and the negative
  // one as the software alarm.
  input << 1 << 2 << -1;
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
// The caller's pointer is set to null before the refusal, so it never keeps an old value; a null
// out pointer is accepted.
E_RESULT CGuiAlarmCfgAg::QueryInterface(INTERFACE_ID, INTERFACE_ZT* out) {
  if (out != nullptr) *out = nullptr;
  return ZT_RESULT::kNoInterface;
}
bool CGuiAlarmCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, RK_INT32&, RK_BOOL&, RK_INT32&, RK_UINT32&,
                               RK_INT32&) {
  return false;
}
// One build of this source holds one agent and one plugin entry. A FAKE_KIND other than 1 takes
// the relay branch.
ZT_GUI_PLUGIN_ENTRY(CGuiAlarmCfgAg)

#else
bool CGuiRelayCfgAg::TriggerRelay(COnlineDeviceObj*) { return false; }
bool CGuiRelayCfgAg::TriggerRelayArray(COnlineDeviceObj*, int) { return false; }
// The tree widgets are not touched, neither here nor in the save below.
bool CGuiRelayCfgAg::InitAlarmRelayListViews(COnlineDeviceObj*, bool, QTreeWidget*, QTreeWidget*) {
  return false;
}
bool CGuiRelayCfgAg::SaveAlarmRelayListViews(COnlineDeviceObj*, QTreeWidget*, QTreeWidget*) { return false; }
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj*, RK_UINT32, RK_UINT32, RK_UINT32, RK_UINT32) {
  return false;
}
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                      RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                     RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                               RK_UINT32&, RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, QList<unsigned int>, QList<unsigned int>,
                                            QList<unsigned int>, QList<unsigned int>) {
  return false;
}
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj* device, RK_UINT32 index, RK_UINT32 period,
                                            RK_UINT32 cycles, RK_UINT32 pulses, RK_UINT32 mode) {
  // The order is index, period, cycles, pulses, mode, and the tests rely on it: "relay:send
  // uuid:relays 1 25 60 2 2" is output 1 with a period of 25. As with the alarm agent, a refused
  // send is still reported.
  Hook(QStringLiteral("relay:send ") + Udn(device) + Numbers({index, period, cycles, pulses, mode}));
  return Ask("AdminAnswer", "relay:fail") == 0;
}
// Output 2 is a software relay.
bool CGuiRelayCfgAg::GetArrayConfiguration(COnlineDeviceObj* device, QList<unsigned int>& period,
                                           QList<unsigned int>& cycles, QList<unsigned int>& pulses,
                                           QList<unsigned int>& mode, QList<int>& output) {
  Hook(QStringLiteral("relay:read ") + Udn(device));
  // These lists are parallel as well: output 1 has period 20, cycles 60, pulses 2, mode 1 and the
  // shown number 2. All the values differ within a list, so a page that reads the wrong position
  // shows it.
  period << 10 << 20 << 30;
  cycles << 50 << 60 << 70;
  pulses << 1 << 2 << 3;
  mode << 0 << 1 << 2;
  output << 1 << 2 << -1;
  return true;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, QList<unsigned int>&, QList<unsigned int>&,
                                          QList<unsigned int>&, QList<unsigned int>&, QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::GetArrayConfig(ServiceAgent*, COnlineDeviceObj*, QList<unsigned int>&,
                                    QList<unsigned int>&, QList<unsigned int>&, QList<unsigned int>&,
                                    QList<int>&) {
  return false;
}
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj*, int, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                          RK_UINT32&, RK_INT32&) {
  return false;
}
ZT_GUI_PLUGIN_ENTRY(CGuiRelayCfgAg)
#endif
