// SearchTab.h: the search dialog: its form, the operator's time range, camera and record-type
// filters, the recorders and cameras it knows from the device notifications, the console keys and
// lights, and the search over every online recorder with the collection of its answers.
#ifndef ZT_SEARCHDIALOG_SEARCHTAB_H
#define ZT_SEARCHDIALOG_SEARCHTAB_H

#include "SearchParameters.h"
#include "System/LMXEventFilter.h"
#include "System/OnlineDeviceObj.h"
#include "System/WidgetMap.h"
#include "System/ZtPtrList.h"
#include "System/ZtUIBase.h"
#include "System/ZtViewService.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <string>

class CDUIList;
class CGuiBaseAg;
class IGuiVideoOutputQuery;
class IGuiVideoOutputStream;
class LMXEnhancedSearchResultItem;
class CQueryHandler;
class DUISearchResults;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeWidgetItem;
class StreamParameters;
class StreamQuery;

/// The translation of an operator text's key; the key itself when there is none.
QString SearchViewText(const char* key);

/// The search dialog of the console. Everything runs on the GUI thread except the device
/// notifications, which may come from the device manager's threads: the recorder list is changed
/// under its own mutex, and work on widgets is passed to the GUI thread. Answers of the recorders
/// arrive as posted events (1899 a page, 1930 a failure, 1426 the list is built). A camera the
/// operator may not search is not offered and its found recordings are dropped.
class CSearchTab : public QObject, public IZtUIBase, public LMXEventFilter {
  Q_OBJECT
 public:
  /// The right that lets the operator search and play a camera's recordings.
  static const char* const kSearchRight;
  /// The GUI right that lets the operator export.
  static const char* const kExportRight;
  /// Seconds a running search blocks a new one, and the time-out of every query.
  static constexpr int kSearchTimeoutSec = 300;
  /// The builder count above which no further page is asked for.
  static constexpr int kResultLimit = 999;

  CSearchTab();
  ~CSearchTab() override;
  CSearchTab(const CSearchTab&) = delete;
  CSearchTab& operator=(const CSearchTab&) = delete;

  /// Loads "fDUI_SearchDialog.ui" without a parent and wires it; without the form nothing is built.
  void CreateSearchTab(QWidget* unused);
  void ShowDlg();
  void HideDlg();
  bool IsShown() const;
  /// A user-defined range, in the console's local time.
  void SetDateTime(QDateTime start, QDateTime end);
  void SetParentWidget(QWidget* parent) { _pParentWidget = parent; }

  void DeviceOnline(COnlineDeviceObj* device);
  void DeviceOffline(COnlineDeviceObj* device, bool deleted);
  void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);

  /// Refills the camera filter from the session store's cameras the operator may search.
  void loadCameraNames(bool select);
  /// The camera UDNs to search; empty for every camera.
  QStringList CalcDeviceFilters();
  void UpdateKeyBoardBtns();
  /// A recorder's video-output agent as the search asks it: the plug-in, bound to the recorder,
  /// whose one reference the tab holds, and its catalog parts.
  struct RecorderAgent {
    CGuiBaseAg* plugin = nullptr;
    IGuiVideoOutputQuery* catalogs = nullptr;
    IGuiVideoOutputStream* stream = nullptr;
  };
  /// Sends the query once per record type the type filter selects.
  void QuerySelectedEvents(const RecorderAgent& agent, StreamQuery* query);
  /// Appends the UDNs of the cameras that the listed cameras replaced (one level).
  void AddReplacedDevicesToList(QStringList& udns);

  bool eventFilter(QObject* object, QEvent* event) override;
  bool onF1Pressed(QObject* object) override;
  bool onF2Pressed(QObject* object) override;
  bool onF3Pressed(QObject* object) override;
  bool onF4Pressed(QObject* object) override;
  bool onMenuPressed(QObject* object) override;
  bool onResize(QObject* object);

  void Play(QTreeWidgetItem* item);
  /// For an instant event that lies within exactly one recording of its recorder: a new recorder
  /// object (the caller's) whose stream runs from 2 s before the event to 60 s after it; else null.
  COnlineDeviceObj* GetAlternateDevice(COnlineDeviceObj* device);
  void SetSearchItemIcons(LMXEnhancedSearchResultItem* row);
  void loadLockIcons();

  // What the tests look at.
  QDialog* Dialog() const { return _pDlg; }
  CDUIList* ResultList() const { return _pCustomSearchList; }
  QDateTime StartTime() const { return _StartTime; }
  QDateTime EndTime() const { return _EndTime; }
  TypeSearchParameters* Types() { return &_types; }
  const QStringList& DeviceNames() const { return _deviceNameList; }
  const QStringList& DeviceUdns() const { return _deviceUIDList; }
  QMap<QString, CameraSearchParameter*>* DeviceMap() { return &_deviceMap; }
  int ActiveSearches();
  bool ALotOfResults() const { return _aLotOfResults; }
  DUISearchResults* Results() const { return _searchResults; }
  int NVRCount();

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void TimeRangeListSlot();
  void StartTimeChangedSlot(const QTime& time);
  void StartDateChangedSlot(const QDate& date);
  void EndTimeChangedSlot(const QTime& time);
  void EndDateChangedSlot(const QDate& date);
  void PopupCameraSelection();
  void PopupTypeSelection();
  void CloseSlot();
  void SearchButtonSlot();
  /// Plays the current row in the main window's current tile.
  void SlotPlay();
  void triggerClickedSlot(QTreeWidgetItem* item);
  /// The current row's recording into the export dialog; the dialog is hidden meanwhile.
  void SlotExport();
  /// Locks the current row's recording on its recorder, or unlocks a locked one. The row shows the
  /// new state only when the recorder took the request.
  void lockClipSlot();
  void updateLockButtonSlot();
  void currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);

 private slots:
  /// The camera list reload a device-manager thread asked for.
  void ReloadQueuedCameras();

 protected:
  void customEvent(QEvent* event) override;

 private:
  /// The part of a search that runs with the search lock held; what to tell the operator after the
  /// lock is released.
  enum class Outcome { Nothing, Sent, NoRecorder, NothingSent };
  Outcome StartSearch();
  /// One page of answers; true when its query is finished.
  bool HandlePage(QEvent* event);
  void QueryFinished();
  /// The tab's message in the information bar, replacing the one it showed.
  void ShowInfo(const QString& text, int priority, int seconds);
  void RestoreCursor();
  bool MaySearch(const QString& cameraUdn);
  /// The agent bound to the recorder `recorderUdn`; one of null parts when there is none.
  RecorderAgent AgentOf(const QString& recorderUdn);
  void SendQuery(const RecorderAgent& agent, StreamQuery* query);
  /// The next page asks what the query it continues asked: a recorder answers each page from the
  /// query's own constraints.
  void AskAsBefore(StreamQuery* query, StreamParameters* lastEntry, const std::string& cameraService);
  bool OnGuiThread() const;
  void ReloadCamerasSoon();
  /// The current row, or null.
  LMXEnhancedSearchResultItem* CurrentRow() const;
  /// Whether the lock button may be pressed for the current row: one with an end.
  bool LockAllowed() const;

  WidgetMap _Map;
  QPointer<QWidget> _pParentWidget;
  QDialog* _pDlg = nullptr;
  QDateTime _StartTime;
  QDateTime _EndTime;
  CQueryHandler* _pQueryHandler;
  QMutex _SearchLock;
  int _ActiveSearches = 0;
  QDateTime _SearchTimeout;
  int _lastCameraIndex = -1;
  ZtPtrList<COnlineDeviceObj> _NVRList;
  QList<RecorderAgent> _AgentList;
  QPixmap _LockIcon;
  QPixmap _UnlockIcon;
  QMutex _NVRListMutex;
  QMutex _keyboardMutex;
  int _InfoBar = -1;
  bool _cursorSet = false;
  // What the queries of the running search asked, for its follow-up pages.
  QByteArray _sentFrom;
  QByteArray _sentTo;
  bool _sentAllCameras = true;
  int _sentTypeIndex = 0;
  bool _sentLocked = false;
  std::atomic<bool> _cameraReloadQueued{false};

  QComboBox* _pTimeRangeList = nullptr;
  QTimeEdit* _pStartTimeEdit = nullptr;
  QDateEdit* _pStartDateEdit = nullptr;
  QTimeEdit* _pEndTimeEdit = nullptr;
  QDateEdit* _pEndDateEdit = nullptr;
  QComboBox* _pTypeFilterList = nullptr;
  QComboBox* _pCameraFilterList = nullptr;
  QFrame* _pListFrame = nullptr;
  QPushButton* _pSearchButton = nullptr;
  QPushButton* _pPlayButton = nullptr;
  QPushButton* _pExportButton = nullptr;
  QPushButton* _pCancelButton = nullptr;
  QPushButton* _pLockButton = nullptr;
  QLabel* _pLockLabel = nullptr;
  QPushButton* _pCameraSelectionButton = nullptr;
  QPushButton* _pTypeSelectionButton = nullptr;
  CDUIList* _pCustomSearchList = nullptr;

  QStringList _deviceNameList;
  QStringList _deviceUIDList;
  QMap<QString, CameraSearchParameter*> _deviceMap;
  TypeSearchParameters _types;
  DUISearchResults* _searchResults;
  bool _aLotOfResults = false;
};

#endif
