// PTZLockCtrlDlg.cpp: the script control service's PTZ lock dialog.
#include "PTZLockCtrlDlg.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/OstrelKeys.h"
#include "System/PtzLockDefaults.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/WidgetMap.h"
#include "System/ZtAutoRef.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr RK_UINT16 kAllOff = 11;
constexpr unsigned char kBrightness = 175;
constexpr int kAllDevices = -1;

// The input-device manager is of the engine's interface, which every module has.
HIDManager* AsHid(IZtPlugin* plugin) { return static_cast<HIDManager*>(plugin); }

// The unit is the index of the unit combo box: 1 is minutes, 2 is hours, and anything else,
// including the -1 of an empty selection, counts as seconds. So 5 with unit 1 gives 300. The
// largest entry the dialog allows, 72 hours, gives 259200, which is kMaxSeconds.
int ToSeconds(int value, int unit) {
  switch (unit) {
    case 1:
      return value * 60;
    case 2:
      return value * 3600;
    default:
      return value;
  }
}

}  // namespace

CPTZLockCtrlDlg::CPTZLockCtrlDlg() : ZtDlgBase(nullptr) {}

CPTZLockCtrlDlg::~CPTZLockCtrlDlg() = default;

// Reads the stored defaults and not the controls, so a quick lock works without the form ever
// having been built.
int CPTZLockCtrlDlg::GetQuickLockTime() {
  return ToSeconds(ZtPtzLockDefaults::GetLockTime(), ZtPtzLockDefaults::GetLockUnit());
}

int CPTZLockCtrlDlg::LockSeconds() const {
  if (m_pPTZLockSpinBox == nullptr || m_pPTZLockCB == nullptr) return 0;
  return ToSeconds(m_pPTZLockSpinBox->value(), m_pPTZLockCB->currentIndex());
}

bool CPTZLockCtrlDlg::Build() {
  // The cast is null when there is no application object or only a QCoreApplication, and then
  // there is no cursor to set. Override cursors form a stack, so the set here needs the one
  // restore at the end, which runs whether or not the form was built.
  const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (cursor) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  QByteArray form("fDUI_PTZLockCtrlDlg");
  QByteArray name("PTZLockCtrlDlg");
  const bool built = ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()),
                                           reinterpret_cast<RK_BUFFER>(name.data()), ZTDLGINIT_MapWidgets,
                                           QStringLiteral("srvScriptCtrl"), QString()) != 0 &&
                     m_pDlg != nullptr;
  if (built) {
    CUtility::ResizeDlg(m_pDlg);
    m_pPTZLockSpinBox = getSpinBoxPtr("ptzLockSpinBox");
    m_pPTZLockCB = getComboBoxPtr("ptzLockCb");
    m_pLockBtn = getButtonPtr("ptzLockBtn");
    m_pCancelBtn = getButtonPtr("cancelBtn");
    m_pUnlockBtn = getButtonPtr("unlockPTZBtn");
    if (m_pPTZLockSpinBox != nullptr) {
      // With a minimum of 1 the spin box cannot yield a lock of zero seconds.
      m_pPTZLockSpinBox->setMinimum(1);
      connect(m_pPTZLockSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
              &CPTZLockCtrlDlg::LockTimeModified);
    }
    if (m_pPTZLockCB != nullptr) {
      // activated is sent for a choice of the operator and not for setCurrentIndex, so code that
      // sets the unit itself has to call PTZLockComboSlot afterwards.
      connect(m_pPTZLockCB, qOverload<int>(&QComboBox::activated), this, &CPTZLockCtrlDlg::PTZLockComboSlot);
    }
    if (m_pLockBtn != nullptr) {
      // Return in the time or unit field confirms the time: without a default of its own the
      // dialog would make the first button, Unlock, its default and release the lock instead.
      m_pLockBtn->setDefault(true);
      // LockTimeModified enables the button again. That already happens during the build when the
      // two PTZLockComboSlot calls below find both fields.
      m_pLockBtn->setEnabled(false);
      connect(m_pLockBtn, &QPushButton::clicked, this, &CPTZLockCtrlDlg::LockPTZSlot);
    }
    if (m_pCancelBtn != nullptr)
      connect(m_pCancelBtn, &QPushButton::clicked, this, &CPTZLockCtrlDlg::CancelBtnSlot);
    if (m_pUnlockBtn != nullptr)
      connect(m_pUnlockBtn, &QPushButton::clicked, this, &CPTZLockCtrlDlg::UnlockBtnSlot);
    // The system defaults are read here, once per build, and not in Initialize; reading them at
    // each opening would overwrite the time and unit the operator left.
    GetSystemPTZLockSettings();
    PTZLockComboSlot();

    m_pMap = std::make_unique<WidgetMap>();
    // Row 0 holds the time and its unit, row 1 the three buttons from column 1 to 3. A widget the
    // form lacks is skipped, and the others keep their cells.
    const struct {
      QWidget* widget;
      int row, column, rowSpan, columnSpan;
    } cells[] = {{m_pPTZLockSpinBox, 0, 1, 1, 1},
                 {m_pPTZLockCB, 0, 2, 1, 1},
                 {m_pUnlockBtn, 1, 1, 1, 1},
                 {m_pLockBtn, 1, 2, 1, 1},
                 {m_pCancelBtn, 1, 3, 1, 1}};
    for (const auto& cell : cells) {
      if (cell.widget != nullptr)
        m_pMap->add(cell.widget, cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    }
    LMXStyle::roundCorners(m_pDlg);
    LMXStyle::setWidgetOpacity(m_pDlg, 0);
    LMXStyle::setChildColorPalettes(m_pDlg, 1);
    m_pDlg->setWindowFlags(Qt::FramelessWindowHint);
    addWidgetMap(m_pMap.get());
    installMappedWidgets(this);
  }
  if (cursor) QApplication::restoreOverrideCursor();
  return built;
}

bool CPTZLockCtrlDlg::Initialize(QWidget* /*parent*/, QString strCameraUID) {
  // The button slots run inside exec() and take the camera from this member, so it has to be set
  // before the dialog is shown.
  m_strCameraUID = strCameraUID;
  if (m_pDlg == nullptr && !Build()) return false;
  // Cleared before the lights are updated, because updateKeyboardLights lights the function keys
  // only while this is false. The button slots set it, which is how the return value tells a
  // button from another way of closing.
  m_bExit = false;
  updateKeyboardLights();
  m_pDlg->exec();
  return m_bExit;
}

void CPTZLockCtrlDlg::GetSystemPTZLockSettings() {
  // The unit goes first because it sets the spin box's maximum. Were the time set first, a default
  // of 300 seconds would be cut to 72 if the range still stood at hours.
  if (m_pPTZLockCB != nullptr) m_pPTZLockCB->setCurrentIndex(ZtPtzLockDefaults::GetLockUnit());
  PTZLockComboSlot();
  if (m_pPTZLockSpinBox != nullptr) m_pPTZLockSpinBox->setValue(ZtPtzLockDefaults::GetLockTime());
}

// The number is kept, not converted: 300 seconds switched to minutes reads 300 minutes, and
// switched to hours it is cut to 72.
void CPTZLockCtrlDlg::PTZLockComboSlot() {
  if (m_pPTZLockSpinBox == nullptr || m_pPTZLockCB == nullptr) return;
  const int unit = m_pPTZLockCB->currentIndex();
  // Lowering the maximum lowers a value above it.
  m_pPTZLockSpinBox->setMaximum(unit <= 0 ? kMaxSeconds : unit == 1 ? kMaxMinutes : kMaxHours);
  m_pPTZLockSpinBox->adjustSize();
  LockTimeModified();
}

void CPTZLockCtrlDlg::LockTimeModified() {
  if (m_pLockBtn != nullptr && !m_pLockBtn->isEnabled()) m_pLockBtn->setEnabled(true);
}

// Turns on again the video control mode that the service's LockSpecTime turned off before opening
// the dialog. The three button slots call it.
void CPTZLockCtrlDlg::BackToVideoControl() {
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("MainWindow"), 0);
    if (IDUIMainWindow* main = AsMainWindow(plugin.Raw())) main->SetVideoControlMode(true, true);
  } catch (const CRkException&) {
    // The dialog is closed either way.
  }
}

void CPTZLockCtrlDlg::LockPTZSlot() {
  // Hiding the dialog ends the loop of exec(), but exec() returns only after this slot has
  // finished, so the lock is requested before Initialize returns. The controls outlive the hiding
  // and can still be read by LockSeconds.
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = true;
  updateKeyboardLights();
  BackToVideoControl();
  CUtility::LockSpecTime(LockSeconds(), m_strCameraUID);
}

void CPTZLockCtrlDlg::CancelBtnSlot() {
  m_bExit = true;
  if (m_pDlg != nullptr) m_pDlg->hide();
  updateKeyboardLights();
  BackToVideoControl();
}

void CPTZLockCtrlDlg::UnlockBtnSlot() {
  CUtility::UnlockPTZ(m_strCameraUID, false, true);
  m_bExit = true;
  if (m_pDlg != nullptr) m_pDlg->hide();
  updateKeyboardLights();
  BackToVideoControl();
}

bool CPTZLockCtrlDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The list view of a combo box popup is a private class of Qt, so it is recognised by its
    // class name. The inherits test is what makes the cast to QAbstractItemView valid.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && object->inherits("QAbstractItemView") &&
        qstrcmp(object->metaObject()->className(), "QComboBoxListView") == 0) {
      auto* view = static_cast<QAbstractItemView*>(object);
      const QModelIndex current = view->currentIndex();
      const QModelIndex next =
          current.sibling(current.row() + (key == Qt::Key_Up ? -1 : 1), current.column());
      // Above the first row or below the last the sibling is invalid and the selection stays, yet
      // the key is still consumed.
      if (next.isValid()) view->setCurrentIndex(next);
      return true;
    }
    if (key == Qt::Key_F2 && m_pUnlockBtn != nullptr) {
      // The unlock runs here once; the button only shows the press.
      m_pUnlockBtn->setFocus(Qt::OtherFocusReason);
      UnlockBtnSlot();
      return true;
    }
    if (key == Qt::Key_F3 && m_pLockBtn != nullptr) {
      m_pLockBtn->setFocus(Qt::OtherFocusReason);
      // animateClick sends clicked a moment later from a timer, so LockPTZSlot runs after this
      // filter has returned. A disabled button ignores it.
      m_pLockBtn->animateClick();
      return true;
    }
    if (key == Qt::Key_F4 && m_pCancelBtn != nullptr) {
      m_pCancelBtn->setFocus(Qt::OtherFocusReason);
      m_pCancelBtn->animateClick();
      return true;
    }
  }
  // The base class sees the event only if the mapped-widget filter did not take it.
  const bool taken = filter(object, event, true) || ZtDlgBase::eventFilter(object, event);
  if (taken && m_pDlg != nullptr) m_pDlg->update();
  return taken;
}

RK_BOOL CPTZLockCtrlDlg::setKeyboardLightsOnEnter() {
  updateKeyboardLights();
  return 1;
}

void CPTZLockCtrlDlg::updateKeyboardLights() {
  CZtAutoRef<HIDManager> hid(AsHid(CFactory::Instance()->GetPlugin("HIDManager")), 0);
  if (hid.IsEmpty()) return;
  hid->SetDeviceBrightness(kBrightness, kAllDevices);
  // Once a button was pressed, the template and the three key lights are left alone, and just the
  // brightness is applied.
  if (!m_bExit) {
    hid->ApplyLightTemplate(kAllOff);
    hid->SetLightOn(Ostrel::Key_F2, 3, false);
    hid->SetLightOn(Ostrel::Key_F3, 2, false);
    hid->SetLightOn(Ostrel::Key_F4, 1, false);
  }
  hid->Apply();
}
