// NumberEntry.cpp: the number entry pad.
#include "NumberEntry.h"

#include "OptionsCommon.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MonitorDisplay.h"
#include "System/OstrelKeys.h"
#include "System/ZtMediaWidget.h"

#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr unsigned char kOff = 0;
constexpr unsigned char kBrightness = 175;
constexpr int kAllDevices = -1;
constexpr int kKeyboardUnit = 527;

// An empty function means that numbers go to the main window. The local static is constructed on
// first use, so it does not depend on the initialization order of other globals.
LMXNumberEntry::PostFn& PostOverride() {
  static LMXNumberEntry::PostFn post;
  return post;
}

}  // namespace

// Initialize() loads the form, Show() presents it with a start value, and eventFilter() then feeds
// keys to handleKeyPress(). Digits edit the field, while function and device keys go through
// handleButtonPress() and handleCommon(), which post the number with its key and hide the pad. The
// lights follow the field: lit while it holds text, dark when it is empty.
LMXNumberEntry::LMXNumberEntry(QWidget* parent) : ZtDlgBase(parent) {}

LMXNumberEntry::~LMXNumberEntry() = default;

void LMXNumberEntry::SetPostForTests(PostFn post) { PostOverride() = std::move(post); }

// Once the form is loaded, further calls return 1 at once and ignore both arguments: the title and
// device model of the first successful call stay in force.
RK_BOOL LMXNumberEntry::Initialize(const QString& title, UI_DEVICE_MODEL model) {
  if (isSet() != 0) return 1;
  m_deviceModel = model;
  QByteArray form("LMXNumberEntry");
  QByteArray name("lmxNumberEntryDlg");
  ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                        QStringLiteral("lmx_opts"), QString(), 0);
  if (isSet() == 0) return 0;
  auto child = [this](const char* objectName) { return getItemPtr(objectName); };
  // A child that is missing or of another type comes out null, which is why later code tests each
  // of these members before use.
  m_pAuxGroup = qobject_cast<QFrame*>(child("auxGroup"));
  m_pCameraGroup = qobject_cast<QFrame*>(child("cameraGroup"));
  m_pCancelGroup = qobject_cast<QFrame*>(child("cancelGroup"));
  m_pVolumeGroup = qobject_cast<QFrame*>(child("volumeGroup"));
  m_pScriptGroup = qobject_cast<QFrame*>(child("scriptGroup"));
  m_pTitle = qobject_cast<QLabel*>(child("title"));
  m_pNumberEdit = qobject_cast<QLineEdit*>(child("numberEdit"));
  // Ties each button to the key it stands for, so a click and a key press share
  // handleButtonPress(). The aux and volume buttons both send Key_Aux; the device mode decides
  // there which of the two is meant.
  const struct {
    const char* name;
    QPushButton** member;
    int key;
  } buttons[] = {
      {"dynButton1", &m_pDynButton1, Qt::Key_F1},
      {"dynButton2", &m_pDynButton2, Qt::Key_F2},
      {"dynButton3", &m_pDynButton3, Qt::Key_F3},
      {"auxButton", &m_pAuxButton, Ostrel::Key_Aux},
      {"cameraButton", &m_pCameraButton, Ostrel::Key_Camera},
      {"monitorButton", &m_pMonitorButton, Ostrel::Key_Monitor},
      {"channelButton", &m_pChannelButton, Ostrel::Key_Single},
      {"clockButton", &m_pClockButton, Ostrel::Key_Live},
      {"volumeButton", &m_pVolumeButton, Ostrel::Key_Aux},
      {"dynButton4", &m_pDynButton4, Qt::Key_F4},
  };
  if (m_pNumberEdit != nullptr) {
    QObject::connect(m_pNumberEdit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { textChanged(text); });
    m_map.add(m_pNumberEdit, 0, 0, 1, 1);
  }
  // The field takes column 0 of the widget map and the buttons 1 to 10. The column advances for a
  // missing button as well, so the others keep their places: clockButton is in column 8 whatever
  // the form lacks.
  int column = 1;
  for (const auto& b : buttons) {
    *b.member = qobject_cast<QPushButton*>(child(b.name));
    if (*b.member != nullptr) {
      // Copied so that the lambda can capture it by value; the table is a local and is gone by the
      // time a button is clicked.
      const int key = b.key;
      QObject::connect(*b.member, &QPushButton::clicked, this, [this, key] { handleButtonPress(key); });
      m_map.add(*b.member, 0, column, 1, 1);
    }
    ++column;
  }
  if (!title.isEmpty() && m_pTitle != nullptr) m_pTitle->setText(title);
  LMXEventFilter::install(this, m_pDlg);
  LMXEventFilter::installChildren(this, m_pDlg);
  addWidgetMap(&m_map);
  CUtility::ReparentDlg(nullptr, m_pDlg, QString(), true);
  CUtility::ResizeDlg(m_pDlg);
  return 1;
}

// Returns 0 with or without a form. The controls and lights are set from the current device mode
// each time, so a mode change between two showings is picked up.
int LMXNumberEntry::Show(int initialValue) {
  if (m_pDlg == nullptr) return 0;
  m_bExit = false;
  setControlState();
  setInitialLights();
  // The pads have just been put dark, so the flag must be cleared first; still set, it would make
  // setActiveLights() return early in the modes that use it and leave the keys unlit.
  m_dynLightsOn = false;
  setActiveLights();
  m_pDlg->raise();
  m_pDlg->setVisible(true);
  CUtility::ResizeDlg(m_pDlg);
  const QRect screen(QPoint(0, 0), CMonitorDisplay::GetScreenSize(0));
  m_pDlg->adjustSize();
  const QSize hint = m_pDlg->sizeHint();
  // Centres on the first screen. QRect's right edge is width minus one: at 1920 by 1080 with a
  // hint of 400 by 300 the corner is 959 - 200 = 759 and 539 - 150 = 389.
  m_pDlg->move((screen.left() + screen.right()) / 2 - hint.width() / 2,
               (screen.top() + screen.bottom()) / 2 - hint.height() / 2);
  QPalette palette;
  palette.setBrush(QPalette::All, m_pDlg->backgroundRole(), QBrush(QColor(255, 250, 250, 255)));
  m_pDlg->setPalette(palette);
  LMXStyle::setColorPalette(m_pDlg, 1);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  OptionsCommon::KeepCornersRound(m_pDlg);
  m_pDlg->activateWindow();
  if (m_pNumberEdit != nullptr) {
    // Clearing old text darkens the lights through textChanged(), and the insert lights them
    // again, so the order leaves them lit. The cursor ends up behind the value: with a start value
    // of 5, typing 3 gives 53.
    m_pNumberEdit->clear();
    m_pNumberEdit->setFocus(Qt::OtherFocusReason);
    m_pNumberEdit->insert(QString::number(initialValue));
  }
  return 0;
}

// The exit lights are set even without a form. After hiding, the keyboard focus goes to the main
// window in UI mode or to the current media widget in RAW mode; in any other case it is left
// alone.
void LMXNumberEntry::Hide() {
  setExitLights();
  if (m_pDlg == nullptr) return;
  // Hiding takes the focus away from the field: that focus-out is not the operator's.
  const bool wasHiding = m_bHiding;
  m_bHiding = true;
  m_pDlg->setVisible(false);
  // The earlier value is put back, not plain false, so that a nested call does not end the outer
  // call's protection.
  m_bHiding = wasHiding;
  const int mode = currentMode();
  if (mode == Ostrel::UI) {
    QWidget* main = CUtility::MainWidget();
    if (main != nullptr) {
      main->activateWindow();
      main->setFocus(Qt::OtherFocusReason);
    }
  } else if (mode == Ostrel::RAW) {
    IZtMediaWidget* media = CDataStore::Instance()->GetCurrentMediaWidget();
    if (media != nullptr) {
      media->activateWindow();
      media->setFocus(Qt::OtherFocusReason);
    }
  }
}

// Hides the window without posting a number, changing lights or moving the focus, which Hide() or
// its callers do. It sets the exit flag, which Hide() leaves alone and Show() clears.
void LMXNumberEntry::handleCancelButton() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = true;
}

void LMXNumberEntry::handleOkButton() {
  if (m_pDlg != nullptr) m_pDlg->hide();
  m_bExit = true;
}

void LMXNumberEntry::textChanged(const QString& text) {
  if (text.isEmpty()) {
    setInactiveLights();
  } else {
    setActiveLights();
  }
}

bool LMXNumberEntry::eventFilter(QObject* watched, QEvent* event) {
  try {
    switch (event->type()) {
      case QEvent::KeyPress:
        return handleKeyPress(watched, static_cast<QKeyEvent*>(event)->key());
      case QEvent::FocusIn:
        return true;
      case QEvent::FocusOut:
        // Leaving the visible pad counts as cancelling: -1 goes out with Escape and the pad
        // closes. The checks keep the focus-out caused by Hide() itself from posting a second
        // time.
        if (m_bHiding || m_pDlg == nullptr || !m_pDlg->isVisible()) return true;
        post(-1, Qt::Key_Escape);
        Hide();
        return true;
      default:
        break;
    }
    if (static_cast<int>(event->type()) == ZtGuiEvent::kJogShuttle &&
        qstrcmp(watched->metaObject()->className(), "QLineEdit") == 0) {
      // A negative shuttle turn erases one character. Zero and positive turns on the field are
      // consumed without effect.
      if (static_cast<CKBOneAxisEvent*>(event)->value < 0) qobject_cast<QLineEdit*>(watched)->backspace();
      return true;
    }
    // The parent gets the event before the shared filter does, and what it consumes ends here.
    if (m_pParent != nullptr && m_pParent->eventFilter(watched, event)) return true;
    return filter(watched, event, true);
  } catch (...) {
    // Exceptions stop here because Qt does not support throwing one through its event dispatch.
    // The event then counts as not handled.
    std::puts("LMXNumberEntry::eventFilter() caught exception");
    std::fflush(stdout);
    return false;
  }
}

// Returns true on every path, so no key press travels on to the field; whatever should appear
// there has to be inserted here.
bool LMXNumberEntry::handleKeyPress(QObject* /*watched*/, int key) {
  if (m_pNumberEdit == nullptr) return true;
  if (key == Ostrel::Key_Plus || key == Ostrel::Key_Minus) {
    // An empty field reads as -1, so plus gives 0, and minus gives -2, which is raised to 0. From
    // 7, plus gives 8; from 0, minus stays at 0.
    int number = readNumber() + (key == Ostrel::Key_Plus ? 1 : -1);
    if (number < 0) number = 0;
    m_pNumberEdit->selectAll();
    m_pNumberEdit->insert(QString::number(number));
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    // The digit goes in at the cursor and replaces any selection: Key_7 minus Key_0 is 7, inserted
    // as text.
    m_pNumberEdit->insert(QString::number(key - Qt::Key_0));
  } else if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
             (key >= Qt::Key_F1 && key <= Qt::Key_F10) || key == Ostrel::Key_Aux || key == Ostrel::Key_Live) {
    // F5 to F10 also get this far, but handleButtonPress() has no case for them and does nothing;
    // its result is not used here.
    handleButtonPress(key);
  }
  // Every other key, the keyboard's backspace among them, is taken without effect.
  return true;
}

bool LMXNumberEntry::handleButtonPress(int key) {
  switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Escape, Return and Enter all send -1 in place of a number, so typed digits are not handed
      // over by any of them; that happens through handleCommon().
      post(-1, key);
      Hide();
      return true;
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4: {
      // RAW is tried first with the key as pressed, then UI with its translation: F1 to F4 become
      // camera, monitor, single and live. In UI mode F2 therefore posts Key_Monitor. The RDX2200
      // is accepted at the first try in either mode, so its keys go out untranslated.
      if (handleCommon(Ostrel::RAW, key)) return true;
      static constexpr int kTranslated[] = {Ostrel::Key_Camera, Ostrel::Key_Monitor, Ostrel::Key_Single,
                                            Ostrel::Key_Live};
      return handleCommon(Ostrel::UI, kTranslated[key - Qt::Key_F1]);
    }
    case Ostrel::Key_Live:
    case Ostrel::Key_Single:
    case Ostrel::Key_Quad:
    case Ostrel::Key_Nine:
    case Ostrel::Key_Hex:
    case Ostrel::Key_Camera:
    case Ostrel::Key_Monitor:
      return handleCommon(Ostrel::UI, key);
    case Ostrel::Key_Aux: {
      if (handleCommon(Ostrel::RAW, key)) return true;
      // In UI mode Key_Aux means volume. post() reads this flag, so it is raised for just this one
      // call and lowered straight after; the RAW attempt above posts with it false.
      m_bVolumeControl = true;
      const bool handled = handleCommon(Ostrel::UI, key);
      m_bVolumeControl = false;
      return handled;
    }
    default:
      return false;
  }
}

// Refuses the key without a device manager, or when the device is in the other mode, except on the
// RDX2200, which takes both. With 12 in the field and Key_Camera pressed, it posts 12 with that
// key and hides the pad.
bool LMXNumberEntry::handleCommon(Ostrel::OstrelDeviceMode mode, int key) {
  m_bEventHandled = false;
  const int current = currentMode();
  if (current < 0) return false;
  if (current != mode && m_deviceModel != RDX2200) return false;
  if (m_pNumberEdit != nullptr && !m_pNumberEdit->text().isEmpty()) {
    const int number = readNumber();
    if (number != -1) post(number, key);
    Hide();
  }
  // An empty field also counts as handled: nothing is posted and the pad stays open, but true
  // keeps the caller from trying the other mode.
  m_bEventHandled = true;
  return true;
}

// Returns -1 for an empty or missing field, the same value that post() carries for a cancel. Text
// that does not convert, or that overflows an int, gives 0, as toInt() does.
int LMXNumberEntry::readNumber() const {
  if (m_pNumberEdit == nullptr || m_pNumberEdit->text().isEmpty()) return -1;
  return m_pNumberEdit->text().toInt();
}

// An override takes the place of the main window altogether. Otherwise the plugin is fetched for
// each post and released again, even if it turns out not to be a main window.
void LMXNumberEntry::post(int number, int key) {
  if (PostOverride()) {
    PostOverride()(number, key, m_bVolumeControl);
    return;
  }
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("MainWindow");
  if (plugin == nullptr) return;
  if (IDUIMainWindow* main = AsMainWindow(plugin)) main->HandleNumberAndKey(number, key, m_bVolumeControl);
  plugin->Release(-1);
}

// The mode is returned as an int so that -1 can stand for a missing device manager, which
// handleCommon() rejects.
int LMXNumberEntry::currentMode() {
  HIDManager* hid = getHIDManager();
  return hid != nullptr ? static_cast<int>(hid->GetMode()) : -1;
}

// The LMX2600 shows the camera and volume groups in UI mode, and the script and aux groups in RAW
// mode. Other models show the script group alone, and their cancel group stays as the form has it.
void LMXNumberEntry::setControlState() {
  const int mode = currentMode();
  bool camera = false;
  bool script = true;
  bool aux = false;
  bool volume = false;
  if (m_deviceModel == LMX2600 && mode == Ostrel::UI) {
    camera = true;
    script = false;
    volume = true;
  } else if (m_deviceModel == LMX2600 && mode == Ostrel::RAW) {
    aux = true;
  }
  if (m_pCameraGroup != nullptr) m_pCameraGroup->setVisible(camera);
  if (m_pScriptGroup != nullptr) m_pScriptGroup->setVisible(script);
  if (m_pAuxGroup != nullptr) m_pAuxGroup->setVisible(aux);
  if (m_pVolumeGroup != nullptr) m_pVolumeGroup->setVisible(volume);
  if (m_deviceModel == LMX2600 && m_pCancelGroup != nullptr) m_pCancelGroup->setVisible(false);
}

// Sets one light without calling Apply(); callers make their changes first and apply them
// together.
void LMXNumberEntry::light(int key, unsigned char colour) {
  HIDManager* hid = getHIDManager();
  if (hid != nullptr) hid->SetLightOn(static_cast<Ostrel::KeyType>(key), colour, false);
}

// Ends without Apply(): Show() calls setActiveLights() next, which applies these settings along
// with its own.
void LMXNumberEntry::setInitialLights() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return;
  hid->SetDeviceBrightness(kBrightness, kAllDevices);
  for (RK_UINT16 id : {Ostrel::NumPadOff, Ostrel::JoyPadOff, Ostrel::JogPadOff, Ostrel::NumbersOn}) {
    hid->ApplyLightTemplate(id);
  }
  light(Ostrel::Key_Plus, 7);
  light(Ostrel::Key_Minus, 7);
  light(Ostrel::Key_LMenu, kOff);
}

void LMXNumberEntry::setActiveLights() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return;
  const int mode = static_cast<int>(hid->GetMode());
  // This branch sets all its lights on each call and leaves m_dynLightsOn false, which later tells
  // setInactiveLights() to darken the camera, monitor and layout keys too.
  if (mode == Ostrel::UI && m_deviceModel != RDX2200) {
    light(Qt::Key_F1, 6);
    light(Qt::Key_F2, 3);
    light(Qt::Key_F3, 2);
    light(Qt::Key_F4, 1);
    light(Ostrel::Key_Camera, 6);
    light(Ostrel::Key_Monitor, 2);
    for (int key : {Ostrel::Key_Single, Ostrel::Key_Quad, Ostrel::Key_Nine, Ostrel::Key_Hex}) light(key, 2);
    light(Ostrel::Key_Live, 2);
    light(Ostrel::Key_Aux, 7);
    hid->Apply();
  } else if (mode == Ostrel::UI || mode == Ostrel::RAW) {
    // textChanged() calls this for every edit, so the flag saves setting the same lights again:
    // typing 1, 2, 3 sets them once at most. Emptying the field clears the flag.
    if (m_dynLightsOn) return;
    light(Qt::Key_F1, 6);
    light(Qt::Key_F2, 3);
    light(Qt::Key_F3, 2);
    if (mode == Ostrel::RAW) light(Qt::Key_F4, 1);
    light(Ostrel::Key_Aux, 7);
    m_dynLightsOn = true;
    hid->Apply();
  }
}

void LMXNumberEntry::setInactiveLights() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr) return;
  for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) light(key, kOff);
  // With the flag false, the wider set of UI keys may be lit and has to go dark as well. The test
  // must come before the flag is cleared below.
  if (!m_dynLightsOn) {
    for (int key : {Ostrel::Key_Camera, Ostrel::Key_Monitor, Ostrel::Key_Single, Ostrel::Key_Quad,
                    Ostrel::Key_Nine, Ostrel::Key_Hex, Ostrel::Key_Live}) {
      light(key, kOff);
    }
  }
  light(Ostrel::Key_Aux, kOff);
  hid->Apply();
  m_dynLightsOn = false;
}

void LMXNumberEntry::setExitLights() {
  HIDManager* hid = getHIDManager();
  if (hid == nullptr || hid->GetMode() != Ostrel::RAW) return;
  // Everything goes dark first and the number keys are lit last; the other way round, AllOff would
  // put them out again. Outside RAW mode the lights stay as they are.
  hid->ApplyLightTemplate(Ostrel::AllOff);
  hid->SetDeviceBrightness(kBrightness, kKeyboardUnit);
  hid->ApplyLightTemplate(Ostrel::NumPadOff);
  hid->ApplyLightTemplate(Ostrel::NumbersOn);
  hid->Apply();
}
