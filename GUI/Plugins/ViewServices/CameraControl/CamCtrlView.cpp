// CamCtrlView.cpp: the camera control's dialogs, lens commands, keys and key lights.
#include "CamCtrlView.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OstrelKeys.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/VideoTile.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

const char* const CCamCtrlView::m_strDUIFocusCtrlUI = "fDUI_FocusDlg.ui";
const char* const CCamCtrlView::m_strDUIFocusCtrlName = "FocusControlLayout";
const char* const CCamCtrlView::m_strAutoFocusList = "autoFocusList";
const char* const CCamCtrlView::m_strOkBtn = "okFocusButton";
const char* const CCamCtrlView::m_strDUIIrisCtrlUI = "fDUI_IrisDlg.ui";
const char* const CCamCtrlView::m_strDUIIrisCtrlName = "IrisControlLayout";
const char* const CCamCtrlView::m_strAutoIrisList = "autoIrisList";
const char* const CCamCtrlView::m_strOkIrisBtn = "okIrisButton";
const char* const CCamCtrlView::m_strDUIFeedbackUI = "DUICamCtrlFeedback.ui";
const char* const CCamCtrlView::m_strDUIFeedbackName = "Feedback";
const char* const CCamCtrlView::m_strDUIFeedbackPixmap = "progressPixmap";
const char* const CCamCtrlView::m_strDUIFeedbackPlus = "plusPixmap";
const char* const CCamCtrlView::m_strDUIFeedbackMinus = "minusPixmap";
const char* const CCamCtrlView::m_strAutoFocusOn = "AUTO_FOCUS_ON";
const char* const CCamCtrlView::m_strAutoFocusOff = "AUTO_FOCUS_OFF";
const char* const CCamCtrlView::m_strAutoIrisOn = "AUTO_IRIS_ON";
const char* const CCamCtrlView::m_strAutoIrisOff = "AUTO_IRIS_OFF";

namespace {

const char* const kAppIcon = "Packages/Resources/AppIcon.png";
const char* const kTranslations = "dui_CamCtrl";
// The iris minus picture is named differently when the dialog is loaded and when a direction is
// shown afterwards; both are data files of the device directory.
const char* const kIrisMinusAtLoad = "Packages/Resources/DUI/irisRed.png";
const char* const kIrisMinus = "Packages/Resources/DUI/irisMinus.png";

QString Latin(const char* text) { return QString::fromLatin1(text); }

bool IsClass(const QObject* object, const char* name) {
  return object != nullptr && qstrcmp(object->metaObject()->className(), name) == 0;
}

void SetButtonIcon(QPushButton* button, const char* file) {
  if (button == nullptr) return;
  const QPixmap pixmap(Latin(file));
  button->setIcon(QIcon(pixmap));
  button->setIconSize(pixmap.size());
}

void SetLabelPixmap(QLabel* label, const char* file) {
  if (label != nullptr) label->setPixmap(QPixmap(Latin(file)));
}

void FocusMainWidget() {
  QWidget* main = CUtility::MainWidget();
  if (main == nullptr) return;
  main->activateWindow();
  main->setFocus(Qt::OtherFocusReason);
}

// The current tile; none when the current media widget is not a tile.
IVideoTile* ActiveTile() { return AsVideoTile(CDataStore::Instance()->GetCurrentVideoWidget()); }

// The camera control as the feedback filter reaches it: by name, for one call.
CZtAutoRef<CDUICamCtrlPlugin> ControlByName() {
  CZtAutoRef<CDUICamCtrlPlugin> control;
  IZtPlugin* p = nullptr;
  try {
    if (CFactory::Instance()->CreatePluginByName("VSrvDUICamCtrlPlugin", &p) == 1 && p != nullptr)
      control = static_cast<CDUICamCtrlPlugin*>(p);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return control;
}

void SetLight(HIDManager* hid, int key, unsigned char colour) {
  hid->SetLightOn(static_cast<Ostrel::KeyType>(key), colour, false);
}

template <class Body>
void WithHid(Body body) {
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("HIDManager", &p) != 1 || p == nullptr) return;
    CZtAutoRef<HIDManager> hid(static_cast<HIDManager*>(p), 0);
    body(hid.Raw());
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

}  // namespace

CCamCtrlView::~CCamCtrlView() {
  // The dialogs are the engine's; the feedback filter is ours and leaves its label first.
  if (m_pFeedbackPixmap != nullptr && m_pFeedbackFilter != nullptr)
    m_pFeedbackPixmap->removeEventFilter(m_pFeedbackFilter);
  delete m_pFeedbackFilter;
}

void CCamCtrlView::Initialize(QWidget* /*mainWidget*/, QWidget* /*tabWidget*/) {
  LoadFocusDlg();
  LoadFeedbackDlg();
  LoadIrisDlg();
}

QDialog* CCamCtrlView::LoadLensDlg(const char* form, const char* name) {
  auto* dialog = qobject_cast<QDialog*>(
      SlotLoadDialog(Latin(form), nullptr, Latin(name), Latin(kTranslations), QString(), QString()));
  if (dialog == nullptr) return nullptr;
  CUtility::ReparentDlg(nullptr, dialog, Latin(kAppIcon), true);
  return dialog;
}

void CCamCtrlView::WireLensDlg(QDialog* dialog, const LensParts& parts) {
  dialog->installEventFilter(this);
  QComboBox* list = qobject_cast<QComboBox*>(SlotGetChildObject(dialog, Latin(parts.list)));
  *parts.autoList = list;
  if (list != nullptr) list->installEventFilter(this);
  QPushButton* ok = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, Latin(parts.ok)));
  *parts.okButton = ok;
  if (ok != nullptr) {
    connect(ok, SIGNAL(clicked()), this, parts.okSlot);
    ok->installEventFilter(this);
  }
  QLabel* pixmap = qobject_cast<QLabel*>(SlotGetChildObject(dialog, Latin(m_strDUIFeedbackPixmap)));
  *parts.pixmap = pixmap;
  if (pixmap != nullptr) pixmap->installEventFilter(this);
  QPushButton* plus = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, Latin(m_strDUIFeedbackPlus)));
  *parts.plus = plus;
  if (plus != nullptr) {
    connect(plus, SIGNAL(pressed()), this, SLOT(PlusButtonSlot()));
    connect(plus, SIGNAL(released()), this, SLOT(ZeroButtonSlot()));
  }
  QPushButton* minus = qobject_cast<QPushButton*>(SlotGetChildObject(dialog, Latin(m_strDUIFeedbackMinus)));
  *parts.minus = minus;
  if (minus != nullptr) {
    connect(minus, SIGNAL(pressed()), this, SLOT(MinusButtonSlot()));
    connect(minus, SIGNAL(released()), this, SLOT(ZeroButtonSlot()));
  }
  SetButtonIcon(plus, parts.plusIcon);
  SetButtonIcon(minus, parts.minusIcon);
  SetLabelPixmap(pixmap, parts.picture);
  *parts.children = CDUIWidgetMapper::GetUINavigationTable(dialog);
  *parts.onTr = SlotGetResource(QStringLiteral("Labels"), Latin(parts.on), QStringLiteral("text"));
  *parts.offTr = SlotGetResource(QStringLiteral("Labels"), Latin(parts.off), QStringLiteral("text"));
  if (list != nullptr) {
    list->clear();
    list->addItem(*parts.onTr);
    list->addItem(*parts.offTr);
    list->setCurrentIndex(0);
    list->setFocus();
    list->setFont(list->font());
    list->updateGeometry();
  }
  LMXStyle::roundCorners(dialog);
  LMXStyle::setWidgetOpacity(dialog, 0);
}

void CCamCtrlView::LoadFocusDlg() {
  m_pFocusDlg = LoadLensDlg(m_strDUIFocusCtrlUI, m_strDUIFocusCtrlName);
  if (m_pFocusDlg == nullptr) return;
  WireLensDlg(m_pFocusDlg, {m_strAutoFocusList, m_strOkBtn, SLOT(OKFocusBtnSlot()), m_strAutoFocusOn,
                            m_strAutoFocusOff, "Packages/Resources/DUI/focusPlus.png",
                            "Packages/Resources/DUI/focusMinus.png", "Packages/Resources/DUI/focus.png",
                            &m_pAutoFocusList, &m_pOkButton, &m_pFocusPixmap, &m_pFocusPlus, &m_pFocusMinus,
                            &m_strAutoFocusOnTr, &m_strAutoFocusOffTr, &m_pFocusDialogChildren});
  HideFocusDlg();
}

void CCamCtrlView::LoadIrisDlg() {
  m_pIrisDlg = LoadLensDlg(m_strDUIIrisCtrlUI, m_strDUIIrisCtrlName);
  if (m_pIrisDlg == nullptr) return;
  WireLensDlg(m_pIrisDlg,
              {m_strAutoIrisList, m_strOkIrisBtn, SLOT(OKIrisBtnSlot()), m_strAutoIrisOn, m_strAutoIrisOff,
               "Packages/Resources/DUI/irisPlus.png", kIrisMinusAtLoad, "Packages/Resources/DUI/iris.png",
               &m_pAutoIrisList, &m_pOkIrisButton, &m_pIrisPixmap, &m_pIrisPlus, &m_pIrisMinus,
               &m_strAutoIrisOnTr, &m_strAutoIrisOffTr, &m_pIrisDialogChildren});
  HideIrisDlg();
}

void CCamCtrlView::LoadFeedbackDlg() {
  m_pFeedbackDlg = LoadLensDlg(m_strDUIFeedbackUI, m_strDUIFeedbackName);
  if (m_pFeedbackDlg == nullptr) return;
  m_pFeedbackPixmap =
      qobject_cast<QLabel*>(SlotGetChildObject(m_pFeedbackDlg, Latin(m_strDUIFeedbackPixmap)));
  if (m_pFeedbackPixmap != nullptr) {
    if (m_pFeedbackFilter == nullptr) m_pFeedbackFilter = new CDUICamCtrlFeedbackFilter();
    m_pFeedbackPixmap->installEventFilter(m_pFeedbackFilter);
  }
  m_pFeedbackPlus = qobject_cast<QLabel*>(SlotGetChildObject(m_pFeedbackDlg, Latin(m_strDUIFeedbackPlus)));
  m_pFeedbackMinus = qobject_cast<QLabel*>(SlotGetChildObject(m_pFeedbackDlg, Latin(m_strDUIFeedbackMinus)));
  HideFeedbackDlg();
}

bool CCamCtrlView::FocusDlgShowing() const { return m_pFocusDlg != nullptr && !m_pFocusDlg->isHidden(); }

void CCamCtrlView::ShowFocusDlg() {
  if (!m_lock.tryLock()) return;
  if (m_pFocusDlg != nullptr && !m_bIrisActive && !m_bFeedbackActive) {
    m_bFocusActive = true;
    CUtility::ResizeDlg(m_pFocusDlg);
    m_pFocusDlg->raise();
    m_pFocusDlg->show();
    m_pFocusDlg->activateWindow();
  }
  m_lock.unlock();
}

void CCamCtrlView::ShowIrisDlg() {
  if (!m_lock.tryLock()) return;
  if (m_pIrisDlg != nullptr && !m_bFocusActive && !m_bFeedbackActive) {
    m_bIrisActive = true;
    CUtility::ResizeDlg(m_pIrisDlg);
    m_pIrisDlg->raise();
    m_pIrisDlg->show();
    m_pIrisDlg->activateWindow();
  }
  m_lock.unlock();
}

void CCamCtrlView::ShowFeedbackDlg(bool bFocusFeedback) {
  if (!m_lock.tryLock()) return;
  if (m_pFeedbackDlg != nullptr && !m_bFocusActive && !m_bIrisActive) {
    m_bFeedbackActive = true;
    ShowFeedbackControl(bFocusFeedback);
    m_pFeedbackDlg->raise();
    m_pFeedbackDlg->show();
    m_pFeedbackDlg->activateWindow();
  }
  m_lock.unlock();
}

void CCamCtrlView::HideFocusDlg() {
  if (!m_lock.tryLock()) return;
  m_bFocusActive = false;
  if (m_pFocusDlg != nullptr) {
    m_pFocusDlg->hide();
    FocusMainWidget();
  }
  m_lock.unlock();
}

void CCamCtrlView::HideIrisDlg() {
  if (!m_lock.tryLock()) return;
  m_bIrisActive = false;
  if (m_pIrisDlg != nullptr) {
    m_pIrisDlg->hide();
    FocusMainWidget();
  }
  m_lock.unlock();
}

void CCamCtrlView::HideFeedbackDlg() {
  if (!m_lock.tryLock()) return;
  m_bFeedbackActive = false;
  if (m_pFeedbackDlg != nullptr) {
    m_bFocusPressed = false;
    m_bIrisPressed = false;
    m_pFeedbackDlg->hide();
    FocusMainWidget();
  }
  m_lock.unlock();
}

void CCamCtrlView::Focus(int iNearFarStop) {
  try {
    if (IVideoTile* tile = ActiveTile()) tile->SetCameraFocus(iNearFarStop);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CCamCtrlView::Iris(int iOpenCloseStop) {
  try {
    if (IVideoTile* tile = ActiveTile()) tile->SetCameraIris(iOpenCloseStop);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CCamCtrlView::FocusAuto(bool bOn) {
  try {
    if (IVideoTile* tile = ActiveTile()) tile->SetCameraAutoFocus(bOn);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CCamCtrlView::IrisAuto(bool bOn) {
  try {
    if (IVideoTile* tile = ActiveTile()) tile->SetCameraAutoIris(bOn);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CCamCtrlView::PlusButtonSlot() {
  if (FocusDlgShowing()) {
    Focus(2);
    ShowFocusDirection(1);
  } else {
    Iris(2);
    ShowIrisDirection(1);
  }
}

void CCamCtrlView::MinusButtonSlot() {
  if (FocusDlgShowing()) {
    Focus(1);
    ShowFocusDirection(-1);
  } else {
    Iris(1);
    ShowIrisDirection(-1);
  }
}

void CCamCtrlView::ZeroButtonSlot() {
  if (FocusDlgShowing()) {
    Focus(0);
    ShowFocusDirection(0);
  } else {
    Iris(0);
    ShowIrisDirection(0);
  }
}

void CCamCtrlView::OKFocusBtnSlot() {
  if (m_pAutoFocusList != nullptr) FocusAuto(m_pAutoFocusList->currentIndex() == 0);
  HideFocusDlg();
}

void CCamCtrlView::OKIrisBtnSlot() {
  if (m_pAutoIrisList != nullptr) IrisAuto(m_pAutoIrisList->currentIndex() == 0);
  HideIrisDlg();
}

void CCamCtrlView::ShowFocusDirection(int /*direction*/) {
  if (m_pFocusDlg == nullptr) return;
  SetButtonIcon(m_pFocusPlus, "Packages/Resources/DUI/focusPlus.png");
  SetButtonIcon(m_pFocusMinus, "Packages/Resources/DUI/focusMinus.png");
}

void CCamCtrlView::ShowIrisDirection(int /*direction*/) {
  if (m_pIrisDlg == nullptr) return;
  SetButtonIcon(m_pIrisPlus, "Packages/Resources/DUI/irisPlus.png");
  SetButtonIcon(m_pIrisMinus, kIrisMinus);
}

void CCamCtrlView::ShowFeedbackDirection(bool /*bPlus*/) {
  if (m_pFeedbackDlg == nullptr) return;
  SetLabelPixmap(m_pFeedbackPlus, "Packages/Resources/DUI/plusWhite.png");
  SetLabelPixmap(m_pFeedbackMinus, "Packages/Resources/DUI/minusWhite.png");
}

void CCamCtrlView::ShowFeedbackControl(bool bFocusFeedback) {
  if (m_pFeedbackDlg == nullptr) return;
  ShowFeedbackDirection(true);
  if (bFocusFeedback) {
    m_bFocusPressed = true;
    SetLabelPixmap(m_pFeedbackPixmap, "Packages/Resources/DUI/VGAToolBarIcons/focus-trans.png");
  } else {
    m_bIrisPressed = true;
    SetLabelPixmap(m_pFeedbackPixmap, "Packages/Resources/DUI/VGAToolBarIcons/iris-trans.png");
  }
}

void CCamCtrlView::UpdateKeyBoardBtns() {
  WithHid([](HIDManager* hid) {
    hid->ApplyLightTemplate(Ostrel::JogPadOff);
    hid->ApplyLightTemplate(Ostrel::JoyPadOff);
    hid->ApplyLightTemplate(Ostrel::NumPadOff);
    SetLight(hid, Qt::Key_F3, 2);
    SetLight(hid, Ostrel::Key_Plus, 7);
    SetLight(hid, Ostrel::Key_Minus, 7);
    SetLight(hid, Qt::Key_Help, 0);
    SetLight(hid, Ostrel::Key_Aux, 0);
    hid->Apply();
    hid->SetDeviceBrightness(175, -1);
    hid->Apply();
  });
}

bool CCamCtrlView::eventFilter(QObject* object, QEvent* event) {
  const int type = static_cast<int>(event->type());
  QDialog* dialog = FocusDlgShowing() ? m_pFocusDlg : m_pIrisDlg;
  const ZtPtrList<QWidget>& table = FocusDlgShowing() ? m_pFocusDialogChildren : m_pIrisDialogChildren;
  if (type == QEvent::FocusIn) {
    QDialog* active = m_bIrisActive ? m_pIrisDlg : (m_bFocusActive ? m_pFocusDlg : nullptr);
    if (active != nullptr) {
      active->raise();
      active->activateWindow();
      UpdateKeyBoardBtns();
    } else if (m_bFeedbackActive && m_pFeedbackDlg != nullptr) {
      m_pFeedbackDlg->raise();
      m_pFeedbackDlg->activateWindow();
    }
    if (IsClass(object, "QPushButton")) {
      TooglePushButtonFocus(static_cast<QPushButton*>(object));
    } else if (object->isWidgetType() && IsClass(object->parent(), "QFrame")) {
      auto* frame = static_cast<QWidget*>(object->parent());
      QPalette palette = frame->palette();
      palette.setColor(frame->foregroundRole(), QColor(255, 255, 0));
      frame->setPalette(palette);
    }
    return false;
  }
  if (type == QEvent::FocusOut) {
    if (IsClass(object, "QPushButton")) {
      TooglePushButtonFocus(static_cast<QPushButton*>(object));
    } else if (object->isWidgetType() && IsClass(object->parent(), "QFrame")) {
      auto* frame = static_cast<QWidget*>(object->parent());
      QPalette palette = frame->palette();
      palette.setColor(frame->foregroundRole(), QColor(255, 250, 250));
      frame->setPalette(palette);
      for (QComboBox* list : {m_pAutoFocusList, m_pAutoIrisList}) {
        if (list == nullptr) continue;
        QPalette lp = list->palette();
        lp.setColor(list->backgroundRole(), QColor(255, 255, 255));
        list->setPalette(lp);
      }
    }
    return false;
  }
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key sends one command when pressed and one when released, whether the X server repeats
    // it or not: the repeats are swallowed where the key itself would be.
    const bool act = !key->isAutoRepeat();
    if (type == QEvent::KeyRelease) {
      if (key->key() != Qt::Key_Plus && key->key() != Qt::Key_Minus) return false;
      if (act) ZeroButtonSlot();
      return true;
    }
    switch (key->key()) {
      case Qt::Key_Plus:
        if (act) PlusButtonSlot();
        return true;
      case Qt::Key_Minus:
        if (act) MinusButtonSlot();
        return true;
      case Qt::Key_Left:
      case Qt::Key_Right: {
        if (!act) return true;
        QWidget* next = key->key() == Qt::Key_Left ? CDUIWidgetMapper::FindLeftWidget(dialog, object, table)
                                                   : CDUIWidgetMapper::FindRightWidget(dialog, object, table);
        if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
        return true;
      }
      case Qt::Key_Up:
      case Qt::Key_Down: {
        const bool up = key->key() == Qt::Key_Up;
        if (IsClass(object, "QComboBoxListView")) {
          if (!act) return true;
          auto* view = static_cast<QAbstractItemView*>(object);
          const QModelIndex current = view->currentIndex();
          const QModelIndex next = current.sibling(current.row() + (up ? -1 : 1), current.column());
          if (current.isValid() && next.isValid()) view->setCurrentIndex(next);
          return true;
        }
        if ((key->modifiers() & Qt::ControlModifier) == 0) return false;
        if (!act) return true;
        QWidget* next = up ? CDUIWidgetMapper::FindTopWidget(dialog, object, table)
                           : CDUIWidgetMapper::FindBottomWidget(dialog, object, table);
        if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
        return true;
      }
      case Qt::Key_F3: {
        if (!act) return true;
        QPushButton* ok = FocusDlgShowing() ? m_pOkButton : m_pOkIrisButton;
        if (ok != nullptr) {
          ok->setFocus(Qt::OtherFocusReason);
          ok->animateClick();
        }
        return true;
      }
      default:
        return false;
    }
  }
  if (type == ZtGuiEvent::kJogShuttle) {
    auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->axis == CKBOneAxisEvent::Shuttle || axis->axis == CKBOneAxisEvent::Twist) {
      if (IsClass(object, "QComboBox") && axis->value > 50) {
        auto* box = static_cast<QComboBox*>(object);
        box->showPopup();
        if (QAbstractItemView* view = box->view()) view->installEventFilter(this);
      } else if (IsClass(object, "QComboBoxListView") && axis->value < -50) {
        if (auto* box = qobject_cast<QComboBox*>(FindParentOfType(object, "QComboBox"))) box->hidePopup();
      }
      if (axis->value > 0) {
        PlusButtonSlot();
      } else if (axis->value < 0) {
        MinusButtonSlot();
      } else {
        ZeroButtonSlot();
      }
    } else if (axis->axis == CKBOneAxisEvent::Jog && axis->value != 0) {
      QCoreApplication::postEvent(
          object,
          new QKeyEvent(QEvent::KeyPress, axis->value > 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier));
    }
    return true;
  }
  return false;
}

void CDUICamCtrlFeedbackFilter::PlusButton() {
  CZtAutoRef<CDUICamCtrlPlugin> control = ControlByName();
  if (control.IsEmpty() != 0) return;
  if (control->FeedbackFocusShown()) {
    control->Focus(2);
  } else {
    control->Iris(2);
  }
  control->ShowFeedbackDirection(true);
}

void CDUICamCtrlFeedbackFilter::MinusButton() {
  CZtAutoRef<CDUICamCtrlPlugin> control = ControlByName();
  if (control.IsEmpty() != 0) return;
  if (control->FeedbackFocusShown()) {
    control->Focus(1);
  } else {
    control->Iris(1);
  }
  control->ShowFeedbackDirection(false);
}

void CDUICamCtrlFeedbackFilter::ZeroButton() {
  CZtAutoRef<CDUICamCtrlPlugin> control = ControlByName();
  if (control.IsEmpty() != 0) return;
  if (control->FeedbackFocusShown()) {
    control->Focus(0);
  } else {
    control->Iris(0);
  }
}

void CDUICamCtrlFeedbackFilter::HideFeedback() {
  CZtAutoRef<CDUICamCtrlPlugin> control = ControlByName();
  if (control.IsEmpty() == 0) control->HideFeedbackDlg();
}

bool CDUICamCtrlFeedbackFilter::eventFilter(QObject* /*object*/, QEvent* event) {
  const int type = static_cast<int>(event->type());
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool act = !key->isAutoRepeat();
    const int k = key->key();
    if (type == QEvent::KeyRelease) {
      if (k != Qt::Key_Plus && k != Qt::Key_Minus) return false;
      if (act) ZeroButton();
      return true;
    }
    if (k == Qt::Key_Plus) {
      if (act) PlusButton();
      return true;
    }
    if (k == Qt::Key_Minus) {
      if (act) MinusButton();
      return true;
    }
    if (k == Qt::Key_Z || k == Qt::Key_Return || k == Qt::Key_Enter) {
      if (act) HideFeedback();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn) {
    WithHid([](HIDManager* hid) {
      hid->ApplyLightTemplate(Ostrel::JogPadOff);
      hid->ApplyLightTemplate(Ostrel::NumPadOff);
      hid->ApplyLightTemplate(Ostrel::JoyPadOff);
      SetLight(hid, Ostrel::Key_Plus, 7);
      SetLight(hid, Ostrel::Key_Minus, 7);
      SetLight(hid, Qt::Key_Help, 0);
      SetLight(hid, Ostrel::Key_Aux, 0);
      hid->SetDeviceBrightness(175, -1);
      hid->Apply();
    });
    return false;
  }
  if (type == ZtGuiEvent::kJogShuttle) {
    auto* axis = static_cast<CKBOneAxisEvent*>(event);
    if (axis->axis == CKBOneAxisEvent::Shuttle || axis->axis == CKBOneAxisEvent::Twist) {
      if (axis->value > 0) {
        PlusButton();
      } else if (axis->value < 0) {
        MinusButton();
      } else {
        ZeroButton();
      }
    }
    return true;
  }
  return false;
}
