// Utility.h: the GUI's process-wide utility state, shared by the console and every GUI plug-in.
#ifndef ZT_GUIENGINE_UTILITY_H
#define ZT_GUIENGINE_UTILITY_H

#include "GuiEngineExport.h"

class COnlineDeviceObj;
class QDockWidget;
class QLineEdit;
class QPainter;
class QPaintDevice;
class QPrinter;
class QMutex;
class QTreeWidget;
class QTreeWidgetItem;
class StreamParameters;
struct soap;

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>

/// Life-cycle state of the console.
enum APP_STATES {
  APP_STATES_STARTUP = 0,
  APP_STATES_LOADING_PLUGINS = 1,
  APP_STATE_LOADING_VIEWS = 2,
  APP_STATES_RUNNING = 3,
  APP_STATES_CLOSING = 4
};

/// Kind of the drag started last.
enum DRAG_TYPES { DRAG_NONE, DRAG_VIDEO, DRAG_MAP, DRAG_TREE, DRAG_MONITOR, DRAG_MONITOR_TREE, DRAG_SEARCH };

/// Console model the software runs on.
enum UI_DEVICE_MODEL { DeviceModel_Unknown, TQ2700, TQ2700Remote, LMX2600, RDX2200, EXN610R, LMX2602 };

/// Aspect ratios of a layout, as flags.
enum ZT_LAYOUT_OPTIONS {
  ZT_NO_RATIOS = 0,
  ZT_4x3_RATIO = 2,
  ZT_16x9_RATIO = 4,
  ZT_16x10_RATIO = 8,
  ZT_2x1_RATIO = 32,
  ZT_ALL_RATIOS = 65535
};

/// Short weekday names from Sunday, filled one by one from the translations as they are needed.
struct CUtilityDayTable {
  QString m_strSundayAbTr;
  QString m_strMondayAbTr;
  QString m_strTuesdayAbTr;
  QString m_strWednesdayAbTr;
  QString m_strThursdayAbTr;
  QString m_strFridayAbTr;
  QString m_strSaturdayAbTr;
};

/// Short month names in calendar order, filled the same way.
struct CUtilityMonthTable {
  QString m_strJanuaryAbTr;
  QString m_strFebruaryAbTr;
  QString m_strMarchAbTr;
  QString m_strAprilAbTr;
  QString m_strMayAbTr;
  QString m_strJuneAbTr;
  QString m_strJulyAbTr;
  QString m_strAugustAbTr;
  QString m_strSeptemberAbTr;
  QString m_strOctoberAbTr;
  QString m_strNovemberAbTr;
  QString m_strDecemberAbTr;
};

/// One language of the installation's language file.
struct CUtilityLanguageTable {
  QString m_strID;
  QString m_strCC;
  QString m_strCodex;
  /// The translated display name (the key itself when it has no translation).
  QString m_strLangTr;
};

/// The GUI's utility class: static state that exists once per process, in
/// this library, so that what the console sets at start-up is what a plug-in
/// loaded later reads. The setters run on the GUI thread; the getters are
/// also called from worker threads, so every flag is an atomic.
class GUIENGINE_EXPORT CUtility {
 public:
  /// Clears seven cached texts, sets the state to loading and the search
  /// flag to false. Nothing of the console constructs one.
  CUtility();
  virtual ~CUtility();

  static void SetLoadingFlag();
  static void SetRunningFlag();
  /// Writes the closing state only when not closing already.
  static void SetClosingFlag();
  static bool IsRunning();
  static APP_STATES GetAppState();

  static void SetDragType(DRAG_TYPES type);
  static DRAG_TYPES GetDragType();

  static bool DMIsAvailable();
  /// Asks the device manager "DMAbstract" anew; false without one. A
  /// CRkException is logged and leaves false.
  static void SetDMIsAvailable();

  static void SetDevicesLoadedFlag();
  static bool GetDevicesLoadedFlag();
  static void SetSearchHasAccess(bool bFlag);
  static bool GetSearchHasAccess();
  static void SetIsUsingHQX2400(bool bIsUsingHQX2400);
  static bool IsUsingHQX2400();
  /// Always 2.
  static int GetCPUCount();

  /// The model named by "VARNO_PRODUCT" (read on every call, compared whole
  /// and case-sensitively); LMX2600 when unset or unknown.
  static UI_DEVICE_MODEL GetDeviceModel();

  /// Month and weekday names from January and Sunday, lower case and
  /// capitalised.
  static QStringList MonthList();
  static QStringList NVRMonthList();
  static QStringList DayOfWeekList();
  static QStringList NVRDayOfWeekList();

  /// The application's main widget; closing it ends the event loop.
  static void SetMainWidget(QWidget* widget);
  static QWidget* MainWidget();

  /// The pixmap of the file `strPixmapFile`, from the process's pixmap cache, read into it on the
  /// first call; false for an empty path or a file that does not load.
  static bool GetPixmapFromQCache(const QString& strPixmapFile, QPixmap& cachedPixmap);
  static bool GetCachedPixmapFullPath(const QString& strPixmap, QPixmap& cachedPixmap);

  /// Operator texts, each looked up once by its key under "Labels" of the resources and then kept
  /// (one lock over all of them: worker threads ask too). Most show their key when there is no
  /// translation; the disabled-item, script-manager and severity texts stay empty and are asked
  /// for again.
  static QString GetDeviceOnlineText();
  static QString GetDeviceOfflineText();
  static QString GetDiagnosticAlarmText();
  static QString GetQuesContinueText();
  static QString GetVAANotSavedErText();
  static QString GetNoVAAErText();
  static QString GetAddVAAErText();
  static QString GetVirtualEventText();
  static QString GetSystemLoggerText();
  static QString GetUnknownText();
  static QString GetFieldLimitReachedText();
  static QString GetDisabledListViewItemText();
  static QString GetMotionAlarmsText();
  static QString GetAnalyticAlarmsText();
  static QString GetAlarmDeviceText();
  static QString GetPolarityText();
  static QString GetBlackHotText();
  static QString GetWhiteHotText();
  static QString GetRainbowText();
  static QString GetModfiySettingsText();
  static QString GetSyncPlaybackText();
  static QString GetDescLabel();
  static QString GetRecordedText();
  static QString GetDVRRecordingBlockText();
  static QString GetRecordingBlockText();
  static QString GetScriptManagerNameText();
  static QString GetMotionAlarmText();
  static QString GetVideoAlarmsText();
  static QString GetOfflineText();
  static QString GetWarnOfflineDeviceText();
  /// The text of alarm severity 0 to 3; empty for any other.
  static QString GetSeverityText(int nSeverity);
  /// The text of a clip's record type ("AlarmRecord" ...); continuous recording for any other.
  static QString GetSearchEventText(QString strEventType);
  /// The catalogue code ("cc") of the language `languageID` in "Packages/Resources/Languages.xml";
  /// "en" when it is not there. The file is read on every call.
  static QString GetLanguageCC(QString languageID);
  /// The logged-in user's language code when it is a language code (two or three letters, then
  /// optionally "_" or "-" and two to four letters), else "en": it becomes part of file names.
  static QString GetValidUserLanguage();

  /// Centres `pDialog` on the default screen, or on monitor 0 when there are exactly two screens;
  /// its size stays.
  static void ResizeDlg(QWidget* pDialog);
  /// Makes `pDialog` a child of `pParent` with the window decoration of the current style, centres
  /// it on the default screen and gives it the icon `strPixmap`.
  static void ReparentDlg(QWidget* pParent, QWidget* pDialog, const QString& strPixmap, bool bResizeAllowed);
  /// Restores the geometry saved for `pWidget` (by its object name) for the logged-in user in
  /// "Packages/Preferences.xml"; without one, 90 % of the usable screen, centred.
  static void SetDialogPositions(QWidget* pWidget);
  /// Saves `pWidget`'s geometry for the logged-in user; a maximized widget keeps the geometry saved
  /// before. A widget whose object name is not an XML name is not saved.
  static void SaveDialogSize(QWidget* pWidget);
  /// The next sibling of `pItem` under the same parent (or among the top-level items); none after
  /// the last.
  static QTreeWidgetItem* GetNextItem(QTreeWidgetItem* pItem);
  /// Takes `pItem` out of its tree; the caller owns it.
  static QTreeWidgetItem* TakeTreeWidgetItem(QTreeWidgetItem* pItem);
  static QMutex* GetPixmapCacheMutex();
  /// True when a visible floating dock widget of the main window covers a corner of `btnRect`
  /// (screen coordinates); the main widget must be exactly a QMainWindow.
  static bool IsDockWidgetBlockingRect(QRect btnRect);
  /// True when the active torn-off tab window that covers a corner of `btnRect` (the first in the
  /// session store's list) is not one that `pLabel` lies in: it hides a control outside it.
  static bool IsWorkspaceTearOffBlockingRect(QObject* pLabel, QRect btnRect);
  /// The float and close tooltips on the first two buttons of the dock widget's title.
  static void SetDockWidgetToolTips(QDockWidget* pDockWidget);
  /// Copies whose texts own their character data: none shares it with the source or another.
  static QStringList DeepCopyQStringList(const QStringList& baseList);
  static QMap<QString, QString> DeepCopyQMapQStringQString(const QMap<QString, QString>& baseMap);

  /// The critical console message box with the translation of `strResourceTxt` (empty when there is
  /// none) under "Ostrel" and a single Ok button; returns when the operator closes it.
  static void DisplayCriticalErrMsg(const QString& strResourceTxt);
  /// The same with `strFile` in the translation's lowest place marker.
  static void DisplayFileNotFoundErrMsg(const QString& strFile, const QString& strResourceTxt);

  /// Time of the installation. Recorders and the system manager keep UTC; the operator sees the
  /// installation's zone: the session store's bias (minutes west of UTC) and DST offset, with the
  /// DST periods from the device manager's transition list, fetched once and kept. Date-times made
  /// here carry the wall-clock fields of their zone in Qt::UTC, so the computer's own zone never
  /// moves them; callers read the fields. The date-time conversions touch the years 1971 to 2037
  /// only and copy any other input.
  static void GetDSTTransitionTimes();
  /// Whether the UTC moment lies in DST: a moment at a change time belongs to the period that
  /// begins there; with fewer than two transitions never.
  static bool GetDSTFlag(time_t t);
  /// The same for a local wall time, made a moment with the bias only.
  static bool GetDSTFlag(const QDateTime& qtDateTime);
  static bool GetDSTFlag(const QString& strDate);
  /// The first positive DST offset of the transitions; 0 without one.
  static short InitGetDSTOffset();
  /// The process-wide mutex of the transition list; its first fill holds it.
  static QMutex* GetDSTMutex();

  /// Local wall time to UTC; answers the input's DST flag (false outside the years).
  static bool ConvertToUTC(const QDateTime& InDateTime, QDateTime* OutDateTime, bool bApplyDST);
  static void ConvertFromUTC(const QDateTime& InDateTime, QDateTime* OutDateTime);
  /// UTC to the wall time of the bias `nTimeZone`; the DST offset applies in the installation's DST
  /// periods, or always with `bAlwaysApplyDST`.
  static void ConvertFromUTC(const QDateTime& InDateTime, short nTimeZone, short nDSTOffset,
                             QDateTime* OutDateTime, bool bAlwaysApplyDST);
  /// The same on ISO texts; a text that is no date-time gives the empty text.
  static void ConvertToUTC(const QString& strInDateTime, QString* strOutDateTime);
  static void ConvertFromUTC(const QString& strInDateTime, QString* strOutDateTime);
  /// `dt.toString(format)`, the same text, made without Qt's format parser for the operator's
  /// display formats (two-digit fields, "yyyy", "AP" or "ap" and text without letters or quotes);
  /// any other format, and a year outside 1000 to 9999, is Qt's. Any thread.
  static QString DateTimeText(const QDateTime& dt, const QString& format);
  /// The UTC moment of a local wall time shifted by the bias only; an unreadable one counts as 1970.
  static time_t GetTime_T(const QDateTime& qtDateTime);
  /// The current moment in UTC, from the computer's clock.
  static QDateTime GetCurrentSmTime();
  /// The current local wall time of the installation.
  static QDateTime Now();
  /// Local ISO date and time texts to UTC ones, the seconds replaced by `nAddSec`.
  static void AddTimeZone(const QString& strInDate, const QString& strInTime, QString* strOutDate,
                          QString* strOutTime, int nAddSec, bool bApplyDST);
  /// UTC ISO date and time texts to local ones, the seconds dropped.
  static void RemoveTimeZone(const QString& strInDate, const QString& strInTime, QString* strOutDate,
                             QString* strOutTime, bool bApplyDST);
  /// `strDate` with " (GMT -hh:mm)" west of UTC or " (GMT hh:mm)" otherwise when the session store's
  /// label switch is on and `date` is valid.
  static QString AddTimeZoneToStr(QDateTime date, QString strDate, short nTimeZone, short nDSTOffset,
                                  bool bAlwaysApplyDST);
  static QString AddTimeZoneToStr(QDateTime date, QString strDate);
  /// The current local date and time in the display format, with the label.
  static QString CurrentDateTimeToStr();
  /// The UTC moment `utc` as CurrentDateTimeToStr shows the present: in local time, in the display
  /// format, with the label; empty for an invalid moment.
  static QString DateTimeToStr(const QDateTime& utc);
  /// Whether the UTC moment lies in the stretch of wall time that repeats when DST ends.
  static bool FirstHourDST_UTC(QString strUTC);
  /// False, after the critical box with the "INVALID_DATE" text, for an invalid date.
  static bool CheckForValidDate(QDate date);
  static void SetTimeAllDay(QTime& pStartTime, QTime& pStopTime);
  /// The text of a playback speed (factor of normal) and direction.
  static void GetSpeedString(bool bForward, float speed, QString& strSpeed);

  /// Empties the cached texts, the name lists, the language table and the DST transitions (one
  /// reference each released); the next getter looks its text up again. Last step of the shut-down.
  static void CleanUpStrings();

  /// Recurrence fields of a schedule moved by a day offset (-1, 0, +1) when its start crosses
  /// midnight between local time and UTC. The day of the month wraps at 31 and reports the wrap in
  /// `nMonthlyOffset`; names are found in any case and come back capitalised; offset 0 returns the
  /// input as it came.
  static short ApplyDailySchedluleOffset(short nDaily, short nOffset, short& nMonthlyOffset);
  static QString ApplyWeeklyScheduleOffset(QString strDayOfWeek, short nOffset);
  static QString ApplyMonthlyScheduleOffset(QString strMonth, short nOffset);
  /// For a yearly schedule (`nNumMonthly` 1): a shifted day that its month lacks (February always
  /// has 28) moves to the neighbouring month.
  static short CheckYearlySchedluleOffset(short nNumMonthly, QString strMonth, short nDaily, short nOffset,
                                          short& nMonthlyOffset);

  /// Short weekday and month names of `date` from the caller's table, each looked up once; the
  /// empty text for an invalid date.
  static QString GetShortWeekTr(const QDate& date, CUtilityDayTable& dayTable);
  static QString GetShortMonthTr(const QDate& date, CUtilityMonthTable& monthTable);
  /// The process's own tables, every entry filled; the utility owns them.
  static CUtilityDayTable* GetShortDayTable();
  static CUtilityMonthTable* GetShortMonthTable();

  /// False for a name the file system or the operator's view could take for something else: empty,
  /// holding / \ : * ? " < > |, made only of dots, or ending in a blank.
  static bool CheckForValidFileName(QString strName);
  /// Removes the plain files of the directory `strDir`; subdirectories and failures are left.
  static void DeleteAllFilesInDir(QString strDir);
  /// Copies `strFile` into `strBasePath` (made, owner-only, when missing; one level) under a name
  /// nobody can guess that keeps its extension, and answers the copy's path; empty when the copy
  /// fails.
  static QString CopyFileToBase(QString strBasePath, QString strFile);

  /// Prints the top-level rows of a list from column `nStartCol` on, the column `nSeverityCol` as
  /// severity texts; the operator chooses the printer and the pages.
  static void PrintListView(QTreeWidget* pListView, int nStartCol, int nSeverityCol);
  /// The printout's layout on any paint device: `newPage` starts the next page. Pages outside
  /// `nMinPage`..`nMaxPage` (both 0: all) are laid out but not drawn.
  static void PrintListViewOn(QTreeWidget* pListView, int nStartCol, int nSeverityCol, QPaintDevice* device,
                              int nMinPage, int nMaxPage, const std::function<void()>& newPage);
  /// One printed line of a row: draws what fits of each column's text (at least one character) and
  /// keeps the rest in the map; true while any text is left.
  static bool DrawTextToPrinter(QMap<int, QString>* strTextMap, int nMargin, int nColumnWd, int nColumnHt,
                                QPainter* p, int nPage, int nMinPage, int nMaxPage);
  /// Advances one line; on a full page draws its number and starts the next.
  static void CheckRowHeight(int& nColumnHt, int& nPage, int nMinPage, int nMaxPage, QRect view, QPainter* p,
                             QPrinter* pPrinter);
  /// Writes the rows as CSV to a file the operator chooses (starting from the last one written, or
  /// "Log/" + `strLogFileName` beside the program); a cancelled dialog writes nothing.
  static void ExportListViewToFile(QTreeWidget* pListView, int nStartCol, QString strLogFileName,
                                   int nSeverityCol);
  /// The severity text of the row's sort text in that column (its data under Qt::UserRole).
  static QString GetSeverityText(QTreeWidgetItem* pItem, int nSeverityCol);
  /// Appends the local date and time and `strText` to "Log/TempLog.txt" in Latin-1.
  static void LogToFile(QString strText);

  /// Appends the languages of "Packages/Resources/Languages.xml" to the language table, in file
  /// order; a second call appends them again.
  static void LoadLanguageFile();
  /// The language getters read the file first while the table is empty. The id at `nIndex`: "en"
  /// without any language, empty outside the table.
  static QString GetLangIDByIndex(int nIndex);
  /// Of the first language whose id is `languageID` (an empty id means "en"): its display name
  /// ("English" when none), codex ("") and catalogue code ("en_us").
  static QString GetLangTr(QString languageID);
  static QString GetLangCodex(QString languageID);
  static QString GetLangCountryCode(QString languageID);
  /// "1" to "16".
  static QStringList GetChannelSel();
  /// The nine layout names: single, quad, nano, hex, 1x5, 1x12, 2x8, 4x3, 3x2.
  static QStringList GetLayoutSel();
  /// Relay modes by their numbers 0 off, 1 on, 2 toggle and 4 current.
  static QMap<int, QString> GetRelayModes();
  /// A playback button's tooltip, looked up once per name for the life of the process.
  static QString GetVCRButtonToolTip(QString strButton);
  /// The three lines of the file-creation failure text.
  static QString GetFileCreationFailureText();

  /// Mounts the removable export drive through the console options plug-in, at most `maxAttempts`
  /// times one second apart; true when mounted.
  static bool mountExternalDevice(int maxAttempts);
  static void unMountExternalDevice();
  /// "IMAGE_VERSION" and "BASE_VERSION" as AA.BB.CCCC unless they hold a dot already; the image
  /// version gets "-OE-" and the recorder id in the "OSTREL_ENABLED" mode.
  static QString GetImageVersion();
  static QString GetBaseVersion();
  /// Starts the processor-load monitor once, reporting to `pEventHandler` with CCpuLoadEvent
  /// (PerfMon.h): samples every `waitCollectionTimeInSeconds`, high after
  /// `timeOverThresholdToNotify` seconds above `notifyThresholdPercentageHigh` percent. The third
  /// argument is not used.
  static void StartPerformanceMonitor(QObject* pEventHandler, uint& waitCollectionTimeInSeconds,
                                      double& unused, double& notifyThresholdPercentageHigh,
                                      uint& timeOverThresholdToNotify);
  /// Stops and deletes the monitor; nothing without one.
  static void StopMonitoringPerformance();
  /// Whether the monitor reports a high load; false while none runs.
  static bool CheckIsCpuPerformanceHigh();
  /// Whether the logged-in user holds one of the administration's rights; never without a login
  /// or a device manager to ask.
  static bool HasAccessToAdmin();
  /// Whether the device manager knows the installation's system log, script manager and event
  /// arbiter. Without a device manager the system log keeps its last answer, the others are false.
  static bool SysLogIsAvailable();
  static bool ScriptManagerIsAvailable();
  static bool EventArbiterIsAvailable();
  /// End the console by closing the main widget (its owner deletes it); Reboot with exit code 40.
  static void Logout();
  static void Reboot();
  /// The password in the file `filename` (a bare name) on the export drive; empty when there is
  /// none. Never logged or shown.
  static QString LoadPasswordFromUSBDevice(QString filename);
  /// The directory the export drive is mounted at, without a final "/": the absolute directory
  /// the setting VARNO_EXPORT_DIR names, else "/mnt/Export". Any thread.
  static QString ExportRoot();
  /// In place of the setting; an empty `root` reads the setting again.
  static void SetExportRoot(const QString& root);

  /// The MAC address of the first interface that is not the loopback, as "AA:BB:CC:DD:EE:FF";
  /// false with an empty text when there is none.
  static bool GetMACAddress(std::string& strMAC);
  /// This host's address for UPnP and streaming: "VARNO_UPNP_NET_CONFIG" when set and not empty,
  /// else the IPv4 address of "eth0" ("0.0.0.0" when it has none or does not exist).
  static std::string GetHostIpAddress();
  /// The host of the control point's URL base; false, `strIp` unchanged, without the control point.
  static bool GetIPAddress(std::string& strIp);
  /// The same as an IPv4 address in network byte order.
  static bool GetIPAddress(unsigned long& ip);
  /// The system manager's address as the device manager knows it, kept once known; empty while
  /// it is not known (asked again on the next call).
  static QString GetSystemManagerIpAddress();
  /// Empties the cached address of the system manager, so that it is asked for again.
  static void ClearSystemManagerIpAddress();
  /// Checks the unicast (multicast) address typed into `pIPEdit` and writes its normalised form
  /// back; on failure a critical box and the edit selected with the focus. A null or hidden edit
  /// and a text of three characters or fewer are valid. GUI thread.
  static bool ValidateIPAddress(QLineEdit* pIPEdit, bool bMulticast);
  /// Whether `strEmail` holds "@"; when not and `bDisplayEr`, a critical box.
  static bool ValidateEmailAddress(QString strEmail, bool bDisplayEr);
  /// Gives the proxy's context the plain SOAP header with `strUserID` (at most 29 characters)
  /// and receive, send and connect time-outs of 10 s. Nothing for a null context.
  static void InitSoapHeader(soap* pSoap, std::string& strUserID);
  /// Frees the header record InitSoapHeader made.
  static void FreeSoapHeader(soap* pSoap);
  /// The text before its first ":" when that is not the first character; else the whole text.
  static QString ParseIPAddress(QString strIPAddr);
  /// Splits "protocol://host:port/path": `protocol` is written once a ":" is found, `ip` and
  /// `port` once "//" and a port separator follow; `port` keeps its value when the port text is
  /// no number. False for an empty URL, or one without ":", "//" or a port.
  static bool ParseTransportURL(const std::string& url, std::string& protocol, std::string& ip, int& port);

  /// Whether the device can raise events: an alarm always, a camera with motion detection or the
  /// "Quellmark" service.
  static bool IsDeviceEventType(COnlineDeviceObj* pDevice);
  /// The friendly name of the recorder a stream comes out of (its UDN when it is not online).
  static QString GetNvrFriendlyName(StreamParameters* pStreamParam);
  /// The friendly name of the camera a stream comes from; else the stream's display name, else
  /// the camera's UDN.
  static QString GetCameraFriendlyName(StreamParameters* pStreamParam);
  /// The same for a device object's first stream parameters, else its second ones.
  static void GetCameraFriendlyName(COnlineDeviceObj* pDevice, QString& friendlyName);
  static QString GetCameraModelNum(StreamParameters* pStreamParam);
  /// The first stream parameters (one reference for the caller) of the camera a recorder's
  /// stream comes from; null when that camera is not online.
  static StreamParameters* GetCameraStreamParamsFromNVRStreamParams(StreamParameters* pNVRStreamParam);
  /// The camera that belongs to a device: a camera itself, else the first camera of an alarm, of
  /// the alarm array's input `nAlarmIndex` or of the analytics device's association `nAlarmIndex`.
  /// Null when that first camera is not online, for an index out of range and for other devices.
  static COnlineDeviceObj* GetAlarmCameraObj(COnlineDeviceObj* pDevice, int nAlarmIndex);
  /// Makes `*pVWDevice` a copy of the recorder that records the camera `pDevice`, with new stream
  /// parameters that play the camera back from `strUTCTime` through that recorder. False, nothing
  /// changed, when the recorder is not online; false with the copy made when no stream could be
  /// prepared (no session, no video-output agent, no video quality on the camera's stream).
  /// Exceptions of the class loader and the plug-in factory pass to the caller. GUI thread.
  static bool GetCameraNVRDevice(COnlineDeviceObj** pVWDevice, COnlineDeviceObj* pDevice, QString strUTCTime);
  /// Reads the recorder types of "Packages/Devices/DVR_Types.xml" while the list is empty.
  static void LoadDVR1Types();
  static bool IsDVR1Type(QString strType);
  static bool IsDVR1Type(COnlineDeviceObj* pDevice);
  /// Sets a thermal camera's palette: 0 "WhiteHot", 1 "Rainbow", any other "BlackHot". Failures
  /// go to standard error only.
  static void SetColorPalette(COnlineDeviceObj* pDevice, int palette);
  static QString AddTypeVersionNum(const QString& strType);
  /// `strType` without its version, the last ":" and the decimal digits after it ("…:Camera:1"
  /// and "…:Camera" are both "…:Camera"); the whole text when its last part is no such number.
  /// The device lists hold some types with their version and some without.
  static QString RemoveTypeVersionNum(const QString& strType);
  /// The same as RemoveTypeVersionNum.
  static QString TypeWithoutVersion(const QString& strType);
  static QString AddArrayNumberToStr(QString strText, QString strNumber);
  static QString AddDeviceNumberToStr(QString strText, QString strNumber);
  /// A "0" before the text of a number from 1 to 9 ("07" gives "007").
  static QString PrependZero(QString strText);
  /// 4:3 for a standard video size; else the nearest of 16:10, 16:9 and 4:3, ties giving 4:3.
  static ZT_LAYOUT_OPTIONS DetermineClosestAspectRatio(float fWidth, float fHeight);
  static double GetVideoFrameHeight(float fWidth, ZT_LAYOUT_OPTIONS aspectRatio);

  /// The system manager's PTZ lock service. Each call blocks the caller for at most the SOAP
  /// time-outs. Availability: -1 not known, 0 not answering, 1 answering; asked when not known or
  /// when `bCheckPTZAlway`.
  static int IsPTZServiceAvail(bool bCheckPTZAlway);
  static int GetPTZServiceFlag();
  /// Marks the service unavailable when `strError` tells of a failed connection.
  static void PTZServiceIsNoLongerAvail(QString strError);
  static int GetPTZDwellTime();
  static void SetPTZDwellTime(int nPTZDwellTimeValue);
  /// Locks the camera's PTZ control for `nPTZLockTimeValue` seconds; failures are told the operator.
  static void LockSpecTime(int nPTZLockTimeValue, QString strCameraUID);
  static bool UnlockPTZ(QString strDeviceUID, bool bTakeControl, bool bDisplayError);
  /// Whether another user holds the camera's lock; `strLockedUserID` the holder (also the own user).
  static bool IsCameraLocked(QString strCameraUID, QString& strLockedUserID);
  /// The presets reserved for camera functions, filled on first use; the utility owns the list.
  static QList<int>* GetReservedPresetList();
  static QString GetPTZFailedTr();
};

namespace UtilityInternal {
/// Tests only: the port of the PTZ lock service and of a camera's imaging service instead of the
/// installation's (0: the installation's), so that a test's own servers on loopback answer.
GUIENGINE_EXPORT void SetPtzPortForTests(int port);
GUIENGINE_EXPORT void SetImagingPortForTests(int port);
/// Tests only: the monitors StartPerformanceMonitor makes from now on read `source` with
/// collection seconds of `second`; an empty source restores the processor's own load.
GUIENGINE_EXPORT void SetPerformanceSourceForTests(std::function<double()> source,
                                                   std::chrono::milliseconds second);
}  // namespace UtilityInternal

#endif
