// LMXDlgBase.cpp: keypad operation of console dialogs.
#include "System/LMXDlgBase.h"

#include "System/ConsolePlugins.h"
#include "System/WidgetMap.h"
#include "System/ZtClassNames.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>

#include <cstring>
#include <initializer_list>

namespace {

// Decisions go by the exact class name: a subclass with a meta-object of its own is another class.
bool IsClass(const QObject* object, std::initializer_list<const char*> names) {
  if (object == nullptr) return false;
  const char* name = object->metaObject()->className();
  for (const char* n : names) {
    if (std::strcmp(name, n) == 0) return true;
  }
  return false;
}

// Keys are posted, not sent: they act after the handler has returned.
void PostKey(QObject* object, int key, bool withRelease) {
  QCoreApplication::postEvent(object, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString()));
  if (withRelease) {
    QCoreApplication::postEvent(object, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString()));
  }
}

void SetFrameForeground(QObject* object, const QColor& colour) {
  QObject* parent = object->parent();
  if (!IsClass(parent, {"QFrame"})) return;
  auto* frame = static_cast<QWidget*>(parent);
  QPalette palette = frame->palette();
  palette.setBrush(frame->foregroundRole(), QBrush(colour));
  frame->setPalette(palette);
}

void SetAll(QPalette& palette, QPalette::ColorRole role, const QColor& colour) {
  palette.setBrush(role, QBrush(colour));
}

const char* const kRevDisabled = "Packages/Resources/DUI/VGA/RevDisabled.png";
const char* const kRevEnabled = "Packages/Resources/DUI/VGA/RevEnabled.png";
const char* const kFwdEnabled = "Packages/Resources/DUI/VGA/FwdEnabled.png";
const char* const kFwdDisabled = "Packages/Resources/DUI/VGA/FwdDisabled.png";

}  // namespace

LMXDlgBase::LMXDlgBase() = default;

LMXDlgBase::LMXDlgBase(QWidget* parent) : m_pParent(parent) {}

LMXDlgBase::~LMXDlgBase() {
  // A dialog with a parent is its parent's to delete.
  if (m_pDlg != nullptr && m_pParent == nullptr && m_pDlg->parent() == nullptr) {
    delete m_pDlg;
    m_pDlg = nullptr;
  }
  if (m_pHidMgr != nullptr) {
    m_pHidMgr->Release(-1);
    m_pHidMgr = nullptr;
  }
  m_pChildControls.clear();
}

RK_BOOL LMXDlgBase::isSet() { return m_pDlg != nullptr ? 1 : 0; }

HIDManager* LMXDlgBase::getHIDManager() { return m_pHidMgr; }

RK_BOOL LMXDlgBase::mapWidgets() {
  if (m_pDlg == nullptr) return 0;
  if (isSet() != 0) m_pChildControls = CDUIWidgetMapper::GetUINavigationTable(m_pDlg);
  return m_pChildControls.count() > 0 ? 1 : 0;
}

RK_BOOL LMXDlgBase::setKeyboardLightsOnEnter() {
  if (m_pHidMgr == nullptr) return 0;
  const RK_UINT16 templateId = Ostrel::OkCancelOn;
  m_pHidMgr->ApplyLightTemplate(templateId);
  m_pHidMgr->Apply();
  return 1;
}

bool LMXDlgBase::fireButtonClickEvent(QAbstractButton* functionButton) {
  if (functionButton == nullptr) return false;
  functionButton->setFocus(Qt::OtherFocusReason);
  functionButton->animateClick();
  return true;
}

bool LMXDlgBase::MoveFocus(QObject* object, int direction) {
  if (m_pDlg == nullptr) return true;
  const ZtPtrList<QWidget> table = m_pChildControls;
  QWidget* next = nullptr;
  switch (direction) {
    case ZtNav::Up:
      next = CDUIWidgetMapper::FindTopWidget(m_pDlg, object, table);
      break;
    case ZtNav::Down:
      next = CDUIWidgetMapper::FindBottomWidget(m_pDlg, object, table);
      break;
    case ZtNav::Left:
      next = CDUIWidgetMapper::FindLeftWidget(m_pDlg, object, table);
      break;
    default:
      next = CDUIWidgetMapper::FindRightWidget(m_pDlg, object, table);
      break;
  }
  if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
  return true;
}

bool LMXDlgBase::handleNavUp(QObject* object) { return MoveFocus(object, ZtNav::Up); }

bool LMXDlgBase::handleNavDown(QObject* object) { return MoveFocus(object, ZtNav::Down); }

bool LMXDlgBase::handleNavRight(QObject* object) {
  if (IsClass(object, {"QTabBar"})) {
    auto* tabs = static_cast<QTabBar*>(object);
    if (tabs->currentIndex() < tabs->count() - 1) {
      tabs->setCurrentIndex(tabs->currentIndex() + 1);
      return true;
    }
  } else if (IsClass(object, {ZtClassName::kDateTimeEditor, "QLineEdit", ZtClassName::kListView})) {
    PostKey(object, Qt::Key_Right, true);
    return true;
  }
  return MoveFocus(object, ZtNav::Right);
}

bool LMXDlgBase::handleNavLeft(QObject* object) {
  if (IsClass(object, {"QTabBar"})) {
    auto* tabs = static_cast<QTabBar*>(object);
    if (tabs->currentIndex() > 0) {
      tabs->setCurrentIndex(tabs->currentIndex() - 1);
      return true;
    }
  } else if (IsClass(object, {ZtClassName::kDateTimeEditor, "QLineEdit", ZtClassName::kListView})) {
    PostKey(object, Qt::Key_Left, true);
    return true;
  }
  return MoveFocus(object, ZtNav::Left);
}

bool LMXDlgBase::handleEnterKey(QObject* object) {
  if (IsClass(object, {"QCheckBox"})) {
    PostKey(object, Qt::Key_Space, true);
    return true;
  }
  if (IsClass(object, {ZtClassName::kListView})) {
    PostKey(object, Qt::Key_Space, false);
    return true;
  }
  return false;
}

bool LMXDlgBase::StepValue(QObject* object, bool up) {
  if (IsClass(object, {"CZtSpinBox", "QSpinBox"})) {
    // One unit whatever the box's own step.
    auto* spin = static_cast<QSpinBox*>(object);
    const int step = spin->singleStep();
    spin->setSingleStep(1);
    if (up) {
      spin->stepUp();
    } else {
      spin->stepDown();
    }
    spin->setSingleStep(step);
    return true;
  }
  if (IsClass(object, {ZtClassName::kDateTimeEditor, "QComboBox", "QLineEdit"})) {
    PostKey(object, up ? Qt::Key_Up : Qt::Key_Down, true);
    return true;
  }
  if (IsClass(object, {"QCheckBox"})) {
    PostKey(object, Qt::Key_Space, true);
    return true;
  }
  return false;
}

bool LMXDlgBase::handlePlus(QObject* object) { return StepValue(object, true); }

bool LMXDlgBase::handleMinus(QObject* object) { return StepValue(object, false); }

bool LMXDlgBase::handleJogUp(QObject* object) {
  if (object == nullptr) return false;
  // A turn up moves a list's selection down, and scrolls a text browser up.
  if (IsClass(object, {ZtClassName::kListView})) {
    PostKey(object, Qt::Key_Down, false);
    return true;
  }
  if (IsClass(object, {"CZtSpinBox", "QSpinBox", ZtClassName::kDateTimeEditor, "QComboBox", "QLineEdit"})) {
    return handlePlus(object);
  }
  if (IsClass(object, {"QSlider"})) {
    static_cast<QAbstractSlider*>(object)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    return true;
  }
  if (IsClass(object, {"QTextBrowser"})) {
    PostKey(object, Qt::Key_Up, false);
    return true;
  }
  return false;
}

bool LMXDlgBase::handleJogDown(QObject* object) {
  if (object == nullptr) return false;
  if (IsClass(object, {ZtClassName::kListView})) {
    PostKey(object, Qt::Key_Up, false);
    return true;
  }
  if (IsClass(object, {"CZtSpinBox", "QSpinBox", ZtClassName::kDateTimeEditor, "QComboBox", "QLineEdit"})) {
    return handleMinus(object);
  }
  if (IsClass(object, {"QSlider"})) {
    static_cast<QAbstractSlider*>(object)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    return true;
  }
  if (IsClass(object, {"QTextBrowser"})) {
    PostKey(object, Qt::Key_Down, false);
    return true;
  }
  return false;
}

bool LMXDlgBase::handleShuttleUp(QObject* object) { return handlePlus(object); }

bool LMXDlgBase::handleShuttleDown(QObject* object) { return handleMinus(object); }

bool LMXDlgBase::handleF1Key(QObject* /*object*/) { return false; }
bool LMXDlgBase::handleF2Key(QObject* /*object*/) { return false; }
bool LMXDlgBase::handleF3Key(QObject* /*object*/) { return false; }
bool LMXDlgBase::handleF4Key(QObject* /*object*/) { return false; }

bool LMXDlgBase::handleNavFocusIn(QObject* object) {
  if (m_pDlg != nullptr) {
    if (QApplication::activeWindow() != m_pDlg) {
      m_pDlg->raise();
      m_pDlg->activateWindow();
    }
  } else if (object != nullptr && object->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(object);
    widget->raise();
    widget->activateWindow();
  }
  if (IsClass(object, {"QPushButton"})) {
    TooglePushButtonFocus(static_cast<QPushButton*>(object));
  } else if (object != nullptr) {
    SetFrameForeground(object, QColor(255, 255, 0));
  }
  setKeyboardLightsOnEnter();
  return false;
}

bool LMXDlgBase::handleNavFocusOut(QObject* object) {
  if (IsClass(object, {"QPushButton"})) {
    TooglePushButtonFocus(static_cast<QPushButton*>(object));
  } else if (object != nullptr) {
    SetFrameForeground(object, QColor(255, 250, 250));
  }
  return false;
}

bool LMXDlgBase::UpdateListArrows(QListWidget* pListBox, QLabel* pLabelFwd, QLabel* pLabelRev) {
  if (pListBox == nullptr || pLabelFwd == nullptr || pLabelRev == nullptr) return false;
  const int index = pListBox->currentRow();
  pLabelRev->setPixmap(QPixmap(QString::fromLatin1(index <= 0 ? kRevDisabled : kRevEnabled)));
  pLabelFwd->setPixmap(
      QPixmap(QString::fromLatin1(pListBox->count() == index + 1 ? kFwdDisabled : kFwdEnabled)));
  return true;
}

void LMXDlgBase::updateChildPalettes(const QColor& background) {
  if (m_pDlg != nullptr) updateChildPalettes(m_pDlg, background);
}

void LMXDlgBase::updateChildPalettes(QObject* obj, const QColor& background) {
  if (obj == nullptr) return;
  const QColor white(255, 255, 255);
  const QColor light(249, 249, 249);
  const QColor black(0, 0, 0);
  const QColor blue(69, 143, 254);
  for (QWidget* w : obj->findChildren<QWidget*>()) {
    w->setPalette(QPalette());
    QPalette p = w->palette();
    SetAll(p, QPalette::Window, background);
    if (background == QColor(255, 250, 250)) {
      SetAll(p, QPalette::WindowText, white);
    } else {
      SetAll(p, QPalette::WindowText, light);
      SetAll(p, QPalette::Base, light);
      SetAll(p, QPalette::Text, black);
      SetAll(p, QPalette::Button, blue);
      SetAll(p, QPalette::ButtonText, light);
      for (QPalette::ColorRole r :
           {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow}) {
        SetAll(p, r, blue);
      }
      SetAll(p, QPalette::Highlight, black);
      SetAll(p, QPalette::HighlightedText, white);
    }
    const QPalette::ColorRole frameRoles[] = {QPalette::Light, QPalette::Midlight, QPalette::Dark,
                                              QPalette::Mid, QPalette::Shadow};
    if (IsClass(w, {"QPushButton"})) {
      if (static_cast<QPushButton*>(w)->isFlat()) {
        SetAll(p, QPalette::Button, background);
        for (QPalette::ColorRole r : frameRoles) SetAll(p, r, background);
      } else {
        SetAll(p, QPalette::Button, QColor(26, 77, 153));
        p.setBrush(QPalette::Disabled, QPalette::Button, QBrush(blue));
      }
    } else if (IsClass(w, {"QLabel"})) {
      for (QPalette::ColorRole r : frameRoles) SetAll(p, r, background);
    } else if (IsClass(w, {"QComboBox"})) {
      SetAll(p, QPalette::Highlight, black);
      SetAll(p, QPalette::HighlightedText, light);
    }
    w->setPalette(p);
  }
}
