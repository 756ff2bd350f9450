// LMXSetOutputType.cpp: the output type dialog: its form, its buttons and function keys, and the
// plug-in that runs it for one question.
#include "LMXSetOutputType.h"

#include "System/ConsolePlugins.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

// Asks for a video output type in a modal dialog and returns the chosen code without applying it.
// The plug-in's Show builds a fresh dialog for each call; that loads the form, binds the buttons
// and runs. Function keys are turned into button clicks, so keys and mouse meet in
// handleButtonClick, which stores the code and closes the window.
ZT_GUI_PLUGIN_ENTRY(LMXSetOutputType)

namespace {

// The cast drops const from string literals, so whoever receives the pointer must only read from
// it.
RK_BUFFER Text(const char* text) { return reinterpret_cast<RK_BUFFER>(const_cast<char*>(text)); }

// The light template that lights F1 to F4.
constexpr RK_UINT16 kF1toF4On = 15;

}  // namespace

RK_INT32 LMXSetOutputType::Show(QWidget* parent) {
  LMXSetOutputTypeDlg dialog(parent);
  return dialog.Show();
}

LMXSetOutputTypeDlg::LMXSetOutputTypeDlg(QWidget* parent) : ZtDlgBase(parent) {}

LMXSetOutputTypeDlg::~LMXSetOutputTypeDlg() {
  // The form was loaded for this question alone: its window goes with it, also under a parent.
  if (m_pDlg != nullptr) {
    m_pDlg->close();
    delete m_pDlg;
    // The base destructor runs after this one and must not find a pointer to the deleted window.
    m_pDlg = nullptr;
  }
}

void LMXSetOutputTypeDlg::initializeUIFileName(RK_BUFFER uiFileNameBase) {
  if (uiFileNameBase == nullptr) return;
  m_strUI = QString::fromLatin1(reinterpret_cast<const char*>(uiFileNameBase)) + QStringLiteral(".ui");
}

RK_INT32 LMXSetOutputTypeDlg::Show() {
  if (!isSet()) {
    Initialize(Text("LMXSetOutputType"), Text("virtualKeypad"), ZTDLGINIT_MapWidgets,
               QStringLiteral("lmx_sot"), QString());
    if (m_pDlg != nullptr) resize(m_pDlg);
    // Without the input-device manager the base reports failure but the form is bound: the
    // dialog still works, only unlit.
    if (!isSet()) return LMXOutputNone;
  }
  // The result is not checked: with a button missing, the dialog still runs with those bound
  // before it.
  initializeControls();
  ZtDlgBase::Show(true);
  // Still LMXOutputNone unless a type button was clicked, as Cancel and closing the window store
  // nothing.
  return m_InternalResult;
}

bool LMXSetOutputTypeDlg::setOutputFormat(const int& /*code*/) { return false; }

bool LMXSetOutputTypeDlg::initializeControls() {
  using namespace LMXSetOutputTypeDlgUI;
  for (const char* name : {BtnVGA, BtnNTSC, BtnPAL, BtnCancel}) {
    QAbstractButton* button = getQ3ButtonPtr(name);
    if (button == nullptr) return false;
    // The unique connection keeps a second Show() on this object from delivering each click twice.
    connect(button, &QAbstractButton::clicked, this, &LMXSetOutputTypeDlg::handleButtonClick,
            Qt::UniqueConnection);
    button->installEventFilter(this);
  }
  return true;
}

RK_INT32 LMXSetOutputTypeDlg::nameToID(const QObject* button) {
  if (button == nullptr) return -1;
  using namespace LMXSetOutputTypeDlgUI;
  const QString name = button->objectName();
  if (name == QLatin1String(BtnVGA)) return LMXOutputVGA;
  if (name == QLatin1String(BtnNTSC)) return LMXOutputNTSC;
  if (name == QLatin1String(BtnPAL)) return LMXOutputPAL;
  if (name == QLatin1String(BtnCancel)) return LMXOutputCancel;
  return -1;
}

void LMXSetOutputTypeDlg::handleButtonClick() {
  // sender() is null unless a signal called this slot, so a direct call does nothing.
  const QObject* button = sender();
  if (button == nullptr) return;
  const RK_INT32 code = nameToID(button);
  if (code == LMXOutputCancel) {
    if (m_pDlg != nullptr) m_pDlg->close();
    return;
  }
  // Drops the -1 that nameToID gives for an unknown button; Cancel's 999 has already been handled
  // above.
  if (code < LMXOutputNTSC || code > LMXOutputVGA) return;
  m_InternalResult = code;
  if (m_pDlg != nullptr) m_pDlg->close();
}

bool LMXSetOutputTypeDlg::eventFilter(QObject* object, QEvent* event) {
  using namespace LMXSetOutputTypeDlgUI;
  if (event->type() == QEvent::KeyPress) {
    const char* name = nullptr;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_F1:
        name = BtnVGA;
        break;
      case Qt::Key_F2:
        name = BtnNTSC;
        break;
      case Qt::Key_F3:
        name = BtnPAL;
        break;
      case Qt::Key_F4:
        name = BtnCancel;
        break;
      default:
        break;
    }
    // If no click could be fired, the key goes on to the base filter like any other.
    if (name != nullptr && fireButtonClickEvent(getButtonPtr(name))) return true;
  } else if (event->type() == QEvent::WindowActivate) {
    // Keys go to the focus widget, so focus starts on a button that carries this filter.
    if (QPushButton* vga = getButtonPtr(BtnVGA)) vga->setFocus(Qt::OtherFocusReason);
  }
  return ZtDlgBase::eventFilter(object, event);
}

RK_BOOL LMXSetOutputTypeDlg::setKeyboardLightsOnEnter() {
  // Without a manager the keys stay dark and 0 is returned; otherwise the template is chosen first
  // and then applied.
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return 0;
  hid->ApplyLightTemplate(kF1toF4On);
  hid->Apply();
  return 1;
}
