// MiscPanelFakes.cpp: the relay configuration agent (FAKE_KIND 30) and the system log agent
// (FAKE_KIND 31) of the misc panels' device directory, and the relay agent of a directory holding
// a single relay beside an array (FAKE_KIND 32: as 30, and a relay reading as period 400, cycles 50,
// pulses 3, mode 2 on output 1). The relay array reads as eleven outputs, the third a software
// relay; the log as the host says. Each read and send is reported to the host's
// GuiFixtureHook and answered by its PanelAnswer: 0 succeeds, 1 fails, -1 throws.
#include "FixtureHostCalls.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#if FAKE_KIND == 30 || FAKE_KIND == 32
#include "GuiRelayCfgAg.h"
#else
#include "GuiSystemLogAg.h"
#endif

#include <QString>
#include <QStringList>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
// A null device gives an empty string, so the reports below need no check of their own.
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
// Maps the host's number to an outcome: 0 true, positive false, negative an exception. The
// negative case is tested first, since the final comparison would otherwise pass it off as an
// ordinary failure.
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/MiscPanelFakes");
  return answer == 0;
}
#if FAKE_KIND == 30 || FAKE_KIND == 32
// Writes a list in its own order with commas, {100, 101} as "100,101". An empty list gives an
// empty text, so a report shows a missing column as nothing after its "=".
QString Join(const QList<unsigned int>& values) {
  QStringList texts;
  for (unsigned int value : values) texts << QString::number(value);
  return texts.join(QLatin1Char(','));
}
#endif
}  // namespace

#if FAKE_KIND == 30 || FAKE_KIND == 32
// The trigger and alarm list calls fail without a report, so the host sees no trace of them.
bool CGuiRelayCfgAg::TriggerRelay(COnlineDeviceObj*) { return false; }
bool CGuiRelayCfgAg::TriggerRelayArray(COnlineDeviceObj*, int) { return false; }
bool CGuiRelayCfgAg::InitAlarmRelayListViews(COnlineDeviceObj*, bool, QTreeWidget*, QTreeWidget*) {
  return false;
}
bool CGuiRelayCfgAg::SaveAlarmRelayListViews(COnlineDeviceObj*, QTreeWidget*, QTreeWidget*) { return false; }
#if FAKE_KIND == 32
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj* device, RK_UINT32 period, RK_UINT32 cycles,
                                       RK_UINT32 pulses, RK_UINT32 mode) {
  // Chained arg calls fill the markers from the lowest up, so their order is the order of the
  // fields. The values read below would be sent back as "relay:send <udn> 400 50 3 2".
  Hook(QStringLiteral("relay:send %1 %2 %3 %4 %5")
           .arg(Udn(device))
           .arg(period)
           .arg(cycles)
           .arg(pulses)
           .arg(mode));
  return Answer("relay:send");
}
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj* device, RK_UINT32& period, RK_UINT32& cycles,
                                      RK_UINT32& pulses, RK_UINT32& mode, RK_INT32& output) {
  Hook(QStringLiteral("relay:read ") + Udn(device));
  // Leaving here keeps the caller's five variables unchanged.
  if (!Answer("relay:read")) return false;
  period = 400;
  cycles = 50;
  pulses = 3;
  mode = 2;
  output = 1;
  return true;
}
#else
// With the array alone, the calls for a single relay fail and report nothing, so a single-relay
// report cannot come from this kind.
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj*, RK_UINT32, RK_UINT32, RK_UINT32, RK_UINT32) {
  return false;
}
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                      RK_INT32&) {
  return false;
}
#endif
bool CGuiRelayCfgAg::RestoreDefaults(COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                                     RK_INT32&) {
  return false;
}
bool CGuiRelayCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, RK_UINT32&, RK_UINT32&, RK_UINT32&,
                               RK_UINT32&, RK_INT32&) {
  return false;
}
// The four lists are reported separately and their lengths are not compared, so a list that is too
// short shows up in the report and does not fail the call.
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj* device, QList<unsigned int> period,
                                            QList<unsigned int> cycles, QList<unsigned int> pulses,
                                            QList<unsigned int> mode) {
  // One arg call inserts all five texts together, so a percent sign in the UDN is not read as a
  // marker. Two outputs might read "array:send a1 p=100,101 c=10,11 n=0,1 m=0,1".
  Hook(QStringLiteral("array:send %1 p=%2 c=%3 n=%4 m=%5")
           .arg(Udn(device), Join(period), Join(cycles), Join(pulses), Join(mode)));
  return Answer("array:send");
}
// The overload for one output of the array fails unreported; the whole-array overload above is the
// one that answers.
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj*, RK_UINT32, RK_UINT32, RK_UINT32, RK_UINT32,
                                            RK_UINT32) {
  return false;
}
// Output i (from 0) holds period 100 + i, cycles 10 + i, pulses i, mode i % 5 and physical output
// i + 1, except the third, a software relay.
bool CGuiRelayCfgAg::GetArrayConfiguration(COnlineDeviceObj* device, QList<unsigned int>& period,
                                           QList<unsigned int>& cycles, QList<unsigned int>& pulses,
                                           QList<unsigned int>& mode, QList<int>& output) {
  Hook(QStringLiteral("array:read ") + Udn(device));
  if (!Answer("array:read")) return false;
  // The five lists grow in step, so one index means the same output in each. Values are appended
  // without clearing, so the caller must pass empty lists to get exactly eleven entries.
  for (unsigned int i = 0; i < 11; ++i) {
    period.append(100 + i);
    cycles.append(10 + i);
    pulses.append(i);
    // The mode wraps after five outputs: indexes 4, 5 and 10 give 4, 0 and 0.
    mode.append(i % 5);
    // The cast keeps both branches signed, so -1 stays -1. Index 0 gives output 1, index 2 gives
    // -1 and index 10 gives 11.
    output.append(i == 2 ? -1 : static_cast<int>(i) + 1);
  }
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

#if FAKE_KIND == 31
CGuiSystemLogAg::CGuiSystemLogAg() = default;
CGuiSystemLogAg::~CGuiSystemLogAg() = default;
void CGuiSystemLogAg::ClearSystemLogAgent() {}
// Refuses the query and sends nothing to the receiver, so no log entries arrive.
bool CGuiSystemLogAg::QuerySystemLog(LogQuery*, QObject*) { return false; }
void CGuiSystemLogAg::Log(LogEntry*) {}
void CGuiSystemLogAg::SetContinueFlag(bool) {}
// Events posted to the agent are dropped, as are the log entries and the continue flag above.
void CGuiSystemLogAg::customEvent(QEvent*) {}
void CGuiSystemLogAg::PrepFinalRelease() {}
// Reports the five settings without keeping them; a later read depends on the host's answers and
// not on what was sent.
bool CGuiSystemLogAg::SendConfiguration(COnlineDeviceObj* device, unsigned int prunePeriod,
                                        unsigned int pruneRecord, unsigned int maxLog, unsigned int maxQuery,
                                        unsigned int logLevel) {
  Hook(QStringLiteral("log:send %1 %2 %3 %4 %5 %6")
           .arg(Udn(device))
           .arg(prunePeriod)
           .arg(pruneRecord)
           .arg(maxLog)
           .arg(maxQuery)
           .arg(logLevel));
  return Answer("log:send");
}
// The log prunes after "log:period" days and above "log:record" records (off when 0), with a
// maximum log of 5000, a maximum query of 200 and level 1.
bool CGuiSystemLogAg::GetConfiguration(COnlineDeviceObj* device, unsigned int& prunePeriod,
                                       unsigned int& pruneRecord, unsigned int& maxLog,
                                       unsigned int& maxQuery, unsigned int& logLevel) {
  Hook(QStringLiteral("log:read ") + Udn(device));
  if (!Answer("log:read")) return false;
  // Both limits are taken as they come, so 0 reaches the caller and no default replaces it. A
  // negative answer would wrap to a very large unsigned number. They are asked for after the read
  // has succeeded, so a failed read asks nothing more.
  prunePeriod = static_cast<unsigned int>(Ask("PanelAnswer", "log:period"));
  pruneRecord = static_cast<unsigned int>(Ask("PanelAnswer", "log:record"));
  maxLog = 5000;
  maxQuery = 200;
  logLevel = 1;
  return true;
}
bool CGuiSystemLogAg::RestoreDefaults(COnlineDeviceObj*, unsigned int&, unsigned int&, unsigned int&,
                                      unsigned int&, unsigned int&) {
  return false;
}
bool CGuiSystemLogAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, unsigned int&, unsigned int&, unsigned int&,
                                unsigned int&, unsigned int&) {
  return false;
}
ZT_GUI_PLUGIN_ENTRY(CGuiSystemLogAg)
#endif
