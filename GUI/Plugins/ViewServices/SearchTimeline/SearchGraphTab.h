// SearchGraphTab.h: the main window's quick search: the form in the quick-search dock with one camera's
// timeline, its buttons and camera-number box, playing and exporting the interval under the slider.
#ifndef ZT_SEARCHTIMELINE_SEARCHGRAPHTAB_H
#define ZT_SEARCHTIMELINE_SEARCHGRAPHTAB_H

#include "System/SearchCommon.h"
#include "System/SearchDisplay.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSpinBox>
#include <QString>

#include <memory>

class CInterval;
class COnlineDeviceObj;
class CZtTabWidget;
class QAction;
class QEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

/// Built once into the main window's frame "quickSearch" by CreateSearchTab; before that (and when the
/// build stopped early) every operation that needs the form or the timeline does nothing. The widgets
/// belong to the main window's tree; the tab holds them weakly. The timeline's device is a copy the tab
/// made and deletes. GUI thread.
class CSearchGraphTab : public QObject, public IZtUIBase {
  Q_OBJECT

 public:
  CSearchGraphTab();
  ~CSearchGraphTab() override;
  CSearchGraphTab(const CSearchGraphTab&) = delete;
  CSearchGraphTab& operator=(const CSearchGraphTab&) = delete;

  void CreateSearchTab(QWidget* mainWidget, QWidget* tabWidget);
  /// Shows `device`'s recordings unless auto quick search is off, the camera is shown already, a tile
  /// switch is under way, or the operator may not search it; all silently.
  void StartQuickSearch(COnlineDeviceObj* device);
  void SetQuickSearchCameraNumFocus(int cameraNumber);
  void ShowDlg();
  void HideDlg();
  void SetTabEnabledFlag();
  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool deleted);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  /// Announces every listed recorder that is not deleted, for ZT_ALL_TYPES and ZT_NVR_TYPE only.
  void DeviceListUpdated(ZT_DEVICE_TYPES types);
  QAction* connectSearch(QAction* action) { return action; }

  /// Writes the start into the device's stream session and plays the device in the current tile
  /// (or hands it to an external monitor that takes playback).
  void PlayInterval(CInterval* interval, QDateTime selectedTimeUTC);
  bool PlayHandledByExtMonitor(COnlineDeviceObj* device);
  /// The export interval at the slider, nothing written; null without one.
  virtual CInterval* GetInterval();
  /// As GetInterval, with its range written into the device's stream session; null after telling the
  /// operator that nothing is recorded there.
  CInterval* GetExportInterval();
  void DisableAutoPlayBtn();

  /// The session's two preferences, 0 on and any other value off: read once from the user's
  /// attributes when the tab is built, changed by the toggles, never written back. The timelines
  /// of every view are told the auto-play one.
  static int GetAutoQuickSearchOff();
  static void SetAutoQuickSearchOff(int off);
  static int GetAutoPlayOff();
  static void SetAutoPlayOff(int off);

  CZtSearchDisplay* Graph() const { return m_pSearchGraph.data(); }
  QWidget* Form() const { return m_pQuickSearch.data(); }
  QSpinBox* CameraNumberBox() const { return m_pCameraNumSB.data(); }
  COnlineDeviceObj* ShownDevice() const { return m_deviceCopy.get(); }

  /// Besides the keypad handling of the form and its buttons: the camera-number box keeps the keys
  /// that type or edit a number (NumberBoxKeeps); any other ends the entry, gives the keyboard back
  /// to the main window and, but for Return, Enter and Escape, goes on to it.
  bool eventFilter(QObject* object, QEvent* event) override;
  /// Whether the camera-number box keeps `key`: a digit, a key that edits or moves in the text or
  /// steps the number, or one with Control held.
  static bool NumberBoxKeeps(const QKeyEvent& key);

  static constexpr const char* m_strQuickSearchDlgUI = "fQuickSearchDlg.ui";
  static constexpr const char* m_strQuickSearchDlgName = "QuickSearchDlg";
  static constexpr const char* m_strSearchBox = "graphFrame";
  static constexpr const char* m_strPlayBtn = "BtnPlay";
  static constexpr const char* m_strExportMgrBtn = "BtnExportMgr";
  static constexpr const char* m_strExportBtn = "BtnExport";
  static constexpr const char* m_strZoomInBtn = "BtnZoomIn";
  static constexpr const char* m_strZoomOutBtn = "BtnZoomOut";
  static constexpr const char* m_strCameraLabel = "CameraLabel";
  static constexpr const char* m_strPrevResultBtn = "prevSearchResult";
  static constexpr const char* m_strNextResultBtn = "nextSearchResult";
  static constexpr const char* m_strAutoQSBtn = "autoQuickSearchBtn";
  static constexpr const char* m_strRefreshQSBtn = "refreshQuickSearchBtn";
  static constexpr const char* m_strAutoPlayBtn = "autoPlaySearchBtn";
  static constexpr const char* m_strCameraNumSB = "cameraNumQS";
  static constexpr const char* m_strCloseButton = "closeButton";
  static constexpr const char* m_strDisableAQSTxt = "DISABLE_AUTO_QUICKSEARCH";
  static constexpr const char* m_strEnableAQSTxt = "ENABLE_AUTO_QUICKSEARCH";
  static constexpr const char* m_strDisableAPlayTxt = "DISABLE_AUTO_PLAY";
  static constexpr const char* m_strEnableAPlayTxt = "ENABLE_AUTO_PLAY";
  static constexpr const char* ENABLE_AUTO_QUICKSEARCH_PNG =
      "Packages/Resources/24x24Icons/auto_quicksearchE_24x24.png";
  static constexpr const char* DISABLE_AUTO_QUICKSEARCH_PNG =
      "Packages/Resources/24x24Icons/auto_quicksearchD_24x24.png";
  static constexpr const char* ENABLE_AUTO_PLAY_PNG = "Packages/Resources/24x24Icons/auto_playE_24x24.png";
  static constexpr const char* DISABLE_AUTO_PLAY_PNG = "Packages/Resources/24x24Icons/auto_playD_24x24.png";
  /// How long the play button stays disabled after a click.
  static constexpr int kPlayBtnDelayMs = 1000;
  /// Display names longer than this are shortened to their head, " ... " and their tail.
  static constexpr int kMaxDisplayName = 23;
  static constexpr int kNameHead = 16;
  static constexpr int kNameTail = 5;

 public slots:
  void PlayBtnTimerSlot();
  void SlotPlayClicked();
  void SlotClearExportMarkers();
  void SlotExportMgr();
  void ShowGraphView();
  void ShowListView();
  void TabChanged(QWidget* widget);
  void UpdateDisplayName(COnlineDeviceObj* device);
  void PrevResultBtnClicked();
  void NextResultBtnClicked();
  void AutoQuickSearchBtnClicked();
  void AutoPlayBtnClicked();
  void UpdateZoomButtons(TIMESCALE scale);
  void CameraNumChanged();
  void RefreshBtnClicked();
  void CloseDUIDlgSlot();

 protected:
  void customEvent(QEvent* /*event*/) override {}

 private:
  // The camera-number box's key press: whether it was taken from the box.
  bool NumberBoxKey(QKeyEvent* key);
  void LoadPreferences();
  void ShowAutoQuickSearch();
  void ShowAutoPlay();
  void SetToggle(QPushButton* button, bool on, const char* onIcon, const char* offIcon, const QString& onTip,
                 const QString& offTip);
  void QueryShownCamera();
  void RaiseDock();
  void ShowNoRecording();
  template <class T>
  T* Child(const char* name);

  QPointer<CZtSearchDisplay> m_pSearchGraph;
  QPointer<CZtTabWidget> m_pTabWidget;
  QPointer<QTabWidget> m_pSearchTab;
  QPointer<QWidget> m_pQuickSearchFrame;
  QPointer<QWidget> m_pMainWidget;
  QPointer<QLabel> m_pCameraLabel;
  bool m_bIgnoreCameraNumChange = false;
  QPointer<QPushButton> m_pPlay;
  QPointer<QPushButton> m_pExport;
  QPointer<QPushButton> m_pPrevResultBtn;
  QPointer<QPushButton> m_pNextResultBtn;
  QPointer<QPushButton> m_pAutoQSBtn;
  QPointer<QPushButton> m_pRefreshQSBtn;
  QPointer<QPushButton> m_pZoomIn;
  QPointer<QPushButton> m_pZoomOut;
  QPointer<QPushButton> m_pCloseBtn;
  QPointer<QPushButton> m_pAutoPlayBtn;
  QPointer<QWidget> m_pQuickSearch;
  QPointer<QSpinBox> m_pCameraNumSB;
  QPointer<QWidget> m_pSearchBox;
  bool m_bQuickSearchOff = false;
  QTimer* m_pPlayBtnTimer = nullptr;
  QString m_strDisableAQSTxtTr;
  QString m_strEnableAQSTxtTr;
  QString m_strDisableAPlayTxtTr;
  QString m_strEnableAPlayTxtTr;
  std::unique_ptr<COnlineDeviceObj> m_deviceCopy;
};

#endif
