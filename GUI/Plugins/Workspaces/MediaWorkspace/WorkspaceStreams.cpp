// WorkspaceStreams.cpp: the board's stream totals and exports, and this console's bandwidth share
// published in the system configuration.
#include "Bandwidth.h"
#include "MediaWorkspacePlugin.h"

#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The device manager's own module made it; its type information lives there.
IDMAbstract* AsDeviceManager(IZtPlugin* plugin) { return dynamic_cast<IDMAbstract*>(plugin); }

// A workspace's streams count while it is shown, or while it is torn off.
bool Counts(CWorkspaceData* record) {
  if (record == nullptr) return false;
  if (record->m_bTornOffTab) return true;
  return record->m_bActive && record->m_pWorkspaceWidget != nullptr &&
         record->m_pWorkspaceWidget->isVisible();
}

}  // namespace

void CMediaWorkspacePlugin::Exporting(bool starting) {
  if (m_pCurrentWorkspace == nullptr) return;
  if (starting) {
    ++m_numExports;
  } else if (m_numExports > 0) {
    --m_numExports;
  }
  m_pCurrentWorkspace->Exporting(starting);
}

unsigned int CMediaWorkspacePlugin::GetLiveStreamsCount() {
  unsigned int total = 0;
  for (int i = 0; i < m_pWorkspaces.count(); ++i)
    if (Counts(m_pWorkspaces.at(i))) total += m_pWorkspaces.at(i)->GetLiveStreamCount();
  return total;
}

unsigned int CMediaWorkspacePlugin::GetRecordedStreamsCount() {
  unsigned int total = 0;
  for (int i = 0; i < m_pWorkspaces.count(); ++i)
    if (Counts(m_pWorkspaces.at(i))) total += m_pWorkspaces.at(i)->GetRecordedStreamCount();
  return total;
}

QString CMediaWorkspacePlugin::CalculateBandwidth() {
  const QStringList arguments = QCoreApplication::arguments();
  const int cap = arguments.size() > 4 ? ztbandwidth::CapValue(arguments.at(4)) : 0;
  IZtPlugin* plugin = nullptr;
  GenericPluginParams params("DMAbstract", nullptr);
  CFactory::Instance()->CreatePlugin(&params, &plugin);
  IDMAbstract* dm = AsDeviceManager(plugin);
  QString limitText;
  QString sessionsText;
  try {
    if (dm != nullptr) {
      dm->GetSYSCfg(QStringLiteral("bandwidthLimit"), &limitText);
      dm->GetSYSCfg(QStringLiteral("bandwidthSessions"), &sessionsText);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  bool ok = false;
  const int sessions = sessionsText.toInt(&ok, 10);
  const int value = ztbandwidth::ShareValue(ztbandwidth::LimitValue(limitText), ok ? sessions : 0, cap);
  QString result = ztbandwidth::ResultText(value);
  try {
    if (dm != nullptr) {
      // Read, changed and written back unguarded: the other consoles rewrite their own entries.
      QString list;
      dm->GetSYSCfg(QStringLiteral("SYS_CFG_RC_BANDWIDTH"), &list);
      dm->SetSYSCfg(
          QStringLiteral("SYS_CFG_RC_BANDWIDTH"),
          ztbandwidth::MergeEntry(list, QString::fromStdString(CUtility::GetHostIpAddress()), value));
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
  return result;
}
