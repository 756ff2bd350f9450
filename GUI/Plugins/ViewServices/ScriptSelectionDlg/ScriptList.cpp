// ScriptList.cpp: the script list's rows, their loading from the script manager and the refresh
// that keeps them in step with it.
#include "DUIList.h"
#include "ScriptPicker.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/GuiScriptManagerAg.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr const char* kRunningIcon = "Packages/Resources/16x16TabStatusIcons/scripts_running_16x16.png";
constexpr const char* kScriptIcon = "Packages/Resources/16x16TabStatusIcons/scripts_16x16.png";
constexpr const char* kExecuteRight =
    "urn:schemas-varno-com#action#ScriptManager#ScriptControl#ExecuteScript";

QIcon IconOf(const QString& path) {
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(path, pixmap);
  return QIcon(pixmap);
}

}  // namespace

CCheckScriptTreeItem::CCheckScriptTreeItem(QTreeWidget* parent, QString strName, QString strFile,
                                           QString strUID, QStringList pids, QString strPixmap)
    : QTreeWidgetItem(parent, QStringList{strName}) {
  setText(0, strName);
  m_strFile = strFile;
  m_strUID = strUID;
  m_strPIDList = pids;
  setIcon(0, IconOf(strPixmap));
}

bool CCheckScriptTreeItem::operator<(const QTreeWidgetItem& other) const {
  const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
  return text(column).toLower() < other.text(column).toLower();
}

QString CScriptPicker::Pixmap(const QStringList& pids) const {
  return QString::fromLatin1(m_bExecuteScript && !pids.isEmpty() ? kRunningIcon : kScriptIcon);
}

bool CScriptPicker::Allowed(int scriptId) {
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExecuteRight),
                                             QStringLiteral("SYS_PERM_ScriptId"), QString::number(scriptId));
}

bool CScriptPicker::QueryScriptManager(QList<int>* pScriptIds, QList<QStringList>* pPids,
                                       QList<QString>* pScriptNames, QList<QString>* pScriptDesc) {
  try {
    CZtAutoRef<IZtPlugin> agent(CFactory::Instance()->GetPlugin(STR_SCRIPTMANAGER_AGENT), 0);
    // A plug-in under the agent's name that is not the agent counts as no agent.
    IGuiScriptManagerAg* manager = AsScriptManagerAgent(agent.Raw());
    if (manager == nullptr) return false;
    return manager->QueryScriptsSync(pScriptIds, pPids, pScriptNames, pScriptDesc);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return false;
}

void CScriptPicker::StartRefreshTimer() {
  if (m_RefreshTimer == nullptr) {
    m_RefreshTimer = new QTimer(this);
    connect(m_RefreshTimer, &QTimer::timeout, this, &CScriptPicker::TimeUpRefreshView);
  }
  m_RefreshTimer->start(kRefreshMs);
}

bool CScriptPicker::InitContols(QString strScriptFile, QString strSelScriptID, bool bExecuteScript) {
  m_pCurItem = nullptr;
  m_bExecuteScript = bExecuteScript;
  if (m_pScriptLV != nullptr) m_pScriptLV->clear();
  QList<int> ids;
  QList<QStringList> pids;
  QList<QString> files;
  QList<QString> descriptions;
  if (!QueryScriptManager(&ids, &pids, &files, &descriptions)) return false;
  if (ids.size() == pids.size() && ids.size() == files.size() && ids.size() == descriptions.size()) {
    for (int i = 0; i < ids.size(); ++i) {
      if (Allowed(ids.at(i)))
        AddScriptItem(strScriptFile, strSelScriptID, ids.at(i), pids.at(i), files.at(i), descriptions.at(i));
    }
    StartRefreshTimer();
  }
  if (m_pScriptLV != nullptr) {
    m_pScriptLV->setCurrentItem(m_pCurItem);
    if (m_pScriptSelTx != nullptr)
      m_pScriptSelTx->setText(m_pCurItem != nullptr
                                  ? LimitSelectionNameDisplay(
                                        CFileDialogHelper::GetBaseFileNameNoExt(m_pCurItem->GetScriptFile()))
                                  : m_strNoSelectionTr);
    if (m_pCurItem != nullptr) m_pScriptLV->scrollToItem(m_pCurItem);
  }
  if (m_pCancelButton != nullptr) m_pCancelButton->setFocus();
  return true;
}

void CScriptPicker::AddScriptItem(QString strSelScriptFile, QString strSelScriptID, int scriptId,
                                  QStringList pids, QString scriptFiles, QString scriptDesc) {
  if (m_pScriptLV == nullptr) return;
  auto* row = new CCheckScriptTreeItem(m_pScriptLV, CFileDialogHelper::GetBaseFileNameNoExt(scriptFiles),
                                       scriptFiles, QString::number(scriptId), pids, Pixmap(pids));
  row->setText(1, scriptDesc);
  const bool selected = (!strSelScriptFile.isEmpty() && strSelScriptFile == scriptFiles) ||
                        (!strSelScriptID.isEmpty() && strSelScriptID == QString::number(scriptId));
  if (!selected) {
    row->setCheckState(0, Qt::Unchecked);
    return;
  }
  row->setCheckState(0, Qt::Checked);
  m_pCurItem = row;
  if (m_pHaltBtn == nullptr) return;
  if (pids.isEmpty()) {
    m_pHaltBtn->setEnabled(false);
    UpdateStatus();
  } else {
    m_pHaltBtn->setEnabled(true);
    UpdateStatus();
    if (m_pOKButton != nullptr) m_pOKButton->setEnabled(false);
  }
}

void CScriptPicker::TimeUpRefreshView() {
  if (m_pScriptLV == nullptr) return;
  const QString keepUid = m_pCurItem != nullptr ? m_pCurItem->GetScriptUID() : QString();
  const QString keepFile = m_pCurItem != nullptr ? m_pCurItem->GetScriptFile() : QString();
  QList<int> ids;
  QList<QStringList> pids;
  QList<QString> files;
  QList<QString> descriptions;
  if (!QueryScriptManager(&ids, &pids, &files, &descriptions)) return;
  if (ids.size() != pids.size() || ids.size() != files.size() || ids.size() != descriptions.size()) return;
  // A row whose text changes would move while the walk goes on; the order is restored after it.
  m_pScriptLV->setSortingEnabled(false);
  QSet<int> shown;
  QTreeWidgetItem* item = m_pScriptLV->topLevelItem(0);
  while (item != nullptr) {
    auto* row = static_cast<CCheckScriptTreeItem*>(item);
    const int id = row->GetScriptUID().toInt();
    const int at = static_cast<int>(ids.indexOf(id));
    if (at < 0 || !Allowed(id)) {
      QTreeWidgetItem* next = CUtility::GetNextItem(item);
      if (row == m_pCurItem) {
        m_pCurItem = nullptr;
        QTreeWidgetItem* replacement = next;
        for (int i = 0; replacement == nullptr && i < m_pScriptLV->topLevelItemCount(); ++i) {
          if (m_pScriptLV->topLevelItem(i) != item) replacement = m_pScriptLV->topLevelItem(i);
        }
        // The list's own current row follows quietly: otherwise the deletion below would make the
        // row's neighbour current and check it instead of the replacement.
        {
          const QSignalBlocker quiet(m_pScriptLV);
          m_pScriptLV->setCurrentItem(replacement);
        }
        if (replacement != nullptr) {
          replacement->setSelected(true);
          ScriptLVSelected(replacement);
        }
      }
      {
        const QSignalBlocker quiet(m_pScriptLV);
        delete item;
      }
      item = next;
      continue;
    }
    row->setIcon(0, QIcon());
    QPixmap pixmap;
    CUtility::GetCachedPixmapFullPath(Pixmap(pids.at(at)), pixmap);
    row->setIcon(0, QIcon(pixmap));
    row->setText(0, CFileDialogHelper::GetBaseFileNameNoExt(files.at(at)));
    row->SetScriptFile(files.at(at));
    row->SetPIDsList(pids.at(at));
    row->setText(1, descriptions.at(at));
    if (row == m_pCurItem && m_pHaltBtn != nullptr) {
      const bool running = !pids.at(at).isEmpty();
      m_pHaltBtn->setEnabled(running);
      if (!m_pHaltBtn->isHidden() && m_pOKButton != nullptr) m_pOKButton->setEnabled(!running);
      UpdateStatus();
    }
    shown.insert(id);
    item = CUtility::GetNextItem(item);
  }
  for (int i = 0; i < ids.size(); ++i) {
    if (shown.contains(ids.at(i)) || !Allowed(ids.at(i))) continue;
    AddScriptItem(keepFile, keepUid, ids.at(i), pids.at(i), files.at(i), descriptions.at(i));
  }
  m_pScriptLV->setSortingEnabled(true);
  m_pScriptLV->sortByColumn(0, Qt::AscendingOrder);
}
