// TimeSearchPlugin.h: the time-search view service "VSrvDUITimeDateConfigPlugin", one per process: a
// modal dialog with one camera's timeline, from whose instant the operator plays, marks and locks;
// while it lives, the engine's range dialog is this library's too.
#ifndef ZT_TIMESEARCH_TIMESEARCHPLUGIN_H
#define ZT_TIMESEARCH_TIMESEARCHPLUGIN_H

#include "System/LMXDlgBase.h"
#include "System/LMXEventFilter.h"
#include "System/ToolbarNeighbours.h"
#include "System/WidgetMap.h"
#include "System/ZtPlugin.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class COnlineDeviceObj;
class CZtSearchDisplay;
class CZtSearchDisplayLegendBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTimer;

/// Built once by Initialize (SetQuickSearchFlag builds it when needed); until the form loaded every
/// operation that needs it does nothing. The dialog is parentless and owned here; it is visible only
/// during a ShowDlg run. The step of the count to 0 tears it down: the range dialog's maker is
/// withdrawn before the factory hands the library back. GUI thread.
class CTimeSearchView : public ZtProcessWidePlugin<CTimeSearchView, CDUITimeDateConfig>,
                        public LMXDlgBase,
                        public LMXEventFilter {
  Q_OBJECT

 public:
  enum UI_BUTTON {
    UI_BUTTON_EXPORT = 0,
    UI_BUTTON_ENHANCED = 1,
    UI_BUTTON_LOCK = 2,
    UI_BUTTON_UNLOCK = 3,
    UI_BUTTON_MARK = 4,
    UI_BUTTON_PLAY = 5,
    UI_BUTTON_SNAPSHOT = 6,
    UI_BUTTON_CLOSE = 7,
    UI_BUTTON_MORE_UP = 8,
    UI_BUTTON_MORE_DOWN = 9,
    UI_BUTTON_COUNT = 10
  };
  enum TIMER_EVENT {
    TIMER_EVENT_MARK = 0,
    TIMER_EVENT_SNAPSHOT = 1,
    TIMER_EVENT_LOAD = 2,
    TIMER_EVENT_CAMERA = 3,
    TIMER_EVENT_NONE = 4
  };
  enum ARG_TYPE { ARG_NONE = 0, ARG_DATETIME = 1 };

  /// Posted by the dialog to itself to show it again (after an export that could not start).
  static constexpr int kShowAgainEvent = 1940;
  /// The event timer's period; a camera choice waits kCameraTicks of it.
  static constexpr int kTimerPeriodMs = 500;
  static constexpr int kCameraTicks = 2;

  static constexpr const char* m_strDUITimeDateUI = "fDUI_TimeDateCustom.ui";
  static constexpr const char* m_strDUITimeDateCofig = "DUITimeDateCofig";
  static constexpr const char* m_strCameraFilterList = "cameraFilterList";
  static constexpr const char* m_strDateEdit = "dateEdit";
  static constexpr const char* m_strTimeEdit = "timeEdit";
  static constexpr const char* m_strTimeDateFrame = "timeDateFrame";
  static constexpr const char* m_strLegendLabel = "legendLabel";
  static const char* const m_strButton[UI_BUTTON_COUNT];
  static const char* const m_strButtonBox[UI_BUTTON_COUNT];
  static const char* const m_strButtonLabel[UI_BUTTON_COUNT];
  static const int m_buttonKey[UI_BUTTON_COUNT];
  static const int m_buttonOstrelKey[UI_BUTTON_COUNT];

  CTimeSearchView() = default;
  ~CTimeSearchView() override;
  CTimeSearchView(const CTimeSearchView&) = delete;
  CTimeSearchView& operator=(const CTimeSearchView&) = delete;

  QString GetPluginName() override { return QStringLiteral("VSrvDUITimeDateConfigPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  /// Registers the range dialog's maker.
  void InitPlugin() override;

  /// Builds the dialog once; both arguments are ignored.
  void Initialize(QWidget* mainWidget, QWidget* tabWidget) override;
  void InstallActionEventFilter(QWidget* /*widget*/) override {}
  void SetEnabledFlag() override {}
  void ExitMainWindow(QWidget* /*mainWindow*/) override {}
  void DeviceOnline(COnlineDeviceObj* device) override;
  void DeviceOffline(COnlineDeviceObj* /*device*/, bool /*deleted*/) override {}
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) override;
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override;

  bool eventFilter(QObject* object, QEvent* event) override;
  bool onJogUp(QObject* object) override;
  bool onJogDown(QObject* object) override;
  bool onShuttleUp(QObject* object) override;
  bool onShuttleDown(QObject* object) override;
  bool handleNavFocusIn(QObject* object) override;
  bool handleNavFocusOut(QObject* object) override;
  bool handleNavLeft(QObject* object) override;
  bool handleNavRight(QObject* object) override;
  bool handleNavUp(QObject* object) override;
  bool handleNavDown(QObject* object) override;

  /// Runs the dialog modally; returns when it is hidden.
  virtual void ShowDlg(bool bShowSearchStatus);
  virtual void HideDlg() { HideDlg(true); }
  void HideDlg(bool emit_hiding) override;
  virtual void ToggleVisibility();
  virtual QDateTime GetTimeDate(bool searchNVRs) { return GetTimeDate(true, searchNVRs); }
  QDateTime GetTimeDate(bool isStart, bool searchNVRs) override;
  /// Plays from the timeline's instant on the current tile, unless the dialog is hidden and its
  /// selection was played since it was last shown or jogged.
  void PlaySelection() override;
  void SetQuickSearchFlag(bool quick) override;

  QDialog* Dialog() const { return m_pTimeDateDlg; }
  CZtSearchDisplay* Graph() const { return m_pSearchGraph; }
  QComboBox* CameraList() const { return m_pCameraFilterList; }
  QStringList CameraNames() const { return m_deviceNameList; }
  QStringList CameraUdns() const { return m_deviceUIDList; }
  COnlineDeviceObj* CurrentDevice() const { return m_pCurrentDevice; }
  bool LoadingData() const { return m_bLoadingData; }
  TIMER_EVENT PendingTimerJob() const { return m_timerEventType; }
  int PendingTimerTicks() const { return m_timerEventTries; }
  QString InfoBarMessage() const { return m_infoBarMsg; }
  bool PlaybackSinceLastTimeChange() const { return m_playbackSinceLastTimeChange; }
  /// Whether the timeline's instant is not in the future; tells the operator when it is.
  bool validateTimeRange();
  /// The recorder of the recording under the timeline's instant, or null.
  COnlineDeviceObj* getCurrentDevice();
  int InfoBarId() const { return m_infoBar; }

 signals:
  void HidingStartTime();
  void HidingStopTime();

 public slots:
  void handleButtonExport();
  void handleButtonEnhanced();
  void handleButtonLock();
  void handleButtonUnlock();
  void handleButtonMark();
  void handleButtonPlay();
  void handleButtonSnapshot();
  void handleButtonClose();
  void handleButtonMore_Up() { handleButtonMore(true); }
  void handleButtonMore_Down() { handleButtonMore(false); }
  void UpdateDateTimeEdits(const QDateTime& newDateTime, bool inLockedInterval);
  void CameraListSlot(int index);
  void eventTimerFired();
  void OnNewSearchResults(bool done, int count);
  void UpdateCameras();

 protected:
  void customEvent(QEvent* event) override;

 private:
  QStringList getCameraNames();
  void CameraLoadSearch(int index);
  void updateSearch();
  void infoBar(const QString& msg, ARG_TYPE argType, float timeOutFactor);
  void setButtonState(UI_BUTTON button, bool show, bool enable);
  void displayButtons();
  void setLoadingDataFlag(bool loading);
  void handleButtonMore(bool showFirstSet);
  bool activateButtonIfVisible(UI_BUTTON button);
  bool clickButtonIfVisible(UI_BUTTON button);
  /// The console keyboard's lights for the buttons enabled now.
  void UpdateStatus();
  bool IsButton(const QObject* object) const;
  /// The common end of the filter for keys and console axis events not consumed before.
  bool FilterTail(QObject* object, QEvent* event);
  bool Navigate(QObject* object, QWidget* to);
  void startEventTimer(TIMER_EVENT event, int tries);
  void handleTimerMark();
  void handleTimerSnapshot();
  void SetUpEdits();
  template <class T>
  T* Child(const char* name);

  QStringList m_deviceUIDList;
  QStringList m_deviceNameList;
  bool m_bGotTime = false;
  bool isStartTime = true;
  QDialog* m_pTimeDateDlg = nullptr;
  bool m_playbackSinceLastTimeChange = false;
  CZtSearchDisplay* m_pSearchGraph = nullptr;
  QComboBox* m_pCameraFilterList = nullptr;
  QDateEdit* m_pDateEdit = nullptr;
  QFrame* m_pTimeDateFrame = nullptr;
  QTimeEdit* m_pTimeEdit = nullptr;
  std::array<QPushButton*, UI_BUTTON_COUNT> m_pButton{};
  std::array<QWidget*, UI_BUTTON_COUNT> m_pButtonBox{};
  std::array<QLabel*, UI_BUTTON_COUNT> m_pButtonLabel{};
  std::array<CZtSearchDisplayLegendBox*, 6> m_pLegendBox{};
  bool m_bInLockedInterval = false;
  bool m_bShowFirstButtonSet = true;
  bool m_bLoadingData = false;
  bool m_bBlockInfoBarUpdates = false;
  std::unique_ptr<WidgetMap> m_pMap;
  int m_timerEventTries = 0;
  TIMER_EVENT m_timerEventType = TIMER_EVENT_NONE;
  QTimer* m_pEventTimer = nullptr;
  int m_infoBar = -1;
  bool m_bHideStatusInfo = false;
  QString m_infoBarMsg;
  bool m_bCameraListHadFocus = false;
  // Looked up again by its name before every use: the store may have let it go since.
  COnlineDeviceObj* m_pCurrentDevice = nullptr;
};

#endif
