// MotionConfirmView.cpp: the motion confirmation's dialog, keys and key lights.
#include "MotionConfirmView.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

const char* const CMotionConfirmView::m_strDUIMotionConfirmUI = "fDUI_OverlaysMotionDlg.ui";
const char* const CMotionConfirmView::m_strDUIMotionConfirmName = "DuiMotionConfirmation";
const char* const CMotionConfirmView::m_strOkButton = "okButton";
const char* const CMotionConfirmView::m_strCancelButton = "cancelButton";
const char* const CMotionConfirmView::m_strMotionCheckBx = "showMotionCheckBx";
const char* const CMotionConfirmView::m_strAnalyticsCheckBx = "showAnalyticsCheckBx";

namespace {

QString Latin(const char* text) { return QString::fromLatin1(text); }

// The current tile; none when the current media widget is not a tile.
IVideoTile* ActiveTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget()); }

}  // namespace

CMotionConfirmView::CMotionConfirmView() = default;
CMotionConfirmView::~CMotionConfirmView() = default;

void CMotionConfirmView::Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) {
  m_pMap = std::make_unique<WidgetMap>();
  m_pMotionConfirmDlg = qobject_cast<QDialog*>(
      SlotLoadDialog(Latin(m_strDUIMotionConfirmUI), nullptr, Latin(m_strDUIMotionConfirmName),
                     QStringLiteral("dui_motionConfirm"), QString(), QString()));
  if (m_pMotionConfirmDlg == nullptr) return;
  CUtility::ReparentDlg(nullptr, m_pMotionConfirmDlg, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  m_pMotionConfirmDlg->setModal(true);
  m_pOkButton = qobject_cast<QPushButton*>(SlotGetChildObject(m_pMotionConfirmDlg, Latin(m_strOkButton)));
  m_pCancelButton =
      qobject_cast<QPushButton*>(SlotGetChildObject(m_pMotionConfirmDlg, Latin(m_strCancelButton)));
  m_pMotionCheckBx =
      qobject_cast<QCheckBox*>(SlotGetChildObject(m_pMotionConfirmDlg, Latin(m_strMotionCheckBx)));
  m_pAnalyticsCheckBx =
      qobject_cast<QCheckBox*>(SlotGetChildObject(m_pMotionConfirmDlg, Latin(m_strAnalyticsCheckBx)));
  if (m_pOkButton != nullptr) {
    connect(m_pOkButton, SIGNAL(clicked()), this, SLOT(MsgOkButton()));
    m_pOkButton->installEventFilter(this);
  }
  if (m_pCancelButton != nullptr) {
    connect(m_pCancelButton, SIGNAL(clicked()), this, SLOT(MsgCancelButton()));
    m_pCancelButton->installEventFilter(this);
  }
  if (m_pMotionCheckBx != nullptr) m_pMotionCheckBx->installEventFilter(this);
  if (m_pAnalyticsCheckBx != nullptr) m_pAnalyticsCheckBx->installEventFilter(this);
  m_pMap->add(m_pMotionCheckBx, 0, 0, 1, 2);
  m_pMap->add(m_pAnalyticsCheckBx, 1, 0, 1, 2);
  m_pMap->add(m_pOkButton, 2, 0, 1, 1);
  m_pMap->add(m_pCancelButton, 2, 1, 1, 1);
  addWidgetMap(m_pMap.get());
  installMappedWidgets(this);
  LMXStyle::setColorPalette(m_pMotionConfirmDlg, 1);
  LMXStyle::setChildColorPalettes(m_pMotionConfirmDlg, 1);
  LMXStyle::roundCorners(m_pMotionConfirmDlg);
  LMXStyle::setWidgetOpacity(m_pMotionConfirmDlg, 0);
  HideDlg();
}

void CMotionConfirmView::ShowDlg() {
  if (m_pMotionConfirmDlg == nullptr) return;
  if (IVideoTile* tile = ActiveTile()) {
    if (m_pAnalyticsCheckBx != nullptr) m_pAnalyticsCheckBx->setChecked(tile->GetShowAnalytics());
    if (m_pMotionCheckBx != nullptr) m_pMotionCheckBx->setChecked(tile->GetShowMotion());
  }
  CUtility::ResizeDlg(m_pMotionConfirmDlg);
  m_pMotionConfirmDlg->raise();
  m_pMotionConfirmDlg->show();
  m_pMotionConfirmDlg->activateWindow();
}

void CMotionConfirmView::HideDlg() {
  if (m_pMotionConfirmDlg == nullptr) return;
  if (QWidget* main = CUtility::MainWidget()) {
    main->activateWindow();
    main->setFocus(Qt::OtherFocusReason);
  }
  m_pMotionConfirmDlg->hide();
}

void CMotionConfirmView::MsgOkButton() {
  if (IVideoTile* tile = ActiveTile()) {
    if (m_pAnalyticsCheckBx != nullptr) tile->SetShowAnalytics(m_pAnalyticsCheckBx->isChecked());
    if (m_pMotionCheckBx != nullptr) tile->SetShowMotion(m_pMotionCheckBx->isChecked());
  }
  HideDlg();
}

void CMotionConfirmView::MsgCancelButton() { HideDlg(); }

void CMotionConfirmView::UpdateKeyBoardBtns() {
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1 || p == nullptr) return;
    CZtAutoRef<HIDManager> hid(static_cast<HIDManager*>(p), 0);
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
    hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CMotionConfirmView::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (m_pMotionConfirmDlg != nullptr) {
      m_pMotionConfirmDlg->raise();
      m_pMotionConfirmDlg->activateWindow();
      UpdateKeyBoardBtns();
    }
    return false;
  }
  // The joystick walks the grid; the event still goes on to the widget.
  if (static_cast<int>(event->type()) == ZtGuiEvent::kJoystick) {
    filter(object, event, false);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_F3:
      if (m_pOkButton != nullptr) m_pOkButton->animateClick();
      break;
    case Qt::Key_F4:
      if (m_pCancelButton != nullptr) m_pCancelButton->animateClick();
      break;
    case Qt::Key_Enter:
      if (m_pMotionConfirmDlg != nullptr) {
        if (auto* button = qobject_cast<QAbstractButton*>(m_pMotionConfirmDlg->focusWidget()))
          button->animateClick();
      }
      break;
    default:
      break;
  }
  return false;
}
