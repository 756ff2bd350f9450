// RelayPicker.cpp: the relay selection dialog: its run, its form, its buttons, keys and lights.
#include "RelayPicker.h"

#include "DUIList.h"
#include "PickerForm.h"
#include "System/ConsolePlugins.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

ZT_GUI_PLUGIN_ENTRY(CRelayPicker)

namespace {

constexpr const char* kIcon = "Packages/Resources/AppIcon.png";

QString Tr(IZtUIBase* base, const char* key) {
  return base->SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
}

void SetRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  if (widget == nullptr) return;
  QPalette p = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, role, colour);
  widget->setPalette(p);
}

}  // namespace

CRelayPicker::~CRelayPicker() { delete m_pRelayDlg; }

bool CRelayPicker::Initialize(QWidget* pParent, COnlineDeviceObj** pRelayDevice, const int& nIndex,
                              bool bExecuteRelay) {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_bExit = false;
  m_bExecuteRelayFlag = bExecuteRelay;
  if (m_pRelayDlg == nullptr && !LoadRelayDlg()) {
    QApplication::restoreOverrideCursor();
    return false;
  }
  if (!CDataStore::Instance()->GetPreferences()->IsDUIStyle() && pParent != m_pRelayDlg->parentWidget())
    CUtility::ReparentDlg(pParent, m_pRelayDlg, QString::fromLatin1(kIcon), true);
  m_strNoRelaysTitleTr = Tr(this, "NO_RELAYS_TITLE");
  InitContols(pRelayDevice != nullptr ? *pRelayDevice : nullptr, nIndex, bExecuteRelay);
  QApplication::restoreOverrideCursor();
  if (m_pRelayLV != nullptr && m_pRelayLV->topLevelItemCount() > 0) {
    if (bExecuteRelay) {
      if (m_strExecuteTr.isEmpty()) m_strExecuteTr = Tr(this, "TRIGGER_RELAY");
      if (m_pOKButtonLabel != nullptr) m_pOKButtonLabel->setText(m_strExecuteTr);
    } else if (m_pOKButtonLabel != nullptr) {
      m_pOKButtonLabel->setText(m_strOKTr);
    }
    m_pRelayLV->setFocus();
    m_pRelayLV->scrollToItem(m_pRelayLV->topLevelItem(0));
    m_pRelayLV->topLevelItem(0)->setSelected(true);
    CUtility::ResizeDlg(m_pRelayDlg);
    m_pRelayDlg->raise();
    m_pRelayDlg->show();
    return m_bExit;
  }
  if (m_strNoRelaysTr.isEmpty()) m_strNoRelaysTr = Tr(this, "ADMIN_NO_RELAYS");
  DisplayTxtMessage(m_strNoRelaysTr);
  return m_bExit;
}

bool CRelayPicker::LoadRelayDlg() {
  QWidget* widget =
      SlotLoadDialog(PickerFormFile("fDUI_ExecuteRelay"), nullptr, QStringLiteral("RelaySelectionDlg"),
                     QStringLiteral("relaySelectionDlg"), QString(), QString());
  m_pRelayDlg = qobject_cast<QDialog*>(widget);
  if (m_pRelayDlg == nullptr) {
    delete widget;
    return false;
  }
  CUtility::ReparentDlg(nullptr, m_pRelayDlg, QString::fromLatin1(kIcon), true);
  auto child = [this](const char* name) {
    return SlotGetChildObject(m_pRelayDlg, QString::fromLatin1(name));
  };
  m_pOKButton = qobject_cast<QPushButton*>(child("okButton"));
  if (m_pOKButton != nullptr) {
    m_widgetMap.add(m_pOKButton, 2, 1, 1, 1);
    connect(m_pOKButton, &QPushButton::clicked, this, &CRelayPicker::OKButtonSlot);
    m_strOKTr = m_pOKButton->text();
  }
  m_pCancelButton = qobject_cast<QPushButton*>(child("cancelButton"));
  if (m_pCancelButton != nullptr) {
    m_widgetMap.add(m_pCancelButton, 2, 2, 1, 1);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CRelayPicker::CancelButtonSlot);
  }
  m_pClearButton = qobject_cast<QPushButton*>(child("clearSelectionBtn"));
  if (m_pClearButton != nullptr) {
    connect(m_pClearButton, &QPushButton::clicked, this, &CRelayPicker::ClearButtonSlot);
    m_pClearButton->installEventFilter(this);
  }
  SetRelayListView();
  m_pRelaySelTx = qobject_cast<QLabel*>(child("RelaySelTx"));
  if (m_pRelaySelTx != nullptr) m_strNoSelectionTr = m_pRelaySelTx->text();
  LMXStyle::setChildColorPalettes(m_pRelayDlg, 1);
  LMXStyle::roundCorners(m_pRelayDlg);
  LMXStyle::setWidgetOpacity(m_pRelayDlg, 0);
  return true;
}

void CRelayPicker::SetRelayListView() {
  m_pListFrame = qobject_cast<QFrame*>(SlotGetChildObject(m_pRelayDlg, QStringLiteral("listFrame")));
  if (m_pListFrame != nullptr) {
    auto* layout = new QHBoxLayout(m_pListFrame);
    layout->setContentsMargins(2, 2, 2, 2);
    m_pRelayLV = new CDUIList(m_pListFrame, nullptr);
    layout->addWidget(m_pRelayLV);
    m_pRelayLV->header()->hide();
    SetRole(m_pRelayLV, m_pRelayLV->foregroundRole(), QColor(255, 255, 255));
    m_widgetMap.add(m_pRelayLV, 1, 1, 1, 2);
    m_pRelayLV->installEventFilter(this);
    connect(m_pRelayLV, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { RelayLVSelected(item); });
  }
  if (m_pOKButton != nullptr) {
    m_pOKButton->setFocus();
    SetRole(m_pOKButton, m_pOKButton->backgroundRole(), CDUIList::kBackground);
  }
  m_pOKButtonLabel = qobject_cast<QLabel*>(SlotGetChildObject(m_pRelayDlg, QStringLiteral("okLabel")));
  if (m_pOKButtonLabel != nullptr) {
    m_strOKTr = m_pOKButtonLabel->text();
    SetRole(m_pOKButtonLabel, QPalette::WindowText, QColor(255, 255, 255));
  }
}

void CRelayPicker::RelayLVSelected(QTreeWidgetItem* pItem) {
  if (pItem == nullptr || pItem->childCount() > 0) return;
  if (m_pCurItem != nullptr) {
    m_pCurItem->setExpanded(false);
    m_pCurItem->setCheckState(0, Qt::Unchecked);
  }
  pItem->setCheckState(0, Qt::Checked);
  pItem->setExpanded(true);
  m_pCurItem = static_cast<CCheckRelayTreeItem*>(pItem);
  if (m_pRelaySelTx != nullptr) m_pRelaySelTx->setText(pItem->text(0));
}

void CRelayPicker::Preselect(CCheckRelayTreeItem* row) {
  row->setCheckState(0, Qt::Checked);
  for (QTreeWidgetItem* up = row; up != nullptr; up = up->parent()) up->setExpanded(true);
  m_pCurItem = row;
}

void CRelayPicker::ClearButtonSlot() {
  if (m_pCurItem != nullptr) {
    m_pCurItem->setCheckState(0, Qt::Unchecked);
    m_pCurItem->setExpanded(false);
  }
  m_pCurItem = nullptr;
  if (m_pRelaySelTx != nullptr) m_pRelaySelTx->setText(m_strNoSelectionTr);
}

void CRelayPicker::OKButtonSlot() {
  m_bExit = true;
  if (m_bExecuteRelayFlag && m_pCurItem != nullptr) {
    // The row names the device by its UDN: the object emitted is the one listed now, or none when
    // the device went while the dialog was open.
    COnlineDeviceObj* device = nullptr;
    {
      ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
      device = CDataStore::Instance()->FindOnlineDevice(m_pCurItem->GetRelayDevice());
    }
    if (device != nullptr) emit RelaySelected(device, m_pCurItem->GetIndex());
  }
  HideDlg();
}

void CRelayPicker::CancelButtonSlot() { HideDlg(); }

void CRelayPicker::HideDlg() {
  if (QWidget* main = CUtility::MainWidget()) {
    main->activateWindow();
    main->setFocus();
  }
  if (m_pRelayDlg != nullptr) m_pRelayDlg->hide();
}

void CRelayPicker::ListViewHeaderDClicked(int /*section*/) {
  if (m_pRelayLV == nullptr) return;
  m_pRelayLV->repaint();
  m_pRelayLV->updateGeometry();
}

void CRelayPicker::SaveResults(COnlineDeviceObj** pRelayDevice, int& nIndex) {
  *pRelayDevice = nullptr;
  if (m_pCurItem == nullptr) return;
  *pRelayDevice = CDataStore::Instance()->FindOnlineDevice(m_pCurItem->GetRelayDevice());
  nIndex = m_pCurItem->GetIndex();
}

void CRelayPicker::DisplayTxtMessage(QString strText, QWidget* pWidget) {
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("CDUIMessageBox", &p) != 1 || p == nullptr) return;
  auto* box = static_cast<CDUIMessageBox*>(p);
  box->SetParentWidget(pWidget);
  box->SetMessage(m_strNoRelaysTitleTr, strText);
  box->Release(-1);
}

void CRelayPicker::UpdateStatus() {
  IZtPlugin* p = nullptr;
  if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1 || p == nullptr) return;
  auto* hid = static_cast<HIDManager*>(p);
  try {
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    hid->SetLightOn(Ostrel::Key_F3, 2, false);
    hid->SetLightOn(Ostrel::Key_F4, 1, false);
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  hid->Release(-1);
}

bool CRelayPicker::eventFilter(QObject* pObject, QEvent* pEvent) {
  const QEvent::Type type = pEvent->type();
  if (type == QEvent::FocusIn) {
    if (m_pRelayDlg != nullptr) {
      m_pRelayDlg->raise();
      m_pRelayDlg->activateWindow();
    }
    UpdateStatus();
    return false;
  }
  if (type == static_cast<QEvent::Type>(ZtGuiEvent::kJogShuttle)) return filter(pObject, pEvent, true);
  if (type != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(pObject);
  const int key = static_cast<QKeyEvent*>(pEvent)->key();
  switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (pObject == m_pRelayLV) RelayLVSelected(m_pRelayLV->currentItem());
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
      if (QWidget* next = m_widgetMap.find(widget, key)) next->setFocus(Qt::OtherFocusReason);
      return false;
    case Qt::Key_Down: {
      if (m_pRelayLV == nullptr || m_pRelayLV->currentItem() == nullptr) return false;
      if (pObject == m_pRelayLV && m_pRelayLV->itemBelow(m_pRelayLV->currentItem()) != nullptr) return false;
      m_pRelayLV->currentItem()->setSelected(false);
      if (QWidget* next = m_widgetMap.find(widget, key)) next->setFocus(Qt::OtherFocusReason);
      return true;
    }
    case Qt::Key_F2:
      if (m_pClearButton == nullptr) return false;
      m_pClearButton->setFocus(Qt::OtherFocusReason);
      ClearButtonSlot();
      return true;
    case Qt::Key_F3:
      if (m_pOKButton != nullptr) m_pOKButton->setFocus(Qt::OtherFocusReason);
      OKButtonSlot();
      return true;
    case Qt::Key_F4:
      if (m_pCancelButton != nullptr) m_pCancelButton->setFocus(Qt::OtherFocusReason);
      CancelButtonSlot();
      return true;
    default:
      qDebug("CRelayPicker::eventFilter KEY PRESS RECEIVED BUT NOT PROCESSED");
      return false;
  }
}
