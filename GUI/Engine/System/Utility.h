// Utility.h: the GUI's process-wide utility state, shared by the console and every GUI plug-in.
#ifndef ZT_GUIENGINE_UTILITY_H
#define ZT_GUIENGINE_UTILITY_H

#include "GuiEngineExport.h"

class QDockWidget;
class QMutex;
class QTreeWidgetItem;

#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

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
  /// Empties the cached address of the system manager, so that it is asked for again.
  static void ClearSystemManagerIpAddress();
  /// `strType` without its last ":" and what follows (the whole text when it has none).
  static QString RemoveTypeVersionNum(const QString& strType);
};

#endif
