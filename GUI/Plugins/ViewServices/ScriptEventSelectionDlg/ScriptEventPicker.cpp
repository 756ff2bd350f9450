// ScriptEventPicker.cpp: the script event selection dialog: its run, its form and its keys.
#include "ScriptEventPicker.h"
#include "PickerForm.h"

#include "System/Utility.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

ZT_GUI_PLUGIN_ENTRY(CScriptEventPicker)

CScriptEventPicker::~CScriptEventPicker() { delete m_pSelEventDlg; }

bool CScriptEventPicker::Initialize(QWidget* pParent, QString strScriptName, QString* strAlarmName,
                                    QString* strAlarmUID, int* nAlarmIndex, bool* bMotionFlag) {
  m_bExit = false;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (m_pSelEventDlg == nullptr && !BuildDialog(pParent)) {
    QApplication::restoreOverrideCursor();
    return false;
  }
  if (pParent != m_pSelEventDlg->parentWidget())
    CUtility::ReparentDlg(pParent, m_pSelEventDlg, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pCurAlarmItem = nullptr;
  if (m_pScriptName != nullptr) m_pScriptName->setText(strScriptName);
  InitListView(*strAlarmUID, *nAlarmIndex, *bMotionFlag);
  QApplication::restoreOverrideCursor();
  m_pSelEventDlg->exec();
  if (m_bExit) SaveResults(strAlarmName, strAlarmUID, nAlarmIndex, bMotionFlag);
  CleanUp();
  return m_bExit;
}

bool CScriptEventPicker::BuildDialog(QWidget* pParent) {
  QWidget* widget =
      SlotLoadDialog(PickerFormFile("fScriptSelectEventDlg"), pParent, QStringLiteral("SelectEventsDlg"),
                     QStringLiteral("scriptEventSelectionDlg"), QString(), QString());
  m_pSelEventDlg = qobject_cast<QDialog*>(widget);
  if (m_pSelEventDlg == nullptr) {
    delete widget;
    return false;
  }
  CUtility::ReparentDlg(pParent, m_pSelEventDlg, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  auto child = [this](const char* name) {
    return SlotGetChildObject(m_pSelEventDlg, QString::fromLatin1(name));
  };
  m_pEventLV = qobject_cast<QTreeWidget*>(child("eventList"));
  if (m_pEventLV != nullptr) {
    m_pEventLV->installEventFilter(this);
    m_pEventLV->headerItem()->setText(
        0,
        SlotGetResource(QStringLiteral("Labels"), QStringLiteral("EVENTS_HEADER"), QStringLiteral("text")));
    connect(m_pEventLV, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { EventLVSelected(item); });
  }
  m_pScriptName = qobject_cast<QLabel*>(child("scriptName"));
  if (auto* ok = qobject_cast<QPushButton*>(child("okButton")))
    connect(ok, &QPushButton::clicked, this, &CScriptEventPicker::OKButtonSlot);
  if (auto* cancel = qobject_cast<QPushButton*>(child("cancelButton")))
    connect(cancel, &QPushButton::clicked, this, &CScriptEventPicker::CancelButtonSlot);
  if (auto* clear = qobject_cast<QPushButton*>(child("clearSelectionBtn")))
    connect(clear, &QPushButton::clicked, this, &CScriptEventPicker::ClearSelectionSlot);
  return true;
}

void CScriptEventPicker::EventLVSelected(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->childCount() > 0) return;
  if (m_pCurAlarmItem != nullptr) m_pCurAlarmItem->setExpanded(false);
  m_pCurAlarmItem = static_cast<CAlarmTreeItem*>(pItem);
  m_pCurAlarmItem->setExpanded(true);
}

void CScriptEventPicker::SelectCurAlarmItem(QTreeWidgetItem* pItem) {
  m_pCurAlarmItem = static_cast<CAlarmTreeItem*>(pItem);
  for (QTreeWidgetItem* up = pItem; up != nullptr; up = up->parent()) up->setExpanded(true);
}

void CScriptEventPicker::ClearSelectionSlot() {
  if (m_pCurAlarmItem != nullptr) m_pCurAlarmItem->setExpanded(false);
  m_pCurAlarmItem = nullptr;
}

void CScriptEventPicker::OKButtonSlot() {
  if (m_pSelEventDlg != nullptr) m_pSelEventDlg->hide();
  m_bExit = true;
}

void CScriptEventPicker::CancelButtonSlot() {
  if (m_pSelEventDlg != nullptr) m_pSelEventDlg->hide();
  m_bExit = false;
}

void CScriptEventPicker::SaveResults(QString* strAlarmName, QString* strAlarmUID, int* nAlarmIndex,
                                     bool* bMotionFlag) {
  if (m_pCurAlarmItem == nullptr) {
    *strAlarmName = QString();
    *strAlarmUID = QString();
    *nAlarmIndex = -1;
    *bMotionFlag = false;
    return;
  }
  *strAlarmName = m_pCurAlarmItem->data(0, Qt::DisplayRole).toString();
  *strAlarmUID = m_pCurAlarmItem->GetAlarmUID();
  *nAlarmIndex = m_pCurAlarmItem->GetAlarmIndex();
  *bMotionFlag = m_pCurAlarmItem->GetMotionFlag();
}

void CScriptEventPicker::CleanUp() {
  if (m_pEventLV != nullptr) m_pEventLV->clear();
  m_pCurAlarmItem = nullptr;
}

bool CScriptEventPicker::eventFilter(QObject* pObject, QEvent* pEvent) {
  if (!CUtility::IsRunning() || pEvent->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(pEvent)->key();
  // Escape would end the run without a choice: the operator leaves with the cancel key.
  if (key == Qt::Key_Escape) return true;
  if (key == Qt::Key_Space && pObject == m_pEventLV) EventLVSelected(m_pEventLV->currentItem());
  return false;
}
