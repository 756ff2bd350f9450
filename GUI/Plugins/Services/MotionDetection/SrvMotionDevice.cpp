// SrvMotionDevice.cpp: the motion editor's tab, its binding to a camera, status messages and
// keypad input.
#include "SrvMotionDevice.h"

#include "SrvMotionService.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MDRegionList.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZtPlugin.h"
#include "System/WidgetMap.h"
#include "System/ZtMessageBox.h"
#include "System/ZtTrans.h"
#include "System/ZtVirtualKeypad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Builds the motion editor's tab from a form and binds it to one camera at a time. Connect issues
// a new binding id and hands the camera to m_motionAsync; the answers come back as events to
// customEvent, which stores each value and asks for the next: grid size, maximum sensitivity,
// maximum regions, regions, enabled state. Completion then opens the controls and makes the camera
// current. Answers with an older id are dropped. The event filter serves the same controls,
// turning focus, F1 and keypad navigation into clicks, an on-screen keyboard and arrow keys.
constexpr const char* kFormName = "fDUIMotionDeviceTab.ui";
constexpr const char* kDialogName = "MotionDlg";
constexpr const char* kTranslationBase = "motionDevice";
constexpr const char* kStatusFile = "MotionTxt";
constexpr const char* kCameraKind = "COnlineCameraDeviceObj";
constexpr const char* kPermAttribute = "SYS_PERM_DeviceUdn";
constexpr const char* kStillSource = "DecoderMp4";

/// The translation keys of the status values, by value.
constexpr const char* kStatusKeys[CMOTIONDEVICEASYNC_STATUS_MAX] = {
    "MOTION_STATUS_UNKNOWN",
    "MOTION_STATUS_NONE",
    "MOTION_STATUS_ERROR",
    "MOTION_STATUS_GETTING_GRID_SIZE",
    "MOTION_STATUS_GRID_SIZE_OBTAINED",
    "MOTION_STATUS_GETTING_GRID_SIZE_FAILED",
    "MOTION_STATUS_GETTING_SENSITIVITY",
    "MOTION_STATUS_SENSITIVITY_OBTAINED",
    "MOTION_STATUS_GETTING_SENSITIVITY_FAILED",
    "MOTION_STATUS_INIT_FAILED",
    "MOTION_STATUS_INIT_SUCCESSFUL",
    "MOTION_STATUS_GETTING_REGIONS",
    "MOTION_STATUS_GET_REGIONS_SUCCESSFUL",
    "MOTION_STATUS_GETTING_REGIONS_FAILED",
    "MOTION_STATUS_SETTING_REGIONS",
    "MOTION_STATUS_SET_REGIONS_SUCCESSFUL",
    "MOTION_STATUS_SETTING_REGIONS_FAILED",
    "MOTION_STATUS_SETTING_ENABLED",
    "MOTION_STATUS_SET_ENABLED_SUCCESSFUL",
    "MOTION_STATUS_SETTING_ENABLED_FAILED",
    "MOTION_STATUS_GETTING_ENABLED",
    "MOTION_STATUS_GET_ENABLED_SUCCESSFUL",
    "MOTION_STATUS_GETTING_ENABLED_FAILED",
    "MOTION_STATUS_CONNECTING",
    "MOTION_STATUS_CLEARING_REGIONS",
    "MOTION_STATUS_CLEAR_REGIONS_SUCCESSFUL",
    "MOTION_STATUS_CLEARING_REGIONS_FAILED",
    "MOTION_STATUS_GETTING_MAX_REGIONS",
    "MOTION_STATUS_GET_MAX_REGIONS_SUCCESSFUL",
    "MOTION_STATUS_GETTING_MAX_REGIONS_FAILED",
    "MOTION_STATUS_COMMAND_FAILED",
    "MOTION_STATUS_INVALID_GRID_SIZE"};

// Chooses the statuses that interrupt the operator with a message box. It differs from
// EndsBinding: INIT_FAILED ends a binding but shows no box, while the general ERROR shows a box
// and does not end it.
bool IsFailureWithBox(unsigned status) {
  switch (status) {
    case CMOTIONDEVICEASYNC_STATUS_ERROR:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_COMMAND_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_INVALID_GRID_SIZE:
      return true;
    default:
      return false;
  }
}

// Statuses after which the request chain does not go on, so m_bInitingDevice must be cleared.
// INVALID_GRID_SIZE is absent because customEvent raises it itself and clears the flag there.
bool EndsBinding(unsigned status) {
  switch (status) {
    case CMOTIONDEVICEASYNC_STATUS_GETTING_GRID_SIZE_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_SENSITIVITY_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_INIT_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_SETTING_ENABLED_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_ENABLED_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_GETTING_MAX_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_COMMAND_FAILED:
      return true;
    default:
      return false;
  }
}

// Accepts null because a control the form lacks leaves its pointer null.
void SetEnabled(QWidget* widget, bool on) {
  if (widget != nullptr) widget->setEnabled(on);
}

// Changes one role in a copy of the widget's palette, for all colour groups, so its other colours
// stay as they were.
void Paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  if (widget == nullptr) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::All, role, colour);
  widget->setPalette(palette);
}

}  // namespace

// The class name is compared before the cast, which would be invalid for another kind of device.
// Null and other devices count as not disabled.
bool IsDisabledCamera(const COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kCameraKind) &&
         static_cast<const COnlineCameraDeviceObj*>(device)->GetDisabled();
}

// A failure to create the still source is logged and leaves the pointer null, so the editor can
// still be built without it.
CSrvMotionDevice::CSrvMotionDevice() : ZtDlgBase(nullptr), m_pImageRefreshTime(QTime::currentTime()) {
  resetMotionEditor();
  m_motionRegionInfo.Init();
  m_origMotionRegionInfo.Init();
  try {
    // The still source is delivered by some installations only; without it the preview shows no
    // still, which is no fault to report.
    if (CFactory::Instance()->IsCatalogued(kStillSource))
      CFactory::Instance()->CreatePluginByName(kStillSource, &m_pDecoderPlugin);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    m_pDecoderPlugin = nullptr;
  }
}

CSrvMotionDevice::~CSrvMotionDevice() {
  delete m_videoPreviewImage;
  // The timer is also a Qt child of this object; deleting it here removes it from the parent, so
  // it is not deleted twice.
  delete m_videoRefreshTimer;
  // The keypad filter only borrows the map this editor made.
  delete m_pMap;
  if (m_pDecoderPlugin != nullptr) m_pDecoderPlugin->Release(-1);
  // The sink posts to this object no more.
  m_motionAsync.Init(nullptr);
  m_motionAsync.ClearGetDeviceAsync();
}

// The argument is ignored; this editor has one fixed form.
void CSrvMotionDevice::initializeUIFileName(RK_BUFFER /*uiFileNameBase*/) {
  m_strUI = QLatin1String(kFormName);
}

// Gives null both when the child is missing and when it is not a push button, which is why each
// result is tested before use.
QPushButton* CSrvMotionDevice::Button(const char* name) {
  return qobject_cast<QPushButton*>(SlotGetChildObject(m_pMotionTab, QLatin1String(name)));
}

// Builds the tab once; a second call returns the existing one. Each control is looked up by name
// and left out if absent, so the form may carry fewer controls. An exception is logged and
// whatever tab exists by then is returned.
QWidget* CSrvMotionDevice::CreateMotionTab(QWidget* parentWidget, CSrvMotionService* plugin) {
  if (m_pMotionTab != nullptr || parentWidget == nullptr || plugin == nullptr) return m_pMotionTab;
  m_pSrvMotionDevicePlugin = plugin;
  m_pMap = new WidgetMap();
  try {
    initializeUIFileName(nullptr);
    m_pMotionTab = SlotLoadDialog(QLatin1String(kFormName), parentWidget, QLatin1String(kDialogName),
                                  QLatin1String(kTranslationBase), QString(), QString());
    if (m_pMotionTab == nullptr) return nullptr;
    // The form places its controls itself, without a layout, so the page would ask its tab widget for
    // no room at all: it asks for the page its controls were drawn on.
    m_pMotionTab->setMinimumSize(m_pMotionTab->size());
    m_pMotionTab->installEventFilter(this);
    SetupMediaWidget();

    const auto child = [this](const char* name) {
      return SlotGetChildObject(m_pMotionTab, QLatin1String(name));
    };
    m_pMotionPreviewButton = qobject_cast<QPushButton*>(child("previewMotionButton"));
    if (m_pMotionPreviewButton != nullptr) {
      connect(m_pMotionPreviewButton, &QPushButton::clicked, this, &CSrvMotionDevice::MotionPreviewSlot);
      // The four numbers fit together when read as row, column, rows and columns spanned: the
      // video frame has 1, 0, 4, 2, the region buttons stand beside it from column 2, and this
      // button ends the row below.
      m_pMap->add(m_pMotionPreviewButton, 5, 2, 1, 3);
    }
    m_pSensitivitySpinBox = qobject_cast<QSpinBox*>(child("sensitivitySpinBox"));
    if (m_pSensitivitySpinBox != nullptr) {
      // The focus inside a spin box involves its inner line edit, so the filter is installed by
      // way of the children.
      installEventFilters(m_pSensitivitySpinBox);
      connect(m_pSensitivitySpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
              &CSrvMotionDevice::SensitivitySpinBoxValueChanged);
      m_pMap->add(m_pSensitivitySpinBox, 3, 2, 1, 3);
    }
    m_pThresholdSpinBox = qobject_cast<QSpinBox*>(child("thresholdSpinBox"));
    if (m_pThresholdSpinBox != nullptr) {
      installEventFilters(m_pThresholdSpinBox);
      // Set before the connection, so a value moved into the range by this call does not reach the
      // slot as an edit.
      m_pThresholdSpinBox->setRange(1, 100);
      connect(m_pThresholdSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
              &CSrvMotionDevice::ThresholdSpinBoxValueChanged);
      m_pMap->add(m_pThresholdSpinBox, 4, 2, 1, 3);
    }
    m_pThresholdBlockCntTxt = qobject_cast<QLabel*>(child("blockCountText"));
    m_pAlarmStateCheckBox = qobject_cast<QCheckBox*>(child("alarmStateCheckBox"));
    if (m_pAlarmStateCheckBox != nullptr) {
      m_pAlarmStateCheckBox->installEventFilter(this);
      connect(m_pAlarmStateCheckBox, &QCheckBox::toggled, this, &CSrvMotionDevice::AlarmStateToggleSlot);
      m_pMap->add(m_pAlarmStateCheckBox, 2, 2, 1, 3);
    }
    m_pClearMotionButton = Button("clearBlocksButton");
    if (m_pClearMotionButton != nullptr) {
      m_pClearMotionButton->installEventFilter(this);
      connect(m_pClearMotionButton, &QPushButton::clicked, this, &CSrvMotionDevice::MotionClearMotionSlot);
      m_pMap->add(m_pClearMotionButton, 5, 1, 1, 1);
    }
    m_pUndoPushButton = Button("undoBlocksButton");
    if (m_pUndoPushButton != nullptr) {
      m_pUndoPushButton->installEventFilter(this);
      // There is no history yet; SaveUndo enables the button with the first stored grid.
      m_pUndoPushButton->setEnabled(false);
      connect(m_pUndoPushButton, &QPushButton::clicked, this, &CSrvMotionDevice::UndoClicked);
      m_pMap->add(m_pUndoPushButton, 5, 0, 1, 1);
    }
    m_pAlarmMotionGroupBox = qobject_cast<QGroupBox*>(child("motionAlarmGroupBox"));
    m_pShowMotionCheckbox = qobject_cast<QCheckBox*>(child("showMotionLiveMode"));
    if (m_pShowMotionCheckbox != nullptr) {
      installEventFilters(m_pShowMotionCheckbox);
      // The clicked signal comes from the operator only, not from setChecked, so loading a camera
      // does not trigger it.
      connect(m_pShowMotionCheckbox, &QCheckBox::clicked, this, &CSrvMotionDevice::ShowMotionSlot);
      m_pMap->add(m_pShowMotionCheckbox, 0, 0, 1, 5);
    }
    m_pAlarmSeverityComboBox = qobject_cast<QComboBox*>(child("alarmSeverityComboBox"));
    if (m_pAlarmSeverityComboBox != nullptr) {
      m_pAlarmSeverityComboBox->installEventFilter(this);
      // Like clicked, activated is not emitted by setCurrentIndex.
      connect(m_pAlarmSeverityComboBox, qOverload<int>(&QComboBox::activated), this,
              &CSrvMotionDevice::AlarmSeveritySlot);
      m_pMap->add(m_pAlarmSeverityComboBox, 6, 0, 1, 5);
    }
    m_pPreAlarmEdit = qobject_cast<QTimeEdit*>(child("preAlarmEdit"));
    if (m_pPreAlarmEdit != nullptr) {
      installEventFilters(m_pPreAlarmEdit);
      // timeChanged is emitted for values set by code too, so here the slot depends on m_bInitFlag
      // to tell loading from editing.
      connect(m_pPreAlarmEdit, &QTimeEdit::timeChanged, this, &CSrvMotionDevice::AlarmSeveritySlot);
      m_pMap->add(m_pPreAlarmEdit, 7, 0, 1, 5);
    }
    m_pPostAlarmEdit = qobject_cast<QTimeEdit*>(child("postAlarmEdit"));
    if (m_pPostAlarmEdit != nullptr) {
      installEventFilters(m_pPostAlarmEdit);
      connect(m_pPostAlarmEdit, &QTimeEdit::timeChanged, this, &CSrvMotionDevice::AlarmSeveritySlot);
      m_pMap->add(m_pPostAlarmEdit, 8, 0, 1, 5);
    }
    m_pAlarmCommentsTxEdit = qobject_cast<QTextEdit*>(child("infoTextEdit"));
    if (m_pAlarmCommentsTxEdit != nullptr) {
      m_pAlarmCommentsTxEdit->installEventFilter(this);
      connect(m_pAlarmCommentsTxEdit, &QTextEdit::textChanged, this, &CSrvMotionDevice::AlarmCommentsSlot);
      m_pMap->add(m_pAlarmCommentsTxEdit, 9, 0, 1, 4);
    }
    m_pAllCameraBtn = Button("ApplyToAllCamerasBtn");
    if (m_pAllCameraBtn != nullptr) {
      m_pAllCameraBtn->installEventFilter(this);
      connect(m_pAllCameraBtn, &QPushButton::clicked, this, &CSrvMotionDevice::ApplyToAllCamerasBtnSlot);
      m_pMap->add(m_pAllCameraBtn, 9, 4, 1, 1);
      m_pAllCameraBtn->adjustSize();
    }
    m_pRegionButton1 = Button("regionPushButton1");
    m_pRegionButton2 = Button("regionPushButton2");
    m_pRegionButton3 = Button("regionPushButton3");
    QPushButton* regions[] = {m_pRegionButton1, m_pRegionButton2, m_pRegionButton3};
    // Slots in the same order as the buttons above; the loop pairs them by index, so both arrays
    // must change together.
    void (CSrvMotionDevice::*clicks[])() = {&CSrvMotionDevice::Region1Clicked,
                                            &CSrvMotionDevice::Region2Clicked,
                                            &CSrvMotionDevice::Region3Clicked};
    for (int i = 0; i < 3; ++i) {
      if (regions[i] == nullptr) continue;
      regions[i]->installEventFilter(this);
      connect(regions[i], &QPushButton::clicked, this, clicks[i]);
      m_pMap->add(regions[i], 1, 2 + i, 1, 1);
      // Regions are numbered from 1 for their colour: the button at index 0 takes colour 1, the
      // one at index 2 colour 3.
      Paint(regions[i], QPalette::Button, CMotionGrid::RegionColour(static_cast<unsigned>(i + 1)));
    }
    m_pRegionFrame = qobject_cast<QFrame*>(child("regionFrame"));
    m_videoPreviewFrame = qobject_cast<QFrame*>(child("videoPreviewFrame"));
    if (m_videoPreviewFrame != nullptr) {
      m_videoPreviewFrame->installEventFilter(this);
      // A frame takes no focus by default, and without it no key events would arrive for the
      // preview.
      m_videoPreviewFrame->setFocusPolicy(Qt::StrongFocus);
      m_pMap->add(m_videoPreviewFrame, 1, 0, 4, 2);
      // The frame's foreground takes the tab's background colour, so a line drawn in it does not
      // stand out.
      Paint(m_videoPreviewFrame, QPalette::WindowText, m_pMotionTab->palette().color(QPalette::Window));
    }
    updateChildPalettes(parentWidget, QColor(30, 95, 191));

    // From here on answers can be posted to this object, so it comes after the controls they
    // update have been looked up.
    m_motionAsync.Init(this);
    resetMotionEditor();
    // Only created and connected here, not started.
    m_videoRefreshTimer = new QTimer(this);
    connect(m_videoRefreshTimer, &QTimer::timeout, this, &CSrvMotionDevice::refreshVideoTimer);
    addWidgetMap(m_pMap);
    setActive(true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return m_pMotionTab;
}

// Walks all descendants that can take focus, and the focus proxy of each, because the widget that
// receives the keys may not be the one named in the form. Installing the same filter twice is
// harmless: Qt keeps it once.
void CSrvMotionDevice::installEventFilters(QObject* object) {
  if (object == nullptr) return;
  const QList<QWidget*> children = object->findChildren<QWidget*>();
  for (QWidget* child : children) {
    if (child->focusPolicy() == Qt::NoFocus) continue;
    child->installEventFilter(this);
    QWidget* proxy = child->focusProxy();
    if (proxy != nullptr && proxy->focusPolicy() != Qt::NoFocus) proxy->installEventFilter(this);
  }
}

// Puts the cursor back to its starting place and drops the still image. The pointer is nulled
// after the delete because the next reset and the destructor delete it again.
void CSrvMotionDevice::resetMotionEditor() {
  m_cursorPosX = 110;
  m_cursorPosY = 75;
  m_cursorSize = 5;
  m_cursorStampWidth = 0;
  m_inCursorMode = false;
  delete m_videoPreviewImage;
  m_videoPreviewImage = nullptr;
}

// Starts a binding and returns at once; the tab becomes usable only in Completion. All state of
// the previous camera is cleared before the new one is handed over.
void CSrvMotionDevice::Connect(COnlineDeviceObj* device) {
  m_bMotionInitSuccess = false;
  SetupMediaWidget();
  m_pOnlineDeviceObjInit = device;
  // No camera is current while binding, so ApplyChanges sends nothing until Completion sets it
  // again.
  SetOnlineDeviceObj(nullptr);
  // The new id makes late answers for the previous camera recognisable, and customEvent drops
  // them.
  m_initingDeviceId = m_initingDeviceId + 1;
  // When the counter wraps round to 0 it moves on to 1, so 0 is never the id of a binding.
  if (m_initingDeviceId == 0) m_initingDeviceId = 1;
  // A waiting enable state belonged to the previous camera and must not be sent to this one.
  m_enableAfterRegions.reset();
  // The flag still set means the previous binding never finished, so its agent is cleared first.
  if (m_bInitingDevice) m_motionAsync.ClearAgent();
  m_bInitingDevice = true;
  m_bDirtyFlag = false;
  m_bAttrDirtyFlag = false;
  m_bEnableMotion = false;
  m_maxRegions = 0;
  SetStatusText(CMOTIONDEVICEASYNC_STATUS_CONNECTING);
  ClearUndoRedo();
  SetEnabledWidgets(false);
  resetMotionEditor();
  // Last, so that the answers find the new id and the cleared flags in place.
  m_motionAsync.SetAgent(device, m_initingDeviceId);
}

// Makes a camera current and sets the controls by the user's right on it. Null only clears the
// pointer; the right and the controls keep their last state.
void CSrvMotionDevice::SetOnlineDeviceObj(COnlineDeviceObj* device) {
  m_pOnlineDeviceObj = device;
  if (device == nullptr) return;
  m_bHasAccess = CDataStore::Instance()->CheckAccess(QLatin1String(kSetEnabledRight),
                                                     QLatin1String(kPermAttribute), device->GetUdn());
  SetEnabled(m_pUndoPushButton, m_bHasAccess);
  SetEnabled(m_pClearMotionButton, m_bHasAccess);
  SetEnabled(m_pRegionFrame, m_bHasAccess);
  SetEnabled(m_pMotionPreviewButton, m_bHasAccess);
  SetEnabled(m_pAlarmMotionGroupBox, m_bHasAccess);
  // The copy to every camera takes the same right, held here for this camera at least.
  SetEnabled(m_pAllCameraBtn, m_bHasAccess);
}

void CSrvMotionDevice::OnGetGridSizeAsync(unsigned uniqueId, unsigned rows, unsigned columns) {
  if (uniqueId != m_initingDeviceId) return;
  Grid().SetGridSize(rows, columns);
}

// Sets the spin box to the camera's range and starts it in the middle: a maximum of 100 gives 1 to
// 100 with 50 chosen. A maximum of 1 halves to 0, which the spin box raises to its minimum of 1.
void CSrvMotionDevice::OnGetMaxSensitivityAsync(unsigned uniqueId, unsigned maxSensitivity) {
  if (uniqueId != m_initingDeviceId) return;
  if (m_pSensitivitySpinBox != nullptr) {
    // Raised around the two calls because both can emit valueChanged, which SomethingChanged would
    // otherwise record as an edit.
    m_bSetValuesFlag = true;
    // The spin box takes a signed int, so a larger unsigned maximum is cut to the largest int
    // instead of turning negative.
    m_pSensitivitySpinBox->setRange(1, static_cast<int>(std::min(maxSensitivity, 0x7fffffffu)));
    m_pSensitivitySpinBox->setValue(static_cast<int>(maxSensitivity / 2));
    m_bSetValuesFlag = false;
  }
  Grid().SetMaxSensitivity(maxSensitivity);
}

void CSrvMotionDevice::OnGetMaxRegionsAsync(unsigned uniqueId, unsigned maxRegions) {
  if (uniqueId != m_initingDeviceId) return;
  m_maxRegions = maxRegions;
}

// Fills the original first and copies it to the working state, so both start equal. The grid is
// passed into the conversion, so its snapshot is taken only afterwards.
void CSrvMotionDevice::SetRegionList(unsigned uniqueId, MDRegionList* regions) {
  if (uniqueId != m_initingDeviceId) return;
  m_origMotionRegionInfo.SetRegionList(regions, Grid());
  m_motionRegionInfo = m_origMotionRegionInfo;
  m_origMotionGrid = Grid();
}

void CSrvMotionDevice::OnGetEnabledAsync(unsigned uniqueId, bool enabled) {
  if (uniqueId != m_initingDeviceId) return;
  m_bEnableMotion = enabled;
}

// Drives the binding: one switch stores the value that came, the next sends the request that
// depends on it. The type is checked before the cast, since only a status event has these members.
void CSrvMotionDevice::customEvent(QEvent* event) {
  if (!CUtility::IsRunning() || event->type() != static_cast<QEvent::Type>(ZtGuiEvent::kMotionDeviceStatus))
    return;
  auto* update = static_cast<CMotionDeviceUpdateEvent*>(event);
  // An answer to an earlier Connect must not change the values of the camera now being bound.
  if (update->m_uniqueId != m_initingDeviceId) return;
  // The reply's values first, here on the GUI thread, then the step they allow.
  switch (update->m_status) {
    case CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL:
      OnGetGridSizeAsync(update->m_uniqueId, update->m_rows, update->m_columns);
      break;
    case CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL:
      OnGetMaxSensitivityAsync(update->m_uniqueId, update->m_value);
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL:
      OnGetMaxRegionsAsync(update->m_uniqueId, update->m_value);
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL:
      SetRegionList(update->m_uniqueId, update->m_pRegions);
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL:
      OnGetEnabledAsync(update->m_uniqueId, update->m_enabled);
      break;
    default:
      break;
  }
  SetStatusText(update->m_status);
  switch (update->m_status) {
    case CMOTIONDEVICEASYNC_STATUS_GRID_SIZE_SUCCESSFUL: {
      unsigned rows = 0;
      unsigned columns = 0;
      Grid().GetGridSize(rows, columns);
      // A grid without rows or columns cannot be edited, so the chain stops here and the operator
      // is told.
      if (rows != 0 && columns != 0) {
        m_motionAsync.GetMaxSensitivity();
      } else {
        m_bInitingDevice = false;
        SetStatusText(CMOTIONDEVICEASYNC_STATUS_INVALID_GRID_SIZE);
      }
      break;
    }
    case CMOTIONDEVICEASYNC_STATUS_SENSITIVITY_SUCCESSFUL:
      m_motionAsync.GetMaxRegions();
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_MAX_REGIONS_SUCCESSFUL:
      m_motionAsync.GetMDRegions();
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_REGIONS_SUCCESSFUL:
    // After the enabled state was set it is read back, so m_bEnableMotion holds what the camera
    // reports.
    case CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL:
      m_motionAsync.GetEnabled();
      break;
    case CMOTIONDEVICEASYNC_STATUS_GET_ENABLED_SUCCESSFUL:
      Completion();
      break;
    case CMOTIONDEVICEASYNC_STATUS_SET_REGIONS_SUCCESSFUL:
    case CMOTIONDEVICEASYNC_STATUS_CLEAR_REGIONS_SUCCESSFUL:
    case CMOTIONDEVICEASYNC_STATUS_SETTING_REGIONS_FAILED:
    case CMOTIONDEVICEASYNC_STATUS_CLEARING_REGIONS_FAILED:
      // Two of these four statuses are failures, and only those end the binding.
      if (EndsBinding(update->m_status)) m_bInitingDevice = false;
      // The enable goes whatever the regions' answer, as it always did; only after it.
      if (m_enableAfterRegions) {
        const bool enable = *m_enableAfterRegions;
        // Emptied before the send, so one apply or cancel leads to one enable request and a later
        // region answer does not repeat it.
        m_enableAfterRegions.reset();
        m_motionAsync.SetEnabled(enable);
      }
      break;
    default:
      // Failures of the other steps end here: no further request is sent, and the controls stay as
      // Connect left them, disabled.
      if (EndsBinding(update->m_status)) m_bInitingDevice = false;
      break;
  }
}

// Runs after each successful read of the enabled state, not only at the end of a binding. For a
// disabled camera it ends the binding without opening the controls.
void CSrvMotionDevice::Completion() {
  if (IsDisabledCamera(m_pOnlineDeviceObjInit)) {
    m_bInitingDevice = false;
    SetStatusText(CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL);
    return;
  }
  // Here the read followed an apply or cancel: the editor is already set up, and doing it again
  // would reload the alarm controls over unsaved input.
  if (!m_bInitingDevice) {
    SetStatusText(CMOTIONDEVICEASYNC_STATUS_SET_ENABLED_SUCCESSFUL);
    return;
  }
  SetEnabledWidgets(true);
  SetStatusText(CMOTIONDEVICEASYNC_STATUS_INIT_SUCCESSFUL);
  SetupMotionDeviceOverlay(true);
  // After SetEnabledWidgets, which judged the copy button by the right last known; this call looks
  // up the right on the new camera and sets the button again.
  SetOnlineDeviceObj(m_pOnlineDeviceObjInit);
  SetMotionAlarmAttributes(m_pOnlineDeviceObjInit);
  // -1 means no region was chosen yet, so the first is taken; otherwise the choice carries over
  // from the previous camera.
  if (m_curRegionIndex == -1) {
    Region1Clicked();
  } else {
    SetCurRegion(static_cast<unsigned>(m_curRegionIndex));
    if (m_curRegionIndex == 0) Region1Clicked();
    if (m_curRegionIndex == 1) Region2Clicked();
    if (m_curRegionIndex == 2) Region3Clicked();
  }
  // Cleared only after the region clicks above, so CheckRegionChange does not take their control
  // updates for edits.
  m_bInitingDevice = false;
  m_bMotionInitSuccess = true;
  // The camera's own state becomes what CancelChanges returns to.
  m_bOrigEnableMotion = m_bEnableMotion;
  if (!m_bMotionCanceled) StartMotionPreview();
}

// Sets the buttons by the status and shows a box for the failures chosen by IsFailureWithBox;
// other statuses show no text.
void CSrvMotionDevice::SetStatusText(unsigned status) {
  // The status indexes m_strAsyncStatus below, so a value beyond the last one is turned into
  // UNKNOWN.
  if (status > CMOTIONDEVICEASYNC_STATUS_INVALID_GRID_SIZE) status = CMOTIONDEVICEASYNC_STATUS_UNKNOWN;
  if (status == CMOTIONDEVICEASYNC_STATUS_INIT_FAILED) {
    SetEnabled(m_pClearMotionButton, false);
    SetEnabled(m_pMotionPreviewButton, false);
    SetEnabled(m_pUndoPushButton, false);
    return;
  }
  if (m_bHasAccess) {
    SetEnabled(m_pClearMotionButton, true);
    SetEnabled(m_pMotionPreviewButton, true);
    SetEnabled(m_pUndoPushButton, true);
  }
  if (!IsFailureWithBox(status)) return;
  m_strMotionTxtTr =
      SlotGetResource(QStringLiteral("Labels"), QStringLiteral("MOTION_CONFIG"), QStringLiteral("text"));
  m_strCancelTxtTr =
      SlotGetResource(QStringLiteral("Labels"), QStringLiteral("DLG_CANCEL"), QStringLiteral("text"));
  LoadTransMessages();
  ZtMessageBox::information(nullptr, m_strMotionTxtTr, m_strAsyncStatus[status], QString(), m_strCancelTxtTr,
                            QString(), 0, -1);
}

// Loads the texts at the first failure and keeps them, so later boxes need no lookup.
void CSrvMotionDevice::LoadTransMessages() {
  if (m_bTransMessagesLoaded) return;
  // Text and status meet by index alone: the order of kStatusKeys must follow the status values,
  // and a new status needs its key at the same place.
  for (unsigned i = 0; i < CMOTIONDEVICEASYNC_STATUS_MAX; ++i) {
    QString text;
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Status"), QLatin1String(kStatusKeys[i]),
                                          QStringLiteral("text"), &text, QLatin1String(kStatusFile));
    m_strAsyncStatus[i] = text;
  }
  m_bTransMessagesLoaded = true;
}

void CSrvMotionDevice::SetEnabledWidgets(bool on) {
  SetEnabled(m_pRegionButton1, on);
  SetEnabled(m_pRegionButton2, on);
  SetEnabled(m_pRegionButton3, on);
  SetEnabled(m_pSensitivitySpinBox, on);
  SetEnabled(m_pThresholdSpinBox, on);
  SetEnabled(m_pAlarmStateCheckBox, on);
  SetEnabled(m_pAlarmSeverityComboBox, on);
  SetEnabled(m_pAlarmCommentsTxEdit, on);
  SetEnabled(m_pPreAlarmEdit, on);
  SetEnabled(m_pPostAlarmEdit, on);
  // The only control here that also needs the right, because it writes to other cameras as well.
  SetEnabled(m_pAllCameraBtn, on && m_bHasAccess);
  SetEnabled(m_pShowMotionCheckbox, on);
}

bool CSrvMotionDevice::eventFilter(QObject* object, QEvent* event) {
  if (object != nullptr && event->type() == QEvent::FocusIn &&
      (object == m_pRegionButton1 || object == m_pRegionButton2 || object == m_pRegionButton3)) {
    // Focus alone selects a region, so an operator moving with the keypad need not press the
    // button too.
    static_cast<QPushButton*>(object)->animateClick();
  }
  // F1 in the comment field opens the on-screen keyboard. The key is consumed even if the keyboard
  // could not be created, so the text field never sees it.
  if (object == m_pAlarmCommentsTxEdit && m_pAlarmCommentsTxEdit != nullptr &&
      event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
    IZtPlugin* keypad = nullptr;
    try {
      CFactory::Instance()->CreatePluginByName(STR_VIRTUAL_KEYPAD_PLUGIN, &keypad);
      // The result is tested because the plug-in may not have been created; its reference is given
      // back below once the keyboard call returns.
      if (IZtVirtualKeypad* keyboard = AsVirtualKeypad(keypad)) {
        keyboard->ShowKeyboard(dialogPtr() != nullptr ? static_cast<QWidget*>(dialogPtr()) : m_pMotionTab,
                               m_pAlarmCommentsTxEdit);
      }
      if (keypad != nullptr) keypad->Release(-1);
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
    return true;
  }
  if (object == m_videoPreviewFrame && m_videoPreviewFrame != nullptr) {
    // The preview frame sees its events before the keypad navigation, so a key it uses does not
    // also move the focus.
    if (PreviewFrameEvent(event)) return true;
  }
  // Keypad navigation over the widget map comes next; the base class gets only what nobody has
  // taken.
  if (filter(object, event, true)) return true;
  return ZtDlgBase::eventFilter(object, event);
}

namespace {
// Queues an arrow key press for the widget and reports the navigation as handled. Qt owns a posted
// event and deletes it after delivery, so it must be on the heap and must not be deleted here.
bool PostArrow(QObject* object, Qt::Key key) {
  QCoreApplication::postEvent(object,
                              new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
  return true;
}
}  // namespace

// These four replace a navigation step by the matching arrow key, so the control itself reacts to
// the direction.
bool CSrvMotionDevice::handleNavLeft(QObject* object) { return PostArrow(object, Qt::Key_Left); }
bool CSrvMotionDevice::handleNavRight(QObject* object) { return PostArrow(object, Qt::Key_Right); }
bool CSrvMotionDevice::handleNavUp(QObject* object) { return PostArrow(object, Qt::Key_Up); }
bool CSrvMotionDevice::handleNavDown(QObject* object) { return PostArrow(object, Qt::Key_Down); }
