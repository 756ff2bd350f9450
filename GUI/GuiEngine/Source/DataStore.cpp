// DataStore.cpp: the session store.
#include "System/DataStore.h"

#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/GuiTestScript.h"
#include "System/GuiThreadPost.h"
#include "System/LoginDialogPlugin.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/UserSettings.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDomDocument>
#include <QFontMetrics>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QMutexLocker>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

// Holds the state of one console session for the whole process: who is logged on, the display
// formats, the screen windows and the widgets in current use. A logon goes through the device
// manager plugin, and one that yields a login id ends in Enter, which fills the preferences and
// then raises the logged-in flag. Access checks for the current user need that flag, and a missing
// or throwing device manager counts as a refusal. Plain values are guarded by m_mutex, while the
// format watchers have a mutex of their own. A changed date or time format rebuilds the combined
// format and posts a rewrite and repaint to the GUI thread.
const char* const CDataStore::kLastLoginFile = "Packages/ViewServices/lastlogin.xml";
const char* const CDataStore::kAutoLoginFile = "autologin.xml";

namespace {
// The device manager, with one reference, or none.
IZtDeviceManagerSeam* DeviceManager() {
  // A plugin that cannot be fetched is logged and turned into nullptr, so callers test IsEmpty and
  // need no catch for this step.
  try {
    return static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}
}  // namespace

// Test hosts start with the preferences their script gives: "preference <name> <value>".
CDataStore::CDataStore() {
  for (const QStringList& line : CGuiTestScript::Lines("preference")) {
    // QStringList::value gives an empty string when the line has no fields, so an empty line
    // matches none of the names below.
    const QString name = line.value(0);
    // Rejoins a value that was split at its spaces: the fields ExportDirectory, My, Exports give
    // the value "My Exports".
    const QString value = line.mid(1).join(QLatin1Char(' '));
    if (name == QLatin1String("StyleName")) m_preferences.SetStyleName(value);
    // Just the text "1" turns the splash on; "true" or "yes" turns it off.
    if (name == QLatin1String("ShowSplash")) m_preferences.SetShowSplash(value == QLatin1String("1"));
    if (name == QLatin1String("ExportDirectory")) m_preferences.SetExportDirectory(value);
    if (name == QLatin1String("ExportFormat")) m_preferences.SetExportFormat(value);
    if (name == QLatin1String("ImageExportDirectory")) m_preferences.SetImageExportDirectory(value);
    if (name == QLatin1String("ImageExportFormat")) m_preferences.SetImageExportFormat(value);
    // toInt yields 0 for text that is not a number, so a mistyped value sets 0 and does not keep
    // the default.
    if (name == QLatin1String("UseDM")) m_preferences.SetUseDM(value.toInt());
    if (name == QLatin1String("SnoozeMinutes")) m_preferences.SetSnoozeMinutes(value.toInt());
  }
}

CDataStore* CDataStore::Instance() {
  // C++ builds a local static once even when several threads make the first call together. The
  // static is a plain pointer, so no destructor of the store runs at process exit.
  static CDataStore* store = new CDataStore();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return store;
}

bool CDataStore::Login(int idleSeconds) {
  // Declared outside the try block because the dialog is still needed after the plugin has been
  // fetched.
  CZtAutoRef<IZtLoginDialog> dialog;
  try {
    dialog = static_cast<IZtLoginDialog*>(CFactory::Instance()->GetPlugin("LoginDialog"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  if (dialog.IsEmpty() != 0) return false;
  // The dialog's answer counts only with a logon verified here.
  return dialog->RunLogin(idleSeconds) && IsLoggedIn();
}

// Accepts a name that could stand as one path component: "anna" passes, while "", "..", "a/b" and
// a name with a NUL character fail. Both ways to log on call this before they ask for the device
// manager.
bool CDataStore::IsBareUserName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Every refusal is logged and returns false without touching the current session state; Enter is
// reached with a non-empty login id.
bool CDataStore::LogonUser(const QString& user, const QString& password) {
  if (!IsBareUserName(user)) {
    CMsgLogger::Instance()->LogText(QStringLiteral("GuiEngine/DataStore: login refused: not a user name"), 1);
    return false;
  }
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) {
    CMsgLogger::Instance()->LogText(QStringLiteral("GuiEngine/DataStore: login refused: no device manager"),
                                    1);
    return false;
  }
  QString loginId;
  QString language;
  try {
    loginId = dm->SessionLogon(user, password);
    // The language is asked for once the logon has been accepted. It shares the try block with the
    // logon, so an exception here refuses the logon as well.
    if (!loginId.isEmpty()) language = dm->UserLanguage(user);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // SessionLogon may already have filled the id when UserLanguage throws. Without clearing it,
    // the check below would let the user in.
    loginId.clear();
  }
  if (loginId.isEmpty()) {
    CMsgLogger::Instance()->LogText(QStringLiteral("GuiEngine/DataStore: login refused for ") + user, 1);
    return false;
  }
  Enter(loginId, user, language);
  return true;
}

// True just when a device manager is present and reports itself not available. The DM_FLAG_DMLITE
// mode, a missing plugin and an exception all answer false, so a caller does not go on waiting
// because of them.
bool CDataStore::AwaitsSystemManager() {
  if (m_nDMMode.load() == DM_FLAG_DMLITE) return false;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) return false;
  try {
    return !dm->DMIsAvailable();
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Shared last step of both logons. The flag is stored after the preferences, so on a fresh logon a
// thread that sees IsLoggedIn true finds the user id that CheckAccess passes on. Loading the
// formats takes m_mutex, so do not call this with that mutex held.
void CDataStore::Enter(const QString& loginId, const QString& user, const QString& language) {
  m_preferences.SetUserID(loginId);
  m_preferences.SetUserName(user);
  m_preferences.SetUserLanguage(language.isEmpty() ? QStringLiteral("en") : language);
  // The console's date and time formats as the settings left them, before anything shows a time.
  LoadDisplayFormats(QStringLiteral("Packages/Global_Preferences.xml"));
  m_loggedIn.store(true);
}

// Returns false and leaves *out alone when the file cannot be opened or parsed. The path is used
// as given, so a relative one depends on the working directory.
bool CDataStore::ReadAutoLogin(const QString& path, AutoLogin* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QDomDocument doc(QStringLiteral("autologin"));
  if (!doc.setContent(&file)) return false;
  // Starts from the caller's values, so an element absent from the file keeps the default the
  // caller put in. When an element occurs twice, the later one wins.
  AutoLogin read = *out;
  for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
    const QDomElement e = n.toElement();
    // Comments and white space between the elements are nodes too, and toElement gives a null
    // element for them.
    if (e.isNull()) continue;
    // The flag is read as a number: "1" enables, while "0", an empty text and "true" disable, as
    // toInt gives 0 for each of those.
    if (e.tagName() == QLatin1String("enableFlag")) read.enabled = e.text().toInt() != 0;
    if (e.tagName() == QLatin1String("userName")) read.userName = e.text();
    if (e.tagName() == QLatin1String("userId")) read.userId = e.text();
    if (e.tagName() == QLatin1String("timeout")) read.timeout = e.text().toInt();
  }
  *out = read;
  return true;
}

// Answers 1 for logged on, 0 for refused and -1 when the device manager is missing or not yet
// available, so a caller can tell a refusal from a reason to try later. For example, id 0 gives 0
// at once, and id 7 with an unavailable manager gives -1.
int CDataStore::LoginUserByDbId(int userDbId, const QString& userName) {
  if (userDbId < 1 || !IsBareUserName(userName)) return 0;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) return -1;
  QString loginId;
  QString language;
  try {
    // Asked before the logon, so that a manager still starting up gives -1 and is not mistaken for
    // a refusal.
    if (!dm->DMIsAvailable()) return -1;
    loginId = dm->SessionLoginByDbId(userDbId);
    if (!loginId.isEmpty()) language = dm->UserLanguage(userName);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // An exception counts as a refusal, not as a manager that is still to come.
    return 0;
  }
  if (loginId.isEmpty()) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("GuiEngine/DataStore: automatic login refused for ") + userName, 1);
    return 0;
  }
  Enter(loginId, userName, language);
  return 1;
}

void CDataStore::Logout() {
  // The exchange lets one caller through: a second Logout, even at the same moment, finds false
  // and returns, so the session is not closed twice.
  if (!m_loggedIn.exchange(false)) return;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() == 0) {
    try {
      // Needs the user id, which is why ClearUser comes after it. A failure here is logged and the
      // local logout still completes.
      dm->SessionLogout(m_preferences.GetUserID());
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
  m_preferences.ClearUser();
}

bool CDataStore::IsLoggedIn() const { return m_loggedIn.load(); }

// Drops the local session without calling SessionLogout on the device manager, unlike Logout. A
// Logout that follows finds the flag down and does nothing.
void CDataStore::LoginAbandoned(int /*reason*/, int /*flag*/) {
  m_loggedIn.store(false);
  m_preferences.ClearUser();
}

// Asks the device manager on behalf of the current user. No logon, an empty token, no manager and
// an exception all deny access.
bool CDataStore::CheckAccess(const QString& token, const QString& attrName, const QString& attrValue) {
  if (!IsLoggedIn() || token.isEmpty()) return false;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) return false;
  try {
    return dm->CheckAccess(m_preferences.GetUserID(), token, attrName, attrValue);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

bool CDataStore::HasListAccess(const QStringList& tokens) {
  if (!IsLoggedIn()) return false;
  QStringList asked;
  for (const QString& t : tokens) {
    // Empty tokens are dropped before the question: {"", "View"} asks about {"View"}. A list with
    // nothing left is denied below and never reaches the device manager.
    if (!t.isEmpty()) asked.append(t);
  }
  if (asked.isEmpty()) return false;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) return false;
  try {
    return dm->CheckListAccess(m_preferences.GetUserID(), asked);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// Without a QApplication, as in a process with a plain QCoreApplication, the notice is recorded
// but no window is made, since widgets need a QApplication.
void CDataStore::GuiStartNotice() {
  {
    // The lock ends with this inner block because GetScreenWindow, called in the loop below, takes
    // the same mutex.
    QMutexLocker lock(&m_mutex);
    m_notices.append(QStringLiteral("start"));
  }
  // The console covers every screen in black until its views are up.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  for (int screen = 0; screen < QGuiApplication::screens().size(); ++screen) {
    QWidget* window = GetScreenWindow(screen);
    if (window == nullptr) continue;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    // Changing the window flags hides a widget in Qt, so show has to come after this line.
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->show();
  }
}
void CDataStore::BeforeMainViewNotice() {
  QMutexLocker lock(&m_mutex);
  m_notices.append(QStringLiteral("before-main-view"));
}
void CDataStore::PostStartNotice() {
  QMutexLocker lock(&m_mutex);
  m_notices.append(QStringLiteral("post-start"));
}
void CDataStore::ClosingNotice() {
  QMutexLocker lock(&m_mutex);
  m_notices.append(QStringLiteral("closing"));
}
// Gives the notices in the order they arrived, as a copy the caller can read without the lock.
QStringList CDataStore::Notices() const {
  QMutexLocker lock(&m_mutex);
  return m_notices;
}

QString CDataStore::GetPackageVersion() const {
  QMutexLocker lock(&m_mutex);
  return m_packageVersion;
}
void CDataStore::SetPackageVersion(const QString& version) {
  QMutexLocker lock(&m_mutex);
  m_packageVersion = version;
}
QString CDataStore::GetCurrentWorkspaceName() const {
  QMutexLocker lock(&m_mutex);
  return m_currentWorkspaceName;
}
void CDataStore::SetCurrentWorkspaceName(const QString& name) {
  QMutexLocker lock(&m_mutex);
  m_currentWorkspaceName = name;
}

// Creates the window of a screen on first request and returns the same one afterwards. The index
// is checked against the screens present now, so an unplugged screen gives nullptr even if its
// window exists. As it may build a widget, it belongs on the GUI thread.
QWidget* CDataStore::GetScreenWindow(int screen) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screen < 0 || screen >= screens.size()) return nullptr;
  QMutexLocker lock(&m_mutex);
  while (m_screenWindows.size() <= screen) m_screenWindows.append(nullptr);
  // The list has been filled with nullptr up to the index: asking for screen 2 first makes three
  // entries, of which 0 and 1 stay empty until someone asks for them.
  if (m_screenWindows[screen] == nullptr) {
    auto* window =
        new QMainWindow();  // NOLINT(cppcoreguidelines-owning-memory): one per screen, for the process
    window->setScreen(screens[screen]);
    // Screen geometry is in desktop coordinates, which is what places the window on its screen:
    // one to the right of a 1920 pixel wide screen usually starts at x = 1920.
    window->setGeometry(screens[screen]->geometry());
    m_screenWindows[screen] = window;
  }
  return m_screenWindows[screen];
}

int CDataStore::GetCurrentBoard() const {
  QMutexLocker lock(&m_mutex);
  return m_board;
}
void CDataStore::SetCurrentBoard(int board) {
  QMutexLocker lock(&m_mutex);
  m_board = board;
}
int CDataStore::GetCurrentTile() const {
  QMutexLocker lock(&m_mutex);
  return m_tile;
}
void CDataStore::SetCurrentTile(int tile) {
  QMutexLocker lock(&m_mutex);
  m_tile = tile;
}
// Two members describe one widget: a guarded pointer that Qt clears when the widget is destroyed,
// and the typed pointer that is handed out. The guard is tested first because the typed one would
// keep its old address. GetCurrentMediaWidget and GetMainView work the same way.
IZtMediaWidget* CDataStore::GetCurrentVideoWidget() const {
  QMutexLocker lock(&m_mutex);
  return m_currentVideoWidget.isNull() ? nullptr : m_currentVideoWidgetPtr;
}
void CDataStore::SetCurrentVideoWidget(IZtMediaWidget* tile) {
  QMutexLocker lock(&m_mutex);
  // Guard and typed pointer change under one lock, so a reader cannot pair the guard of one widget
  // with the address of another. Passing nullptr clears both.
  m_currentVideoWidget = tile != nullptr ? static_cast<QLabel*>(tile) : nullptr;
  m_currentVideoWidgetPtr = tile;
}
IZtMediaWidget* CDataStore::GetCurrentMediaWidget() const {
  QMutexLocker lock(&m_mutex);
  return m_currentMediaWidget.isNull() ? nullptr : m_currentMediaWidgetPtr;
}
void CDataStore::SetCurrentMediaWidget(IZtMediaWidget* widget) {
  QMutexLocker lock(&m_mutex);
  m_currentMediaWidget = widget != nullptr ? static_cast<QLabel*>(widget) : nullptr;
  m_currentMediaWidgetPtr = widget;
}
IZtMainView* CDataStore::GetMainView() const {
  QMutexLocker lock(&m_mutex);
  return m_mainView.isNull() ? nullptr : m_mainViewPtr;
}
void CDataStore::SetMainView(IZtMainView* view) {
  QMutexLocker lock(&m_mutex);
  m_mainView = view != nullptr ? static_cast<QObject*>(view) : nullptr;
  m_mainViewPtr = view;
}
int CDataStore::GetVideoOutputFormat() const {
  QMutexLocker lock(&m_mutex);
  return m_videoFormat;
}
void CDataStore::SetVideoOutputFormat(int format) {
  QMutexLocker lock(&m_mutex);
  m_videoFormat = format;
}
bool CDataStore::IsSeverityAnnounced(int severity) const {
  if (severity < 0 || severity > 3) return false;
  // One bit for each severity from 0 to 3: severity 2 tests 1 << 2, which is 4. The range check
  // above also keeps a negative number out of the shift.
  return (m_announcedSeverities.load() & (1U << static_cast<unsigned int>(severity))) != 0U;
}

void CDataStore::SetSeverityAnnounced(int severity, bool announced) {
  if (severity < 0 || severity > 3) return;
  // The bit is set or cleared in one atomic step, so threads changing different severities do not
  // undo each other. Clearing severity 2 in a mask of 5 leaves 1.
  const unsigned int bit = 1U << static_cast<unsigned int>(severity);
  if (announced)
    m_announcedSeverities.fetch_or(bit);
  else
    m_announcedSeverities.fetch_and(~bit);
}

int CDataStore::GetOverscan() const {
  QMutexLocker lock(&m_mutex);
  return m_overscan;
}
void CDataStore::SetOverscan(int percent) {
  QMutexLocker lock(&m_mutex);
  m_overscan = percent;
}
int CDataStore::GetBias() const {
  QMutexLocker lock(&m_mutex);
  return m_bias;
}
void CDataStore::SetBias(int minutes) {
  QMutexLocker lock(&m_mutex);
  m_bias = minutes;
}
int CDataStore::GetDstOffset() const {
  QMutexLocker lock(&m_mutex);
  return m_dstOffset;
}
void CDataStore::SetDstOffset(int minutes) {
  QMutexLocker lock(&m_mutex);
  m_dstOffset = minutes;
}
QString CDataStore::GetDateTimeFormat() const {
  QMutexLocker lock(&m_mutex);
  return m_dateTimeFormat;
}
// Stores the text as it is and asks for no redraw. The next SetDateFormat or SetTimeFormat
// composes the format anew and replaces it.
void CDataStore::SetDateTimeFormat(const QString& format) {
  QMutexLocker lock(&m_mutex);
  m_dateTimeFormat = format;
}
int CDataStore::GetDateFormat() const {
  QMutexLocker lock(&m_mutex);
  return m_dateFormat;
}
// The number and the combined format change under the same lock, so GetDateTimeFormat cannot
// return a text older than the number.
void CDataStore::SetDateFormat(int format) {
  QMutexLocker lock(&m_mutex);
  m_dateFormat = format;
  ComposeDateTimeFormat();
}

// The views draw their dates and times as they paint, or keep the moments behind the texts they
// show: those are written again first, then what the screen shows is drawn again, on the GUI thread,
// in the formats just chosen.
void CDataStore::RedrawForNewFormats() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  // Reached with m_mutex held, through ComposeDateTimeFormat, while views that rewrite their texts
  // read the formats under that same mutex; hence the work is posted instead of called here.
  // Capturing this relies on the store living as long as the process.
  PostToGuiThread(app, [this] { RewriteForNewFormats(); });
}

void CDataStore::RewriteForNewFormats() {
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
  {
    QMutexLocker lock(&m_formatWatchMutex);
    // Entries whose owner has been destroyed leave the list here, so it does not keep growing with
    // views that are gone.
    m_formatWatchers.erase(std::remove_if(m_formatWatchers.begin(), m_formatWatchers.end(),
                                          [](const auto& watcher) { return watcher.first.isNull(); }),
                           m_formatWatchers.end());
    watchers = m_formatWatchers;
  }
  // Outside the lock, as a view may register another while it rewrites; one whose owner went
  // during an earlier rewrite is not called.
  for (const auto& watcher : watchers)
    if (watcher.first) watcher.second();
  // Each widget of its own: a native one among them is not painted with its window.
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->isVisible()) widget->update();
}

// A rewrite stays registered for as long as its owner lives, and registering twice means being
// called twice. A null owner would look like a destroyed one, and calling an empty function would
// throw, so both are turned away.
void CDataStore::WhenFormatsChange(QObject* owner, std::function<void()> rewrite) {
  if (owner == nullptr || !rewrite) return;
  QMutexLocker lock(&m_formatWatchMutex);
  m_formatWatchers.emplace_back(owner, std::move(rewrite));
}

int CDataStore::GetTimeFormat() const {
  QMutexLocker lock(&m_mutex);
  return m_timeFormat;
}
void CDataStore::SetTimeFormat(int format) {
  QMutexLocker lock(&m_mutex);
  m_timeFormat = format;
  ComposeDateTimeFormat();
}
// Under m_mutex. A number not yet set counts as the first choice, as the settings dialogs start.
void CDataStore::ComposeDateTimeFormat() {
  // With date format 1 and a time format still negative, this gives "dd/MM/yyyy hh:mm:ss AP". The
  // single space between the parts is where GetDateDisplayFormat and GetTimeDisplayFormat split
  // them again.
  const QString composed = DateDisplayFormat(std::max(m_dateFormat, 0)) + QLatin1Char(' ') +
                           TimeDisplayFormat(std::max(m_timeFormat, 0));
  // An unchanged format ends here, so loading the same preferences at another logon does not
  // repaint every widget.
  if (composed == m_dateTimeFormat) return;
  m_dateTimeFormat = composed;
  RedrawForNewFormats();
}
// Any index other than 0 and 1 gives the year-first form. The texts must stay free of spaces,
// because the first space in the combined format marks the end of the date.
QString CDataStore::DateDisplayFormat(int index) {
  if (index == 0) return QStringLiteral("MM/dd/yyyy");
  if (index == 1) return QStringLiteral("dd/MM/yyyy");
  return QStringLiteral("yyyy/MM/dd");
}
QString CDataStore::TimeDisplayFormat(int index) {
  // In Qt the AP marker also switches hh to the 12-hour clock: 22:58:58 shows as 10:58:58 PM for
  // index 0. The space before AP does no harm to the split, which is made at the first space.
  return index == 0 ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("hh:mm:ss");
}
// A file that is missing or cannot be parsed leaves the formats in use as they are, and so does an
// absent element for its own half.
void CDataStore::LoadDisplayFormats(const QString& preferencesFile) {
  QFile file(preferencesFile);
  if (!file.open(QIODevice::ReadOnly)) return;
  QDomDocument doc(QStringLiteral("Global_Preferences"));
  if (!doc.setContent(&file)) return;
  // When the element is repeated, the last one counts. Text that is not a number reads as 0, the
  // first choice.
  const QDomElement date = doc.documentElement().lastChildElement(QStringLiteral("DateFormat"));
  const QDomElement time = doc.documentElement().lastChildElement(QStringLiteral("TimeFormat"));
  if (!date.isNull()) SetDateFormat(date.text().toInt());
  if (!time.isNull()) SetTimeFormat(time.text().toInt());
}
int CDataStore::DateTimeColumnWidth(const QFontMetrics& metrics, bool zoneLabel) const {
  const QString format = GetDateTimeFormat();
  const QString zone = zoneLabel && GetTimeZoneLabel() != 0 ? QStringLiteral(" (GMT -00:00)") : QString();
  int widest = 0;
  // Both hours show as 10 on the 12-hour clock, one with AM and one with PM, so the wider marker
  // is measured. Month, day, hour, minute and second all have two digits in the sample.
  for (int hour : {10, 22}) {
    const QDateTime sample(QDate(2000, 12, 28), QTime(hour, 58, 58));
    widest = std::max(widest, metrics.horizontalAdvance(sample.toString(format) + zone));
  }
  // The cell's own margins and the focus frame of the list's rows.
  return widest + 2 * metrics.averageCharWidth() + 8;
}
QString CDataStore::GetDateDisplayFormat() const {
  const QString format = GetDateTimeFormat();
  const qsizetype space = format.indexOf(QLatin1Char(' '));
  // "dd/MM/yyyy hh:mm:ss AP" gives "dd/MM/yyyy". A format without a space, or one starting with a
  // space, gives an empty string.
  return space > 0 ? format.left(space) : QString();
}
QString CDataStore::GetTimeDisplayFormat() const {
  const QString format = GetDateTimeFormat();
  const qsizetype space = format.indexOf(QLatin1Char(' '));
  // Takes everything after the first space, so "hh:mm:ss AP" keeps its marker.
  return space > 0 ? format.mid(space + 1) : QString();
}
void CDataStore::SetUpDateTimeEdits(QDateTimeEdit* date, QDateTimeEdit* time) const {
  const QString dateFormat = GetDateDisplayFormat();
  // With no usable combined format, both editors keep the display format they have. Either pointer
  // may be null to set up just the other one.
  if (dateFormat.isEmpty()) return;
  if (date != nullptr) date->setDisplayFormat(dateFormat);
  if (time != nullptr) time->setDisplayFormat(GetTimeDisplayFormat());
}
QString CDataStore::GetTimeServer() const {
  QMutexLocker lock(&m_mutex);
  return m_timeServer;
}
// A copy of its own, so that no other thread shares the caller's text.
void CDataStore::SetTimeServer(const QString& address) {
  // This constructor copies the characters, whereas a plain QString assignment would share the
  // buffer. As it is declared before the lock, the old text swapped into it is freed after the
  // mutex is released.
  QString own(address.constData(), address.size());
  QMutexLocker lock(&m_mutex);
  m_timeServer.swap(own);
}

QString CDataStore::GetOverlayRendererName() const {
  QMutexLocker lock(&m_mutex);
  return m_overlayRendererName;
}
void CDataStore::SetOverlayRendererName(const QString& name) {
  QMutexLocker lock(&m_mutex);
  m_overlayRendererName = name;
}
QCursor CDataStore::GetDigitalZoomCursor() const {
  QMutexLocker lock(&m_mutex);
  // A cross cursor serves until another one has been set.
  return m_digitalZoomCursor.value_or(QCursor(Qt::CrossCursor));
}
void CDataStore::SetDigitalZoomCursor(const QCursor& cursor) {
  QMutexLocker lock(&m_mutex);
  m_digitalZoomCursor = cursor;
}

bool CDataStore::GetDigitalZoomAllowed() const {
  QMutexLocker lock(&m_mutex);
  return m_bDigitalZoomAllowed;
}
void CDataStore::SetDigitalZoomAllowed(bool bAllowed) {
  QMutexLocker lock(&m_mutex);
  m_bDigitalZoomAllowed = bAllowed;
}

void CDataStore::SetPTZDragCursor(QWidget* widget) const {
  if (widget != nullptr) widget->setCursor(QCursor(Qt::SizeAllCursor));
}
void CDataStore::SetPTZCenterCursor(QWidget* widget) const {
  if (widget != nullptr) widget->setCursor(QCursor(Qt::PointingHandCursor));
}
void CDataStore::SetPTZBoxCursor(QWidget* widget) const {
  if (widget != nullptr) widget->setCursor(QCursor(Qt::CrossCursor));
}
void CDataStore::SetWheelCursor(QWidget* widget, int delta) const {
  // A delta of zero falls on the same side as a negative one and shows the split cursor.
  if (widget != nullptr) widget->setCursor(QCursor(delta > 0 ? Qt::SizeVerCursor : Qt::SplitVCursor));
}

void CDataStore::AddTearOffWindow(QWidget* window) {
  if (window == nullptr) return;
  QMutexLocker lock(&m_mutex);
  // The list holds guarded pointers and does not own the windows. A window added twice has two
  // entries, and one RemoveTearOffWindow call takes out both.
  m_tearOffWindows.append(window);
}

void CDataStore::RemoveTearOffWindow(QWidget* window) {
  QMutexLocker lock(&m_mutex);
  // Windows that went without removing themselves go too.
  m_tearOffWindows.removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
}

QList<QWidget*> CDataStore::GetTearOffWindows() const {
  QMutexLocker lock(&m_mutex);
  QList<QWidget*> windows;
  for (const QPointer<QWidget>& w : m_tearOffWindows) windows.append(w.data());
  return windows;
}

void CDataStore::SetVolume(int volume) {
  // The running value changes first, then the number is written to the user's preferences as text,
  // 40 as "40". The value is passed on without a range check.
  m_volume.store(volume);
  CUserSettings::SetUserPreference(QStringLiteral("Volume"), QString::number(volume));
}

// Checks the login id it is given, not that of the session, so it does not ask for IsLoggedIn.
// Otherwise it denies in the same cases as CheckAccess, with an empty id among them.
bool CDataStore::CheckAccessForUser(const QString& loginId, const QString& token, const QString& attrName,
                                    const QString& attrValue) {
  if (loginId.isEmpty() || token.isEmpty()) return false;
  CZtAutoRef<IZtDeviceManagerSeam> dm(DeviceManager(), 0);
  if (dm.IsEmpty() != 0) return false;
  try {
    return dm->CheckAccess(loginId, token, attrName, attrValue);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
