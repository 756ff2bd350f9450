// CameraDefaultsDialogs.cpp: the PTZ defaults and the thermal settings dialogs.
#include "CameraDefaultsDialogs.h"

#include "OptionsCommon.h"
#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/PtzLockDefaults.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

constexpr unsigned char kBrightness = 175;
constexpr int kAllDevices = -1;
// These two keys name the settings in SetSYSCfg. A refused key also goes into m_failedKeys as it
// stands, so the user reads this very text in the "Not saved" message.
constexpr const char* kLockTimeKey = "SYS_CFG_PTZLockTime";
constexpr const char* kLockUnitKey = "SYS_CFG_PTZLockCB";
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

// The input-device manager for one round of lights; released with the holder.
class Lights {
 public:
  // The plug-in may be absent, so every user tests the holder with operator bool before calling
  // through it; operator-> does not check.
  Lights() : m_plugin(CFactory::Instance()->GetPlugin("HIDManager")) {}
  ~Lights() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // The destructor gives back one reference. A copy would give the same one back twice, so copying
  // is ruled out.
  Lights(const Lights&) = delete;
  Lights& operator=(const Lights&) = delete;
  HIDManager* operator->() const { return static_cast<HIDManager*>(m_plugin); }
  explicit operator bool() const { return m_plugin != nullptr; }

 private:
  IZtPlugin* m_plugin;
};

// Needs a holder that tested true. Callers set their keys first and then call Apply() once for the
// whole round.
void Light(const Lights& hid, int key, unsigned char colour) {
  hid->SetLightOn(static_cast<Ostrel::KeyType>(key), colour, false);
}

// The plug-in under the device manager's name is the engine's facade.
IDMAbstract* AsDM(IZtPlugin* plugin) { return static_cast<IDMAbstract*>(plugin); }

// Decides what gets saved: a control that InitializeControls disabled is passed over. isHidden()
// is false for a child that merely waits for its dialog to be shown, where isVisible() would also
// depend on the parents.
bool Usable(const QWidget* widget) { return widget != nullptr && widget->isEnabled() && !widget->isHidden(); }

// Decides what gets filled. Unlike Usable it accepts disabled controls, so a user who may not edit
// the defaults still sees their values.
bool Showing(const QWidget* widget) { return widget != nullptr && !widget->isHidden(); }

}  // namespace

// ---- PTZ defaults ----

LMXPTZSettingsDlg::LMXPTZSettingsDlg(QWidget* parent) : ZtDlgBase(parent) {}

// The limits are one and the same span in three units, each 60 times the next: 72 x 60 = 4320 and
// 4320 x 60 = 259200. The unit is the index of the lock combo box. Any other index, including -1
// for no selection, gets the smallest limit.
int LMXPTZSettingsDlg::MaxLockTime(int unit) {
  if (unit == 0) return 259200;
  if (unit == 1) return 4320;
  return 72;
}

bool LMXPTZSettingsDlg::Initialize() {
  // The form is built once. Later calls skip to the lights and GetData, so a dialog that was
  // hidden with unsaved edits shows the stored values again.
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form(m_strLMXPTZSettingsUI);
    QByteArray name(m_strLMXPTZSettingsDlg);
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) {
      CUtility::ResizeDlg(m_pDlg);
      InitializeControls();
    }
    // Stands before the failure return, because each override cursor needs its own restore;
    // otherwise a form that fails to load would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  updateKeyboardLights();
  GetData();
  return true;
}

void LMXPTZSettingsDlg::InitializeControls() {
  // This flag and m_bMayChange are read while the form is built, and SaveLockDwellDefaultsToDM
  // relies on both later: unless both are true it sends nothing.
  m_bDMIsOnline = CUtility::DMIsAvailable();
  // The defaults are the system's: without the right to change its configuration they are shown,
  // never edited or saved.
  m_bMayChange = OptionsCommon::MayChangeSettings();
  const bool service = CUtility::IsPTZServiceAvail(false) == 1;
  const bool editable = service && m_bMayChange;
  if (m_pPTZLockSpinBox == nullptr) {
    m_pPTZLockSpinBox = getSpinBoxPtr(m_strPTZLockSpinBox);
    if (m_pPTZLockSpinBox != nullptr) {
      if (editable) {
        // The range is set before the signal is connected, so a value moved into the range here
        // does not count as a user's change. The upper limit of 72 is provisional:
        // PTZLockComboSlot replaces it with the limit of the chosen unit.
        m_pPTZLockSpinBox->setRange(1, 72);
        QObject::connect(m_pPTZLockSpinBox, &QSpinBox::valueChanged, this, [this] { ConfigModified(); });
      } else {
        m_pPTZLockSpinBox->setEnabled(false);
      }
    }
  }
  if (m_pPTZLockCB == nullptr) {
    m_pPTZLockCB = getComboBoxPtr(m_strPTZLockCB);
    if (m_pPTZLockCB != nullptr) {
      if (editable) {
        // activated reports a choice by the user, not a setCurrentIndex() call. That is why
        // GetData calls PTZLockComboSlot itself after setting the index.
        QObject::connect(m_pPTZLockCB, &QComboBox::activated, this, [this] {
          PTZLockComboSlot();
          ConfigModified();
        });
      } else {
        m_pPTZLockCB->setEnabled(false);
      }
    }
  }
  if (m_pPTZDwellSpinBox == nullptr) {
    m_pPTZDwellSpinBox = getSpinBoxPtr(m_strPTZDwellSpinBox);
    if (m_pPTZDwellSpinBox != nullptr) {
      if (editable) {
        m_pPTZDwellSpinBox->setRange(1, kMaxDwell);
        QObject::connect(m_pPTZDwellSpinBox, &QSpinBox::valueChanged, this, [this] { ConfigModified(); });
      } else {
        m_pPTZDwellSpinBox->setEnabled(false);
      }
    }
  }
  if (m_pOkButton == nullptr) {
    m_pOkButton = getButtonPtr(m_strOKButton);
    if (m_pOkButton != nullptr)
      QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
  }
  if (m_pCancelButton == nullptr) {
    m_pCancelButton = getButtonPtr(m_strCancelButton);
    if (m_pCancelButton != nullptr)
      QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
  }
  if (m_pPTZLockSpinBox != nullptr) m_pMap.add(m_pPTZLockSpinBox, 0, 1);
  if (m_pPTZLockCB != nullptr) m_pMap.add(m_pPTZLockCB, 0, 2);
  if (m_pPTZDwellSpinBox != nullptr) m_pMap.add(m_pPTZDwellSpinBox, 1, 1);
  if (m_pOkButton != nullptr) m_pMap.add(m_pOkButton, 2, 0);
  if (m_pCancelButton != nullptr) m_pMap.add(m_pCancelButton, 2, 1);
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  LMXStyle::setChildColorPalettes(m_pDlg, 1);
  // Replaces all window flags, not just the frame. Qt hides a visible window when its flags change
  // this way, so the dialog needs a show() afterwards.
  m_pDlg->setWindowFlags(Qt::FramelessWindowHint);
  // The map is handed over by address, so it must stay a member that lives as long as the dialog
  // uses it.
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
}

// The unit must come before the time, since it sets the spin box's maximum. With unit 1 and a
// stored time of 600, PTZLockComboSlot first raises the maximum to 4320; with the initial maximum
// of 72, setValue(600) would leave 72 in the box.
void LMXPTZSettingsDlg::GetData() {
  if (Showing(m_pPTZLockCB)) {
    m_pPTZLockCB->setCurrentIndex(ZtPtzLockDefaults::GetLockUnit());
    PTZLockComboSlot();
  }
  if (Showing(m_pPTZLockSpinBox)) m_pPTZLockSpinBox->setValue(ZtPtzLockDefaults::GetLockTime());
  if (Showing(m_pPTZDwellSpinBox)) m_pPTZDwellSpinBox->setValue(CUtility::GetPTZDwellTime());
}

void LMXPTZSettingsDlg::PTZLockComboSlot() {
  if (m_pPTZLockSpinBox == nullptr || m_pPTZLockCB == nullptr) return;
  // Lowering the maximum also lowers a value above it: 3600 entered under unit 0 becomes 72 on a
  // switch to unit 2. The number is cut to the limit, not converted between units.
  m_pPTZLockSpinBox->setMaximum(MaxLockTime(m_pPTZLockCB->currentIndex()));
  // A spin box's size hint depends on its longest value, so the box is fitted again when the limit
  // goes from 72 to 259200.
  m_pPTZLockSpinBox->adjustSize();
}

void LMXPTZSettingsDlg::ConfigModified() {
  if (m_pOkButton != nullptr && !m_pOkButton->isEnabled()) m_pOkButton->setEnabled(true);
}

void LMXPTZSettingsDlg::handleOkButton() {
  if (!SaveLockDwellDefaultsToDM()) {
    // What the system manager refused is named and the dialog stays, so that nothing looks saved
    // that was not.
    OptionsCommon::ShowChangeFailed(
        QStringLiteral("PTZ_DEFAULTS_NOT_SAVED"),
        QStringLiteral("Not saved: %1").arg(m_failedKeys.join(QStringLiteral(", "))));
    return;
  }
  if (isSet() != 0) {
    m_bExit = true;
    m_pDlg->hide();
  }
}

// Nothing is written back; the edited values stay in the controls until GetData overwrites them at
// the next Initialize. m_bExit is set even if no form was built.
void LMXPTZSettingsDlg::handleCancelButton() {
  if (isSet() != 0) m_pDlg->hide();
  m_bExit = true;
}

bool LMXPTZSettingsDlg::SaveLockDwellDefaultsToDM() {
  // Names left from an earlier refused attempt would make this one count as failed too and keep
  // the dialog open.
  m_failedKeys.clear();
  IZtPlugin* plugin = CFactory::Instance()->GetPlugin("DMAbstract");
  if (plugin == nullptr) return true;
  try {
    if (m_bDMIsOnline && m_bMayChange) {
      IDMAbstract* dm = AsDM(plugin);
      if (Usable(m_pPTZLockSpinBox)) {
        const int value = m_pPTZLockSpinBox->value();
        // The console's own default follows only when the system manager accepts the value, so the
        // two do not drift apart on a refusal. Time and unit are sent separately: if one is
        // refused, the other is still tried.
        if (dm->SetSYSCfg(QLatin1String(kLockTimeKey), QString::number(value)))
          ZtPtzLockDefaults::SetLockTime(value);
        else
          m_failedKeys << QLatin1String(kLockTimeKey);
      }
      if (Usable(m_pPTZDwellSpinBox)) CUtility::SetPTZDwellTime(m_pPTZDwellSpinBox->value());
      if (Usable(m_pPTZLockCB)) {
        // The unit is stored as the plain combo index, for example "1" for the second entry. The
        // order of the entries in the form is therefore part of the stored format and must match
        // MaxLockTime.
        const int unit = m_pPTZLockCB->currentIndex();
        if (dm->SetSYSCfg(QLatin1String(kLockUnitKey), QString::number(unit)))
          ZtPtzLockDefaults::SetLockUnit(unit);
        else
          m_failedKeys << QLatin1String(kLockUnitKey);
      }
    }
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
  }
  // Placed after the catch, so the reference is also given back when a CRkException cut the saving
  // short.
  plugin->Release(-1);
  return m_failedKeys.isEmpty();
}

RK_BOOL LMXPTZSettingsDlg::setKeyboardLightsOnEnter() { return updateKeyboardLights() ? 1 : 0; }

// Starts from the all-off template, so no light of a previous dialog stays on, then lights the two
// keys eventFilter handles: F3 for OK and F4 for Cancel. Returns false when there is no
// input-device manager or it throws; the dialog works without lights.
bool LMXPTZSettingsDlg::updateKeyboardLights() {
  try {
    const Lights hid;
    if (!hid) return false;
    hid->ApplyLightTemplate(Ostrel::AllOff);
    hid->SetDeviceBrightness(kBrightness, kAllDevices);
    Light(hid, Qt::Key_F3, 2);
    Light(hid, Qt::Key_F4, 1);
    hid->Apply();
    return true;
  } catch (const CRkException& ex) {
    CMsgLogger::Instance()->LogException(ex, 1);
    return false;
  }
}

bool LMXPTZSettingsDlg::handleF3Key(QObject* /*object*/) { return OptionsCommon::ClickButton(m_pOkButton); }

bool LMXPTZSettingsDlg::handleF4Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pCancelButton);
}

// F3 and F4 are taken first, so neither the focused control nor the base class sees them. Combo
// box stepping comes next, then the mapped-widget filter, and the base class gets only what that
// filter left. An event consumed by either of these last two repaints the dialog.
bool LMXPTZSettingsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F3) return handleF3Key(watched);
    if (key == Qt::Key_F4) return handleF4Key(watched);
  }
  if (OptionsCommon::StepComboList(watched, event)) return true;
  const bool consumed = filter(watched, event, true) || ZtDlgBase::eventFilter(watched, event) != 0;
  if (consumed && m_pDlg != nullptr) m_pDlg->update();
  return consumed;
}

// ---- F2 light ----

ZtF2LightAfterEvents::ZtF2LightAfterEvents(QObject* owner)
    : m_timer(new QTimer(owner)) {  // NOLINT(cppcoreguidelines-owning-memory): a child of the owner
  // A single shot with interval 0 fires once the event loop has worked through the waiting events,
  // so F2 is lit after their handlers have run. No template is applied here: the other keys'
  // lights are not reset.
  m_timer->setSingleShot(true);
  m_timer->setInterval(0);
  QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
    try {
      const Lights hid;
      if (!hid) return;
      Light(hid, Qt::Key_F2, 3);
      hid->Apply();
      // Counts completed rounds: a missing manager or an exception leaves the number as it was.
      ++m_applies;
    } catch (const CRkException& ex) {
      CMsgLogger::Instance()->LogException(ex, 1);
    }
  });
}

// Gathers a burst of events into one round of lights: ten calls before the timer fires start it
// once and lead to a single Apply().
void ZtF2LightAfterEvents::Touch() {
  if (!m_timer->isActive()) m_timer->start();
}

// ---- Thermal settings ----

LMXThermalSettingsDlg::LMXThermalSettingsDlg(QWidget* parent) : ZtDlgBase(parent) {}

// Translates the box's entry order into the palette code passed to SetColorPalette. The last two
// are crossed: entry 1, black hot, gives 2 and entry 2, rainbow, gives 1. Any other index, such as
// -1 for no selection, gives -1, which handleApplyButton does not send.
int LMXThermalSettingsDlg::PaletteCode(int entry) {
  switch (entry) {
    case 0:
      return 0;
    case 1:
      return 2;
    case 2:
      return 1;
    default:
      return -1;
  }
}

// A camera counts as thermal when it offers the service type the data store has for
// ImagingConfiguration. If that lookup fails or yields an empty type, the answer is no, so an
// empty string is never searched for among the services.
bool LMXThermalSettingsDlg::IsThermalCamera(const COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  QString serviceType;
  return CDataStore::Instance()->GetServiceInfo(QStringLiteral("ImagingConfiguration"), &serviceType,
                                                nullptr) &&
         !serviceType.isEmpty() && device->GetServices().contains(serviceType);
}

bool LMXThermalSettingsDlg::Initialize() {
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form("LMXThermalSettings");
    QByteArray name("lmxThermalSettingsDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) {
      CUtility::ResizeDlg(m_pDlg);
      initializeControls();
    }
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  return true;
}

void LMXThermalSettingsDlg::initializeControls() {
  // Created before the event filters are installed at the end, because eventFilter touches it
  // after each event.
  m_lights = std::make_unique<ZtF2LightAfterEvents>(this);
  m_pCancelButton = getButtonPtr("cancelButton");
  m_pOkButton = getButtonPtr("okButton");
  m_pApplyButton = getButtonPtr("applyButton");
  if (m_pCancelButton != nullptr) {
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
    m_pMap.add(m_pCancelButton, 3, 2);
  }
  if (m_pOkButton != nullptr) {
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
    m_pMap.add(m_pOkButton, 3, 1);
  }
  if (m_pApplyButton != nullptr) {
    QObject::connect(m_pApplyButton, &QPushButton::clicked, this, [this] { handleApplyButton(); });
    m_pMap.add(m_pApplyButton, 3, 0);
  }
  m_pThermalSettingsBox = getComboBoxPtr("thermalSettingsBox");
  if (m_pThermalSettingsBox != nullptr) {
    const QString texts[] = {CUtility::GetWhiteHotText(), CUtility::GetBlackHotText(),
                             CUtility::GetRainbowText()};
    // Renames entries the form already has and adds none: a box with two entries gets the first
    // two texts. The order of the texts must match the cases in PaletteCode.
    for (int i = 0; i < 3 && i < m_pThermalSettingsBox->count(); ++i)
      m_pThermalSettingsBox->setItemText(i, texts[i]);
    m_pMap.add(m_pThermalSettingsBox, 0, 1);
  }
  const struct {
    const char* label;
    const char* resource;
  } labels[] = {{"title", "CM_POLARITY"},
                {"cancelLbl", "DLG_CANCEL"},
                {"okLabel", "DLG_OK"},
                {"applyLabel", "DLG_APPLY"}};
  for (const auto& l : labels) {
    if (QLabel* label = getLabelPtr(l.label))
      label->setText(
          SlotGetResource(QStringLiteral("Labels"), QLatin1String(l.resource), QStringLiteral("text")));
  }
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
}

// Works on the console's current video tile at the moment of the click, not on a camera fixed when
// the dialog opened. The device must be a camera by type or by class name, the user needs the
// position right for this very device, and the camera must be thermal. If a condition fails, it
// returns without a message.
void LMXThermalSettingsDlg::handleApplyButton() {
  CDataStore* store = CDataStore::Instance();
  IZtMediaWidget* tile = store->GetCurrentVideoWidget();
  if (tile == nullptr || m_pThermalSettingsBox == nullptr) return;
  COnlineDeviceObj* device = tile->GetDevice();
  if (device == nullptr) return;
  if (!store->IsDeviceObjClass(QLatin1String(kCameraKind), device->GetDeviceType()) &&
      device->GetClassName() != QLatin1String(kCameraKind))
    return;
  if (!store->CheckAccess(QLatin1String(kSetPositionRight), QLatin1String(kDeviceUdnAttribute),
                          device->GetUdn()))
    return;
  if (!IsThermalCamera(device)) return;
  const int palette = PaletteCode(m_pThermalSettingsBox->currentIndex());
  if (palette >= 0) CUtility::SetColorPalette(device, palette);
}

// Closes the dialog whether or not a palette was sent, as handleApplyButton reports no result.
void LMXThermalSettingsDlg::handleOkButton() {
  handleApplyButton();
  handleCancelButton();
}

void LMXThermalSettingsDlg::handleCancelButton() {
  if (isSet() != 0) m_pDlg->hide();
  m_bExit = true;
}

void LMXThermalSettingsDlg::UpdateKeyBoardLights() {
  // Without initializeControls having run there is no timer holder yet, and the call does nothing.
  if (m_lights) m_lights->Touch();
}

bool LMXThermalSettingsDlg::handleF2Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pApplyButton);
}

bool LMXThermalSettingsDlg::handleF3Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pOkButton);
}

bool LMXThermalSettingsDlg::handleF4Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pCancelButton);
}

bool LMXThermalSettingsDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool consumed = OptionsCommon::FilterApplyOkCancelDialog(*this, *this, m_pDlg, watched, event);
  // Runs for consumed and passed-on events alike, after they were handled. Touch() keeps this
  // cheap, since a pending timer is not started again.
  UpdateKeyBoardLights();
  return consumed;
}
