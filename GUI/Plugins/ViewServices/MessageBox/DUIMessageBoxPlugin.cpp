// DUIMessageBoxPlugin.cpp: the console message box.
#include "DUIMessageBoxPlugin.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MonitorDisplay.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Runs one modal dialog that is built once and reused for each message. Initialize must come
// first: it loads the form, finds the widgets by object name and connects the button; until it has
// succeeded, SetMessage, ShowDlg, HideDlg and FocusDlg do nothing. SetMessage fills in the texts
// and calls ShowDlg, which blocks in exec until the dialog is hidden, as a click on OK does
// through HideDlg. While the box is up, eventFilter reacts to the button's focus and to F3. The
// widgets are held in QPointers, so one destroyed elsewhere reads as null.
const char* const CDUIMessageBoxPlugin::m_strDUIMessageBoxUI = "DUI_messagebox.ui";
const char* const CDUIMessageBoxPlugin::m_strDUIMessageBoxName = "DuiMessage";
const char* const CDUIMessageBoxPlugin::m_strMessageBoxTitle = "messageBoxTitle";
const char* const CDUIMessageBoxPlugin::m_strMessageBoxLabel = "messageLabel";
const char* const CDUIMessageBoxPlugin::m_strMessageOkButton = "okButton";
const char* const CDUIMessageBoxPlugin::m_strMessageOkLabel = "okLabel";

namespace {
const int kF3Colour = 2;
const unsigned char kBrightness = 175;
const int kAllDevices = -1;
}  // namespace

CDUIMessageBoxPlugin::~CDUIMessageBoxPlugin() {
  // The dialog has no parent; left behind it would outlive the library that filters its button. The
  // button's events while it is taken down are no longer this filter's.
  if (m_pMessageOkButton != nullptr) m_pMessageOkButton->removeEventFilter(this);
  // Deleting null does nothing, so this also covers an Initialize that never ran or failed.
  delete m_pMessageBox.data();
}

void CDUIMessageBoxPlugin::Initialize(QWidget* /*pMainWidget*/, QWidget* /*pTabWidget*/) {
  // A second call keeps the dialog it finds; building another would leak the first, which has no
  // parent to delete it.
  if (m_pMessageBox != nullptr) return;
  QWidget* form = SlotLoadDialog(QString::fromLatin1(m_strDUIMessageBoxUI), nullptr,
                                 QString::fromLatin1(m_strDUIMessageBoxName),
                                 QStringLiteral("dui_messagebox"), QString(), QString());
  // The cast gives null when loading failed and also when the form's root is not a QDialog; in the
  // second case the widget has no owner, so it is deleted below.
  auto* dialog = qobject_cast<QDialog*>(form);
  if (dialog == nullptr) {
    delete form;
    return;
  }
  m_pMessageBox = dialog;
  CUtility::ReparentDlg(nullptr, dialog, QStringLiteral("Packages/Resources/AppIcon.png"), true);
  LMXStyle::setChildColorPalettes(dialog, 1);
  LMXStyle::roundCorners(dialog);
  dialog->setModal(true);
  m_pMessageBoxTitle =
      qobject_cast<QLabel*>(SlotGetChildObject(dialog, QString::fromLatin1(m_strMessageBoxTitle)));
  m_pMessageBoxLabel =
      qobject_cast<QLabel*>(SlotGetChildObject(dialog, QString::fromLatin1(m_strMessageBoxLabel)));
  m_pMessageOkButton =
      qobject_cast<QPushButton*>(SlotGetChildObject(dialog, QString::fromLatin1(m_strMessageOkButton)));
  m_pMessageOkLabel =
      qobject_cast<QLabel*>(SlotGetChildObject(dialog, QString::fromLatin1(m_strMessageOkLabel)));
  if (m_pMessageOkButton != nullptr) {
    // Naming this as the context object ends the connection with the plugin, so the lambda cannot
    // run on a destroyed one.
    QObject::connect(m_pMessageOkButton.data(), &QPushButton::clicked, this, [this] { MsgOkButton(); });
    m_pMessageOkButton->installEventFilter(this);
  }
  HideDlg();
}

void CDUIMessageBoxPlugin::SetOkShown(bool shown) {
  if (m_pMessageOkButton != nullptr) m_pMessageOkButton->setVisible(shown);
  if (m_pMessageOkLabel != nullptr) m_pMessageOkLabel->setVisible(shown);
}

void CDUIMessageBoxPlugin::SetMessage(QString strTitle, QString strText) {
  if (m_pMessageBox == nullptr) return;
  if (m_pMessageBoxTitle != nullptr) m_pMessageBoxTitle->setText(strTitle);
  if (m_pMessageBoxLabel != nullptr) m_pMessageBoxLabel->setText(strText);
  // A box without the button before this one must not leave this one without its F3 target.
  SetOkShown(true);
  ShowDlg();
}

void CDUIMessageBoxPlugin::SetMessage(QString strTitle, QString strText, bool /*noButton*/) {
  if (m_pMessageBox == nullptr) return;
  if (m_pMessageBoxTitle != nullptr) m_pMessageBoxTitle->setText(strTitle);
  if (m_pMessageBoxLabel != nullptr) {
    m_pMessageBoxLabel->setText(strText);
    m_pMessageBoxLabel->adjustSize();
  }
  // With the button hidden there is nothing to click, so this call returns only once HideDlg or
  // the dialog's own closing ends exec.
  SetOkShown(false);
  ShowDlg();
}

void CDUIMessageBoxPlugin::ShowDlg() {
  if (m_pMessageBox == nullptr) return;
  if (m_pMessageOkButton != nullptr) m_pMessageOkButton->setFocus();
  CUtility::ResizeDlg(m_pMessageBox);
  m_pMessageBox->adjustSize();
  m_pMessageBox->exec();
  // exec runs an event loop in which the dialog can be deleted; the QPointer is then null and must
  // not be used below.
  if (m_pMessageBox == nullptr) return;
  m_pMessageBox->adjustSize();

  const QCursor* cursor = QApplication::overrideCursor();
  // The blank cursor is already in place, so no second one is stacked and the pointer stays where
  // it is.
  if (cursor != nullptr && cursor->shape() == Qt::BlankCursor) return;
  if (cursor != nullptr) {
    QApplication::restoreOverrideCursor();
  } else {
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  }
  const QRect screen = CMonitorDisplay::GetScreenRect(0);
  // The middle of screen 0, in whole pixels: left 0 and right 1919 give x = 959.
  QCursor::setPos((screen.left() + screen.right()) / 2, (screen.top() + screen.bottom()) / 2);
}

void CDUIMessageBoxPlugin::HideDlg() {
  if (m_pMessageBox == nullptr) return;
  // Hidden first: while the modal box is up, the window behind it cannot be activated.
  m_pMessageBox->hide();
  // The widget from SetParentWidget comes first; if none was set or it has since been deleted, the
  // main widget takes its place.
  QWidget* back = m_pParentWidget != nullptr ? m_pParentWidget.data() : CUtility::MainWidget();
  if (back != nullptr) {
    back->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
  }
}

bool CDUIMessageBoxPlugin::FocusDlg() {
  // Only a dialog that is shown but has lost activation is brought back; for a hidden or already
  // active one the answer is false.
  if (m_pMessageBox == nullptr || m_pMessageBox->isHidden() || m_pMessageBox->isActiveWindow()) return false;
  ShowDlg();
  return true;
}

void CDUIMessageBoxPlugin::UpdateKeyBoardBtns() {
  // Declared outside the try block so that a plugin already created is still released when a later
  // call throws.
  IZtPlugin* plugin = nullptr;
  try {
    CFactory::Instance()->CreatePluginByName("HIDManager", &plugin);
    if (plugin != nullptr) {
      auto* hid = static_cast<HIDManager*>(plugin);
      hid->ApplyLightTemplate(static_cast<RK_UINT16>(Ostrel::AllOff));
      hid->SetLightOn(static_cast<Ostrel::KeyType>(Qt::Key_F3), kF3Colour, false);
      hid->SetDeviceBrightness(kBrightness, kAllDevices);
      hid->Apply();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
}

bool CDUIMessageBoxPlugin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == nullptr || watched != m_pMessageOkButton.data()) return false;
  if (event->type() == QEvent::FocusIn) {
    if (m_pMessageBox != nullptr) {
      m_pMessageBox->raise();
      m_pMessageBox->activateWindow();
      UpdateKeyBoardBtns();
    }
    // The button still has to handle its own focus change, so the event is passed on.
    return false;
  }
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
    // The click comes a moment later, when the animation releases the button, and reaches HideDlg
    // through the connection made in Initialize.
    m_pMessageOkButton->animateClick();
    return true;
  }
  return false;
}
