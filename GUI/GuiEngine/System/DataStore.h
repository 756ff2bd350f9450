// DataStore.h: the session store: login, access checks, notices and the session's stored values.
#ifndef ZT_GUIENGINE_DATASTORE_H
#define ZT_GUIENGINE_DATASTORE_H

#include "GuiEngineExport.h"
#include "System/Preferences.h"
#include "System/MRUList.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZOIList.h"
#include "System/ZtPtrList.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtViewService.h"

#include <QCursor>
#include <QMap>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QLabel>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

/// The online list is locked through it.
using ZtOnlineListLocker = ZtRecursiveLocker;

class QComboBox;
class QDateTimeEdit;
class QFontMetrics;
class QTreeWidgetItem;
class CPTZCtrlDlg;
class VideoPair;
class IZtMediaWidget;
class IZtMainView;

/// The filters of the administration devices tab; each value also picks the tree's shape.
enum ZT_ADMIN_FILTER_TYPES {
  ZT_FILTER_ALL = 0,
  ZT_FILTER_TYPE = 1,
  ZT_FILTER_LOCATION = 2,
  ZT_FILTER_CAMERA_GROUP = 3,
  ZT_FILTER_NVR_ASSOC = 4,
  ZT_FILTER_PHY_CONN = 5,
  ZT_FILTER_ALL_TYPES = 6
};

/// The confirmations the store's user-warning prompt asks, by kind.
enum ZT_USER_WARNING { CAM_NUM_WARN = 2 };

/// The console's session. The login is verified by the device manager
/// "DMAbstract" only: without it no logon succeeds and every access check
/// denies (fails closed). Passwords pass through and are never stored or
/// logged. Any thread unless noted.
class GUIENGINE_EXPORT CDataStore {
 public:
  /// The file the login dialog writes after a login, relative to the device directory.
  static const char* const kLastLoginFile;
  /// The console's automatic login settings, relative to the device directory.
  static const char* const kAutoLoginFile;

  /// What "autologin.xml" holds: the children of its root element in
  /// document order, a later one of a name overriding an earlier one.
  struct AutoLogin {
    bool enabled = false;  ///< "enableFlag": a decimal integer, any value but 0 is on
    QString userName;      ///< "userName"
    QString userId;        ///< "userId": the user's database id in decimal, or "NULL"
    int timeout = 0;       ///< "timeout" in seconds; 0 when not a number
  };
  /// Reads `path` into `out`; false, `out` untouched, when it cannot be
  /// opened or is no XML document.
  static bool ReadAutoLogin(const QString& path, AutoLogin* out);

  static CDataStore* Instance();

  CPreferences* GetPreferences() { return &m_preferences; }

  /// Runs the plug-in "LoginDialog" modally (GUI thread): true only after a
  /// verified logon. `idleSeconds` without a key closes it as abandoned.
  bool Login(int idleSeconds);
  /// Verifies `user` and `password` through the device manager; on success
  /// the user's id, name and language fill the preferences. A user name that
  /// is not a bare name (it becomes part of file paths) is refused unasked.
  bool LogonUser(const QString& user, const QString& password);
  /// Whether the console logs on through a system manager it has not heard yet: a logon now would
  /// be checked against the console's own users only.
  bool AwaitsSystemManager();
  /// The automatic login of `userName`, database id `userDbId`, through the
  /// device manager: 1 logged on (as `LogonUser` fills the preferences), 0
  /// refused (an id below 1, a name that is not bare, or the device manager
  /// said no), -1 the device manager is not there or not yet available.
  int LoginUserByDbId(int userDbId, const QString& userName);
  /// Ends the current login through the device manager and empties the user.
  void Logout();
  bool IsLoggedIn() const;
  /// The login was not continued (the dialog was cancelled or abandoned).
  void LoginAbandoned(int reason, int flag);

  /// Whether the logged-in user holds the token (attribute name and value).
  bool CheckAccess(const QString& token, const QString& attrName = QString(),
                   const QString& attrValue = QString());
  bool HasTokenAccess(const QString& token) { return CheckAccess(token); }
  bool HasTokenAccess(const QString& token, const QString& attrName, const QString& attrValue) {
    return CheckAccess(token, attrName, attrValue);
  }
  /// The token that writing a device's attributes (name, location, numbers) takes.
  static const char* const kDeviceAttrToken;
  /// The token that reading a device's attributes takes, and with it copying its settings.
  static const char* const kDeviceCopyToken;
  /// Whether the user may change the attributes of `device`, asked of the device manager for the
  /// device's UDN at every call; false for no device.
  bool HasDeviceAttrPermission(const COnlineDeviceObj* device);
  /// Whether the user may copy the settings of `device`, asked as above.
  bool HasDeviceCopyPermission(const COnlineDeviceObj* device);
  /// Whether the user holds any of `tokens`.
  bool HasListAccess(const QStringList& tokens);

  /// A user name usable as a part of a file path: not empty, no "/", no NUL,
  /// not "." or "..".
  static bool IsBareUserName(const QString& name);

  /// Also covers every screen with its window in black (widget application only).
  void GuiStartNotice();
  void BeforeMainViewNotice();
  void PostStartNotice();
  void ClosingNotice();
  /// The notices received so far, in order ("start", "before-main-view", "post-start", "closing").
  QStringList Notices() const;

  int GetExitCode() const { return m_exitCode.load(); }
  void SetExitCode(int code) { m_exitCode.store(code); }

  QString GetPackageVersion() const;
  void SetPackageVersion(const QString& version);
  /// The name of the workspace last shown on a board (empty until one is).
  QString GetCurrentWorkspaceName() const;
  void SetCurrentWorkspaceName(const QString& name);
  /// One top-level window per screen, made on first use (GUI thread).
  QWidget* GetScreenWindow(int screen);
  int GetCurrentBoard() const;
  void SetCurrentBoard(int board);
  int GetCurrentTile() const;
  void SetCurrentTile(int tile);
  /// The tile a camera goes onto when no tile is named, and the media widget the operator's
  /// commands act on; the workspaces set them (GUI thread), a deleted widget reads as null.
  IZtMediaWidget* GetCurrentVideoWidget() const;
  void SetCurrentVideoWidget(IZtMediaWidget* tile);
  IZtMediaWidget* GetCurrentMediaWidget() const;
  void SetCurrentMediaWidget(IZtMediaWidget* widget);
  /// The main view object, which hears of input units that come and go as posted events; the main
  /// window sets it when it loads its view. A deleted view reads as null.
  IZtMainView* GetMainView() const;
  void SetMainView(IZtMainView* view);
  /// The two notices of an operator request made before the current tile is acted on: the idle
  /// time-outs restart from them. They only count here.
  void FirstTrigger() { m_firstTriggers.fetch_add(1); }
  void SecondTrigger() { m_secondTriggers.fetch_add(1); }
  int FirstTriggerCount() const { return m_firstTriggers.load(); }
  int SecondTriggerCount() const { return m_secondTriggers.load(); }
  /// How the two local screens stand to each other on the monitor-wall map (0 side by side, 1 the
  /// same with board 0 right, 2 stacked, 3 stacked with board 0 below; below 0: the screen
  /// control's wall).
  int GetMonitorWallLayout() const { return m_monitorWallLayout.load(); }
  void SetMonitorWallLayout(int layout) { m_monitorWallLayout.store(layout); }
  /// A new board workspace gets the layout of the number of video channels.
  bool GetLayoutFollowsVChannels() const { return m_layoutFollowsVChannels.load(); }
  void SetLayoutFollowsVChannels(bool follows) { m_layoutFollowsVChannels.store(follows); }
  /// Whether a board still needs a default workspace: a board's workspace loaded from the user's
  /// list clears it.
  bool GetDefaultLayoutFlag() const { return m_defaultLayout.load(); }
  void SetDefaultLayoutFlag(bool needed) { m_defaultLayout.store(needed); }
  /// The main window's status label, none until the main window gives one; a deleted label reads
  /// as none (GUI thread).
  QLabel* GetStatusLabel() const { return m_statusLabel.data(); }
  void SetStatusLabel(QLabel* label) { m_statusLabel = label; }
  /// 1 or 3 NTSC, 2 or 4 PAL.
  int GetVideoOutputFormat() const;
  void SetVideoOutputFormat(int format);
  /// Whether the logged-in user wants alarms of `severity` (0 to 3) announced; every severity is
  /// until the user chooses, any other value never is.
  bool IsSeverityAnnounced(int severity) const;
  void SetSeverityAnnounced(int severity, bool announced);
  /// The overscan adjustment of the video output, in percent; 0 until set.
  int GetOverscan() const;
  void SetOverscan(int percent);
  int GetBias() const;
  void SetBias(int minutes);
  int GetDstOffset() const;
  void SetDstOffset(int minutes);
  /// How the console shows a date and time: the date's format, a space, the time's format.
  QString GetDateTimeFormat() const;
  void SetDateTimeFormat(const QString& format);
  /// The console's date and time display formats as numbered in its preferences; -1 until set.
  /// Setting either also makes the date-time format theirs, so that lists and editors agree.
  int GetDateFormat() const;
  void SetDateFormat(int format);
  int GetTimeFormat() const;
  void SetTimeFormat(int format);
  /// The display format of a date format's and of a time format's number (an unknown date
  /// number shows year first, an unknown time number in 24 hours).
  static QString DateDisplayFormat(int index);
  static QString TimeDisplayFormat(int index);
  /// Has `rewrite` called on the GUI thread after each change of the date or time format, while
  /// `owner` lives, before the shown windows are painted again: a view that keeps the moments
  /// behind the dates it shows (a list's rows, an editor's format) writes them again in the formats
  /// now chosen. GUI thread.
  void WhenFormatsChange(QObject* owner, std::function<void()> rewrite);
  /// Takes the two numbers of the preferences file ("DateFormat", "TimeFormat" of the root);
  /// a missing or unreadable file, or a missing element, leaves that number as it is.
  void LoadDisplayFormats(const QString& preferencesFile);
  /// The date part and the time part of the date-time format (before and after its first space);
  /// both empty when it has no space.
  QString GetDateDisplayFormat() const;
  QString GetTimeDisplayFormat() const;
  /// Gives either editor (null: none) the date part or the time part of the date-time format.
  void SetUpDateTimeEdits(QDateTimeEdit* date, QDateTimeEdit* time) const;
  /// The width a list column needs, in `metrics`, for a date and time shown in the date-time
  /// format, for the widest of its texts (both halves of the day, two-digit fields); with
  /// `zoneLabel`, also for the time-zone label that follows it while the label is switched on.
  int DateTimeColumnWidth(const QFontMetrics& metrics, bool zoneLabel = false) const;
  /// The time server's address; empty until set. Any thread.
  QString GetTimeServer() const;
  void SetTimeServer(const QString& address);
  /// Non-zero: displayed times get a time-zone label.
  int GetTimeZoneLabel() const { return m_timeZoneLabel.load(); }
  void SetTimeZoneLabel(int on) { m_timeZoneLabel.store(on); }

  /// The open windows of torn-off tabs, in the order they registered; an entry whose window is
  /// gone reads as null (GUI thread).
  void AddTearOffWindow(QWidget* window);
  void RemoveTearOffWindow(QWidget* window);
  QList<QWidget*> GetTearOffWindows() const;

  /// The session's PTZ control dialog object, made on first use and moved to the GUI thread.
  CPTZCtrlDlg* GetPTZCtrlDlg();
  /// The locked-camera notice: another operator holds the PTZ lock of `cameraUid` (`text` the
  /// service's fault text), shown by the PTZ control dialog object.
  void LockedCameraNotice(const QString& text, QWidget* parent, const QString& cameraUid);

  /// Whether the logged-in user wants the warning of `kind` shown (the preferences' flag); false
  /// for a kind without a flag.
  bool GetWarningDisplayFlag(ZT_USER_WARNING kind);
  /// Asks the user whether to go on despite the warning of `kind`, in a console warning box over
  /// `parent` (GUI thread): true for Yes, false for No or an unknown kind.
  bool UserWarningPrompt(ZT_USER_WARNING kind, QWidget* parent);
  CDataStore(const CDataStore&) = delete;
  CDataStore& operator=(const CDataStore&) = delete;

 private:
  CDataStore();
  void Enter(const QString& loginId, const QString& user, const QString& language);

  CPreferences m_preferences;
  std::atomic<int> m_exitCode{0};
  std::atomic<bool> m_loggedIn{false};
  mutable QMutex m_mutex;
  QStringList m_notices;
  QString m_packageVersion;
  QString m_currentWorkspaceName;
  QList<QWidget*> m_screenWindows;
  int m_board = 0;
  int m_tile = 0;
  int m_videoFormat = 1;
  int m_overscan = 0;
  int m_bias = 0;
  int m_dstOffset = 0;
  // The date and time dialog's own first choices, until the operator picks others: a clock shows
  // from the first start.
  QString m_dateTimeFormat{QStringLiteral("MM/dd/yyyy hh:mm:ss AP")};
  int m_dateFormat = -1;
  int m_timeFormat = -1;
  void ComposeDateTimeFormat();
  // Under m_mutex: the views hear of the new formats and the screen is drawn again, on the GUI thread.
  void RedrawForNewFormats();
  /// The rewrite and redraw RedrawForNewFormats posts; GUI thread.
  void RewriteForNewFormats();
  // The views that rewrite their dates when the formats change, each while its owner lives.
  QMutex m_formatWatchMutex;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_formatWatchers;
  QString m_timeServer;
  QList<QPointer<QWidget>> m_tearOffWindows;
  std::atomic<int> m_timeZoneLabel{0};
  QPointer<QObject> m_currentVideoWidget;
  IZtMediaWidget* m_currentVideoWidgetPtr = nullptr;
  QPointer<QObject> m_currentMediaWidget;
  IZtMediaWidget* m_currentMediaWidgetPtr = nullptr;
  QPointer<QObject> m_mainView;
  IZtMainView* m_mainViewPtr = nullptr;
  std::atomic<unsigned int> m_announcedSeverities{0xFU};
  std::atomic<int> m_firstTriggers{0};
  std::atomic<int> m_secondTriggers{0};
  std::atomic<int> m_monitorWallLayout{0};
  std::atomic<bool> m_layoutFollowsVChannels{false};
  std::atomic<bool> m_defaultLayout{true};
  QPointer<QLabel> m_statusLabel;
  QMutex m_ptzCtrlDlgMutex;
  CPTZCtrlDlg* m_ptzCtrlDlg = nullptr;

  // Device objects and the online device list. Any thread. Lock order: the list mutex, then an
  // object's lock-farm lock, then the object's own lock. Every state change reaches the view
  // services and the message stack later, on the GUI thread, in the order it happened.
 public:
  using OnlineList = ZtPtrList<COnlineDeviceObj>;
  using OnlineIterator = ZtPtrListIterator<COnlineDeviceObj>;
  /// Where the device-type table is read from when nobody loaded one, relative to the device directory.
  static const char* const kDeviceTypesFile;

  /// The device-manager mode (0 local store only, 1 system manager only, 2 system manager when
  /// there): the console takes it from the preferences at start, before discovery begins.
  std::atomic<int> m_nDMMode{0};
  /// The system manager's GMT offset as discovery last heard it (16 bits).
  std::atomic<qint16> m_nGmtOffset{0};
  /// The online device list; walk it with an OnlineIterator, one step at a time under the mutex.
  OnlineList m_onlineDeviceList;

  QRecursiveMutex* GetOnlineListMutex() { return &m_onlineListMutex; }
  QRecursiveMutex* GetDeviceListMutex() { return GetOnlineListMutex(); }
  /// The listed object with `udn`, or null.
  COnlineDeviceObj* FindOnlineDevice(const QString& udn);
  /// As above, walking with the caller's iterator (left on the object found, or at the end),
  /// taking `listMutex` around each step.
  COnlineDeviceObj* FindOnlineDevice(const QString& udn, OnlineIterator& it, QRecursiveMutex* listMutex);
  COnlineDeviceObj* GetOnlineDevice(const QString& udn) { return FindOnlineDevice(udn); }
  COnlineDeviceObj* GetOnlineDeviceObj(const QString& udn) { return FindOnlineDevice(udn); }
  COnlineDeviceObj* GetOnlineDevice(const QString& udn, OnlineIterator& it, QRecursiveMutex* listMutex) {
    return FindOnlineDevice(udn, it, listMutex);
  }
  /// Takes `device` and lists it (flag 0 from the saved list, else 1); an object already listed
  /// is left as it is.
  void AddOnlineDevice(int flag, COnlineDeviceObj* device);
  /// Takes `device` out of the list; it is deleted later on the GUI thread, after every notice
  /// about it was handled. False when it was not listed.
  bool RemoveOnlineDevice(COnlineDeviceObj* device);
  /// As RemoveOnlineDevice, for the object with `udn`.
  bool RemoveDeviceFromList(const QString& udn);
  /// Sets the state of a listed object and tells the views (online, offline, modified).
  void SetDeviceState(COnlineDeviceObj* device, DEVICE_STATES state);
  /// Sets the state of a listed object and tells the views that it was modified.
  void SetDeviceModified(COnlineDeviceObj* device, DEVICE_STATES state);
  /// Tells the views that a listed object was modified.
  void NotifyDeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE how = MODIFIED_DM);
  /// Marks a listed object deleted, tells the views it is gone and removes it as RemoveOnlineDevice.
  void RemoveDeletedDevice(COnlineDeviceObj* device);
  /// Tells the views that the device manager was bound again (the whole list may have changed).
  void NotifyDmRebound();
  /// Adds (removes) a receiver of the views' device notices; GUI thread.
  void AddDeviceView(IZtViewServiceBase* view);
  void RemoveDeviceView(IZtViewServiceBase* view);
  /// The object that takes CDeviceListUpdated events for the store (lives on the GUI thread).
  QObject* DeviceEventReceiver();
  /// Has `watch` called on the GUI thread with each object that AddOnlineDevice lists from now on,
  /// while it is still listed: the device manager lists devices that join the registry without a
  /// notice to the views, and a follower of the list (the alarm subscription) must not miss them.
  /// For the life of the process; any thread.
  void WatchListedDevices(std::function<void(COnlineDeviceObj*)> watch);

  /// A new unlisted object of `className`, null for an unknown class.
  COnlineDeviceObj* CreateDeviceObj(const QString& className);
  QString GetDeviceObjClassName(const COnlineDeviceObj* device) const;
  /// Reads the device-type table from `path`; false, the table unchanged, when it cannot be read.
  bool LoadDeviceTypes(const QString& path);
  /// The six texts of a device type without version: type file, type name, online BM, offline BM,
  /// online TN, offline TN. False, the outputs untouched, for an unknown type.
  bool GetDeviceTypeInfo(const QString& type, QString& typeFile, QString& typeName, QString& onlineBM,
                         QString& offlineBM, QString& onlineTN, QString& offlineTN);
  /// Whether the device type (without version) is of the class `className`.
  bool IsDeviceObjClass(const QString& className, const QString& type);
  bool IsDeviceOfClass(const QString& className, const QString& type) {
    return IsDeviceObjClass(className, type);
  }
  /// An alarm's camera association (`index` -1) or that of an array's input `index` was written;
  /// what follows the alarms' cameras or their recording times hears of it through the listener
  /// set for it, none by default. GUI thread.
  using CameraAssocListener = std::function<void(const QString& udn, int index, const QStringList& previous,
                                                 const QStringList& next)>;
  using AlarmPrePostListener = std::function<void(const QString& udn, int index)>;
  void SetAlarmAssocListeners(CameraAssocListener cameras, AlarmPrePostListener prePost) {
    m_cameraAssocListener = std::move(cameras);
    m_alarmPrePostListener = std::move(prePost);
  }
  void NotifyCameraAssocChanged(const QString& udn, int index, const QStringList& previous,
                                const QStringList& next) {
    if (m_cameraAssocListener) m_cameraAssocListener(udn, index, previous, next);
  }
  void NotifyAlarmPrePostChanged(const QString& udn, int index) {
    if (m_alarmPrePostListener) m_alarmPrePostListener(udn, index);
  }
  /// The text the table holds for `key` ("CAMERA", "VIDEO_DEVICE", "VARNO_BASE", "REMOTE_UI" ...),
  /// empty when none.
  QString GetDeviceTypeByKey(const QString& key);
  QString GetDeviceTypeForKey(const QString& key) { return GetDeviceTypeByKey(key); }
  /// The UDNs of the listed objects of device type `type`, in list order.
  QStringList GetDeviceUDNsOfType(const QString& type);
  /// The type names (as the table names them) of the device kind; none for ZT_ALL_TYPES or a
  /// kind the table has no type for.
  QStringList GetTypeNamesOfKind(ZT_DEVICE_TYPES kind);
  /// Whether a reload of the devices of `kind` can change what a tree filtered by `filterType`
  /// with the two values shows: every reload can, except that a type filter (its type name first)
  /// or a location filter with a type name second only hears of its type, a camera-group filter
  /// only of cameras and the recorder association only of cameras and recorders.
  bool DeviceTypeMatchesFilter(ZT_DEVICE_TYPES kind, int filterType, const QString& filter1,
                               const QString& filter2);

  // Device rows of a tree. A row carries its device through its CUIDevice part; a row without
  // one (a folder, or a plain QTreeWidgetItem) carries none. GUI thread.
  /// The device a row carries, or null.
  static COnlineDeviceObj* GetItemDevice(QTreeWidgetItem* item);
  /// Binds a row to its device and shows it: the device's name in column 0 and the icon of its
  /// state. Nothing for a row that cannot carry a device or for no device.
  void InitDeviceTreeItem(QTreeWidgetItem* item, COnlineDeviceObj* device);
  /// The row of `device` among `first`, its following siblings and everything below them, depth
  /// first; null when none is (or for a null start or device).
  static QTreeWidgetItem* FindDeviceItem(QTreeWidgetItem* first, const COnlineDeviceObj* device);
  static QTreeWidgetItem* FindDeviceItemBelow(QTreeWidgetItem* start, const COnlineDeviceObj* device) {
    return FindDeviceItem(start, device);
  }
  /// The row of `device` among `firstChild` and its following siblings only.
  static QTreeWidgetItem* FindDeviceChildItem(QTreeWidgetItem* firstChild, const COnlineDeviceObj* device);
  /// The service type and record of a short service name; false, outputs untouched, when unknown.
  bool GetServiceInfo(const QString& shortName, QString* serviceType, QString* record);

  void SetStreamVersion(int version) { m_streamVersion.store(version); }
  int GetStreamVersion() const { return m_streamVersion.load(); }
  bool GetSeqNumFlag() const { return m_seqNumFlag.load(); }
  void SetSeqNumFlag(bool flag) { m_seqNumFlag.store(flag); }

  /// The names of the service plug-ins registered for a device class (GUI thread).
  QStringList GetServicePluginNames(const QString& className) const;
  void SetServicePluginNames(const QString& className, const QStringList& names);
  /// Whether the device takes the plug-in `name`: every device does, unless it was refused here.
  bool DeviceTakesPlugin(const COnlineDeviceObj* device, const QString& name) const;
  void RefusePlugin(const QString& udn, const QString& name);
  /// The plug-in name of a service key ("MotionDetection", "Quellmark", "ScriptControl"): the
  /// service type the type table gives the key, when the factory's catalogue holds a plug-in of type
  /// "Service" under that name; empty otherwise. Follows the catalogue and the table last read.
  QString GetPluginNameForKey(const QString& key);
  /// The names of the catalogue's service plug-ins, handed over by the factory each time it reads
  /// its catalogue (none when it could not); every service key is named anew from them.
  void NameServicePlugins(const QStringList& servicePlugins);
  /// Whether the device's settings can be modified from its tile: for the classes allowed here.
  bool HasDeviceSettings(const COnlineDeviceObj* device) const;
  void SetDeviceSettingsClasses(const QStringList& classNames);
  /// Opens the settings of `device` (its analytics page when `showAnalytics`) through the handler
  /// the main view set; without one, or without a device, nothing opens. GUI thread.
  void ShowDeviceSettings(COnlineDeviceObj* device, bool showAnalytics);
  void SetDeviceSettingsHandler(std::function<void(COnlineDeviceObj*, bool)> handler);
  /// Whether the user of login id `loginId` (a remote requester, not necessarily the one logged in
  /// here) holds the token; false for an empty id or token, or without the device manager.
  bool CheckAccessForUser(const QString& loginId, const QString& token, const QString& attrName,
                          const QString& attrValue);

 private:
  bool IsListed(const COnlineDeviceObj* device) const;
  void EnsureDeviceTypes();
  QRecursiveMutex m_onlineListMutex;
  std::atomic<int> m_streamVersion{COnlineDeviceObj::kStreamVersion};
  std::atomic<bool> m_seqNumFlag{false};
  QMap<QString, QStringList> m_servicePluginNames;
  QMap<QString, QStringList> m_refusedPlugins;
  QStringList m_deviceSettingsClasses;
  std::function<void(COnlineDeviceObj*, bool)> m_deviceSettingsHandler;

  // The audio volume the console plays the current tile at. Any thread.
 public:
  int GetVolume() const { return m_volume.load(); }
  /// Also the user's preference "Volume", written to the file by CUserSettings::SaveUserPreferences.
  void SetVolume(int volume);

 private:
  std::atomic<int> m_volume{0};

  // The system's picture qualities: named video pairs, each under the display name the operator
  // picks it by, the default pair, and the system's own setting as text. The pairs are borrowed by
  // the callers (GUI thread); the setting text is read and written under the store's mutex.
 public:
  /// Lists `pair` under `displayName` (the store takes a reference of its own), replacing an
  /// entry of that display name.
  void AddPictureQuality(const QString& displayName, VideoPair* pair);
  /// Drops every listed pair and the default pair.
  void ClearPictureQualities();
  /// The pair listed under `displayName`, no reference for the caller; null when none is.
  VideoPair* GetVideoPair(const QString& displayName);
  /// The listed pair whose own name is `pairName`, no reference for the caller; null when none.
  VideoPair* GetVideoPairByName(const QString& pairName);
  /// The display name of the listed pair named as `pair`; empty for null or an unlisted name.
  QString GetVideoPairDisplayName(VideoPair* pair);
  /// The system's default pair, no reference for the caller (who adds one to keep it); null when none.
  VideoPair* GetDefaultVideoPair();
  void SetDefaultVideoPair(VideoPair* pair);
  /// The system's picture quality as a pair's XML text; empty when not set.
  QString GetSystemVideoPairXml() const;
  void SetSystemVideoPairXml(const QString& xml);
  /// Fills `combo` with the display names of the listed pairs, in their order (GUI thread).
  void FillPictureQualities(QComboBox* combo);
  /// Selects in `combo` the system's picture quality: the listed pair named as the pair of the
  /// system setting, else the default pair; the selection stays when neither is listed.
  void SelectSystemPictureQuality(QComboBox* combo);
  /// Marks the configuration of every listed device of the class unread, so that it is read
  /// again when next wanted.
  void ResetDeviceConfigRead(const QString& className);

 private:
  QList<QPair<QString, VideoPair*>> m_pictureQualities;
  VideoPair* m_defaultVideoPair = nullptr;
  QString m_systemVideoPairXml;

  // The cameras' zones of interest with their torn-off windows, and the workspaces in the order
  // they were last used. Each keeps its own lock.
 public:
  CZOIList* GetZOIList() { return &m_zoiList; }
  CMRUList* GetMRUList() { return &m_mruList; }

 private:
  CZOIList m_zoiList;
  CMRUList m_mruList;

  // What the tiles draw with: the plug-in name of the overlay renderer (empty: the tiles make
  // none) and the cursor of a tile in digital zoom. Any thread, under the store's mutex.
 public:
  QString GetOverlayRendererName() const;
  void SetOverlayRendererName(const QString& name);
  QCursor GetDigitalZoomCursor() const;
  void SetDigitalZoomCursor(const QCursor& cursor);
  /// Whether the tiles may zoom digitally at all (on unless the installation turns it off).
  bool GetDigitalZoomAllowed() const;
  void SetDigitalZoomAllowed(bool bAllowed);
  // The cursors a tile shows while it steers a PTZ camera: dragging the velocity, clicking to
  // centre, drawing a box, and the wheel's zoom in (delta above 0) or out. Each is set on `widget`.
  void SetPTZDragCursor(QWidget* widget) const;
  void SetPTZCenterCursor(QWidget* widget) const;
  void SetPTZBoxCursor(QWidget* widget) const;
  void SetWheelCursor(QWidget* widget, int delta) const;

 private:
  QString m_overlayRendererName;
  // Empty until set: a cursor of its own would outlive the application in this process-wide store.
  std::optional<QCursor> m_digitalZoomCursor;
  bool m_bDigitalZoomAllowed = true;
  CameraAssocListener m_cameraAssocListener;
  AlarmPrePostListener m_alarmPrePostListener;
};

#endif
