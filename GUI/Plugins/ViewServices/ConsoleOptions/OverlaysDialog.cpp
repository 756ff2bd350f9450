// OverlaysDialog.cpp: the monitor overlays dialog.
#include "OverlaysDialog.h"

#include "OptionsCommon.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/LMXStyle.h"
#include "System/MainWindow.h"
#include "System/MonitorChannelConfig.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

using MONITOR_CONFIGURATION::FONT_SIZE;
using MONITOR_CONFIGURATION::STAMP_LOCATION;

/// The loader's object id of a monitor channel configuration.
constexpr int kMonitorChannelConfigId = 460;
// Where getData loads m_RemoteUIConfig from; the values shown in the boxes come from the main
// window's record instead.
constexpr const char* kPreferencesFile = "Packages/Global_Preferences.xml";
constexpr const char* kSection = "OnScreenDisplay";

// The loader makes the value type of that id.
MonitorChannelConfig* AsChannelConfig(Zentorr<DynamicRef<MultiLock>>* object) {
  return static_cast<MonitorChannelConfig*>(object);
}

// The main window for one exchange; released with the holder. None for a plug-in under its name
// that is not the main window.
class MainWindow {
 public:
  MainWindow() {
    // A CRkException from the factory leaves the holder empty instead of reaching the dialog, and
    // the destructor then has nothing to release.
    try {
      m_plugin = CFactory::Instance()->GetPlugin("MainWindow");
    } catch (const CRkException&) {
      m_plugin = nullptr;
    }
  }
  ~MainWindow() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // A copy would release the same plug-in a second time.
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  // May be null, so callers test it. The pointer is for use only while the holder lives, which is
  // why they keep the holder as a local for the whole exchange.
  IDUIMainWindow* get() const { return AsMainWindow(m_plugin); }

 private:
  IZtPlugin* m_plugin = nullptr;
};

// The record's place and size of an overlay.
STAMP_LOCATION& LocationOf(CRemoteUIMonitorConfig& record, int overlay) {
  // Returns a reference so that one helper serves both directions: getData reads the main window's
  // record through it and handleApplyButton writes the dialog's. A number other than 1 or 2 falls
  // to the alert text.
  if (overlay == LMXMonitorOverlaysConfigDlg::kDateTime) return record.m_timeStampLoc;
  if (overlay == LMXMonitorOverlaysConfigDlg::kCameraName) return record.m_nameStampLoc;
  return record.m_alertTextLoc;
}
FONT_SIZE& SizeOf(CRemoteUIMonitorConfig& record, int overlay) {
  if (overlay == LMXMonitorOverlaysConfigDlg::kDateTime) return record.m_dateTimeFontSize;
  if (overlay == LMXMonitorOverlaysConfigDlg::kCameraName) return record.m_nameFontSize;
  return record.m_alertFontSize;
}

// The loops run from 1 to 3. The box arrays have six slots, and 0, 4 and 5 stay null.
constexpr int kFirstOverlay = LMXMonitorOverlaysConfigDlg::kDateTime;
constexpr int kLastOverlay = LMXMonitorOverlaysConfigDlg::kAlertText;

}  // namespace

LMXMonitorOverlaysConfigDlg::LMXMonitorOverlaysConfigDlg(QWidget* parent) : ZtDlgBase(parent) {}

// Locations count from 1 and rows from 0: location 3 is row 2. Location 0 would give -1, which
// deselects a combo box, so it becomes row 0; whether the overlay is shown is left to the check
// box.
int LMXMonitorOverlaysConfigDlg::StampLocationToComboBoxIndex(STAMP_LOCATION location) {
  const int index = static_cast<int>(location) - 1;
  return index < 0 ? 0 : index;
}

// The way back: row 2 becomes location 3. An unticked overlay is stored as NONE whatever its
// corner box says, and so is one whose check box or corner box the form lacks.
STAMP_LOCATION LMXMonitorOverlaysConfigDlg::ComboBoxIndexToStampLocation(int overlay) const {
  QCheckBox* shown = Shown(overlay);
  QComboBox* corner = Corner(overlay);
  if (shown == nullptr || corner == nullptr || !shown->isChecked()) return MONITOR_CONFIGURATION::NONE;
  return static_cast<STAMP_LOCATION>(corner->currentIndex() + 1);
}

// Sizes need no shift, so the rows of the size boxes must stand in the order of the enumeration's
// values, starting at 0.
int LMXMonitorOverlaysConfigDlg::FontSizeToComboBoxIndex(FONT_SIZE size) { return static_cast<int>(size); }

FONT_SIZE LMXMonitorOverlaysConfigDlg::ComboBoxIndexToFontSize(int overlay) const {
  QComboBox* size = Size(overlay);
  return size != nullptr ? static_cast<FONT_SIZE>(size->currentIndex())
                         : MONITOR_CONFIGURATION::FONT_SIZE_DEFAULT;
}

// The form is built on the first successful call, but the settings are read on every successful
// one, so a dialog opened again shows the main window's current state. A failed load can be tried
// again.
bool LMXMonitorOverlaysConfigDlg::Initialize() {
  if (isSet() == 0) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray form("LMXMonitorOverlaysConfig");
    QByteArray name("lmxMonitorOverlaysDlg");
    ZtDlgBase::Initialize(reinterpret_cast<RK_BUFFER>(form.data()), reinterpret_cast<RK_BUFFER>(name.data()),
                          QStringLiteral("lmx_opts"), QString(), 1);
    if (isSet() != 0) {
      CUtility::ResizeDlg(m_pDlg);
      initializeControls();
    }
    // Override cursors stack, so this must come before the early return; otherwise the wait cursor
    // would stay after a failed load.
    QApplication::restoreOverrideCursor();
    if (isSet() == 0) return false;
  }
  if (m_pDlg != nullptr) LMXStyle::setWidgetOpacity(m_pDlg, 0);
  getData();
  return true;
}

// Runs once per form, right after it loads: a second run would connect the buttons again, and one
// click would then apply twice. Widgets the form lacks stay null and are tolerated throughout.
void LMXMonitorOverlaysConfigDlg::initializeControls() {
  m_lights = std::make_unique<ZtF2LightAfterEvents>(this);
  m_pCancelButton = getButtonPtr("cancelButton");
  m_pOkButton = getButtonPtr("okButton");
  m_pApplyButton = getButtonPtr("applyButton");
  if (m_pCancelButton != nullptr)
    QObject::connect(m_pCancelButton, &QPushButton::clicked, this, [this] { handleCancelButton(); });
  if (m_pOkButton != nullptr)
    QObject::connect(m_pOkButton, &QPushButton::clicked, this, [this] { handleOkButton(); });
  if (m_pApplyButton != nullptr)
    QObject::connect(m_pApplyButton, &QPushButton::clicked, this, [this] { handleApplyButton(); });
  m_pCameraNameCBox = getCheckBoxPtr("cameraNameCBox");
  m_pCameraNameBox = getComboBoxPtr("cameraNameBox");
  m_pCameraNameSize = getComboBoxPtr("cameraNameSize");
  m_pAlertTextCBox = getCheckBoxPtr("alertTextCBox");
  m_pAlertTextBox = getComboBoxPtr("alertTextBox");
  m_pAlertTextSize = getComboBoxPtr("alertTextSize");
  m_pDateTimeCBox = getCheckBoxPtr("dateTimeCBox");
  m_pDateTimeBox = getComboBoxPtr("dateTimeBox");
  m_pDateTimeSize = getComboBoxPtr("dateTimeSize");
  // The grid mirrors the form: one row per overlay with its check box, corner and size, then the
  // buttons in row 3. A missing widget leaves its cell empty without moving the others.
  const struct {
    QWidget* widget;
    int row;
    int column;
  } mapped[] = {{m_pCameraNameCBox, 0, 0}, {m_pCameraNameBox, 0, 1}, {m_pCameraNameSize, 0, 2},
                {m_pAlertTextCBox, 1, 0},  {m_pAlertTextBox, 1, 1},  {m_pAlertTextSize, 1, 2},
                {m_pDateTimeCBox, 2, 0},   {m_pDateTimeBox, 2, 1},   {m_pDateTimeSize, 2, 2},
                {m_pApplyButton, 3, 0},    {m_pOkButton, 3, 1},      {m_pCancelButton, 3, 2}};
  for (const auto& m : mapped) {
    if (m.widget != nullptr) m_pMap.add(m.widget, m.row, m.column);
  }
  // The same boxes again, filed by overlay number, so that getData and handleApplyButton can treat
  // the overlays in one loop.
  m_pOverlayEnableBoxes[kDateTime] = m_pDateTimeCBox;
  m_pOverlayLocationBoxes[kDateTime] = m_pDateTimeBox;
  m_pOverlaySizeBoxes[kDateTime] = m_pDateTimeSize;
  m_pOverlayEnableBoxes[kCameraName] = m_pCameraNameCBox;
  m_pOverlayLocationBoxes[kCameraName] = m_pCameraNameBox;
  m_pOverlaySizeBoxes[kCameraName] = m_pCameraNameSize;
  m_pOverlayEnableBoxes[kAlertText] = m_pAlertTextCBox;
  m_pOverlayLocationBoxes[kAlertText] = m_pAlertTextBox;
  m_pOverlaySizeBoxes[kAlertText] = m_pAlertTextSize;
  LMXStyle::roundCorners(m_pDlg);
  LMXStyle::setWidgetOpacity(m_pDlg, 0);
  addWidgetMap(&m_pMap);
  installMappedWidgets(this);
}

// Without the main window the boxes keep what they showed before; only the record from the
// preferences file is loaded.
void LMXMonitorOverlaysConfigDlg::getData() {
  m_RemoteUIConfig.LoadFromXML(QLatin1String(kPreferencesFile), QLatin1String(kSection));
  const MainWindow main;
  IDUIMainWindow* view = main.get();
  if (view == nullptr) return;
  const int board = CDataStore::Instance()->GetCurrentBoard();
  for (int overlay = kFirstOverlay; overlay <= kLastOverlay; ++overlay) {
    // These defaults stand when the board has no record or the location is NONE: first corner,
    // unticked.
    int corner = 0;
    bool shown = false;
    if (CRemoteUIMonitorConfig* record = view->GetRemoteUIMonitorConfig(board)) {
      const STAMP_LOCATION location = LocationOf(*record, overlay);
      // The size is set even for a hidden overlay, so it survives hiding and showing again. The
      // corner does not: NONE holds no place, and the box comes back at row 0.
      if (QComboBox* size = Size(overlay))
        size->setCurrentIndex(FontSizeToComboBoxIndex(SizeOf(*record, overlay)));
      if (location != MONITOR_CONFIGURATION::NONE) {
        corner = StampLocationToComboBoxIndex(location);
        shown = true;
      }
    }
    if (QComboBox* box = Corner(overlay)) box->setCurrentIndex(corner);
    if (QCheckBox* check = Shown(overlay)) check->setChecked(shown);
  }
}

// Works in two steps: the boxes are gathered into m_RemoteUIConfig, then copied into a
// configuration object for the main window. The first step happens even when there is no main
// window to receive the result.
void LMXMonitorOverlaysConfigDlg::handleApplyButton() {
  const int screens = static_cast<int>(QGuiApplication::screens().size());
  for (int overlay = kFirstOverlay; overlay <= kLastOverlay; ++overlay) {
    // With date and time ticked and corner row 1 chosen, m_timeStampLoc becomes 2; unticked, it
    // becomes NONE.
    LocationOf(m_RemoteUIConfig, overlay) = ComboBoxIndexToStampLocation(overlay);
    SizeOf(m_RemoteUIConfig, overlay) = ComboBoxIndexToFontSize(overlay);
  }
  const MainWindow main;
  IDUIMainWindow* view = main.get();
  // Declared outside the try so that the release at the end also covers an exception thrown on the
  // way.
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  try {
    // Any result but 1 counts as no object, whatever the loader left in `made`.
    if (ZentorrLoader::LoadClass(kMonitorChannelConfigId, &made, 1) != 1) made = nullptr;
    if (made != nullptr && view != nullptr) {
      // The cast inside rests on the object id: another id in kMonitorChannelConfigId would need
      // another type here.
      MonitorChannelConfig* value = AsChannelConfig(made);
      value->SetTimeStamping(m_RemoteUIConfig.m_timeStampLoc);
      value->SetNameStamping(m_RemoteUIConfig.m_nameStampLoc);
      value->SetAlertTextLocation(m_RemoteUIConfig.m_alertTextLoc);
      value->SetNameFontSize(m_RemoteUIConfig.m_nameFontSize);
      value->SetDateTimeFontSize(m_RemoteUIConfig.m_dateTimeFontSize);
      value->SetAlertFontSize(m_RemoteUIConfig.m_alertFontSize);
      // One object serves all screens: with two of them it is passed for screen 0 and then for
      // screen 1, and released only after the loop.
      for (int screen = 0; screen < screens; ++screen)
        view->SetRemoteUIMonitorConfiguration(screen, value, false);
    }
  } catch (const CRkException& ex) {
    // Screens handled before the exception are not set back.
    CMsgLogger::Instance()->LogException(ex, 1);
  }
  if (made != nullptr) made->Release(-1);
}

// Apply must read the boxes before the dialog closes. It logs a CRkException itself, so the dialog
// closes even when the main window refused the change.
void LMXMonitorOverlaysConfigDlg::handleOkButton() {
  handleApplyButton();
  handleCancelButton();
}

// Edits are not undone here; they stay in the hidden boxes until getData overwrites them at the
// next Initialize.
void LMXMonitorOverlaysConfigDlg::handleCancelButton() {
  if (isSet() != 0) m_pDlg->hide();
  m_bExit = true;
}

void LMXMonitorOverlaysConfigDlg::UpdateKeyBoardLights() {
  // There is no light helper until initializeControls has run, and events may come before that.
  if (m_lights) m_lights->Touch();
}

// The function keys click the button instead of calling its handler, so key and mouse take the
// same path through the clicked signal.
bool LMXMonitorOverlaysConfigDlg::handleF2Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pApplyButton);
}

bool LMXMonitorOverlaysConfigDlg::handleF3Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pOkButton);
}

bool LMXMonitorOverlaysConfigDlg::handleF4Key(QObject* /*object*/) {
  return OptionsCommon::ClickButton(m_pCancelButton);
}

bool LMXMonitorOverlaysConfigDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool consumed = OptionsCommon::FilterApplyOkCancelDialog(*this, *this, m_pDlg, watched, event);
  // Touched after every event, consumed or not.
  UpdateKeyBoardLights();
  return consumed;
}
