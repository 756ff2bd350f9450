// CameraScriptSelDlg.cpp: the script control service's number dialog.
#include "CameraScriptSelDlg.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/OstrelKeys.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtSpinBox.h"
#include "System/ZtUIBase.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr RK_UINT16 kAllOff = 11;

// The input-device manager is of the engine's interface, which every module has.
HIDManager* AsHid(IZtPlugin* plugin) { return static_cast<HIDManager*>(plugin); }

}  // namespace

// The dialog base deletes the bound dialog (a parent deletes it when it has one).
CCameraScriptSelDlg::~CCameraScriptSelDlg() = default;

// Runs the dialog modally and returns the chosen number, or -1 if it was cancelled or closed, the
// form did not load or it has no number field. The form is loaded on the first call and reused, so
// a later call's `pParent` has no effect. `pInvalidList` is kept as a pointer, not copied, and has
// to stay valid while the dialog runs; null means that no number is reserved.
int CCameraScriptSelDlg::Initialize(QWidget* pParent, QString strCaption, QString strLabel, int nMax,
                                    QList<int>* pInvalidList) {
  // Done once, so that the signals are not connected twice. After a failed load the pointer is
  // still null and the next call tries again.
  if (m_pCamScriptSelDlg == nullptr) {
    // Override cursors need a QApplication; a plain QCoreApplication has none.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    IZtUIBase ui;
    m_pCamScriptSelDlg =
        qobject_cast<QDialog*>(ui.SlotLoadDialog(QLatin1String(m_strDlgUI), pParent, QLatin1String(m_strDlg),
                                                 QStringLiteral("srvScriptCtrl"), QString(), QString()));
    if (m_pCamScriptSelDlg != nullptr) {
      m_pCamScriptSelDlg->setObjectName(QLatin1String(m_strDlg));
      CUtility::ReparentDlg(pParent, m_pCamScriptSelDlg, QStringLiteral("Packages/Resources/AppIcon.png"),
                            true);
      auto child = [&](const char* name) {
        return ui.SlotGetChildObject(m_pCamScriptSelDlg, QLatin1String(name));
      };
      m_pLabel = qobject_cast<QLabel*>(child("textLabel"));
      auto* formField = qobject_cast<QSpinBox*>(child("scriptNum"));
      m_pReservedLabel = qobject_cast<QLabel*>(child("reservedLabel"));
      m_pOKButton = qobject_cast<QPushButton*>(child("okButton"));
      m_pCancelButton = qobject_cast<QPushButton*>(child("cancelButton"));
      m_pTitleLabel = qobject_cast<QLabel*>(child("title"));
      // The rest of the class works with this spin box, not with the form's field. Without the
      // field it stays null, and the dialog can then only return -1.
      if (formField != nullptr) m_pScriptNum = new CZtSpinBox(formField, "scriptNum");
      if (m_pScriptNum != nullptr) {
        m_pScriptNum->installEventFilter(this);
        connect(m_pScriptNum, qOverload<int>(&QSpinBox::valueChanged), this,
                &CCameraScriptSelDlg::TextChangedSlot);
        m_Map.add(m_pScriptNum, 1, 1, 1, 2);
      }
      if (m_pOKButton != nullptr) {
        m_pOKButton->installEventFilter(this);
        connect(m_pOKButton, &QPushButton::clicked, this, &CCameraScriptSelDlg::OKButtonSlot);
        m_Map.add(m_pOKButton, 2, 1, 1, 1);
      }
      if (m_pCancelButton != nullptr) {
        m_pCancelButton->installEventFilter(this);
        connect(m_pCancelButton, &QPushButton::clicked, this, &CCameraScriptSelDlg::CancelButtonSlot);
        m_Map.add(m_pCancelButton, 2, 2, 1, 1);
      }
      addWidgetMap(&m_Map);
      installMappedWidgets(this);
    }
    // Qt stacks override cursors, so this one is removed before the failure return as well;
    // otherwise the wait cursor would stay.
    if (cursor) QApplication::restoreOverrideCursor();
    if (m_pCamScriptSelDlg == nullptr) return -1;
  }

  ZtDlgBase::Initialize(m_pCamScriptSelDlg, ZTDLGINIT_Default);
  LMXStyle::setChildColorPalettes(m_pCamScriptSelDlg, 1);
  LMXStyle::roundCorners(m_pCamScriptSelDlg);
  // Repeated on each call without harm: Qt moves a filter that is already installed instead of
  // adding it twice.
  m_pCamScriptSelDlg->installEventFilter(this);
  setKeyboardLightsOnEnter();

  if (m_pTitleLabel != nullptr) m_pTitleLabel->setText(strCaption);
  m_pCamScriptSelDlg->setWindowTitle(strCaption);
  if (m_pLabel != nullptr) m_pLabel->setText(strLabel);
  // The last run may have ended on a reserved number, with the label shown and OK disabled.
  // TextChangedSlot does not undo that when the new list is null, so both are reset here.
  if (m_pReservedLabel != nullptr) m_pReservedLabel->hide();
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(true);
  m_pInvalidList = pInvalidList;
  // Cleared for each run, so closing the dialog without OK does not repeat an earlier acceptance.
  m_bExit = false;
  if (m_pScriptNum != nullptr) {
    m_pScriptNum->setValue(1);
    m_pScriptNum->setMaximum(nMax);
    m_pScriptNum->setFocus(Qt::OtherFocusReason);
  }
  // valueChanged is not emitted if the box already held 1, so the check is made by hand. With 1 in
  // the list the dialog opens with OK disabled and the reserved label shown.
  TextChangedSlot();

  // Returns once a slot hides the dialog. Its result code is not used; m_bExit tells OK from
  // cancel.
  m_pCamScriptSelDlg->exec();
  return m_bExit && m_pScriptNum != nullptr ? m_pScriptNum->value() : -1;
}

// Reads the number from the spin box instead of taking the signal's argument, so Initialize can
// call it too.
void CCameraScriptSelDlg::TextChangedSlot() {
  if (m_pInvalidList == nullptr || m_pScriptNum == nullptr) return;
  const bool reserved = m_pInvalidList->contains(m_pScriptNum->value());
  if (m_pReservedLabel != nullptr) m_pReservedLabel->setVisible(reserved);
  if (m_pOKButton != nullptr) m_pOKButton->setEnabled(!reserved);
}

void CCameraScriptSelDlg::OKButtonSlot() {
  // Hiding ends exec(), but only after this slot has returned, so m_bExit is set in time.
  if (m_pCamScriptSelDlg != nullptr) m_pCamScriptSelDlg->hide();
  m_bExit = true;
}

void CCameraScriptSelDlg::CancelButtonSlot() {
  if (m_pCamScriptSelDlg != nullptr) m_pCamScriptSelDlg->hide();
  m_bExit = false;
}

// Installed on the dialog, the number field and both buttons, so F3 and F4 work wherever the focus
// is. They are handled before the widget map and the base class see the event.
bool CCameraScriptSelDlg::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F3) {
      // Calling the slot directly bypasses the button, so its enabled state is checked here to
      // keep a reserved number from being accepted. F3 is consumed either way.
      if (m_pOKButton != nullptr && m_pOKButton->isEnabled()) OKButtonSlot();
      return true;
    }
    if (key == Qt::Key_F4) {
      CancelButtonSlot();
      return true;
    }
  }
  if (filter(object, event, true)) return true;
  return ZtDlgBase::eventFilter(object, event);
}

// Returns 0 without touching the lights when there is no input-device manager, otherwise 1. The
// template comes first because it would overwrite the single lights. F3 and F4, the keys
// eventFilter acts on, get values other than 0, and Apply follows once all are set.
RK_BOOL CCameraScriptSelDlg::setKeyboardLightsOnEnter() {
  CZtAutoRef<HIDManager> hid(AsHid(CFactory::Instance()->GetPlugin("HIDManager")), 0);
  if (hid.IsEmpty()) return 0;
  hid->ApplyLightTemplate(kAllOff);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->Apply();
  return 1;
}
