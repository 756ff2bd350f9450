// ToolbarView.h: the console's main toolbar "DUIToolbar": one frameless dialog across the top of
// screen 0 with a stack of twelve pages of buttons, its breadcrumb of page icons, the console
// keyboard's soft keys and the camera-menu mode in which the keys drive a camera's on-screen menu.
#ifndef ZT_TOOLBAR_TOOLBARVIEW_H
#define ZT_TOOLBAR_TOOLBARVIEW_H

#include "System/DUIToolbar.h"
#include "System/DialogAnimator.h"
#include "System/ZtPlugin.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CDUITimeDateConfig;
class COnlineDeviceObj;
class IGuiMenuCtrlAg;
class QDialog;
class QFrame;
class QPainter;
class QStackedWidget;

/// Posted to the main widget when the toolbar hides itself in the style "DUI Style".
class CResetKeyBoardEvent : public QEvent {
 public:
  static constexpr int kType = QEvent::User + 898;
  CResetKeyBoardEvent() : QEvent(static_cast<QEvent::Type>(kType)) {}
};

/// One page's breadcrumb entry: its icon file and its trail frame (the form's).
class CTrailList {
 public:
  CTrailList() = default;
  CTrailList(const QString& icon, QFrame* frame) : m_strTrailIcon(icon), m_trailFrame(frame) {}
  QString trailIcon() const { return m_strTrailIcon; }
  QFrame* trailFrame() const { return m_trailFrame; }

 private:
  QString m_strTrailIcon;
  QFrame* m_trailFrame = nullptr;
};

/// The toolbar's filter on its dialog, buttons and trail frames: keys, focus, the trail's painting
/// and the jog and shuttle. It reaches the toolbar only while the factory holds it.
class CDUIToolbarEventFilter : public QObject {
  Q_OBJECT

 public:
  explicit CDUIToolbarEventFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QMutex m_eventMutex;
};

/// The keys, jog and shuttle of a camera's on-screen menu, on the tile that shows the camera.
class NativeCameraMenusEventFilter : public QObject {
  Q_OBJECT

 public:
  NativeCameraMenusEventFilter() = default;
  explicit NativeCameraMenusEventFilter(QWidget* parent) : m_parent(parent) {}
  ~NativeCameraMenusEventFilter() override;
  NativeCameraMenusEventFilter(const NativeCameraMenusEventFilter&) = delete;
  NativeCameraMenusEventFilter& operator=(const NativeCameraMenusEventFilter&) = delete;

  bool eventFilter(QObject* o, QEvent* e) override;
  /// Drops a held menu agent and gets a new one; whether one is held.
  bool initialize();
  bool EnterMenu(COnlineDeviceObj* device);
  bool EnterMenu(COnlineDeviceObj* device, QWidget* parent);
  /// Leaves the menu; always true.
  bool handleCancel(QObject* o);
  /// F4 leaves the menu; other keys are ignored.
  void ActivateKeyPress(int key);
  bool handleNavUp(QObject* o);
  bool handleNavDown(QObject* o);
  bool handleNavLeft(QObject* o);
  bool handleNavRight(QObject* o);

  /// For the tests: whether an agent is held, and the widget the menu runs on.
  bool HoldsAgent() const { return m_menuCtrlAg != nullptr; }
  QWidget* MenuWidget() const { return m_parent; }

 private:
  void DropAgent();

  QPointer<QWidget> m_parent;
  QPointer<QWidget> m_lastActive;
  // The agent of m_menuCtrlPlugin, which holds one reference.
  IGuiMenuCtrlAg* m_menuCtrlAg = nullptr;
  IZtPlugin* m_menuCtrlPlugin = nullptr;
};

class CToolbarView;
using CToolbarViewBase = ZtProcessWidePlugin<CToolbarView, CDUIToolbarPlugin, ZtTearDown::AtZero>;

class CToolbarView : public CToolbarViewBase {
  Q_OBJECT

 public:
  static const char* m_strDUIToolbarUI;
  static const char* const m_strDVR1ToolbarUI;
  static const char* const m_strDUIToolbarName;
  static const char* const m_strToolbarWidgetStack;

  CToolbarView();
  ~CToolbarView() override;
  CToolbarView(const CToolbarView&) = delete;
  CToolbarView& operator=(const CToolbarView&) = delete;

  QString GetPluginName() override { return QStringLiteral("DUIToolbar"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* mainWindow) override;

  void DeviceOnline(COnlineDeviceObj* /*device*/) override {}
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*flag*/) override {}
  void DeviceModified(COnlineDeviceObj* /*device*/, ZT_MODIFIED_STATE /*state*/) override {}
  void DeviceListUpdated(ZT_DEVICE_TYPES /*type*/) override {}
  void ShowDlg() override;
  void HideDlg() override;
  void ToogleVisibility() override;
  void ActivateKeyPress(int key) override;
  void AddConnections() override;
  void GoBackOnePage() override;
  void DisplayTxtMessage(QString text, QWidget* parent) override;
  void DisplayTxtMessage(QString text, QWidget* parent, const QString& title) override;
  void DisplayTxtMessage(QString text) override;
  void SetToolbarFocus() override;
  void EnterCameraMenu() override;
  bool IsCameraMenuActive() override { return m_bCameraMenuActive; }
  void SetCameraMenuActive(bool active, bool lock) override;

  void displayMessage(const QString& messageID, const QString& title);
  NativeCameraMenusEventFilter* getNativeMenusEventFilter();
  void GoToPage(int pageNumber, bool forward);
  /// Asks the trail frame of the page shown to repaint; its paint event draws the trail.
  void DrawTrailIcon();
  /// Draws the trail on `frame`; called from `frame`'s paint event.
  void PaintTrail(QFrame* frame);
  void DisplayIrisFocusPolarity(bool irisFocus, bool polarity);
  void UpdateKeyBoardBtns(bool f1, bool f2, bool f3, bool f4);
  bool HandleKeyHelp();
  void UpdateStatus(QObject* object);

  /// The production waits go through these; tests skip them. Sleep blocks (the camera menu's
  /// 200 ms), Wait lets the event loop turn meanwhile (logout's 2 s).
  static void Sleep(int milliseconds);
  static void Wait(int milliseconds);

  /// For the tests, through the meta-object.
  Q_INVOKABLE int CurrentPage() const { return m_nCurrentPage; }
  Q_INVOKABLE QStringList Trail() const { return m_pTrailIconList; }
  Q_INVOKABLE bool HideToolbarFlag() const { return m_bHideToolbar; }
  Q_INVOKABLE bool IrisFocusFlag() const { return m_bIrisFocus; }
  Q_INVOKABLE bool PolarityFlag() const { return m_bPolarity; }
  Q_INVOKABLE QString SnapshotLabel() const { return m_strSnapshotLabel; }
  Q_INVOKABLE QString FormFile() const { return QString::fromLatin1(m_strDUIToolbarUI); }
  /// Holds (true) or frees the action lock, as a running action would.
  Q_INVOKABLE void HoldActionLockForTests(bool hold);
  /// Skips the production waits.
  Q_INVOKABLE void SkipWaitsForTests(bool skip);
  Q_INVOKABLE void GoToPageForTests(int page, bool forward) { GoToPage(page, forward); }
  Q_INVOKABLE void DisplayIrisFocusPolarityForTests(bool irisFocus, bool polarity) {
    DisplayIrisFocusPolarity(irisFocus, polarity);
  }
  Q_INVOKABLE void UpdateKeyBoardBtnsForTests(bool f1, bool f2, bool f3, bool f4) {
    UpdateKeyBoardBtns(f1, f2, f3, f4);
  }

 public slots:
  void CtrlCamBtnSlot();
  void CtrlActionsBtnSlot();
  void CtrlSearchBtnSlot();
  void CtrlSetupBtnSlot();
  void CloseBtnSlot();
  void HelpBtnSlot();
  void BackBtnSlot();
  void SelectCamBtnSlot();
  void CamSettingsBtnSlot();
  void CamPropertiesSlot();
  void PTZLockCtrlBtnSlot();
  void SelectMonitorBtnSlot();
  void ScreenLayoutBtnSlot();
  void DisplayMapsBtnSlot();
  void DisplayLogsBtnSlot();
  void QuickSearchBtnSlot();
  void EnhancedSearchBtnSlot();
  void CaptureStillBtnSlot();
  void SysLogBtnSlot();
  void SystemConfigBtnSlot();
  void MonitorWallConfigBtnSlot();
  void MonitorConfigBtnSlot();
  void PTZDefaultSettngsSlot();
  void KeyboardConfigBtnSlot();
  void RecordVideoBtnSlot();
  void RecordVideoAudioBtnSlot();
  void StopRecordingBtnSlot();
  void RunMacrosBtnSlot();
  void RelayBtnSlot();
  void PresetsBtnSlot();
  void ExportBtnSlot();
  void CamMenuBtnSlot();
  void MotionBtnSlot();
  void FocusBtnSlot();
  void IrisBtnSlot();
  void ThermalBtnSlot();
  void DateTimeBtnSlot();
  void PreferencesSlot();
  void PlayBtnSlot();
  void PauseBtnSlot();
  void LiveBtnSlot();
  void MonitorWallAssignBtnSlot();
  void MonitorWallResizeBtnSlot();
  void MonitorWallImportBtnSlot();
  void MonitorOverlaysBtnSlot();
  void PtzProgramsBtnSlot();
  void MonitorResolutionBtnSlot();
  void QuickSearch();

 private:
  void configurePg0();
  void configurePg1();
  void configurePg2();
  void configurePg3();
  void configurePg4();
  void configurePg5();
  void configurePg6();
  void configurePg7();
  void configurePg8();
  void configurePg9();
  void configurePg10();
  void configurePg11();
  void showCameraProperties();

  QWidget* Child(const char* name);
  /// Connects an offered button to `slot` with the filter; hides a refused one with its label.
  void Offer(QWidget* button, const char* slot, bool offered, const char* label);
  void Connect(QWidget* button, const char* slot);
  void HideWithLabel(QWidget* button, const char* label);
  void RegisterTrail(int page);
  /// Names in each button's caption the soft key that presses it on this model ("Scripts (F1)"),
  /// and no key in the caption of a button that no key presses.
  void NameSoftKeys();
  void FocusChild(const char* name);
  /// Enters the camera menu of the active tile: the common steps of the button and the remote call.
  void EnterMenuOfActiveTile();
  /// The "LMXOptions" operation `use`, with the toolbar hidden first; false when not got.
  bool WithOptions(const std::function<void(class LMXOptionsPI*)>& use, bool hideFirst = true);

  CDUIToolbarEventFilter* m_pEventFilter = nullptr;
  int m_nCurrentPage = 0;
  QDialog* m_pMainToolbar = nullptr;
  QStackedWidget* m_pToolbarWidgetStack = nullptr;
  QStringList m_pTrailIconList;
  QList<QFrame*> m_pTrailFrameList;
  QMap<int, CTrailList> m_pTrailMap;
  QPainter* m_pTrailPainter = nullptr;
  bool m_bHideToolbar = true;
  bool m_bCameraMenuActive = false;
  bool m_bIrisFocus = true;
  bool m_bPolarity = false;
  CDUITimeDateConfig* m_pTimeDateSetDlg = nullptr;
  NativeCameraMenusEventFilter* m_pNativeCameraMenusEventFilter = nullptr;
  QString m_strSnapshotLabel;
  QMutex m_lock;
  DialogAnimator m_animator;
  QString m_strNoUSBDeviceTr;
  QString m_strNoCameraTr;
  QString m_strNoPTZCameraTr;
  QString m_strLanguageTr;
  QString m_strLogoutTr;
  QString m_strLogoutTitleTr;
  QString m_strCancelBtnTr;
  QString m_strLogoutBtnTr;
};

#endif
