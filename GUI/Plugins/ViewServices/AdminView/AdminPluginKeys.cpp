// AdminPluginKeys.cpp: the administration dialog's console keys, key lights and on-screen keyboard.
#include "AdminCommon.h"
#include "AdminPluginLin.h"

#include "System/ConsolePlugins.h"
#include "System/OstrelKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// The cast is unchecked, so the pointer must come from the plug-in registered as "HIDManager".
HIDManager* AsHidManager(IZtPlugin* plugin) { return static_cast<HIDManager*>(plugin); }

// Clicks the button as a function key does, when it is there to be clicked.
bool ClickButton(QPushButton* button) {
  // False tells eventFilter that the key was not used, so the event goes on to the helper's
  // filter.
  if (button == nullptr || !button->isEnabled()) return false;
  // The click fires a moment later from a timer, so the button's slot runs after eventFilter has
  // returned.
  button->animateClick();
  return true;
}

}  // namespace

// Sets the lights anew on each call, starting from all off, and does nothing when there is no
// console plug-in. The lit keys F1 to F4 are the ones eventFilter maps to buttons.
void CAdminPluginLin::updateButtons(bool /*apply*/) {
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin("HIDManager"), 0);
  if (plugin.IsEmpty() != 0) return;
  HIDManager* hid = AsHidManager(&*plugin);
  hid->ApplyLightTemplate(Ostrel::AllOff);
  const bool applyEnabled = m_pApplyBtn != nullptr && m_pApplyBtn->isEnabled();
  // F2 stands for Apply, so its light follows the button: 3 while it is enabled, 0 while it is
  // disabled or absent. The other lights have fixed values.
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F2), applyEnabled ? 3 : 0, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F1), 6, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), 2, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F4), 1, false);
  hid->SetLightOn(Ostrel::Key_Plus, 7, false);
  hid->SetLightOn(Ostrel::Key_Minus, 7, false);
  hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_Enter), 7, false);
  hid->Apply();
}

// Returning true swallows the event; whatever is not handled here ends at the helper's filter on
// the last line.
bool CAdminPluginLin::eventFilter(QObject* watched, QEvent* event) {
  // The destructor deletes the dialog with this filter still installed, and the events of that
  // teardown must not reach the members.
  if (m_bDestroying) return false;
  switch (event->type()) {
    case QEvent::Close:
      // ApplyButtonSlot reads this flag and then leaves the Apply button's state alone.
      if (watched == m_pAdminDlg) m_IsClosing = true;
      break;
    case QEvent::FocusIn:
      // VkpButtonSlot opens the keyboard for the object remembered here.
      m_pLastTouchedObject = watched;
      break;
    case QEvent::Paint:
      // A change of the button's enabled state repaints it, so this keeps the F2 light in step
      // without a signal of its own.
      if (m_pApplyBtn != nullptr && watched == m_pApplyBtn) updateButtons();
      break;
    case QEvent::WindowActivate:
      if (watched == m_pAdminDlg) updateButtons();
      break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const Qt::KeyboardModifiers mods = key->modifiers();
      const bool ctrl = (mods & Qt::ControlModifier) != 0;
      switch (key->key()) {
        case Qt::Key_Escape:
          // Called directly, so Escape works even on a form without a Cancel button, and QDialog's
          // own Escape handling is not reached.
          CancelButtonSlot();
          return true;
        case Qt::Key_Tab:
          if (ctrl && watched == m_pAdminDlg && m_pTabWidget != nullptr && m_pTabWidget->count() > 0) {
            // Wraps at the end: with 3 tabs, index 2 gives (2 + 1) % 3 = 0. The count test above
            // also keeps the modulo from dividing by zero.
            m_pTabWidget->setCurrentIndex((m_pTabWidget->currentIndex() + 1) % m_pTabWidget->count());
            m_pTabWidget->setFocus();
            return true;
          }
          break;
        case Qt::Key_Backtab:
          if (ctrl && (mods & Qt::ShiftModifier) != 0 && watched == m_pAdminDlg && m_pTabWidget != nullptr &&
              m_pTabWidget->count() > 0) {
            const int count = m_pTabWidget->count();
            // The count is added first so the left side never goes negative: with 3 tabs, index 0
            // gives (0 + 3 - 1) % 3 = 2.
            m_pTabWidget->setCurrentIndex((m_pTabWidget->currentIndex() + count - 1) % count);
            m_pTabWidget->setFocus();
            return true;
          }
          break;
        case Qt::Key_F1:
          if (m_pAdminDlg != nullptr &&
              ClickButton(m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strVkpBtn)))) {
            return true;
          }
          break;
        case Qt::Key_F2:
          if (ClickButton(m_pApplyBtn)) return true;
          break;
        case Qt::Key_F3:
          if (m_pAdminDlg != nullptr &&
              ClickButton(m_pAdminDlg->findChild<QPushButton*>(QString::fromLatin1(m_strOKButton)))) {
            return true;
          }
          break;
        case Qt::Key_F4:
          if (ClickButton(m_pCancelButton)) return true;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return m_LMXAdminPluginHelper.filter(watched, event);
}

void CAdminPluginLin::VkpButtonSlot() {
  auto* field = qobject_cast<QWidget*>(m_pLastTouchedObject.data());
  if (field == nullptr) return;
  // Only a result of 1 goes on to relight the keys and bring the dialog back to the front.
  if (m_LMXAdminPluginHelper.showVirtualKeyboard(field) != 1) return;
  updateButtons();
  if (m_pAdminDlg != nullptr) {
    m_pAdminDlg->raise();
    m_pAdminDlg->activateWindow();
  }
}
