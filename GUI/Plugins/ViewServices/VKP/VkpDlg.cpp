// VkpDlg.cpp: the numeric keypad: its form, its digit buttons, F3 and F4, and its place below the
// receiving field.
#include "VkpDlg.h"

#include "System/ConsolePlugins.h"
#include "System/OstrelDevice.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

namespace {

RK_BUFFER Text(const char* text) { return reinterpret_cast<RK_BUFFER>(const_cast<char*>(text)); }

Ostrel::KeyType Key(int qtKey) { return static_cast<Ostrel::KeyType>(qtKey); }

}  // namespace

VkpDlg::VkpDlg(QWidget* parent, QLineEdit* receiver) : ZtDlgBase(parent), m_receiver(receiver) {}

VkpDlg::~VkpDlg() {
  // The form was loaded for this call alone: its window goes with it, also under a parent.
  if (m_pDlg != nullptr) {
    m_pDlg->close();
    delete m_pDlg;
    m_pDlg = nullptr;
  }
}

void VkpDlg::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase)) + QStringLiteral(".ui");
}

RK_INT32 VkpDlg::Show() {
  if (!isSet()) {
    Initialize(Text(VkpDlgUI), Text(DlgDlg), ZTDLGINIT_MapWidgets, QStringLiteral("lmx_vkp"), QString());
    // Without the input-device manager the base reports failure but the form is bound: the
    // keypad still works, only unlit.
    if (!isSet()) return 0;
    resize(m_pDlg);
    activateDialog();
  }
  initializeControls();
  setWindowPosition();
  return ZtDlgBase::Show(true);
}

bool VkpDlg::initializeControls() {
  cancelButton = getButtonPtr("cancelBtn");
  if (cancelButton != nullptr) {
    connect(cancelButton, &QPushButton::clicked, this, &VkpDlg::handleCancelButton, Qt::UniqueConnection);
    cancelButton->installEventFilter(this);
  }
  okButton = getButtonPtr("okBtn");
  if (okButton != nullptr) {
    connect(okButton, &QPushButton::clicked, this, &VkpDlg::handleOkButton, Qt::UniqueConnection);
    okButton->installEventFilter(this);
  }
  for (int i = 0; i <= 9; ++i) {
    const QByteArray name = QByteArray(stc_baseButtonName) + QByteArray::number(i);
    QPushButton* button = getButtonPtr(name.constData());
    if (button == nullptr) continue;
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, &VkpDlg::handleNumberButtonClick, Qt::UniqueConnection);
  }
  activateDialog();
  return true;
}

void VkpDlg::activateDialog() {
  // Activating from inside the filter would come back to it while the activation is delivered.
  if (m_pDlg == nullptr || m_activating || QApplication::activeWindow() == m_pDlg) return;
  m_activating = true;
  m_pDlg->activateWindow();
  m_activating = false;
}

bool VkpDlg::setWindowPosition() {
  if (m_receiver == nullptr || m_pDlg == nullptr) return false;
  // Just below the field, wherever that is; the keypad may reach past the screen's edge.
  const QPoint p = m_receiver->mapToGlobal(QPoint(0, 0));
  m_pDlg->setGeometry(p.x(), p.y() + m_receiver->height(), m_pDlg->width(), m_pDlg->height());
  return true;
}

void VkpDlg::forwardButtonClick(const QString& text) {
  if (m_receiver != nullptr) m_receiver->insert(text);
}

void VkpDlg::forwardButtonClick(int n) { forwardButtonClick(QString::number(n)); }

void VkpDlg::handleNumberButtonClick() {
  const QObject* button = sender();
  if (button == nullptr) return;
  const QString name = button->objectName();
  if (name.isEmpty()) return;
  forwardButtonClick(name.right(1));
}

void VkpDlg::handleOkButton() {
  if (m_pDlg != nullptr) m_pDlg->close();
}

void VkpDlg::handleCancelButton() {
  if (m_receiver != nullptr) m_receiver->clear();
  if (m_pDlg != nullptr) m_pDlg->close();
}

bool VkpDlg::eventFilter(QObject* object, QEvent* event) {
  activateDialog();
  switch (event->type()) {
    case QEvent::FocusOut:
      activateDialog();
      break;
    case QEvent::WindowActivate:
      button1 = getButtonPtr("button1");
      if (button1 != nullptr) button1->setFocus(Qt::OtherFocusReason);
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_F3 && fireButtonClickEvent(okButton)) return true;
      if (key == Qt::Key_F4 && fireButtonClickEvent(cancelButton)) return true;
      break;
    }
    default:
      break;
  }
  return ZtDlgBase::eventFilter(object, event);
}

RK_BOOL VkpDlg::setKeyboardLightsOnEnter() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(Ostrel::AllOff);
  hid->SetLightOn(Key(Qt::Key_F3), 2, false);
  hid->SetLightOn(Key(Qt::Key_F4), 1, false);
  hid->SetLightOn(Key(Qt::Key_Enter), 1, false);
  hid->Apply();
  return 1;
}
