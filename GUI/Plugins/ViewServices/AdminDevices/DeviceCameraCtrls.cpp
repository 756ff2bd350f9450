// DeviceCameraCtrls.cpp: the camera panel's page, its fill from the camera object, its small
// slots and the picture quality with its stream details.
#include "AdminDevicesCommon.h"
#include "DeviceCameraCtrls.h"

#include "AdminDevicesTab.h"
#include "CameraNeighbours.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiLensCtrlAg.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/SrvMotionDevicePlugin.h"
#include "System/Utility.h"
#include "System/VSrvAudioTab.h"
#include "System/VideoPair.h"
#include "System/VideoQuality.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtStreamPreset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {

// AsCamera compares a device's reported class name with this text exactly, so an object reporting
// any other name is not handled as a camera, even if its C++ type derives from the camera class.
constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
// The system pair's class, made by the framework loader.
constexpr const char* kVideoPairGuid = "9E9E14DF-C375-47c4-A573-12B1A711422D";
constexpr int kUserRole = Qt::UserRole;

// Passes null through and asks for both the class name and the cast to agree. Callers take a null
// result as "not a camera" and leave without touching any widget.
COnlineCameraDeviceObj* AsCamera(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kCameraClass)
             ? dynamic_cast<COnlineCameraDeviceObj*>(device)
             : nullptr;
}
// The cast is unchecked, so the plug-in must have been fetched under the matching name. A null
// pointer stays null, which lets InitCameraCtrls wrap a failed Plugin() call directly.
IZtQuellmarkDlg* AsQuellmark(IZtPlugin* plugin) { return static_cast<IZtQuellmarkDlg*>(plugin); }
IZtStreamConfigurationAg* AsStreamAgent(IZtPlugin* plugin) {
  return static_cast<IZtStreamConfigurationAg*>(plugin);
}

// Whether the device offers the service the session store knows by `shortName`.
bool HasService(COnlineDeviceObj* device, const char* shortName) {
  if (device == nullptr) return false;
  QString type;
  // The short name is first turned into the service type that devices list. A name the store does
  // not know, or one with an empty type, counts as a service not offered.
  if (!CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) || type.isEmpty())
    return false;
  return device->GetServices().contains(type);
}

// The device must not be null. A device without a parent UDN gives null, and callers read that as
// a camera that stands on its own.
COnlineDeviceObj* ParentOf(COnlineDeviceObj* device) {
  const QString parent = device->GetParentUdn();
  return parent.isEmpty() ? nullptr : CDataStore::Instance()->GetOnlineDevice(parent);
}

// Null is accepted here and in Enable because a form may lack a widget. Callers can then set
// visibility without testing each member.
void Show(QWidget* widget, bool shown) {
  if (widget != nullptr) widget->setVisible(shown);
}
void Enable(QWidget* widget, bool enabled) {
  if (widget != nullptr) widget->setEnabled(enabled);
}

// Turns the factory's exception into a log entry and a null result, so one missing plug-in does
// not stop the page. The caller gives the reference back, either with Release(-1) or through a
// CZtAutoRef built with 0.
IZtPlugin* Plugin(const char* name) {
  try {
    return CFactory::Instance()->GetPlugin(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

// A setting's value as the details show it: a resolution as "w x h", else its text.
QString ResolutionText(int width, int height) {
  return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

}  // namespace

// An entry whose user data is 0 can be chosen, any other is inert. InitPQCtrls inserts the
// separator with 1 and the first entry with 0. An entry without user data converts to 0 and so
// stays selectable.
Qt::ItemFlags CPictureQualityModel::flags(const QModelIndex& index) const {
  return data(index, kUserRole).toInt() == 0 ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

CDeviceCameraCtrls::CDeviceCameraCtrls() { InitCameraPtrs(); }

CDeviceCameraCtrls::~CDeviceCameraCtrls() {
  StopVideoWidgetTimers();
  // The timers are children of the panel. Deleting them here also takes them off its child list,
  // so the base destructor does not delete them a second time.
  delete m_VideoAttrTimer;
  delete m_VideoCfgTimer;
  m_VideoAttrTimer = m_VideoCfgTimer = nullptr;
  m_CameraGroupList.clear();
  m_AudioAssocList.clear();
  // What the operator left pending in the sub-panels is applied, as on leaving the device.
  try {
    // For each sub-panel the changes are applied before the reference is released, since the
    // pointer must not be used after Release(-1). The stop commands to the lens below likewise
    // come before PrepFinalRelease.
    if (m_pMotionPlugin != nullptr) {
      m_pMotionPlugin->ApplyChanges();
      m_pMotionPlugin->Release(-1);
    }
    if (m_pAudioTab != nullptr) {
      m_pAudioTab->ApplyChanges();
      m_pAudioTab->Release(-1);
    }
    if (m_pQuellmarkTab != nullptr) {
      m_pQuellmarkTab->ApplyAnalyticsChanges();
      m_pQuellmarkTab->Release(-1);
    }
    if (m_pLensCtrl != nullptr) {
      IGuiLensCtrlAg* lens = AsLensCtrlAgent(m_pLensCtrl);
      // A lens still moving is stopped now: its stop timer goes with the panel.
      if (m_pIrisStopTimer != nullptr && m_pIrisStopTimer->isActive()) lens->IrisAsync(0);
      if (m_pFocusStopTimer != nullptr && m_pFocusStopTimer->isActive()) lens->FocusAsync(0);
      lens->PrepFinalRelease();
      m_pLensCtrl->Release(-1);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_pMotionPlugin = nullptr;
  m_pAudioTab = nullptr;
  m_pQuellmarkTab = nullptr;
  m_pLensCtrl = nullptr;
}

// Looks up a translated label. Callers mostly keep the result in a member and ask again only while
// that member is empty.
QString CDeviceCameraCtrls::Text(const char* key) {
  return SlotGetResource(QStringLiteral("Labels"), QLatin1String(key), QStringLiteral("text"));
}

// Forgets the widgets without deleting them, so that InitCameraPage can bind those of a form
// afresh. Timers, plug-in pointers and cached texts are not touched and carry over.
void CDeviceCameraCtrls::InitCameraPtrs() {
  m_pCameraCfgBox = nullptr;
  m_pCameraAttrBox = nullptr;
  m_pCameraSettingsTab = nullptr;
  m_pCameraAttrTab = nullptr;
  m_pCameraCfgTab = nullptr;
  m_pCameraCfgTab2 = nullptr;
  m_pCameraCfgBox2 = nullptr;
  m_pCameraNumber = nullptr;
  m_pMCEServiceCB = nullptr;
  m_pCameraTypeCB = nullptr;
  m_pRadeziraz = nullptr;
  m_pProtocolAddr = nullptr;
  m_pEnableMultiCastRB = nullptr;
  m_pEnableUniCastRB = nullptr;
  m_pCovertCameraCB = nullptr;
  m_pFilterLevel = nullptr;
  m_pBrightnessMode = nullptr;
  m_pBrightnessValue = nullptr;
  m_pContrastMode = nullptr;
  m_pContrastValue = nullptr;
  m_pHueMode = nullptr;
  m_pHueValue = nullptr;
  m_pSaturationMode = nullptr;
  m_pSaturationValue = nullptr;
  m_pHueMaxLabel = nullptr;
  m_pHueLabel = nullptr;
  m_pNoiseFilterGB = nullptr;
  m_pPicQualityCB = nullptr;
  m_pCustomizeBtn = nullptr;
  m_pDetailsGB = nullptr;
  m_pCompStream1 = m_pCompStream2 = nullptr;
  m_pResStream1 = m_pResStream2 = nullptr;
  m_pFRStream1 = m_pFRStream2 = nullptr;
  m_pBRStream1 = m_pBRStream2 = nullptr;
  m_pVideoQualityGB = nullptr;
  m_pImageFrameGB = nullptr;
  m_pConfigCamGB = nullptr;
  m_pConfigCamBtn = nullptr;
  m_pMulticastGB = nullptr;
  // These flags say that pages have been taken out of the tab widget. They must be false for a
  // freshly bound form, or the next fill would insert pages that are already there.
  m_bCameraCfgHidden = false;
  m_bCameraAttrHidden = false;
}

// May be called again: timers are made once, and signals are connected only in the branch where a
// widget is first bound. Connecting outside those branches would run a slot twice for one change.
// The preview tile and the covert box's visibility are renewed on each call.
void CDeviceCameraCtrls::InitCameraPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  if (m_VideoCfgTimer == nullptr) {
    m_VideoCfgTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): the panel owns it
    connect(m_VideoCfgTimer, SIGNAL(timeout()), this, SLOT(InitCamConfigVideoWidget()));
  }
  if (m_VideoAttrTimer == nullptr) {
    m_VideoAttrTimer = new QTimer(this);  // NOLINT(cppcoreguidelines-owning-memory): the panel owns it
    connect(m_VideoAttrTimer, SIGNAL(timeout()), this, SLOT(InitCamAttrVideoWidget()));
  }
  QObject* tab = TabObject();
  // A widget is set up when it is first bound only, so that a second call changes nothing.
  auto bind = [this](auto*& member, const char* name) { return BindFirst(member, QLatin1String(name)); };
  // Sends a widget's change to the devices tab, as an attribute change or a configuration change.
  // The tab is known here only as a QObject, so the slot is found by name at run time: a misspelt
  // name compiles and shows up only as a Qt warning.
  auto toTab = [tab](QObject* sender, const char* signal, const char* slot) {
    QObject::connect(sender, signal, tab, slot);
  };
  bind(m_pCameraCfgBox, "cameraCfgBox");
  bind(m_pCameraAttrBox, "cameraAttributeBox");
  if (bind(m_pCameraSettingsTab, "cameraSettings")) m_pCameraSettingsTab->setCurrentIndex(0);
  if (m_pCameraSettingsTab != nullptr) {
    // The page is remembered in a member because removeTab later takes it out of the tab widget
    // without deleting it, and insertTab needs the pointer to put it back. The event filter goes
    // in with the first find only.
    if (m_pCameraAttrTab == nullptr) {
      m_pCameraAttrTab = m_pCameraSettingsTab->findChild<QWidget*>(QStringLiteral("cameraAttrTab"));
      if (m_pCameraAttrTab != nullptr) m_pCameraAttrTab->installEventFilter(this);
    }
    if (m_pCameraCfgTab == nullptr) {
      m_pCameraCfgTab = m_pCameraSettingsTab->findChild<QWidget*>(QStringLiteral("cameraCfgTab"));
      if (m_pCameraCfgTab != nullptr) m_pCameraCfgTab->installEventFilter(this);
    }
  }
  if (bind(m_pCameraCfgTab2, "cameraCfgTab2")) m_pCameraCfgTab2->installEventFilter(this);
  bind(m_pCameraCfgBox2, "cameraCfgBox2");
  if (bind(m_pCameraNumber, "cameraNumber")) {
    // Unlike clicked and activated, valueChanged is also emitted when code sets a new value, so
    // filling the page from a camera reaches the tab's slot too.
    toTab(m_pCameraNumber, SIGNAL(valueChanged(int)), SLOT(AttrChangedSlot()));
    m_pCameraNumber->installEventFilter(this);
    if (m_pCameraSettingsTab != nullptr) QWidget::setTabOrder(m_pCameraSettingsTab, m_pCameraNumber);
  }
  if (bind(m_pMCEServiceCB, "mceServiceCB"))
    toTab(m_pMCEServiceCB, SIGNAL(clicked()), SLOT(CfgChangedSlot()));
  if (bind(m_pCameraTypeCB, "cameraTypeCB"))
    connect(m_pCameraTypeCB, SIGNAL(activated(int)), this, SLOT(CameraTypeSlot()));
  // Qt calls slots in the order they were connected, so the address box has its new range and
  // enabled state before the tab hears of the change.
  if (bind(m_pRadeziraz, "radezirazCombo")) {
    connect(m_pRadeziraz, SIGNAL(activated(int)), this, SLOT(CoaxModeChangedSlot()));
    toTab(m_pRadeziraz, SIGNAL(activated(int)), SLOT(CfgChangedSlot()));
  }
  if (bind(m_pProtocolAddr, "protocolAddress")) {
    toTab(m_pProtocolAddr, SIGNAL(valueChanged(int)), SLOT(CfgChangedSlot()));
    m_pProtocolAddr->installEventFilter(this);
    if (m_pRadeziraz != nullptr) QWidget::setTabOrder(m_pRadeziraz, m_pProtocolAddr);
  }
  if (bind(m_pEnableMultiCastRB, "enableMultiCastRB"))
    toTab(m_pEnableMultiCastRB, SIGNAL(clicked()), SLOT(AttrChangedSlot()));
  if (bind(m_pEnableUniCastRB, "enableUniCastRB"))
    toTab(m_pEnableUniCastRB, SIGNAL(clicked()), SLOT(AttrChangedSlot()));
  if (bind(m_pCovertCameraCB, "checkCovertCamera"))
    toTab(m_pCovertCameraCB, SIGNAL(clicked()), SLOT(AttrChangedSlot()));
  if (bind(m_pFilterLevel, "filterLevel"))
    toTab(m_pFilterLevel, SIGNAL(activated(int)), SLOT(CfgChangedSlot()));
  // Each row joins a mode combo with the slider it governs. The rows hold the addresses of the
  // members, so that binding through them fills the members themselves.
  const struct {
    QComboBox** mode;
    const char* modeName;
    const char* modeSlot;
    QSlider** value;
    const char* valueName;
  } pictures[] = {
      {&m_pBrightnessMode, "brightnessMode", SLOT(BrightnessModeSlot()), &m_pBrightnessValue,
       "brightnessValue"},
      {&m_pContrastMode, "contrastMode", SLOT(ContrastModeSlot()), &m_pContrastValue, "contrastValue"},
      {&m_pHueMode, "hueMode", SLOT(HueModeSlot()), &m_pHueValue, "hueValue"},
      {&m_pSaturationMode, "saturationMode", SLOT(SaturationModeSlot()), &m_pSaturationValue,
       "saturationValue"},
  };
  for (const auto& p : pictures) {
    if (bind(*p.mode, p.modeName)) {
      connect(*p.mode, SIGNAL(activated(int)), this, p.modeSlot);
      toTab(*p.mode, SIGNAL(activated(int)), SLOT(CfgChangedSlot()));
    }
    if (bind(*p.value, p.valueName)) {
      (*p.value)->setPageStep(1);
      toTab(*p.value, SIGNAL(valueChanged(int)), SLOT(CfgChangedSlot()));
    }
  }
  bind(m_pHueMaxLabel, "hueMaxLabel");
  bind(m_pHueLabel, "hueLabel");
  bind(m_pNoiseFilterGB, "noiseFilterGB");
  // The result is kept for the end of the method, where the combo gets its own model. Doing that
  // on a later call would replace the model and lose the entries already filled in.
  const bool comboBound = bind(m_pPicQualityCB, "picqualityCB");
  if (comboBound) {
    toTab(m_pPicQualityCB, SIGNAL(activated(int)), SLOT(CfgChangedSlot()));
    // currentIndexChanged also follows changes made by code, which keeps the stream details in
    // step while InitPQCtrls refills the combo. The tab is told through activated, which needs the
    // operator.
    connect(m_pPicQualityCB, SIGNAL(currentIndexChanged(int)), this, SLOT(PictureQualityChgSlot()));
  }
  if (bind(m_pCustomizeBtn, "camCustomizeBtn")) {
    connect(m_pCustomizeBtn, SIGNAL(clicked()), this, SLOT(CustomizePictureQuality()));
    m_pCustomizeBtn->setEnabled(false);
  }
  if (bind(m_pDetailsGB, "detailsGB")) m_pDetailsGB->hide();
  bind(m_pCompStream1, "compressionStream1");
  bind(m_pCompStream2, "compressionStream2");
  bind(m_pResStream1, "resStream1");
  bind(m_pResStream2, "resStream2");
  bind(m_pFRStream1, "frameRateStream1");
  bind(m_pFRStream2, "frameRateStream2");
  bind(m_pBRStream1, "bitRateStream1");
  bind(m_pBRStream2, "bitRateStream2");
  bind(m_pVideoQualityGB, "videoQualityGB");
  if (bind(m_pImageFrameGB, "imagingFrame")) m_pImageFrameGB->hide();
  if (bind(m_pConfigCamGB, "configureCamGB")) m_pConfigCamGB->hide();
  if (bind(m_pConfigCamBtn, "configureCamBtn"))
    connect(m_pConfigCamBtn, SIGNAL(clicked()), this, SLOT(ConfigureCameraBtn()));
  CreatePreviewTile();
  m_pCamCfgVideoWidget = nullptr;

  // The covert mark is the administrators' alone: offered only when the device manager says the
  // user is one (no built-in user id is trusted).
  if (m_pCovertCameraCB != nullptr) {
    // The 0 makes the holder take over the reference from Plugin() without adding one. The user
    // counts as no administrator until the device manager says otherwise, so a missing plug-in or
    // an exception leaves the box hidden.
    CZtAutoRef<IZtPlugin> plugin(Plugin("DMAbstract"), 0);
    bool admin = false;
    try {
      if (plugin.IsEmpty() == 0) {
        IDMAbstract* dm = AsDeviceManager(&*plugin);
        admin = dm->UserIsAdmin(dm->GetUserDbID());
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    m_pCovertCameraCB->setVisible(admin);
  }
  if (comboBound) {
    m_pPicQualityCB->setModel(
        new CPictureQualityModel(tab));  // NOLINT(cppcoreguidelines-owning-memory): the tab owns it
    // These texts serve both as combo entries and as keys: PictureQualityChgSlot and
    // GetPQVideoPair recognise the two special choices by comparing the current text with them. An
    // entry inserted with any other wording would be looked up as a quality name.
    m_strUseSystemSettingsCMTr = Text("PQ_SYSTEM_SETTINGS_CM");
    m_strCustomCMTr = Text("PQ_CUSTOM_CM");
  }
}

// When hidden, the page itself leaves the tab widget, and bAttrEnabled is not looked at. A second
// hidden call finds index -1 and changes nothing; the flag makes the next shown call insert the
// page once.
void CDeviceCameraCtrls::InitCamAttributes(bool bHidden, bool bAttrEnabled) {
  if (bHidden) {
    ShowAttrGB(false);
    if (m_pCameraSettingsTab != nullptr && m_pCameraAttrTab != nullptr) {
      const int index = m_pCameraSettingsTab->indexOf(m_pCameraAttrTab);
      if (index >= 0) {
        m_pCameraSettingsTab->removeTab(index);
        m_bCameraAttrHidden = true;
      }
    }
    return;
  }
  ShowAttrGB(true);
  Enable(m_pCameraAttrBox, bAttrEnabled);
  if (m_bCameraAttrHidden && m_pCameraSettingsTab != nullptr && m_pCameraAttrTab != nullptr) {
    if (m_strCameraAttrTabNameTr.isEmpty()) m_strCameraAttrTabNameTr = Text("CAMERA_GENERAL_TAB");
    m_pCameraSettingsTab->insertTab(0, m_pCameraAttrTab, m_strCameraAttrTabNameTr);
    m_bCameraAttrHidden = false;
  }
}

void CDeviceCameraCtrls::ShowAttrGB(bool bShow) { Show(m_pCameraAttrBox, bShow); }

// Covers the noise filter and the four mode combos only. The sliders are left out because their
// state follows from their own mode, set by the mode slots.
void CDeviceCameraCtrls::EnableCamControls(bool bEnabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_pFilterLevel, m_pBrightnessMode, m_pContrastMode,
                                                    m_pHueMode, m_pSaturationMode})
    Enable(w, bEnabled);
}

// Empties the lists only, so that groups and audio associations of the previous camera do not
// remain; InitCameraCtrls fills them again.
void CDeviceCameraCtrls::InitCamControls() {
  m_CameraGroupList.clear();
  m_AudioAssocList.clear();
}

int CDeviceCameraCtrls::GetCameraNumber() const {
  return m_pCameraNumber != nullptr ? m_pCameraNumber->value() : 0;
}

// The number is selected first, so that typing replaces it.
void CDeviceCameraCtrls::SetCameraNumberFocus() {
  if (m_pCameraNumber == nullptr) return;
  m_pCameraNumber->selectAll();
  m_pCameraNumber->setFocus(Qt::OtherFocusReason);
}

// Fills the page from a camera and returns whether there is a configuration to show. Without
// permission that is true only if the analytics page was added; with bInitCfg false it is always
// false. The attribute widgets at the end are filled in all these cases. Only a missing tab or a
// device that is not a camera leaves early, with nothing changed.
bool CDeviceCameraCtrls::InitCameraCtrls(COnlineDeviceObj* pCurDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  COnlineCameraDeviceObj* camera = AsCamera(pCurDevice);
  if (tab == nullptr || camera == nullptr) return false;
  bool pageShown = false;
  // The plug-in is fetched once and kept until the destructor releases it. After a failed fetch
  // the pointer is still null, so the next camera tries again. An exception while adding the page
  // costs that page alone.
  if (m_pQuellmarkTab == nullptr) m_pQuellmarkTab = AsQuellmark(Plugin(kQuellmarkDlg));
  if (m_pQuellmarkTab != nullptr) {
    try {
      pageShown = m_pQuellmarkTab->AddAnalyticsTab(camera, m_pCameraSettingsTab, tab);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      pageShown = false;
    }
  }
  bool result = false;
  bool available = true;
  if (!bInitCfg) {
    AddTabs(camera, pageShown);
    tab->InitAttributesCtrls();
  } else {
    if (m_pQuellmarkTab != nullptr && pageShown) m_pQuellmarkTab->SetAnalyticsActive(true);
    // A false result takes the configuration pages away and skips reading the configuration. The
    // notice about missing permission appears only if no analytics page is there to show instead.
    if (!tab->SetPermGroupBox(m_pCameraCfgBox, camera,
                              DeviceToken("Camera#CameraConfiguration#SetConfiguration"),
                              DeviceToken("Camera#CameraConfiguration#GetConfiguration"))) {
      AddTabs(camera, pageShown);
      tab->InitAttributes(true, false);
      tab->ShowPermissionNotice(!pageShown);
      result = pageShown;
      // The flag keeps the removal from being repeated for the next camera without permission, and
      // tells the other branch to put the pages back.
      if (!m_bCameraCfgHidden && m_pCameraSettingsTab != nullptr) {
        for (QWidget* page : {m_pCameraCfgTab, m_pCameraCfgTab2}) {
          const int index = page != nullptr ? m_pCameraSettingsTab->indexOf(page) : -1;
          if (index >= 0) m_pCameraSettingsTab->removeTab(index);
        }
        m_bCameraCfgHidden = true;
      }
    } else {
      tab->ShowPermissionNotice(false);
      tab->InitAttributes(false, m_pCameraCfgBox != nullptr && m_pCameraCfgBox->isEnabled());
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
      // The pages go back behind the general page, at 1 and 2. If that page is absent too, the
      // positions lie past the end and insertTab appends, so the order between these two still
      // holds.
      if (m_bCameraCfgHidden && m_pCameraSettingsTab != nullptr) {
        if (m_pCameraCfgTab != nullptr) {
          if (m_strCameraCfgTabNameTr.isEmpty()) m_strCameraCfgTabNameTr = Text("CAMERA_CONFIG_TAB");
          m_pCameraSettingsTab->insertTab(1, m_pCameraCfgTab, m_strCameraCfgTabNameTr);
        }
        if (m_pCameraCfgTab2 != nullptr) {
          if (m_strCameraCfgTabName2Tr.isEmpty()) m_strCameraCfgTabName2Tr = Text("CAMERA_VIDEO_TAB");
          m_pCameraSettingsTab->insertTab(2, m_pCameraCfgTab2, m_strCameraCfgTabName2Tr);
        }
        m_bCameraCfgHidden = false;
      }
      // The transport choice is set before the configuration is loaded, so it is right even for a
      // camera whose load fails.
      const bool multicast = camera->GetMulticastEnabled();
      if (m_pEnableMultiCastRB != nullptr) m_pEnableMultiCastRB->setChecked(multicast);
      if (m_pEnableUniCastRB != nullptr) m_pEnableUniCastRB->setChecked(!multicast);
      QApplication::restoreOverrideCursor();
      // A configuration already loaded is not loaded again: the right side runs only when the left
      // is false. A failed load greys the widgets below but still returns true, as the page itself
      // is shown.
      available = camera->IsDeviceCfgLoaded() || camera->LoadCameraCfg(1);
      AddTabs(camera, pageShown);
      StopVideoWidgetTimers();
      if (!available) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_pCameraCfgBox, m_pCameraCfgBox2, m_pMCEServiceCB,
                                                          m_pRadeziraz, m_pProtocolAddr, m_pCameraTypeCB})
          Enable(w, false);
        if (m_pMotionPlugin != nullptr) m_pMotionPlugin->SetMotionServiceCB(false, pCurDevice);
        if (m_pAudioTab != nullptr) m_pAudioTab->SetAudioServiceCB(false, pCurDevice);
      } else {
        if (m_pMotionPlugin != nullptr) m_pMotionPlugin->SetMotionServiceCB(true, pCurDevice);
        if (m_pAudioTab != nullptr) m_pAudioTab->SetAudioServiceCB(true, pCurDevice);
        Enable(m_pMCEServiceCB, true);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // -1 stands for a camera without a noise filter, and the combo then keeps its index.
        // InitPQCtrls, called further down, decides the box's visibility once more and has the
        // last word.
        const int filter = camera->GetFilterLevel();
        Show(m_pNoiseFilterGB, filter != -1);
        if (filter != -1 && m_pFilterLevel != nullptr) m_pFilterLevel->setCurrentIndex(filter);
        if (m_pBrightnessMode != nullptr) m_pBrightnessMode->setCurrentIndex(camera->GetBrightnessMode());
        if (m_pBrightnessValue != nullptr)
          m_pBrightnessValue->setValue(static_cast<int>(camera->GetBrightnessValue()));
        // Three states: unsupported hides the box and leaves its check mark alone, 0 clears it,
        // any other value sets it.
        const int mce = camera->GetMCEEnabled();
        Show(m_pMCEServiceCB, mce != TS_UNSUPPORTED);
        if (mce != TS_UNSUPPORTED && m_pMCEServiceCB != nullptr) m_pMCEServiceCB->setChecked(mce != 0);
        // Multicast is no choice over a wireless link; every other camera offers it.
        if (COnlineDeviceObj* parent = ParentOf(camera)) {
          // The group box is bound here, at the first camera that has a parent. Until then the
          // member is null and Show does nothing, so the box stays as the form has it.
          Bind(m_pMulticastGB, QStringLiteral("enableMulticastGB"));
          Show(m_pMulticastGB, !HasService(parent, "Wireless"));
        } else {
          Show(m_pMulticastGB, true);
        }
        if (m_pRadeziraz != nullptr) m_pRadeziraz->setCurrentIndex(camera->GetControlMode());
        if (m_pProtocolAddr != nullptr) m_pProtocolAddr->setValue(camera->GetProtocolAddress());
        if (m_pContrastMode != nullptr) m_pContrastMode->setCurrentIndex(camera->GetContrastMode());
        if (m_pContrastValue != nullptr)
          m_pContrastValue->setValue(static_cast<int>(camera->GetContrastValue()));
        if (m_pHueMode != nullptr) m_pHueMode->setCurrentIndex(camera->GetHueMode());
        if (m_pHueValue != nullptr) m_pHueValue->setValue(static_cast<int>(camera->GetHueValue()));
        if (m_pSaturationMode != nullptr) m_pSaturationMode->setCurrentIndex(camera->GetSaturationMode());
        if (m_pSaturationValue != nullptr)
          m_pSaturationValue->setValue(static_cast<int>(camera->GetSaturationValue()));
        InitPQCtrls(camera);
        // setCurrentIndex does not emit activated, so the slots connected to it are called by
        // hand. Without this the sliders and the address box would keep the enabled state of the
        // previous camera.
        CoaxModeChangedSlot();
        BrightnessModeSlot();
        ContrastModeSlot();
        HueModeSlot();
        SaturationModeSlot();
        Enable(m_pCameraTypeCB, camera->IsCameraTypeConfigurable());
        if (m_pCameraTypeCB != nullptr) {
          // The fourth entry, at index 3, exists only while an IP camera is shown. With three
          // entries it is added; for a second IP camera the count is 4 and nothing happens; for
          // another kind it is removed. This must precede the setCurrentIndex further down, which
          // uses the camera type as the index.
          if (camera->IsIPCamera() != 0 || camera->GetCameraType() == DOME_IP) {
            if (m_pCameraTypeCB->count() <= 3) {
              if (m_strIPCamTypeTr.isEmpty()) m_strIPCamTypeTr = Text("CAMERA_TYPE_IP_DOME");
              QPixmap icon;
              CUtility::GetCachedPixmapFullPath(
                  QStringLiteral("Packages/Resources/16x16ListIcons/dome_16x16.png"), icon);
              m_pCameraTypeCB->insertItem(3, QIcon(icon), m_strIPCamTypeTr);
            }
          } else if (m_pCameraTypeCB->count() > 3) {
            m_pCameraTypeCB->removeItem(3);
          }
        }
        // Has to follow CoaxModeChangedSlot, which may just have enabled the address box; a fixed
        // control mode overrules that.
        if (camera->IsControlModeConfigurable()) {
          Enable(m_pRadeziraz, true);
        } else {
          Enable(m_pRadeziraz, false);
          Enable(m_pProtocolAddr, false);
        }
        QApplication::restoreOverrideCursor();
      }
      result = true;
    }
    // The second configuration box copies the state of the first. isHidden is asked rather than
    // isVisible, because isVisible is also false while a parent widget is not on screen.
    if (m_pCameraCfgBox2 != nullptr && m_pCameraCfgBox != nullptr) {
      m_pCameraCfgBox2->setEnabled(m_pCameraCfgBox->isEnabled());
      m_pCameraCfgBox2->setVisible(!m_pCameraCfgBox->isHidden());
    }
    ArmPreview(available);
  }
  // The rest are attributes and need no configuration permission. Both lists are taken from the
  // camera before their list boxes are set.
  m_CameraGroupList = camera->GetCameraGroups();
  if (m_pCameraNumber != nullptr) m_pCameraNumber->setValue(camera->GetCameraNumber());
  if (m_pCameraTypeCB != nullptr) m_pCameraTypeCB->setCurrentIndex(camera->GetCameraType());
  m_AudioAssocList = camera->GetAudioAssoc();
  if (m_pCovertCameraCB != nullptr) m_pCovertCameraCB->setChecked(camera->GetCovertCamera() != 0);
  SetCameraGroupListBox();
  SetAudioListBox();
  return result;
}

// A change of type marks the configuration and the attributes as changed, and leaves a flag that
// the type itself was altered. Without a current device the choice is ignored.
void CDeviceCameraCtrls::CameraTypeSlot() {
  if (m_pAdminDeviceTab == nullptr || m_pAdminDeviceTab->CurrentDevice() == nullptr) return;
  m_pAdminDeviceTab->CfgChangedSlot();
  m_pAdminDeviceTab->AttrChangedSlot();
  m_bCameraTypeModified = true;
}

// Fits the address box to the control mode. setRange pulls the current value inside the new
// limits: an address of 0 becomes 1 on going to P_PROTO, and 256 becomes 255 on going to D_PROTO.
// Other modes have no address to edit, so the box is disabled and its range and value stay.
void CDeviceCameraCtrls::CoaxModeChangedSlot() {
  if (m_pRadeziraz == nullptr || m_pProtocolAddr == nullptr) return;
  switch (m_pRadeziraz->currentIndex()) {
    case D_PROTO:
      m_pProtocolAddr->setRange(0, 255);
      m_pProtocolAddr->setEnabled(true);
      break;
    case P_PROTO:
      m_pProtocolAddr->setRange(1, 256);
      m_pProtocolAddr->setEnabled(true);
      break;
    default:
      m_pProtocolAddr->setEnabled(false);
      break;
  }
}

// The slider can be moved only with the mode at index 0. The contrast, hue and saturation slots
// keep the same rule.
void CDeviceCameraCtrls::BrightnessModeSlot() {
  if (m_pBrightnessMode != nullptr && m_pBrightnessValue != nullptr)
    m_pBrightnessValue->setEnabled(m_pBrightnessMode->currentIndex() == 0);
}
void CDeviceCameraCtrls::ContrastModeSlot() {
  if (m_pContrastMode != nullptr && m_pContrastValue != nullptr)
    m_pContrastValue->setEnabled(m_pContrastMode->currentIndex() == 0);
}
void CDeviceCameraCtrls::HueModeSlot() {
  if (m_pHueMode != nullptr && m_pHueValue != nullptr)
    m_pHueValue->setEnabled(m_pHueMode->currentIndex() == 0);
}
void CDeviceCameraCtrls::SaturationModeSlot() {
  if (m_pSaturationMode != nullptr && m_pSaturationValue != nullptr)
    m_pSaturationValue->setEnabled(m_pSaturationMode->currentIndex() == 0);
}

// The list's type is spelt out because labels, a combo and a slider have no common pointer type
// that the compiler would deduce.
void CDeviceCameraCtrls::SetHueVisible(bool bVisible) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_pHueMaxLabel, m_pHueLabel, m_pHueMode, m_pHueValue})
    Show(w, bVisible);
}

void CDeviceCameraCtrls::InitPQCtrls(COnlineDeviceObj* pCurDevice) {
  COnlineCameraDeviceObj* camera = AsCamera(pCurDevice);
  if (camera == nullptr) return;
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* parent = ParentOf(camera);
  // Both must hold: the parent is of the universal class and offers the service. Such a camera
  // gets the configure box in place of the imaging, noise and quality boxes.
  const bool universal =
      parent != nullptr &&
      store->IsDeviceOfClass(QStringLiteral("COnlineUniversalDeviceObj"), parent->GetDeviceType()) &&
      HasService(parent, "Universal");
  Show(m_pConfigCamGB, universal);
  Show(m_pImageFrameGB, !universal);
  Show(m_pNoiseFilterGB, !universal);
  Show(m_pVideoQualityGB, !universal);
  if (universal) Show(m_pDetailsGB, false);
  if (m_pPicQualityCB != nullptr) m_pPicQualityCB->clear();
  // Puts the special entry on top of whatever has been filled in. With A and B present, the
  // separator goes in front and then the entry before it, giving entry, separator, A, B. An empty
  // combo gets the entry alone, with no separator.
  auto separate = [this](const QString& first) {
    if (m_pPicQualityCB == nullptr) return;
    if (m_pPicQualityCB->count() > 0) m_pPicQualityCB->insertItem(0, QLatin1String(kSeparator), 1);
    m_pPicQualityCB->insertItem(0, first, 0);
    m_pPicQualityCB->setFont(m_pPicQualityCB->font());
    m_pPicQualityCB->updateGeometry();
  };
  if (HasService(camera, "StreamConfiguration")) {
    // A camera with stream configuration never follows the system settings, so its quality is
    // always local and the top entry is the custom one.
    camera->SetPictureQualityLocal(true);
    const bool exn61 =
        camera->GetAttribute(QStringLiteral("SYS_UpnpModelName")).contains(QLatin1String("EXN61"));
    Show(m_pNoiseFilterGB, exn61);
    SetHueVisible(exn61);
    IZtPlugin* plugin = Plugin(kStreamConfigurationAg);
    try {
      if (plugin != nullptr && m_pPicQualityCB != nullptr &&
          AsStreamAgent(plugin)->FillStreamPresetCombo(camera, m_pPicQualityCB)) {
        COnlineCameraDeviceObj::StreamPresetMap presets;
        QString current;
        AsStreamAgent(plugin)->GetStreamPresets(camera, presets, &current);
        camera->SetStreamPresetMap(presets);
        // The agent's current preset counts only if the combo lists it; otherwise the name is
        // emptied and the custom entry gets selected. The search runs before the special entry and
        // separator are inserted, so it can match a real preset only.
        if (m_pPicQualityCB->count() > 0)
          camera->SetPictureQualityName(
              m_pPicQualityCB->findText(current, Qt::MatchFixedString) >= 0 ? current : QString());
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    // Stands after the try block so that the custom entry is there even when the agent is missing
    // or has thrown.
    separate(m_strCustomCMTr);
    if (plugin != nullptr) plugin->Release(-1);
  } else {
    SetHueVisible(true);
    Show(m_pNoiseFilterGB, camera->GetFilterLevel() != -1 && !universal);
    store->FillPictureQualities(m_pPicQualityCB);
    separate(m_strUseSystemSettingsCMTr);
  }
  if (m_pPicQualityCB == nullptr) return;
  // Index 0 is the special entry and serves as the fallback: findData returns -1 for a name no
  // longer listed, and qMax turns that into 0. With entry, separator, A, B, the name B gives 3.
  int index = 0;
  if (camera->GetPictureQualityLocal() != 0) {
    const QString name = camera->GetPictureQualityName();
    if (!name.isEmpty())
      index = qMax(0, m_pPicQualityCB->findData(name, Qt::DisplayRole, Qt::MatchFixedString));
  } else {
    camera->SetPictureQualityName(QString());
  }
  // Set from here, so activated() is not emitted: nothing is marked changed.
  m_pPicQualityCB->setCurrentIndex(index);
  // Called directly because currentIndexChanged stays silent when the index was already this one,
  // though the camera behind it may be another.
  PictureQualityChgSlot();
}

// Gives the caller a reference to release, whichever way the pair is found. Without stored XML it
// is the store's default pair, which may be null.
VideoPair* CDeviceCameraCtrls::SystemPair() {
  CDataStore* store = CDataStore::Instance();
  const QString xml = store->GetSystemVideoPairXml();
  if (xml.isEmpty()) {
    VideoPair* pair = store->GetDefaultVideoPair();
    if (pair != nullptr) pair->AddRef(1);
    return pair;
  }
  XMLDocument document;
  // The bytes are kept in a variable so that constData stays valid throughout the parse.
  const QByteArray text = xml.toUtf8();
  document.CreateFromString(text.constData());
  XMLElement first;
  document.GetFirstElement(first);
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(CRkGuid(kVideoPairGuid), &object, 1);
  auto* pair = static_cast<VideoPair*>(object);
  // The holder owns the loader's reference and releases it on return, or when FromXML throws. The
  // AddRef below is the caller's own, so one reference outlives this method.
  CZtAutoRef<VideoPair> held(pair, 0);
  pair->FromXML(first);
  pair->AddRef(1);
  return pair;
}

// Brings the button and details in line with the chosen entry. Custom enables the button and hides
// the details; a system or named quality does the reverse. The details appear only if the video
// quality box is not hidden, which keeps them away for universal cameras.
void CDeviceCameraCtrls::PictureQualityChgSlot() {
  if (m_pPicQualityCB == nullptr || m_pCustomizeBtn == nullptr) return;
  const QString current = m_pPicQualityCB->currentText();
  const bool detailsShown = m_pVideoQualityGB != nullptr && !m_pVideoQualityGB->isHidden();
  if (current == m_strCustomCMTr) {
    m_pCustomizeBtn->setEnabled(true);
    Show(m_pDetailsGB, false);
    return;
  }
  m_pCustomizeBtn->setEnabled(false);
  if (current == m_strUseSystemSettingsCMTr) {
    // A setting that cannot be read must not take the page down: its details stay empty.
    try {
      // SystemPair hands over its reference, hence the 0. The pair may go at the end of this
      // block, as SetPQDetails copies what it shows into label texts.
      CZtAutoRef<VideoPair> pair(SystemPair(), 0);
      SetPQDetails(pair.IsEmpty() != 0 ? nullptr : pair.Raw());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
      SetPQDetails(nullptr);
    }
  } else {
    COnlineCameraDeviceObj* shown =
        m_pAdminDeviceTab != nullptr ? AsCamera(m_pAdminDeviceTab->CurrentDevice()) : nullptr;
    // A filled preset map means the names in the combo come from the camera's own presets;
    // otherwise they are names of pairs in the data store.
    if (shown != nullptr && !shown->GetStreamPresetMap().isEmpty())
      SetHDPQDetails();
    else
      SetPQDetails(CDataStore::Instance()->GetVideoPair(current));
  }
  Show(m_pDetailsGB, detailsShown);
}

// Takes the texts in twos, first and second stream: compression, resolution, frame rate, bit rate.
// Missing positions read as empty, so an empty list clears all eight labels.
void CDeviceCameraCtrls::SetDetailLabels(const QStringList& texts) {
  QLabel* labels[] = {m_pCompStream1, m_pCompStream2, m_pResStream1, m_pResStream2,
                      m_pFRStream1,   m_pFRStream2,   m_pBRStream1,  m_pBRStream2};
  for (int i = 0; i < 8; ++i)
    if (labels[i] != nullptr) labels[i]->setText(texts.value(i));
}

void CDeviceCameraCtrls::SetPQDetails(VideoPair* pair) {
  if (pair == nullptr) {
    SetDetailLabels({});
    return;
  }
  if (m_strFPSTr.isEmpty()) m_strFPSTr = Text("PQ_FPS");
  if (m_strBitrateTr.isEmpty()) m_strBitrateTr = Text("PQ_BITRATE");
  // The pair's name alone decides whether PAL sizes and rates are shown.
  const bool pal = QString::fromStdString(pair->GetName()).contains(QLatin1String("PAL_"));
  QStringList texts(8);
  VideoQuality* qualities[] = {pair->GetPrimary(), pair->GetSecondary()};
  // s is the stream, and each kind of text starts at an even position, so 4 + s is a frame rate: 4
  // for the primary, 5 for the secondary. A missing quality leaves its four texts empty.
  for (int s = 0; s < 2; ++s) {
    CZtAutoRef<VideoQuality> quality(qualities[s], 0);
    if (quality.IsEmpty() != 0) continue;
    texts[s] = QString::fromStdString(quality->GetMediaFormat());
    const VIDEO::VIDEO_SIZE size = quality->GetVideoSize();
    // A custom or undefined size has no table entry: its own width and height stand.
    if (pal && size >= 0 && size < 5)
      texts[2 + s] = ResolutionText(VIDEO::VideoFormatSize[1][size][0], VIDEO::VideoFormatSize[1][size][1]);
    else
      texts[2 + s] = ResolutionText(static_cast<int>(quality->GetResolutionWidth()),
                                    static_cast<int>(quality->GetResolutionHeight()));
    // The stored rate is scaled for PAL by five sixths: 30 is shown as 25 and 15 as 12.5. The 'g'
    // format drops trailing zeros.
    double rate = quality->GetFrameRate();
    if (pal) rate = rate * 5.0 / 6.0;
    texts[4 + s] = QString::number(rate, 'g', 6) + QLatin1Char(' ') + m_strFPSTr;
    // Whole-number division cuts the remainder off: 2048000 shows 2048, and 1999 shows 1.
    texts[6 + s] = QString::number(quality->GetBitRate() / 1000U) + QLatin1Char(' ') + m_strBitrateTr;
  }
  SetDetailLabels(texts);
}

void CDeviceCameraCtrls::SetHDPQDetails() {
  COnlineCameraDeviceObj* camera =
      m_pAdminDeviceTab != nullptr ? AsCamera(m_pAdminDeviceTab->CurrentDevice()) : nullptr;
  // The map is copied so that the iterator and the preset it points to stay valid through the
  // loop.
  const COnlineCameraDeviceObj::StreamPresetMap presets =
      camera != nullptr ? camera->GetStreamPresetMap() : COnlineCameraDeviceObj::StreamPresetMap();
  const QString current = m_pPicQualityCB != nullptr ? m_pPicQualityCB->currentText() : QString();
  const auto found = presets.constFind(current);
  if (found == presets.constEnd() || found.value() == nullptr) {
    SetDetailLabels({});
    return;
  }
  if (m_strFPSTr.isEmpty()) m_strFPSTr = Text("PQ_FPS");
  if (m_strBitrateTr.isEmpty()) m_strBitrateTr = Text("PQ_BITRATE");
  for (const CZtStreamPreset::StreamSettings& stream : found.value()->streamSettingsList) {
    // Stream id 0 fills the first column, and any other id the second.
    const bool first = stream.id == 0;
    for (const CZtStreamPreset::Setting& setting : stream.settings) {
      QLabel* label = nullptr;
      QString text;
      if (setting.name == QLatin1String("resolution")) {
        label = first ? m_pResStream1 : m_pResStream2;
        // A resolution that did not arrive as width and height is shown as 0 x 0.
        text = setting.kind == CZtStreamPreset::kResolution ? ResolutionText(setting.width, setting.height)
                                                            : ResolutionText(0, 0);
      } else if (setting.name == QLatin1String("framerate")) {
        label = first ? m_pFRStream1 : m_pFRStream2;
        text = setting.text + QLatin1Char(' ') + m_strFPSTr;
      } else if (setting.name == QLatin1String("bitrate")) {
        label = first ? m_pBRStream1 : m_pBRStream2;
        // The bit rate arrives as text: "1500000" shows 1500, and text that is no number converts
        // to 0.
        text = QString::number(setting.text.toLongLong() / 1000) + QLatin1Char(' ') + m_strBitrateTr;
      } else if (setting.name == QLatin1String("encoding")) {
        label = first ? m_pCompStream1 : m_pCompStream2;
        text = setting.text;
      }
      if (label != nullptr) label->setText(text);
    }
  }
}

// Writes the chosen quality into the camera object as well as returning the pair. Null does not
// mean failure: it is also the answer for the custom entry and for a camera with its own presets,
// whose choice SetHDPictureQuality applies.
VideoPair* CDeviceCameraCtrls::GetPQVideoPair(COnlineDeviceObj* pDevice) {
  COnlineCameraDeviceObj* camera = AsCamera(pDevice);
  if (m_pPicQualityCB == nullptr || camera == nullptr) return nullptr;
  const QString current = m_pPicQualityCB->currentText();
  if (current == m_strUseSystemSettingsCMTr) {
    camera->SetPictureQualityLocal(false);
    camera->SetPictureQualityName(QString());
    // With no system pair stored the answer is null, whereas SystemPair would fall back to the
    // default that the details show.
    if (CDataStore::Instance()->GetSystemVideoPairXml().isEmpty()) return nullptr;
    return SystemPair();
  }
  camera->SetPictureQualityLocal(true);
  if (current == m_strCustomCMTr) {
    camera->SetPictureQualityName(QString());
    return nullptr;
  }
  camera->SetPictureQualityName(current);
  return camera->GetStreamPresetMap().isEmpty() ? CDataStore::Instance()->GetVideoPair(current) : nullptr;
}

// Returns 0 only when the agent refused the preset or threw. Having nothing to apply, such as no
// presets or a special entry chosen, returns 1. A refusal is reported through the tab, an
// exception only logged.
RK_BOOL CDeviceCameraCtrls::SetHDPictureQuality(COnlineDeviceObj* pDevice) {
  COnlineCameraDeviceObj* camera = AsCamera(pDevice);
  if (camera == nullptr || m_pPicQualityCB == nullptr) return 1;
  const COnlineCameraDeviceObj::StreamPresetMap presets = camera->GetStreamPresetMap();
  const auto found = presets.constFind(m_pPicQualityCB->currentText());
  if (presets.isEmpty() || found == presets.constEnd()) return 1;
  CZtAutoRef<IZtPlugin> plugin(Plugin(kStreamConfigurationAg), 0);
  if (plugin.IsEmpty() != 0) return 1;
  bool taken = false;
  try {
    taken = AsStreamAgent(&*plugin)->ApplyStreamPreset(camera, found.value().get());
    if (!taken) m_pAdminDeviceTab->ReportPresetRefused();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    taken = false;
  }
  return taken ? 1 : 0;
}
