// DVRCameraCtrls.cpp: the camera panel: binding, showing a camera with its motion page, saving it,
// and its IP-camera box.
#include "DVRCameraCtrls.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "ConfigureIPCameraThread.h"
#include "DVRCameraTab.h"
#include "GuiCameraCfgAg.h"
#include "RecorderTabCommon.h"

#include "System/DataStore.h"
#include "System/DataStoreRequests.h"
#include "System/DMAbstractSlots.h"
#include "System/GuiCameraCfgAg.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/LMXStyle.h"
#include "System/MediaWorkspace.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/RkException.h"
#include "System/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace recordertabs;
using namespace ipcamera;

namespace {
// Connects the widgets of the camera page to the camera object, the device registry, the
// configuration agent and the motion plug-in. InitCameraPage binds the widgets, InitCameraCtrls
// shows a camera, and SaveVideoDeviceProperties writes it back, attributes before configuration.
// The widgets' signals only mark the tab as changed; the camera object holds the last known
// values, against which a save compares. The IP-camera box has a second path: configuration runs
// post state events, which customEvent turns into camera state, status text and progress. Widgets
// can be missing from the form, hence the null tests throughout.
const char* const kIpArrowIcon = "Packages/Resources/16x16ListIcons/ipArrow.png";
const char* const kDomeIcon = "Packages/Resources/16x16ListIcons/dome_16x16.png";
constexpr int kIpCameraPage = 3;
constexpr int kIpDomeType = 3;

// A missing combo counts as index 0, while a combo with nothing selected gives -1.
int Index(QComboBox* combo) { return combo != nullptr ? combo->currentIndex() : 0; }
void SetIndex(QComboBox* combo, int index) {
  if (combo != nullptr) combo->setCurrentIndex(index);
}
void SetValue(QSlider* slider, unsigned int value) {
  if (slider != nullptr) slider->setValue(static_cast<int>(value));
}
// Without a slider the stored value comes back, so a save neither changes the setting nor logs a
// change for it.
unsigned int Value(QSlider* slider, unsigned int stored) {
  return slider != nullptr ? static_cast<unsigned int>(slider->value()) : stored;
}
QString ItemText(QComboBox* combo, int index) {
  return combo != nullptr ? combo->itemText(index) : QString::number(index);
}
// Inverse of ShowTriState: a hidden or missing box is -1, otherwise 1 or 0. isHidden() is asked
// rather than isVisible(), because a box on a tab page that is not in front is not visible
// although it was never hidden.
int TriState(QCheckBox* box) { return box == nullptr || box->isHidden() ? -1 : (box->isChecked() ? 1 : 0); }
// Shows 1 as checked, 0 as unchecked and -1 as no box at all. A setting loaded as -1 therefore
// goes back as -1 when it is saved.
void ShowTriState(QCheckBox* box, int value) {
  if (box == nullptr) return;
  box->setHidden(value == -1);
  if (value != -1) box->setChecked(value != 0);
}

CMediaWorkspace* AsMediaWorkspace(IZtPlugin* plugin) { return static_cast<CMediaWorkspace*>(plugin); }
}  // namespace

// Registration starts here, before InitCameraPage has bound anything, so the event path has to
// cope with null widgets. The destructor ends it with the same event number.
CDVRCameraCtrls::CDVRCameraCtrls() {
  CMsgStack::Instance()->Register(this, ZtGuiEvent::kIpCameraConfigState);
}

CDVRCameraCtrls::~CDVRCameraCtrls() {
  // The configuration runs this panel started end before it goes.
  CConfigureIPCameraThread::StopAll();
  if (CSrvMotionDevicePlugin* motion = MotionPlugin()) {
    // A destructor is noexcept by default, so an exception leaving it would terminate the program;
    // it is logged instead and the rest of the teardown still runs.
    try {
      motion->ApplyChanges();
      motion->RemoveTab();
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  if (m_ProgressTimer != nullptr) m_ProgressTimer->stop();
  // The timer is a child of this object. Deleting it here also takes it out of the child list, so
  // QObject does not delete it again.
  delete m_ProgressTimer;
  CMsgStack::Instance()->Unregister(this, ZtGuiEvent::kIpCameraConfigState);
  m_pMotionPlugin.Clear();
  // The IP-camera page is outside its tab widget while a non-IP camera is shown: it is the panel's.
  if (m_pIPCameraTab != nullptr && m_pIPCameraTab->parent() == nullptr) delete m_pIPCameraTab;
}

// Null before InitCameraPage or when the page's tab object is of another class; callers test for
// it.
CDVRCameraTab* CDVRCameraCtrls::Tab() const { return qobject_cast<CDVRCameraTab*>(m_pDVRCameraTab.data()); }

COnlineDeviceObj* CDVRCameraCtrls::CurrentCamera() const {
  CDVRCameraTab* tab = Tab();
  return tab != nullptr ? tab->GetCurrentDevice() : nullptr;
}

// Null when the page has no child of that name or the child is not a T, which leaves the member
// unbound and its setting out of the panel.
template <class T>
T* CDVRCameraCtrls::Bind(const char* name) {
  return qobject_cast<T*>(SlotGetChildObject(m_pPage, QLatin1String(name)));
}

// Can be called again. The four values below are refreshed, but a widget is looked up and
// connected only while its member is null; a second connection would run the slots twice for one
// change. The connected lambdas hold camTab by value, so they keep the tab of the call that bound
// them.
void CDVRCameraCtrls::InitCameraPage(QWidget* page, QObject* tab, QPushButton* applyBtn) {
  m_pApplyBtn = applyBtn;
  m_pParentDlg = page;
  m_pPage = page;
  m_pDVRCameraTab = tab;
  CDVRCameraTab* camTab = Tab();
  auto attr = [camTab] {
    if (camTab != nullptr) camTab->AttrChangedSlot();
  };
  auto cfg = [camTab] {
    if (camTab != nullptr) camTab->CfgChangedSlot();
  };
  if (m_pCameraSettings == nullptr) m_pCameraSettings = Bind<QTabWidget>("cameraSettings");
  if (m_pCameraCfgBox == nullptr) m_pCameraCfgBox = Bind<QGroupBox>("cameraCfgBox2");
  if (m_pCameraNameAttrBox == nullptr) m_pCameraNameAttrBox = Bind<QGroupBox>("deviceAttributeBox");
  if (m_pCameraAttrBox == nullptr) m_pCameraAttrBox = Bind<QGroupBox>("cameraAttributeBox");
  if (m_pCameraAttrBox2 == nullptr) m_pCameraAttrBox2 = Bind<QGroupBox>("cameraAttributeBox2");
  if (m_pCameraNumber == nullptr && (m_pCameraNumber = Bind<QSpinBox>("cameraNumber")) != nullptr) {
    m_pCameraNumber->installEventFilter(this);
    // valueChanged also fires when a program sets the value, unlike the combos' activated and the
    // boxes' clicked, which report user actions. That is why InitCameraCtrls blocks the signals of
    // spin boxes and sliders while it loads them.
    connect(m_pCameraNumber, &QSpinBox::valueChanged, this, [attr](int) { attr(); });
  }
  if (m_pMCEServiceCB == nullptr && (m_pMCEServiceCB = Bind<QCheckBox>("mceServiceCB")) != nullptr)
    connect(m_pMCEServiceCB, &QCheckBox::clicked, this, [cfg] { cfg(); });
  // The type is both a registry attribute and part of the configuration sent to the camera, so a
  // change marks both and the next save does both.
  if (m_pCameraTypeCB == nullptr && (m_pCameraTypeCB = Bind<QComboBox>("cameraTypeCB")) != nullptr)
    connect(m_pCameraTypeCB, &QComboBox::activated, this, [attr, cfg](int) {
      attr();
      cfg();
    });
  if (m_pRadeziraz == nullptr && (m_pRadeziraz = Bind<QComboBox>("radezirazCombo")) != nullptr)
    connect(m_pRadeziraz, &QComboBox::activated, this, [this, cfg](int) {
      // Adjusts the address range and enabled state for the new mode before the change is
      // announced.
      CoaxModeChangedSlot();
      cfg();
    });
  if (m_pProtocolAddr == nullptr && (m_pProtocolAddr = Bind<QSpinBox>("protocolAddress")) != nullptr) {
    m_pProtocolAddr->installEventFilter(this);
    connect(m_pProtocolAddr, &QSpinBox::valueChanged, this, [cfg](int) { cfg(); });
  }
  if (m_pAudioCB == nullptr && (m_pAudioCB = Bind<QCheckBox>("audioServiceCB")) != nullptr)
    connect(m_pAudioCB, &QCheckBox::clicked, this, [cfg] { cfg(); });
  if (m_pDisableCB == nullptr && (m_pDisableCB = Bind<QCheckBox>("disableCameraCB")) != nullptr)
    connect(m_pDisableCB, &QCheckBox::clicked, this, [attr] { attr(); });
  if (m_pCovertCB == nullptr && (m_pCovertCB = Bind<QCheckBox>("checkCovertCamera")) != nullptr)
    connect(m_pCovertCB, &QCheckBox::clicked, this, [attr] { attr(); });
  // The covert mark is the administrators' alone: decided by the user's role, whatever the id.
  if (m_pCovertCB != nullptr) {
    CZtAutoRef<IDMAbstract> dm = DeviceManager();
    const bool admin = dm.IsEmpty() == 0 && dm->UserIsAdmin(dm->GetUserDbID());
    m_pCovertCB->setHidden(!admin);
  }
  if (m_pIPAddressGB == nullptr && (m_pIPAddressGB = Bind<QGroupBox>("IPCameraGB")) != nullptr)
    m_pIPAddressGB->hide();
  if (m_pIPAddressCB == nullptr && (m_pIPAddressCB = Bind<QComboBox>("IPAddressComboBox")) != nullptr)
    connect(m_pIPAddressCB, &QComboBox::activated, this, [this](int) { UpdateInitializeButtonSlot(); });
  if (m_pIPAddressBtn == nullptr && (m_pIPAddressBtn = Bind<QPushButton>("IPAddressButton")) != nullptr)
    connect(m_pIPAddressBtn, &QPushButton::clicked, this, [this] { IPAddressBtnSlot(); });
  if (m_pIPInitializeBtn == nullptr &&
      (m_pIPInitializeBtn = Bind<QPushButton>("InitializeButton")) != nullptr)
    connect(m_pIPInitializeBtn, &QPushButton::clicked, this, [this] { IPInitializeBtnSlot(); });
  if (m_pIPCamStatelbl == nullptr) m_pIPCamStatelbl = Bind<QLabel>("IPCamStatelbl");
  if (m_pIPCamProgress == nullptr && (m_pIPCamProgress = Bind<QProgressBar>("progressInfo")) != nullptr) {
    m_pIPCamProgress->setValue(0);
    m_pIPCamProgress->hide();
  }
  if (m_ProgressTimer == nullptr) {
    m_ProgressTimer = new QTimer(this);
    connect(m_ProgressTimer, &QTimer::timeout, this, &CDVRCameraCtrls::ProgressBarTimer);
  }
  // Takes the IP page out of the form until an IP camera is shown, keeping its label for the later
  // insertTab. Index 3 holds only for the form's own tab order, so this happens before AddTabs can
  // add the motion page. removeTab does not delete the page; without a parent it belongs to this
  // panel.
  if (m_pCameraSettings != nullptr && m_pIPCameraTab == nullptr &&
      m_pCameraSettings->count() > kIpCameraPage) {
    m_pIPCameraTab = m_pCameraSettings->widget(kIpCameraPage);
    m_strIPCameraTabLabel = m_pCameraSettings->tabText(kIpCameraPage);
    m_pCameraSettings->removeTab(kIpCameraPage);
    m_pIPCameraTab->setParent(nullptr);
  }
  // Takes the member pointer by reference, so the lookup fills the member itself. The mode's own
  // slot runs first and switches the slider on or off, then the change is marked.
  auto bindMode = [this, cfg](QComboBox*& combo, const char* name, void (CDVRCameraCtrls::*slot)()) {
    if (combo != nullptr || (combo = Bind<QComboBox>(name)) == nullptr) return;
    connect(combo, &QComboBox::activated, this, [this, slot, cfg](int) {
      (this->*slot)();
      cfg();
    });
  };
  auto bindSlider = [this, cfg](QSlider*& slider, const char* name) {
    if (slider != nullptr || (slider = Bind<QSlider>(name)) == nullptr) return;
    slider->setPageStep(1);
    connect(slider, &QSlider::valueChanged, this, [cfg](int) { cfg(); });
  };
  if (m_pFilterLevel == nullptr && (m_pFilterLevel = Bind<QComboBox>("filterLevel")) != nullptr)
    connect(m_pFilterLevel, &QComboBox::activated, this, [cfg](int) { cfg(); });
  bindMode(m_pBrightnessMode, "brightnessMode", &CDVRCameraCtrls::BrightnessModeSlot);
  bindSlider(m_pBrightnessValue, "brightnessValue");
  bindMode(m_pHueMode, "hueMode", &CDVRCameraCtrls::HueModeSlot);
  bindSlider(m_pHueValue, "hueValue");
  bindMode(m_pSaturationMode, "saturationMode", &CDVRCameraCtrls::SaturationModeSlot);
  bindSlider(m_pSaturationValue, "saturationValue");
  bindMode(m_pContrastMode, "contrastMode", &CDVRCameraCtrls::ContrastModeSlot);
  bindSlider(m_pContrastValue, "contrastValue");
}

// Enables or disables the four group boxes together. The tab widget's palettes are refreshed in
// either case.
void CDVRCameraCtrls::EnableControls(bool enabled) {
  for (QGroupBox* box : {m_pCameraNameAttrBox, m_pCameraAttrBox, m_pCameraAttrBox2, m_pCameraCfgBox}) {
    if (box != nullptr) box->setEnabled(enabled);
  }
  if (m_pCameraSettings != nullptr) LMXStyle::setChildColorPalettes(m_pCameraSettings, true);
}

// Asks the agent for the camera's configuration and stores it in the camera object. The answer is
// collected in locals and a copy of the configuration, so a missing plug-in, a refusal or an
// exception returns false and leaves the camera as it was.
bool CDVRCameraCtrls::ReadConfiguration(COnlineDeviceObj* camera) {
  auto* cam = AsCamera(camera);
  if (cam == nullptr) return false;
  CAdminPluginAs<IGuiCameraCfgAg> plugin;
  plugin = AdminGetPlugin(STR_CAMERACFG_AGENT);
  if (plugin.IsEmpty() != 0) return false;
  COnlineCameraDeviceObj::Config config = cam->GetConfig();
  CAMERA_CONFIGURATION::CAMERA_TYPE type = CAMERA_CONFIGURATION::CAMERA_TYPE(cam->GetCameraType());
  RK_BOOL typeConfigurable = 0;
  ZENTORR::_TRI_STATE_CONFIG motion{};
  ZENTORR::_TRI_STATE_CONFIG audio{};
  ZENTORR::_TRI_STATE_CONFIG mce{};
  CAMERA_CONFIGURATION::CONTROL_MODE mode{};
  RK_BOOL modeConfigurable = 0;
  RK_UINT32 brightness = 0;
  RK_UINT32 contrast = 0;
  RK_UINT32 hue = 0;
  RK_UINT32 saturation = 0;
  RK_BOOL local = 0;
  CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT hardware{};
  try {
    if (!plugin->GetConfiguration(camera, type, typeConfigurable, motion, audio, mce, mode, modeConfigurable,
                                  config.protocolAddress, config.filterLevel, config.brightnessMode,
                                  brightness, config.contrastMode, contrast, config.hueMode, hue,
                                  config.saturationMode, saturation, local, config.videoPair, hardware,
                                  false))
      return false;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  // The agent uses its own integer and enumeration types; they are converted here, after success
  // only.
  config.typeConfigurable = typeConfigurable != 0;
  config.motion = static_cast<int>(motion);
  config.audio = static_cast<int>(audio);
  config.mce = static_cast<int>(mce);
  config.controlMode = static_cast<int>(mode);
  config.controlModeConfigurable = modeConfigurable != 0;
  config.brightnessValue = brightness;
  config.contrastValue = contrast;
  config.hueValue = hue;
  config.saturationValue = saturation;
  config.pictureQualityLocal = local != 0;
  config.audioHardware = static_cast<int>(hardware);
  cam->SetCameraType(static_cast<int>(type));
  cam->SetConfig(config);
  return true;
}

// Shows a camera in the panel. False means that the user lacks the right to its configuration and
// the boxes are hidden; a configuration that cannot be read still returns true, with the controls
// disabled. bModifyCamState lets the call move the IP state on as well.
bool CDVRCameraCtrls::InitCameraCtrls(COnlineDeviceObj* camera, bool bModifyCamState) {
  CDVRCameraTab* tab = Tab();
  auto* cam = AsCamera(camera);
  bool result = true;
  const bool granted =
      tab != nullptr && tab->SetPermGroupBox(m_pCameraCfgBox, camera, QLatin1String(kSetConfigurationRight),
                                             QLatin1String(kGetConfigurationRight));
  if (!granted) {
    bool shown = false;
    AddTabs(camera, shown);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_pCameraNameAttrBox, m_pCameraAttrBox, m_pCameraAttrBox2,
                                         m_pCameraCfgBox, m_pCameraSettings, m_pIPAddressGB}) {
      if (w != nullptr) w->hide();
    }
    // indexOf gives -1 when the page is already outside the tab widget. Otherwise it goes back to
    // the panel without a parent, as InitCameraPage left it.
    if (m_pCameraSettings != nullptr && m_pIPCameraTab != nullptr) {
      const int at = m_pCameraSettings->indexOf(m_pIPCameraTab);
      if (at >= 0) {
        m_pCameraSettings->removeTab(at);
        m_pIPCameraTab->setParent(nullptr);
      }
    }
    result = false;
  } else {
    if (m_pCameraSettings != nullptr) m_pCameraSettings->show();
    // The agent is asked only if the camera does not already report its configuration as read.
    const bool available = cam != nullptr && (cam->GetConfigRead() || ReadConfiguration(cam));
    bool shown = false;
    AddTabs(camera, shown);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pCameraNameAttrBox, m_pCameraAttrBox,
                                                      m_pCameraAttrBox2, m_pCameraCfgBox}) {
      if (w != nullptr) w->show();
    }
    // Passes the configuration box's state on to the other boxes, so all four agree.
    EnableControls(m_pCameraCfgBox == nullptr || m_pCameraCfgBox->isEnabled());
    if (bModifyCamState && cam != nullptr) {
      const CAMERA_STATES state = cam->GetIPCameraState();
      // A finished run is reported once: when the camera is shown again its success state is reset
      // to NONE and the status text disappears.
      if (state == SUCCEEDED_INIT || state == SUCCEEDED_UNINIT) {
        cam->SetIPCameraState(NONE);
      } else if (state == RETRIEVING_CONFIG && cam->GetDeviceState() == ONLINE) {
        cam->SetIPCameraState(SUCCEEDED_INIT);
        if (SetAttribute(cam->GetUDN(), QStringLiteral("Disabled"), QStringLiteral("0")))
          cam->SetDisabled(false);
      }
    }
    // With the configuration box disabled, the IP box gets a decision of its own from an access
    // check on this camera.
    if (m_pCameraCfgBox != nullptr && !m_pCameraCfgBox->isEnabled() && m_pIPAddressGB != nullptr &&
        cam != nullptr)
      m_pIPAddressGB->setEnabled(CDataStore::Instance()->CheckAccess(
          QLatin1String(kSetConfigurationRight), QLatin1String(kPermAttribute), cam->GetUDN()));
    if (available) {
      if (CSrvMotionDevicePlugin* motion = MotionPlugin()) motion->SetMotionServiceCB(true, cam);
      admincommon::WaitCursor wait;
      const COnlineCameraDeviceObj::Config config = cam->GetConfig();
      // Loading must not look like an edit: unblocked, these widgets would call CfgChangedSlot.
      // The blockers last to the end of this branch and so also cover a value change caused by
      // setRange in CoaxModeChangedSlot. A blocker on a null pointer does nothing.
      const QSignalBlocker q1(m_pProtocolAddr);
      const QSignalBlocker q2(m_pBrightnessValue);
      const QSignalBlocker q3(m_pContrastValue);
      const QSignalBlocker q4(m_pHueValue);
      const QSignalBlocker q5(m_pSaturationValue);
      SetIndex(m_pFilterLevel, config.filterLevel);
      SetIndex(m_pRadeziraz, config.controlMode);
      if (m_pProtocolAddr != nullptr) m_pProtocolAddr->setValue(config.protocolAddress);
      SetIndex(m_pBrightnessMode, config.brightnessMode);
      SetValue(m_pBrightnessValue, config.brightnessValue);
      SetIndex(m_pContrastMode, config.contrastMode);
      SetValue(m_pContrastValue, config.contrastValue);
      SetIndex(m_pHueMode, config.hueMode);
      SetValue(m_pHueValue, config.hueValue);
      SetIndex(m_pSaturationMode, config.saturationMode);
      SetValue(m_pSaturationValue, config.saturationValue);
      // setCurrentIndex does not emit activated, so the slots that follow a mode change are called
      // by hand to bring the sliders and the address into line.
      CoaxModeChangedSlot();
      BrightnessModeSlot();
      ContrastModeSlot();
      HueModeSlot();
      SaturationModeSlot();
      SetIPCameraInformation(cam);
      if (m_pCameraTypeCB != nullptr) {
        m_pCameraTypeCB->setEnabled(config.typeConfigurable);
        // The list has entries 0 to 2 for other cameras and a fourth, index 3, for IP cameras.
        // With a count of 3 an IP camera gets the entry inserted; with a count of 4 another camera
        // has it removed. The count test keeps repeated calls from adding it twice. This has to
        // precede the selection of the type further down, since index 3 cannot be selected before
        // it exists.
        if (cam->GetIPCamera() && m_pCameraTypeCB->count() <= kIpDomeType) {
          if (m_strIPCamTypeTr.isEmpty()) m_strIPCamTypeTr = Label(this, "CAMERA_TYPE_IP_DOME");
          QPixmap dome;
          CUtility::GetCachedPixmapFullPath(QLatin1String(kDomeIcon), dome);
          m_pCameraTypeCB->insertItem(kIpDomeType, QIcon(dome), m_strIPCamTypeTr);
        } else if (!cam->GetIPCamera() && m_pCameraTypeCB->count() > kIpDomeType) {
          m_pCameraTypeCB->removeItem(kIpDomeType);
        }
      }
      ShowTriState(m_pAudioCB, config.audio);
      ShowTriState(m_pMCEServiceCB, config.mce);
      if (m_pRadeziraz != nullptr) m_pRadeziraz->setEnabled(config.controlModeConfigurable);
      // Comes after CoaxModeChangedSlot, which enables the address for modes 3 and 4; a mode that
      // cannot be configured overrides that.
      if (!config.controlModeConfigurable && m_pProtocolAddr != nullptr) m_pProtocolAddr->setEnabled(false);
    } else {
      EnableControls(false);
      if (CSrvMotionDevicePlugin* motion = MotionPlugin()) motion->SetMotionServiceCB(false, cam);
      SetIPCameraInformation(cam);
    }
  }
  // SetIPCameraInformation changes the combo by program, which does not emit activated, so the
  // button is brought up to date here.
  UpdateInitializeButtonSlot();
  if (cam != nullptr) {
    // These values come from the camera object, not from the agent, and are shown even if the
    // configuration could not be read. Only the number needs a blocker, as its valueChanged would
    // mark the attributes as changed.
    const QSignalBlocker q(m_pCameraNumber);
    if (m_pCameraNumber != nullptr) m_pCameraNumber->setValue(cam->GetCameraNumber());
    SetIndex(m_pCameraTypeCB, cam->GetCameraType());
    if (m_pCovertCB != nullptr) m_pCovertCB->setChecked(cam->GetCovert());
    if (m_pDisableCB != nullptr) m_pDisableCB->setChecked(cam->GetDisabled());
  }
  return result;
}

// The slider can be moved only in mode 0; a missing mode combo counts as 0 and leaves it usable.
// The three slots below follow the same rule.
void CDVRCameraCtrls::BrightnessModeSlot() {
  if (m_pBrightnessValue != nullptr) m_pBrightnessValue->setEnabled(Index(m_pBrightnessMode) == 0);
}
void CDVRCameraCtrls::ContrastModeSlot() {
  if (m_pContrastValue != nullptr) m_pContrastValue->setEnabled(Index(m_pContrastMode) == 0);
}
void CDVRCameraCtrls::HueModeSlot() {
  if (m_pHueValue != nullptr) m_pHueValue->setEnabled(Index(m_pHueMode) == 0);
}
void CDVRCameraCtrls::SaturationModeSlot() {
  if (m_pSaturationValue != nullptr) m_pSaturationValue->setEnabled(Index(m_pSaturationMode) == 0);
}

// Mode 3 takes addresses 0 to 255 and mode 4 takes 1 to 256; in other modes the field is disabled
// and keeps its value. setRange clamps: going from mode 3 to 4 with address 0 gives 1, and going
// back with 256 gives 255.
void CDVRCameraCtrls::CoaxModeChangedSlot() {
  if (m_pProtocolAddr == nullptr) return;
  const int mode = Index(m_pRadeziraz);
  if (mode == 3) {
    m_pProtocolAddr->setRange(0, 255);
    m_pProtocolAddr->setEnabled(true);
  } else if (mode == 4) {
    m_pProtocolAddr->setRange(1, 256);
    m_pProtocolAddr->setEnabled(true);
  } else {
    m_pProtocolAddr->setEnabled(false);
  }
}

// Fetches the motion plug-in once and keeps it for later cameras, then lets it add its page for
// this one. `shown` is only ever set to true, so the caller has to start it at false. An exception
// from the plug-in is logged and the rest of the panel carries on without the page.
void CDVRCameraCtrls::AddTabs(COnlineDeviceObj* camera, bool& shown) {
  if (m_pMotionPlugin.IsEmpty() != 0) {
    const QString name = CDataStore::Instance()->GetPluginNameForKey(QStringLiteral("MotionDetection"));
    if (name.isEmpty()) return;
    IZtPlugin* plugin = AdminGetPlugin(name.toLatin1().constData());
    if (plugin == nullptr) return;
    CSrvMotionDevicePlugin* motion = AsSrvMotionDevicePlugin(plugin);
    // A plug-in under the service's name that is not the motion service is given back: no tab.
    if (motion == nullptr) {
      plugin->Release(-1);
      return;
    }
    m_pMotionPlugin = motion;
  }
  try {
    if (m_pMotionPlugin->AddTab(camera, m_pCameraSettings, m_pDVRCameraTab.data())) shown = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CDVRCameraCtrls::CancelSelections() {
  if (CSrvMotionDevicePlugin* motion = MotionPlugin()) motion->CancelChanges();
}
void CDVRCameraCtrls::CleanUpSelections() {
  if (CSrvMotionDevicePlugin* motion = MotionPlugin()) motion->ApplyChanges();
}

int CDVRCameraCtrls::CameraNumber() const {
  return m_pCameraNumber != nullptr ? m_pCameraNumber->value() : 0;
}

void CDVRCameraCtrls::FocusCameraNumber() {
  // Selecting the whole number lets the next key typed replace it.
  if (m_pCameraNumber == nullptr) return;
  m_pCameraNumber->setFocus();
  m_pCameraNumber->selectAll();
}

// Attributes go first: saving the type updates the camera object and reads its configuration
// again, and the configuration step then starts from that state. The result reflects the
// configuration step alone. An object that is not a camera counts as saved.
bool CDVRCameraCtrls::SaveVideoDeviceProperties(COnlineDeviceObj* camera) {
  if (!IsKind(camera, kCameraKind) || AsCamera(camera) == nullptr) return true;
  CDVRCameraTab* tab = Tab();
  if (tab == nullptr) return true;
  // Attributes are written only when marked as changed and when their box is enabled and not
  // hidden.
  if (tab->GetAttrFlag() && m_pCameraAttrBox != nullptr && m_pCameraAttrBox->isEnabled() &&
      !m_pCameraAttrBox->isHidden())
    SaveDeviceAttributes(camera);
  bool result = true;
  CSrvMotionDevicePlugin* motion = MotionPlugin();
  // The motion-service switch alone is sent only from a configuration box the user may edit.
  if (tab->GetConfigFlag() ||
      (motion != nullptr && motion->IsMotionServiceCBModified(camera) && m_pCameraCfgBox != nullptr &&
       !m_pCameraCfgBox->isHidden() && m_pCameraCfgBox->isEnabled()))
    result = SaveDeviceConfiguration(camera);
  // Comes last, because the steps above still ask the plug-in what has changed.
  if (motion != nullptr) motion->ApplyChanges();
  return result;
}

void CDVRCameraCtrls::SaveDeviceAttributes(COnlineDeviceObj* camera) {
  auto* cam = AsCamera(camera);
  CZtAutoRef<IDMAbstract> dm = DeviceManager();
  if (cam == nullptr || dm.IsEmpty() != 0) return;
  // Each value is copied to the camera object only after its write succeeded, so the object does
  // not run ahead of the registry.
  auto write = [this, cam, &dm](const char* name, const QString& value) {
    return WriteAttribute(&*dm, cam, name, value);
  };
  try {
    const int number = CameraNumber();
    if (write("CameraNumber", QString::number(number))) cam->SetCameraNumber(number);
    if (m_pCovertCB != nullptr &&
        write("CovertCamera", m_pCovertCB->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
      cam->SetCovert(m_pCovertCB->isChecked());
    const bool disabled = m_pDisableCB != nullptr && m_pDisableCB->isChecked();
    if (write("Disabled", QString::number(disabled ? 1 : 0))) cam->SetDisabled(disabled);
    const int type = Index(m_pCameraTypeCB);
    if (write("CameraType", QString::number(type))) {
      cam->SetCameraType(type);
      // The settings can depend on the type, so they are read again before SaveDeviceConfiguration
      // compares the panel with them.
      ReadConfiguration(cam);
    }
  } catch (const CRkException& e) {
    // What fails here is the object's own update after a write; the address and the motion
    // attributes below are separate settings and are still saved.
    CMsgLogger::Instance()->LogException(e, 1);
  }
  SaveDeviceIPAddress(cam);
  SaveMotionAttributes(cam, &*dm);
}

// True only when the registry took the value; callers change their own copy on that condition.
bool CDVRCameraCtrls::WriteAttribute(IDMAbstract* dm, COnlineCameraDeviceObj* cam, const char* name,
                                     const QString& value) {
  // Each attribute is its own write: one that fails, by a refusal or by an exception, is reported
  // and the writes after it still go out.
  try {
    if (dm->SetDeviceAttributeValue(cam->GetUDN(), QLatin1String(name), value)) return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  ReportRegistryFailure(cam);
  return false;
}

// Writes the motion page's values if the plug-in reports a change. `stored` begins as the camera's
// present values and takes over only those whose write succeeded, so a refused value keeps its old
// setting.
void CDVRCameraCtrls::SaveMotionAttributes(COnlineCameraDeviceObj* cam, IDMAbstract* dm) {
  CSrvMotionDevicePlugin* motion = MotionPlugin();
  if (motion == nullptr) return;
  const QString udn = cam->GetUDN();
  auto write = [this, cam, dm](const char* name, const QString& value) {
    return WriteAttribute(dm, cam, name, value);
  };
  // Times are stored as whole seconds: 00:01:30 gives 0 * 3600 + 1 * 60 + 30 = 90.
  auto seconds = [](const QTime& t) { return t.hour() * 3600 + t.minute() * 60 + t.second(); };
  try {
    if (!motion->AttributeHasChanged()) return;
    COnlineCameraDeviceObj::MotionAttributes stored = cam->GetMotionAttributes();
    const QString comment = motion->GetMotionDetectionComment();
    if (write("Alarm_Comment", comment)) stored.comment = comment;
    const bool show = motion->GetShowMotionFlag();
    if (write("DVR_ShowMotion", QString::number(show ? 1 : 0))) {
      // Compared before `stored` is overwritten, so open video tiles are touched only when the
      // flag really changes.
      if (show != stored.showMotion) UpdateVideoWidgetMotionFlag(udn, show);
      stored.showMotion = show;
    }
    bool timesChanged = false;
    const int pre = seconds(motion->GetMotionPreAlarm());
    if (write("PreAlarm", QString::number(pre))) {
      // Set only after a successful write of a different value: 10 stored and 10 on the page
      // leaves it false, while 10 and 15 makes it true.
      timesChanged = pre != stored.preAlarmSeconds;
      stored.preAlarmSeconds = pre;
    }
    const int post = seconds(motion->GetMotionPostAlarm());
    if (write("PostAlarm", QString::number(post))) {
      timesChanged = timesChanged || post != stored.postAlarmSeconds;
      stored.postAlarmSeconds = post;
    }
    // The schedule update receives only the UDN, so the camera object has to hold the new times
    // first. One update serves both times.
    cam->SetMotionAttributes(stored);
    if (timesChanged) ZtDataStoreRequests::UpdateMotionSchedules(udn, true);
    const int number = motion->GetMotionDetectionNumber();
    if (write("AlarmNumber", QString::number(number))) stored.alarmNumber = number;
    const int severity = motion->GetMotionDetectionSeverity();
    if (write("Alarm_Severity", QString::number(severity))) stored.severity = severity;
    // The number and severity were written after the first SetMotionAttributes and need this
    // second one to reach the camera.
    cam->SetMotionAttributes(stored);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// Passes the flag to the tiles that show this camera, in all workspaces. The search does not stop
// at the first match, since several tiles can show the same camera.
void CDVRCameraCtrls::UpdateVideoWidgetMotionFlag(QString strCameraUID, bool bShowMotion) {
  IZtPlugin* plugin = AdminGetPlugin("MediaWorkspace");
  if (plugin == nullptr) return;
  CZtAutoRef<CMediaWorkspace> workspaces(AsMediaWorkspace(plugin), 0);
  // The loop is bounded by both the reported count and the list's size, so the smaller one holds
  // if they differ.
  const unsigned int count = workspaces->GetWorkspaceCount();
  for (unsigned int i = 0; i < count && i < static_cast<unsigned int>(workspaces->m_pWorkspaces.count());
       ++i) {
    CWorkspaceData* data = workspaces->m_pWorkspaces.at(static_cast<int>(i));
    if (data == nullptr) continue;
    for (int t = 0; t < data->m_VideoWidget.count(); ++t) {
      IZtMediaWidget* tile = data->m_VideoWidget.at(t);
      if (tile == nullptr) continue;
      COnlineDeviceObj* device = tile->GetDevice();
      if (device != nullptr && device->GetUDN() == strCameraUID) tile->SetShowMotion(bShowMotion);
    }
  }
}

// Logs one changed setting with user, device name and UDN. strText carries the old value and
// strValue the new one, in the order in which the catalogue text receives them.
void CDVRCameraCtrls::SendConfigurationMsg(unsigned int message, COnlineDeviceObj* pDevice, QString strText,
                                           QString strValue) {
  if (pDevice == nullptr) return;
  LogCatalogue(message, {UserName(), pDevice->GetDeviceName(), pDevice->GetUDN(), strText, strValue}, 1);
}

bool CDVRCameraCtrls::SaveDeviceConfiguration(COnlineDeviceObj* camera) {
  auto* cam = AsCamera(camera);
  if (cam == nullptr) return true;
  // Runs before GetConfig, so that what the plug-in changes on the camera is part of the copy
  // edited below.
  if (CSrvMotionDevicePlugin* motion = MotionPlugin()) motion->SaveMotionServiceCB(cam);
  COnlineCameraDeviceObj::Config config = cam->GetConfig();
  // Logs a combo whose index differs from the stored one, with the entries' texts: stored 1 and
  // current 2 logs the text of entry 1 and then that of entry 2. It must run while `config` still
  // has the old values, that is, before the assignments below.
  auto auditIndex = [&](QComboBox* combo, int stored, unsigned int message) {
    if (combo != nullptr && combo->currentIndex() != stored)
      SendConfigurationMsg(message, cam, ItemText(combo, stored), ItemText(combo, combo->currentIndex()));
  };
  auto auditNumber = [&](int now, int stored, unsigned int message) {
    if (now != stored) SendConfigurationMsg(message, cam, QString::number(stored), QString::number(now));
  };
  auditIndex(m_pFilterLevel, config.filterLevel, MSG_INFO_CAMERA_FILTER_LEVEL_5);
  auditIndex(m_pRadeziraz, config.controlMode, MSG_INFO_CAMERA_CONTROL_MODE_5);
  if (m_pProtocolAddr != nullptr)
    auditNumber(m_pProtocolAddr->value(), config.protocolAddress, MSG_INFO_CAMERA_PROTOCOL_ADDRESS_5);
  auditNumber(static_cast<int>(Value(m_pBrightnessValue, config.brightnessValue)),
              static_cast<int>(config.brightnessValue), MSG_INFO_CAMERA_BRIGHTNESS_5);
  auditNumber(static_cast<int>(Value(m_pContrastValue, config.contrastValue)),
              static_cast<int>(config.contrastValue), MSG_INFO_CAMERA_CONTRAST_5);
  auditNumber(static_cast<int>(Value(m_pHueValue, config.hueValue)), static_cast<int>(config.hueValue),
              MSG_INFO_CAMERA_HUE_5);
  auditNumber(static_cast<int>(Value(m_pSaturationValue, config.saturationValue)),
              static_cast<int>(config.saturationValue), MSG_INFO_CAMERA_SATURATION_5);
  // The panel's values replace those in the copy. Where a widget is missing the stored value
  // stays, except for these two, which become -1.
  config.audio = TriState(m_pAudioCB);
  config.mce = TriState(m_pMCEServiceCB);
  if (m_pFilterLevel != nullptr) config.filterLevel = m_pFilterLevel->currentIndex();
  if (m_pRadeziraz != nullptr) config.controlMode = m_pRadeziraz->currentIndex();
  if (m_pProtocolAddr != nullptr) config.protocolAddress = m_pProtocolAddr->value();
  if (m_pBrightnessMode != nullptr) config.brightnessMode = m_pBrightnessMode->currentIndex();
  config.brightnessValue = Value(m_pBrightnessValue, config.brightnessValue);
  if (m_pContrastMode != nullptr) config.contrastMode = m_pContrastMode->currentIndex();
  config.contrastValue = Value(m_pContrastValue, config.contrastValue);
  if (m_pHueMode != nullptr) config.hueMode = m_pHueMode->currentIndex();
  config.hueValue = Value(m_pHueValue, config.hueValue);
  if (m_pSaturationMode != nullptr) config.saturationMode = m_pSaturationMode->currentIndex();
  config.saturationValue = Value(m_pSaturationValue, config.saturationValue);
  cam->SetConfig(config);
  CAdminPluginAs<IGuiCameraCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_CAMERACFG_AGENT);
  // The plug-in reference is tested before use, as the agent may not be available.
  if (plugin.IsEmpty() != 0) {
    // Nothing can reach the camera: the save did not happen, and Apply stays on.
    CMsgLogger::Instance()->DisplayMessage(
        CatalogueText(MSG_ERROR_DEVICE_CONFIGURATION_1, {cam->GetDeviceName()}), admincommon::Caption());
    return false;
  }
  try {
    // The agent's answer is the result of the save. An exception is shown to the user and counts
    // as a failure.
    return plugin->SendConfiguration(
        cam, CAMERA_CONFIGURATION::CAMERA_TYPE(cam->GetCameraType()),
        ZENTORR::_TRI_STATE_CONFIG(config.motion), ZENTORR::_TRI_STATE_CONFIG(config.audio),
        ZENTORR::_TRI_STATE_CONFIG(config.mce), CAMERA_CONFIGURATION::CONTROL_MODE(config.controlMode),
        config.protocolAddress, config.filterLevel, config.brightnessMode, config.brightnessValue,
        config.contrastMode, config.contrastValue, config.hueMode, config.hueValue, config.saturationMode,
        config.saturationValue, config.pictureQualityLocal ? 1 : 0, config.videoPair,
        CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT(config.audioHardware));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->DisplayException(e, admincommon::Caption());
    return false;
  }
}

// Entry 0 stands for no address, so index 0 and -1 both give an empty string.
QString CDVRCameraCtrls::ChosenAddress() const {
  if (m_pIPAddressCB == nullptr || m_pIPAddressCB->currentIndex() <= 0) return QString();
  return m_pIPAddressCB->currentText();
}

// Only appends; the caller first removes the old entries, or they would appear twice.
void CDVRCameraCtrls::LoadIPAddresses() {
  if (m_pIPAddressCB == nullptr) return;
  for (const QString& address : m_pIPAddressSelectionDlg.GetAvailableIPAddresses())
    m_pIPAddressCB->addItem(address);
}

// Index of the first entry with exactly this text, or -1 when there is none or no combo.
int CDVRCameraCtrls::GetIPIndex(QString strIP) {
  if (m_pIPAddressCB == nullptr) return -1;
  for (int i = 0; i < m_pIPAddressCB->count(); ++i) {
    if (m_pIPAddressCB->itemText(i) == strIP) return i;
  }
  return -1;
}

// Rebuilds the address list around the camera's own address and shows or hides the IP box and
// page. The selection returns to the camera's address, so a choice that has not been saved is
// lost. A null camera is treated like one without IP.
void CDVRCameraCtrls::SetIPCameraInformation(COnlineDeviceObj* camera) {
  if (m_pIPAddressGB == nullptr || m_pIPAddressCB == nullptr) return;
  auto* cam = AsCamera(camera);
  if (cam != nullptr && cam->GetIPCamera()) {
    while (m_pIPAddressCB->count() > 1) m_pIPAddressCB->removeItem(1);
    // Entry 0, for no address, has survived the loop above; the available addresses follow from
    // index 1.
    LoadIPAddresses();
    const QString address = cam->GetIPAddress();
    if (!address.isEmpty()) {
      QPixmap arrow;
      CUtility::GetCachedPixmapFullPath(QLatin1String(kIpArrowIcon), arrow);
      int index = GetIPIndex(address);
      // The camera's address need not be among the available ones. With entries none, A and B and
      // a camera at C, C is added and found at index 3; a camera at A gets the arrow on index 1.
      if (index < 0) {
        m_pIPAddressCB->addItem(QIcon(arrow), address);
        index = GetIPIndex(address);
      } else {
        m_pIPAddressCB->setItemIcon(index, QIcon(arrow));
        m_pIPAddressCB->setItemText(index, address);
      }
      m_pIPAddressCB->setCurrentIndex(index);
    } else {
      m_pIPAddressCB->setCurrentIndex(0);
    }
    m_pIPAddressCB->setFont(m_pIPAddressCB->font());
    m_pIPAddressCB->updateGeometry();
    m_pIPAddressGB->show();
    // The page is inserted only if it is not there yet, since this method runs on each refresh.
    // insertTab makes the tab widget its parent again.
    if (m_pCameraSettings != nullptr && m_pIPCameraTab != nullptr &&
        m_pCameraSettings->indexOf(m_pIPCameraTab) < 0)
      m_pCameraSettings->insertTab(kIpCameraPage, m_pIPCameraTab, m_strIPCameraTabLabel);
    UpdateIPCameraStatus(cam);
    return;
  }
  m_pIPAddressGB->hide();
  // Taking the page out also clears its parent, the state in which the destructor deletes it
  // itself.
  if (m_pCameraSettings != nullptr && m_pIPCameraTab != nullptr) {
    const int at = m_pCameraSettings->indexOf(m_pIPCameraTab);
    if (at >= 0) {
      m_pCameraSettings->removeTab(at);
      m_pIPCameraTab->setParent(nullptr);
    }
  }
}

// Maps the camera's IP state to text, combo and progress bar. Initializing and uninitializing lock
// the address combo and run the bar; retrieving the configuration runs the bar but leaves the
// combo usable; the other states stop it.
void CDVRCameraCtrls::UpdateIPCameraStatus(COnlineDeviceObj* camera) {
  auto* cam = AsCamera(camera);
  if (cam == nullptr || m_pIPCamStatelbl == nullptr || m_pIPAddressCB == nullptr ||
      m_pIPCamProgress == nullptr)
    return;
  const char* key = nullptr;
  bool comboEnabled = true;
  bool running = false;
  switch (cam->GetIPCameraState()) {
    case NONE:
      break;
    case SUCCEEDED_INIT:
      key = "DVR_IP_CAMERA_STATE_SUCCEEDED_INIT";
      break;
    case RETRIEVING_CONFIG:
      key = "DVR_IP_CAMERA_STATE_CONFIGURATION_INIT";
      running = true;
      break;
    case SUCCEEDED_UNINIT:
      key = "DVR_IP_CAMERA_STATE_SUCCEEDED_UNINIT";
      break;
    case INITIALIZING:
      key = "DVR_IP_CAMERA_STATE_INITIALIZING";
      comboEnabled = false;
      running = true;
      break;
    case UNINITIALIZING:
      key = "DVR_IP_CAMERA_STATE_UNINITIALIZING";
      comboEnabled = false;
      running = true;
      break;
    case FAILED:
      key = "DVR_IP_CAMERA_STATE_FAILED";
      break;
  }
  // NONE has no key and clears the text left by an earlier state.
  m_pIPCamStatelbl->setText(key != nullptr ? TrLabel(key) : QString());
  m_pIPAddressCB->setEnabled(comboEnabled);
  if (running)
    StartProgressBarTimer();
  else
    StopProgressBarTimer();
  m_pIPCamStatelbl->show();
}

// An address chosen (index 1 or above) offers to initialize. Entry 0 offers to uninitialize, but
// only if the list has at least one address beside it; with entry 0 alone the button is disabled.
void CDVRCameraCtrls::UpdateInitializeButtonSlot() {
  if (m_pIPInitializeBtn == nullptr || m_pIPAddressCB == nullptr) return;
  if (m_pIPAddressCB->currentIndex() <= 0) {
    if (m_pIPAddressCB->count() >= 2) {
      m_pIPInitializeBtn->setText(TrLabel("DVR_IP_CAMERA_UNINITIALIZE"));
      m_pIPInitializeBtn->setEnabled(true);
    } else {
      m_pIPInitializeBtn->setEnabled(false);
    }
    return;
  }
  m_pIPInitializeBtn->setText(TrLabel("DVR_IP_CAMERA_INITIALIZE"));
  m_pIPInitializeBtn->setEnabled(true);
}

void CDVRCameraCtrls::IPInitializeBtnSlot() {
  COnlineDeviceObj* camera = CurrentCamera();
  if (camera != nullptr && m_pIPAddressGB != nullptr && !m_pIPAddressGB->isHidden()) {
    // With entry 0 selected the address passed is empty, which matches the button's offer to
    // uninitialize. The box is refreshed only after a successful save.
    if (m_pIPAddressSelectionDlg.SaveIPAddress(camera, ChosenAddress(), this)) {
      UpdateIPCameraStatus(camera);
      SetIPCameraInformation(camera);
    }
  }
  UpdateInitializeButtonSlot();
}

void CDVRCameraCtrls::IPAddressBtnSlot() {
  COnlineDeviceObj* camera = CurrentCamera();
  m_pIPAddressSelectionDlg.Initialize(m_pParentDlg, camera, ChosenAddress());
  // The current camera is asked for again, because it can have changed while the dialog was open.
  SetIPCameraInformation(CurrentCamera());
}

// False when the IP box is not in use or the save fails. An unchanged address returns true without
// starting anything, so saving other attributes does not configure the camera again.
bool CDVRCameraCtrls::SaveDeviceIPAddress(COnlineDeviceObj* camera) {
  if (camera == nullptr || m_pIPAddressGB == nullptr || m_pIPAddressGB->isHidden()) return false;
  const QString address = ChosenAddress();
  if (address == camera->GetIPAddress()) return true;
  const bool saved = m_pIPAddressSelectionDlg.SaveIPAddress(camera, address, this);
  if (saved) {
    UpdateIPCameraStatus(camera);
    SetIPCameraInformation(camera);
  }
  return saved;
}

void CDVRCameraCtrls::StartProgressBarTimer() {
  if (m_ProgressTimer == nullptr) return;
  // A bar already running is not reset, so passing from one running state to the next does not
  // throw it back to 0.
  if (!m_ProgressTimer->isActive()) {
    m_ProgressTimer->start(kProgressPeriodMs);
    if (m_pIPCamProgress != nullptr) m_pIPCamProgress->setValue(0);
  }
  if (m_pIPCamProgress != nullptr) m_pIPCamProgress->show();
}

void CDVRCameraCtrls::StopProgressBarTimer() {
  if (m_ProgressTimer != nullptr) m_ProgressTimer->stop();
  if (m_pIPCamProgress != nullptr) m_pIPCamProgress->hide();
}

// Moves the bar back and forth: up by one step per tick until it passes 100, then down until it
// reaches 0 or less. If a new run starts at 0 while the direction is still down, the first tick
// computes a negative value and only turns the direction; QProgressBar ignores a value below its
// minimum.
void CDVRCameraCtrls::ProgressBarTimer() {
  if (m_pIPCamProgress == nullptr) return;
  int value = 0;
  if (!m_bProgressDirection) {
    value = m_pIPCamProgress->value() + kProgressStep;
    if (value > 100) m_bProgressDirection = true;
  } else {
    value = m_pIPCamProgress->value() - kProgressStep;
    if (value <= 0) m_bProgressDirection = false;
  }
  // The bar's own range would clamp 110 away; the value is kept as the movement counts it.
  if (m_pIPCamProgress->maximum() < value) m_pIPCamProgress->setMaximum(value);
  m_pIPCamProgress->setValue(value);
}

// Handles a state change posted by a configuration run. The event names the camera by UDN and it
// is looked up here, since it may have gone by the time the event arrives. The type test comes
// first because it is what justifies the cast.
void CDVRCameraCtrls::customEvent(QEvent* event) {
  if (!CUtility::IsRunning() || static_cast<int>(event->type()) != ZtGuiEvent::kIpCameraConfigState) return;
  auto* change = static_cast<CIPCamerConfigStateChange*>(event);
  CDataStore* store = CDataStore::Instance();
  auto* cam = AsCamera(store->FindOnlineDevice(change->m_strUdn));
  if (cam == nullptr) return;
  if (!change->m_strNewIpAddress.isEmpty() || !change->m_strOldIpAddress.isEmpty()) {
    // After a failed run the list of available addresses stays as it is; otherwise the new and old
    // address are passed on to it.
    if (cam->GetIPCameraState() != FAILED)
      m_pIPAddressSelectionDlg.UpdateIPAddressList(change->m_strNewIpAddress, change->m_strOldIpAddress);
    // Refreshes the box for the camera on display, which need not be the one the event is about.
    SetIPCameraInformation(CurrentCamera());
  }
  CDVRCameraTab* tab = Tab();
  // Retrieval ends when the event asks for the online check: the state becomes SUCCEEDED_INIT and
  // a camera still marked offline is set online, then the tree shows it.
  if (cam->GetIPCameraState() == RETRIEVING_CONFIG && change->m_bCheckOnline) {
    cam->SetIPCameraState(SUCCEEDED_INIT);
    if (cam->GetDeviceState() == OFFLINE) cam->SetState(ONLINE);
    if (tab != nullptr) tab->UpdateDeviceInTreeView(cam);
  }
  // Read again, since the block above may just have changed it; such a camera then gets the same
  // completion steps as one that arrived here as succeeded.
  const CAMERA_STATES state = cam->GetIPCameraState();
  if (state == SUCCEEDED_INIT || state == SUCCEEDED_UNINIT) {
    if (tab != nullptr) tab->IPCameraInitialized(cam);
    if (state == SUCCEEDED_INIT) {
      // A camera that has just been initialized is switched on; the object follows only if the
      // registry accepted the attribute.
      if (SetAttribute(cam->GetUDN(), QStringLiteral("Disabled"), QStringLiteral("0")))
        cam->SetDisabled(false);
    } else if (tab != nullptr) {
      tab->UpdateDeviceInTreeView(cam);
    }
  }
  UpdateIPCameraStatus(cam);
}
