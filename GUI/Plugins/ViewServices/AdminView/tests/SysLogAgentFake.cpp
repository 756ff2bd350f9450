// SysLogAgentFake.cpp: the system-log agent of the recorder tabs' device directory. A query is
// reported to the host's hook with its time range and filters ("syslog:query <start> <end>
// devices=[..] services=[..]") and accepted unless the host's AdminAnswer says "syslog:refuse";
// stopping and the last release are reported too. Results are the host's to deliver.
#include "FixtureHostCalls.h"
#include "GuiSystemLogAg.h"

#include "System/LogQuery.h"

#include <QString>
#include <QStringList>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
QString Join(LogQuery* query, bool devices) {
  QStringList items;
  const int count = devices ? query->NumberOfDeviceTypes() : query->NumberOfServiceTypes();
  for (int i = 0; i < count; ++i) {
    const std::string item = devices ? query->GetDeviceType(static_cast<unsigned int>(i))
                                     : query->GetServiceType(static_cast<unsigned int>(i));
    items.append(QString::fromStdString(item));
  }
  return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}
}  // namespace

CGuiSystemLogAg::CGuiSystemLogAg() = default;
CGuiSystemLogAg::~CGuiSystemLogAg() = default;
void CGuiSystemLogAg::ClearSystemLogAgent() {}
bool CGuiSystemLogAg::QuerySystemLog(LogQuery* logQuery, QObject* pEvPlugin) {
  if (logQuery == nullptr) return false;
  Hook(QStringLiteral("syslog:query %1 %2 devices=%3 services=%4 receiver=%5")
           .arg(QString::fromStdString(logQuery->GetStartTime()),
                QString::fromStdString(logQuery->GetEndTime()), Join(logQuery, true), Join(logQuery, false),
                QLatin1String(pEvPlugin != nullptr ? pEvPlugin->metaObject()->className() : "none")));
  return Ask("AdminAnswer", "syslog:refuse") == 0;
}
void CGuiSystemLogAg::Log(LogEntry* /*logEntry*/) {}
void CGuiSystemLogAg::SetContinueFlag(bool bFlag) {
  Hook(QStringLiteral("syslog:continue %1").arg(bFlag ? 1 : 0));
}
void CGuiSystemLogAg::customEvent(QEvent* /*e*/) {}
bool CGuiSystemLogAg::SendConfiguration(COnlineDeviceObj*, unsigned int, unsigned int, unsigned int,
                                        unsigned int, unsigned int) {
  return false;
}
bool CGuiSystemLogAg::GetConfiguration(COnlineDeviceObj*, unsigned int&, unsigned int&, unsigned int&,
                                       unsigned int&, unsigned int&) {
  return false;
}
bool CGuiSystemLogAg::RestoreDefaults(COnlineDeviceObj*, unsigned int&, unsigned int&, unsigned int&,
                                      unsigned int&, unsigned int&) {
  return false;
}
bool CGuiSystemLogAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, unsigned int&, unsigned int&, unsigned int&,
                                unsigned int&, unsigned int&) {
  return false;
}
void CGuiSystemLogAg::PrepFinalRelease() { Hook(QStringLiteral("syslog:final")); }

ZT_GUI_PLUGIN_ENTRY(CGuiSystemLogAg)
