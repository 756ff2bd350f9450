// AlarmTab.cpp: the alarm tab's lists and commands.
#include "AlarmTab.h"

#include "AlarmListItems.h"
#include "System/AlarmDialog.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QAction>
#include <QPixmap>
#include <QPixmapCache>
#include <QTreeWidget>

const char* const CAlarmTab::m_strAckPixmap = "Packages/Resources/Alarms/alarm_ack_16x16.png";
const char* const CAlarmTab::m_strClearPixmap = "Packages/Resources/Alarms/alarm_clear_16x16.png";
const char* const CAlarmTab::m_strSnoozePixmap = "Packages/Resources/Alarms/alarm_snooze_16x16.png";

namespace {

// Marks a row with the icon of what was done to it.
void MarkItem(CSimpleListViewItem* item, const QString& strPixmap) {
  QPixmap pm;
  if (!QPixmapCache::find(strPixmap, &pm) && pm.load(strPixmap)) QPixmapCache::insert(strPixmap, pm);
  if (!pm.isNull()) item->setIcon(0, pm);
  item->SetPixmap(strPixmap);
}

bool IsDoneIcon(const QString& pixmap) {
  return pixmap == QLatin1String(CAlarmTab::m_strAckPixmap) ||
         pixmap == QLatin1String(CAlarmTab::m_strClearPixmap) ||
         pixmap == QLatin1String(CAlarmTab::m_strSnoozePixmap);
}

}  // namespace

void CAlarmTab::CreateAlarmTab(QWidget* /*pMainWidget*/) {
  // The tab's page and window come with their forms; until then the tab works on the dialog's list.
}

int CAlarmTab::RemoveSelectedAlarm(QTreeWidget* pListView, QTreeWidget* pAlarmList, int nCol,
                                   const QString& strPixmap, bool bCleared, bool bInitFromTab) {
  if (pListView == nullptr) return 0;
  QTreeWidgetItem* item = pListView->topLevelItemCount() > 0 ? pListView->topLevelItem(0) : nullptr;
  while (item != nullptr) {
    // The row may go below: its successor is taken first.
    QTreeWidgetItem* next = pListView->itemBelow(item);
    auto* row = dynamic_cast<CSimpleListViewItem*>(item);
    if (row != nullptr && item->isSelected() && (item->flags() & Qt::ItemIsEnabled)) {
      m_log.UpdateLogActionThread(item->text(0), row->GetDevice(), bCleared, row->GetDiagId());
      const QString keyCol = item->text(nCol);
      const QString key0 = item->text(0);
      if (pAlarmList != nullptr) {
        for (int i = 0; i < pAlarmList->topLevelItemCount(); ++i) {
          QTreeWidgetItem* other = pAlarmList->topLevelItem(i);
          if (other->text(nCol) != keyCol || other->text(0) != key0) continue;
          auto* match = dynamic_cast<CSimpleListViewItem*>(other);
          if (bInitFromTab) {
            delete other;
            break;
          }
          if (match == nullptr || IsDoneIcon(match->GetPixmap())) continue;
          MarkItem(match, strPixmap);
          break;
        }
      }
      if (bInitFromTab)
        MarkItem(row, strPixmap);
      else
        delete item;
    }
    item = next;
  }
  if (pListView->topLevelItemCount() == 0) return 0;
  QTreeWidgetItem* first = pListView->topLevelItem(0);
  first->setSelected(true);
  pListView->viewport()->update();
  if (bInitFromTab) return pAlarmList != nullptr ? pAlarmList->topLevelItemCount() : -1;
  return pListView->topLevelItemCount();
}

void CAlarmTab::FindAlarmDialog() {
  if (m_pAlarmDlg.isNull()) {
    if (m_pMainWidget == nullptr) m_pMainWidget = CUtility::MainWidget();
    if (m_pMainWidget != nullptr)
      m_pAlarmDlg = m_pMainWidget->findChild<QWidget*>(QStringLiteral("AlarmNotification"));
    if (m_pAlarmDlg.isNull()) {
      try {
        auto* dialog = static_cast<CAlarmDialog*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
        if (dialog != nullptr) {
          m_pAlarmDlg = dialog->GetDialogPtr();
          dialog->Release(-1);
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
    }
  }
  if (!m_pAlarmDlg.isNull() && m_pAlarmList.isNull())
    m_pAlarmList = m_pAlarmDlg->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
}

void CAlarmTab::RunTabCommand(const char* pixmap, bool bCleared) {
  const QString icon = QString::fromLatin1(pixmap);
  FindAlarmDialog();
  if (m_pAlarmDlg.isNull()) {
    RemoveSelectedAlarm(m_pAlarmView, nullptr, 2, icon, bCleared, true);
    return;
  }
  if (RemoveSelectedAlarm(m_pAlarmView, m_pAlarmList, 2, icon, bCleared, true) == 0) m_pAlarmDlg->hide();
}

void CAlarmTab::AcknowledgeAlarmSlot() { RunTabCommand(m_strAckPixmap, false); }

void CAlarmTab::ClearAlarmSlot() { RunTabCommand(m_strClearPixmap, true); }

void CAlarmTab::ShowDlg() {
  if (m_DUIParentDlg.isNull()) return;
  m_DUIParentDlg->show();
  if (!m_pAlarmView.isNull() && m_pAlarmView->topLevelItemCount() > 0)
    m_pAlarmView->setCurrentItem(m_pAlarmView->topLevelItem(0));
}

void CAlarmTab::HideDlg() {
  if (m_DUIParentDlg.isNull()) return;
  m_DUIParentDlg->hide();
}

void CAlarmTab::AlarmDockActionToogle(bool on) {
  if (m_pUtilAction != nullptr) m_pUtilAction->setChecked(on);
}
