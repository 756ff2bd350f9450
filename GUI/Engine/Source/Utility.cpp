// Utility.cpp: the utility class's state and static data.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"
#include "System/DeviceManagerSeam.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/UserSettings.h"
#include "System/MonitorDisplay.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtTrans.h"
#include "System/ZtUIBase.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QDockWidget>
#include <QDomDocument>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QTreeWidget>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> g_appState{APP_STATES_STARTUP};
std::atomic<int> g_dragType{DRAG_NONE};
std::atomic<bool> g_dmIsAvailable{false};
std::atomic<bool> g_devicesLoaded{false};
std::atomic<bool> g_searchHasAccess{false};
std::atomic<bool> g_isUsingHQX2400{false};
std::atomic<int> g_cpuCount{-1};

QStringList Split(const char* names) {
  return QString::fromLatin1(names).split(QLatin1Char(','), Qt::SkipEmptyParts);
}
const QStringList g_monthList =
    Split("january,february,march,april,may,june,july,august,september,october,november,december");
const QStringList g_nvrMonthList =
    Split("January,February,March,April,May,June,July,August,September,October,November,December");
const QStringList g_dayOfWeekList = Split("sunday,monday,tuesday,wednesday,thursday,friday,saturday");
const QStringList g_nvrDayOfWeekList = Split("Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday");

// The seven caches the constructor empties: unknown, recording block, recorder
// recording block, description label, recorded, invalid address, invalid
// multicast address.
std::array<QString, 7> g_cachedTexts;

QPointer<QWidget> g_mainWidget;

// Ends the event loop when the main widget closes.
class MainWidgetCloseFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && watched == g_mainWidget.data()) {
      QCoreApplication::quit();
    }
    return false;
  }
};

}  // namespace

CUtility::CUtility() {
  for (QString& t : g_cachedTexts) t = QString();
  g_appState.store(APP_STATES_LOADING_PLUGINS);
  g_searchHasAccess.store(false);
}

CUtility::~CUtility() = default;

void CUtility::SetLoadingFlag() { g_appState.store(APP_STATES_LOADING_PLUGINS); }
void CUtility::SetRunningFlag() { g_appState.store(APP_STATES_RUNNING); }
void CUtility::SetClosingFlag() {
  if (g_appState.load() != APP_STATES_CLOSING) g_appState.store(APP_STATES_CLOSING);
}
bool CUtility::IsRunning() { return g_appState.load() == APP_STATES_RUNNING; }
APP_STATES CUtility::GetAppState() { return static_cast<APP_STATES>(g_appState.load()); }

void CUtility::SetDragType(DRAG_TYPES type) { g_dragType.store(type); }
DRAG_TYPES CUtility::GetDragType() { return static_cast<DRAG_TYPES>(g_dragType.load()); }

bool CUtility::DMIsAvailable() { return g_dmIsAvailable.load(); }

void CUtility::SetDMIsAvailable() {
  g_dmIsAvailable.store(false);
  try {
    GenericPluginParams params("DMAbstract", nullptr);
    CZtAutoRef<IZtDeviceManagerSeam> dm(
        static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->CreatePlugin(&params)), 0);
    if (dm.IsEmpty() == 0 && dm->DMIsAvailable()) {
      g_dmIsAvailable.store(true);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CUtility::SetDevicesLoadedFlag() { g_devicesLoaded.store(true); }
bool CUtility::GetDevicesLoadedFlag() { return g_devicesLoaded.load(); }
void CUtility::SetSearchHasAccess(bool bFlag) { g_searchHasAccess.store(bFlag); }
bool CUtility::GetSearchHasAccess() { return g_searchHasAccess.load(); }
void CUtility::SetIsUsingHQX2400(bool bIsUsingHQX2400) { g_isUsingHQX2400.store(bIsUsingHQX2400); }
bool CUtility::IsUsingHQX2400() { return g_isUsingHQX2400.load(); }

int CUtility::GetCPUCount() {
  int expected = -1;
  g_cpuCount.compare_exchange_strong(expected, 2);
  return g_cpuCount.load();
}

UI_DEVICE_MODEL CUtility::GetDeviceModel() {
  const char* product = std::getenv("VARNO_PRODUCT");  // NOLINT(concurrency-mt-unsafe): read-only here
  if (product == nullptr) return LMX2600;
  if (std::strcmp(product, "EXN610R") == 0) return EXN610R;
  if (std::strcmp(product, "RDX2200") == 0) return RDX2200;
  return LMX2600;
}

QStringList CUtility::MonthList() { return g_monthList; }
QStringList CUtility::NVRMonthList() { return g_nvrMonthList; }
QStringList CUtility::DayOfWeekList() { return g_dayOfWeekList; }
QStringList CUtility::NVRDayOfWeekList() { return g_nvrDayOfWeekList; }

void CUtility::SetMainWidget(QWidget* widget) {
  static MainWidgetCloseFilter* filter = new MainWidgetCloseFilter();  // NOLINT: lives for the process
  if (g_mainWidget) g_mainWidget->removeEventFilter(filter);
  g_mainWidget = widget;
  if (widget != nullptr) widget->installEventFilter(filter);
}

QWidget* CUtility::MainWidget() { return g_mainWidget.data(); }

QMutex* CUtility::GetPixmapCacheMutex() {
  static auto* mutex = new QMutex();  // NOLINT(cppcoreguidelines-owning-memory): lives to process end
  return mutex;
}

bool CUtility::GetPixmapFromQCache(const QString& strPixmapFile, QPixmap& cachedPixmap) {
  if (QPixmapCache::find(strPixmapFile, &cachedPixmap)) return true;
  // One reader at a time fills the cache, so a file is not read twice by racing callers.
  QMutexLocker lock(GetPixmapCacheMutex());
  if (strPixmapFile.isEmpty() || !cachedPixmap.load(strPixmapFile)) return false;
  QPixmapCache::insert(strPixmapFile, cachedPixmap);
  return true;
}

bool CUtility::GetCachedPixmapFullPath(const QString& strPixmap, QPixmap& cachedPixmap) {
  return GetPixmapFromQCache(strPixmap, cachedPixmap);
}

namespace {

// A display text's key, and whether it is looked up through the UI base (which falls back to the
// key) or straight from the translation service (which may leave it empty).
struct DisplayTextKey {
  const char* key;
  bool throughUiBase;
};
constexpr DisplayTextKey kDisplayTexts[] = {
    {"DEVICE_ONLINE", true},            // 0
    {"DEVICE_OFFLINE", true},           // 1
    {"DIAGNOSTIC_ALARMS", true},        // 2
    {"QUES_CONTINUE", true},            // 3
    {"ADMIN_VE_SAVE_ER", true},         // 4
    {"ADMIN_VE_NO_VAA_FOUND", true},    // 5
    {"ADMIN_ADD_VAA_ER", true},         // 6
    {"ADMIN_VIRTUAL_EVENTS", true},     // 7
    {"SYSTEM_LOGGER", true},            // 8
    {"UNKNOWN_TYPE", true},             // 9
    {"FIELD_LIMIT_REACHED", true},      // 10
    {"DISABLED_LISTVIEWITEM", false},   // 11
    {"MOTION_ALARMS", true},            // 12
    {"ANALYTIC_ALARMS", true},          // 13
    {"ALARM_DEVICE", true},             // 14
    {"CM_POLARITY", true},              // 15
    {"CM_BLACK_HOT", true},             // 16
    {"CM_WHITE_HOT", true},             // 17
    {"CM_RAINBOW", true},               // 18
    {"CM_SETTINGS", true},              // 19
    {"SYNC_PLAYBACK", true},            // 20
    {"ADMIN_SCRIPT_DESC", true},        // 21
    {"RECORDED", true},                 // 22
    {"DVR_RECORDING_BLOCK", true},      // 23
    {"RECORDING_BLOCK", true},          // 24
    {"SCRIPT_MANAGER", false},          // 25
    {"MOTION_ALARM", true},             // 26
    {"VIDEO_ALARMS", true},             // 27
    {"OFFLINE", true},                  // 28
    {"WARN_OFFLINE_DEVICE", true},      // 29
    {"ALARM_SEVERITY_0", false},        // 30
    {"ALARM_SEVERITY_1", false},        // 31
    {"ALARM_SEVERITY_2", false},        // 32
    {"ALARM_SEVERITY_3", false},        // 33
    {"SEARCH_ALARM_EVENT", true},       // 34
    {"SEARCH_MOTION_EVENT", true},      // 35
    {"SEARCH_MANUAL_EVENT", true},      // 36
    {"SEARCH_MARKED_EVENT", true},      // 37
    {"SEARCH_ANALYTIC_EVENT", true},    // 38
    {"SEARCH_CONTINUOUS_EVENT", true},  // 39
    {"FLOAT_VIEW_TOOLTIP", false},      // 40
    {"CLOSE_VIEW_TOOLTIP", false},      // 41
};
constexpr int kDisplayTextCount = sizeof(kDisplayTexts) / sizeof(kDisplayTexts[0]);
constexpr int kSeverity0 = 30;
constexpr int kSearchEvent0 = 34;
constexpr int kFloatViewTip = 40;
constexpr int kCloseViewTip = 41;

// The caches and the one lock over them, kept to the end of the process. A standard mutex: thread
// checkers follow its hand-over also when contended.
std::mutex& DisplayTextMutex() {
  static auto* mutex = new std::mutex();  // NOLINT(cppcoreguidelines-owning-memory): lives to process end
  return *mutex;
}
QString* DisplayTextCache() {
  static auto* cache = new QString[kDisplayTextCount];  // NOLINT(cppcoreguidelines-owning-memory): as above
  return cache;
}

QString CachedText(int index) {
  std::lock_guard<std::mutex> lock(DisplayTextMutex());
  QString& cached = DisplayTextCache()[index];
  if (cached.isEmpty()) {
    const DisplayTextKey& entry = kDisplayTexts[index];
    const QString key = QString::fromLatin1(entry.key);
    if (entry.throughUiBase) {
      IZtUIBase base;
      cached = base.SlotGetResource(QStringLiteral("Labels"), key, QStringLiteral("text"));
    } else {
      CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), key, QStringLiteral("text"), &cached,
                                            QStringLiteral("Resources"), QString());
    }
  }
  return cached;
}

}  // namespace

QString CUtility::GetDeviceOnlineText() { return CachedText(0); }
QString CUtility::GetDeviceOfflineText() { return CachedText(1); }
QString CUtility::GetDiagnosticAlarmText() { return CachedText(2); }
QString CUtility::GetQuesContinueText() { return CachedText(3); }
QString CUtility::GetVAANotSavedErText() { return CachedText(4); }
QString CUtility::GetNoVAAErText() { return CachedText(5); }
QString CUtility::GetAddVAAErText() { return CachedText(6); }
QString CUtility::GetVirtualEventText() { return CachedText(7); }
QString CUtility::GetSystemLoggerText() { return CachedText(8); }
QString CUtility::GetUnknownText() { return CachedText(9); }
QString CUtility::GetFieldLimitReachedText() { return CachedText(10); }
QString CUtility::GetDisabledListViewItemText() { return CachedText(11); }
QString CUtility::GetMotionAlarmsText() { return CachedText(12); }
QString CUtility::GetAnalyticAlarmsText() { return CachedText(13); }
QString CUtility::GetAlarmDeviceText() { return CachedText(14); }
QString CUtility::GetPolarityText() { return CachedText(15); }
QString CUtility::GetBlackHotText() { return CachedText(16); }
QString CUtility::GetWhiteHotText() { return CachedText(17); }
QString CUtility::GetRainbowText() { return CachedText(18); }
QString CUtility::GetModfiySettingsText() { return CachedText(19); }
QString CUtility::GetSyncPlaybackText() { return CachedText(20); }
QString CUtility::GetDescLabel() { return CachedText(21); }
QString CUtility::GetRecordedText() { return CachedText(22); }
QString CUtility::GetDVRRecordingBlockText() { return CachedText(23); }
QString CUtility::GetRecordingBlockText() { return CachedText(24); }
QString CUtility::GetScriptManagerNameText() { return CachedText(25); }
QString CUtility::GetMotionAlarmText() { return CachedText(26); }
QString CUtility::GetVideoAlarmsText() { return CachedText(27); }
QString CUtility::GetOfflineText() { return CachedText(28); }
QString CUtility::GetWarnOfflineDeviceText() { return CachedText(29); }

QString CUtility::GetSeverityText(int nSeverity) {
  if (nSeverity < 0 || nSeverity > 3) return QString();
  return CachedText(kSeverity0 + nSeverity);
}

QString CUtility::GetSearchEventText(QString strEventType) {
  static const char* const kTypes[] = {"AlarmRecord", "MotionRecord", "ManualRecord", "MarkRecord",
                                       "AnalyticRecord"};
  int index = 5;
  for (int i = 0; i < 5; ++i) {
    if (strEventType == QLatin1String(kTypes[i])) {
      index = i;
      break;
    }
  }
  return CachedText(kSearchEvent0 + index);
}

QString CUtility::GetLanguageCC(QString languageID) {
  CZtAutoRef<IZtXmlParser> parser;
  parser = static_cast<IZtXmlParser*>(CFactory::Instance()->GetPlugin("XMLParser"));
  if (parser.Raw() == nullptr) return QStringLiteral("en");
  // The document is kept here: its elements do not keep its nodes alive.
  QDomDocument doc;
  if (!parser->LoadFile(QStringLiteral("Packages/Resources/Languages.xml"), doc)) return QStringLiteral("en");
  QDomElement current = doc.documentElement();
  if (current.isNull()) return QStringLiteral("en");
  // The parser empties its output first, so it never writes into the element it starts from.
  QDomElement found;
  if (parser->FindElement(QStringLiteral("Languages"), current, found, 1, 1) == 0)
    return QStringLiteral("en");
  current = found;
  for (;;) {
    // From "Languages" the first entry below it; from an entry, the entry itself.
    if (parser->FindElement(QStringLiteral("Language"), current, found, 1, 1) == 0)
      return QStringLiteral("en");
    current = found;
    if (parser->GetAttribute(current, QStringLiteral("ID")) == languageID) {
      return parser->GetAttribute(current, QStringLiteral("cc"));
    }
    // The walk ends at the first sibling that is not an element.
    const QDomNode next = parser->NextSibling(current);
    if (next.isNull() || !next.isElement()) return QStringLiteral("en");
    current = next.toElement();
  }
}

namespace {
// The top-left corner that centres `size` on `screen`; halves truncate toward zero.
QPoint CentredOn(const QRect& screen, const QSize& size) {
  return {(screen.left() + screen.right()) / 2 - size.width() / 2,
          (screen.top() + screen.bottom()) / 2 - size.height() / 2};
}
QRect DefaultScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}
}  // namespace

void CUtility::ResizeDlg(QWidget* pDialog) {
  if (pDialog == nullptr) return;
  QRect screen = DefaultScreen();
  if (CMonitorDisplay::GetScreenCount() == 2) screen = QRect(QPoint(0, 0), CMonitorDisplay::GetScreenSize(0));
  pDialog->move(CentredOn(screen, pDialog->size()));
}

void CUtility::ReparentDlg(QWidget* pParent, QWidget* pDialog, const QString& strPixmap,
                           bool bResizeAllowed) {
  if (pDialog == nullptr) return;
  const QRect screen = DefaultScreen();
  const QSize before = pDialog->size();
  Qt::WindowFlags flags;
  if (CDataStore::Instance()->GetPreferences()->GetStyleName() == QLatin1String("DUI Style")) {
    flags = Qt::FramelessWindowHint;
  } else if (bResizeAllowed) {
    flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  } else {
    flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  }
  pDialog->setParent(pParent, flags);
  pDialog->setGeometry(QRect(CentredOn(screen, before), pDialog->size()));
  QPixmap icon;
  GetCachedPixmapFullPath(strPixmap, icon);
  pDialog->setWindowIcon(QIcon(icon));
}

namespace {

const char* const kPreferencesFile = "Packages/Preferences.xml";

// The dialog's element name; empty when its object name cannot name an XML element (it would make
// the whole preference file unreadable).
QString DialogTag(const QWidget* widget) {
  static const QRegularExpression kXmlName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.-]*$"));
  const QString name = widget->objectName();
  return kXmlName.match(name).hasMatch() ? name : QString();
}

IZtXmlParser* CreateParser() {
  GenericPluginParams params("XMLParser", nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) return nullptr;
  return static_cast<IZtXmlParser*>(plugin);
}

int Number(const QDomElement& e, const char* name) { return e.attribute(QString::fromLatin1(name)).toInt(); }

}  // namespace

void CUtility::SetDialogPositions(QWidget* pWidget) {
  if (pWidget == nullptr) return;
  bool positioned = false;
  CZtAutoRef<IZtXmlParser> parser;
  try {
    parser = CreateParser();
    QDomDocument doc;
    const QString tag = DialogTag(pWidget);
    if (parser.Raw() != nullptr && !tag.isEmpty() &&
        parser->LoadFile(QString::fromLatin1(kPreferencesFile), doc)) {
      const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
      const QDomElement userTag = CUserSettings::FindUserNameTag(doc.documentElement(), user);
      const QDomElement saved = userTag.firstChildElement(QStringLiteral("Views")).firstChildElement(tag);
      if (!userTag.isNull() && !saved.isNull()) {
        const bool maximized =
            saved.hasAttribute(QStringLiteral("maximized")) && Number(saved, "maximized") != 0;
        QRect geometry(QPoint(0, 0), pWidget->size());
        if (saved.hasAttribute(QStringLiteral("x"))) geometry.moveLeft(Number(saved, "x"));
        if (saved.hasAttribute(QStringLiteral("y"))) geometry.moveTop(Number(saved, "y"));
        if (saved.hasAttribute(QStringLiteral("width"))) geometry.setWidth(Number(saved, "width"));
        if (saved.hasAttribute(QStringLiteral("height"))) geometry.setHeight(Number(saved, "height"));
        pWidget->setGeometry(geometry);
        if (maximized) pWidget->setWindowState(pWidget->windowState() | Qt::WindowMaximized);
        positioned = true;
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (positioned) return;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int height = static_cast<int>(area.height() - 0.1 * area.height());
  const int width = static_cast<int>(area.width() - area.width() * 0.1);
  pWidget->move(CentredOn(area, QSize(width, height)));
  pWidget->resize(width, height);
}

void CUtility::SaveDialogSize(QWidget* pWidget) {
  if (pWidget == nullptr) return;
  const QString tag = DialogTag(pWidget);
  if (tag.isEmpty()) return;
  CZtAutoRef<IZtXmlParser> parser;
  try {
    parser = CreateParser();
    QDomDocument doc;
    if (parser.Raw() == nullptr || !parser->LoadFile(QString::fromLatin1(kPreferencesFile), doc)) return;
    const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
    QDomElement userTag = CUserSettings::FindUserNameTag(doc.documentElement(), user);
    if (userTag.isNull()) return;
    QDomElement views = userTag.firstChildElement(QStringLiteral("Views"));
    if (views.isNull()) views = userTag.appendChild(doc.createElement(QStringLiteral("Views"))).toElement();
    QDomElement saved = views.firstChildElement(tag);
    if (saved.isNull()) saved = views.appendChild(doc.createElement(tag)).toElement();
    const bool maximized = pWidget->isMaximized();
    saved.setAttribute(QStringLiteral("maximized"), maximized ? 1 : 0);
    if (!maximized) {
      saved.setAttribute(QStringLiteral("x"), pWidget->x());
      saved.setAttribute(QStringLiteral("y"), pWidget->y());
      saved.setAttribute(QStringLiteral("width"), pWidget->width());
      saved.setAttribute(QStringLiteral("height"), pWidget->height());
    }
    parser->WriteFile(QString::fromLatin1(kPreferencesFile), doc.toString(1));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

QTreeWidgetItem* CUtility::GetNextItem(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return nullptr;
  if (QTreeWidgetItem* parent = pItem->parent()) return parent->child(parent->indexOfChild(pItem) + 1);
  QTreeWidget* tree = pItem->treeWidget();
  return tree != nullptr ? tree->topLevelItem(tree->indexOfTopLevelItem(pItem) + 1) : nullptr;
}

QTreeWidgetItem* CUtility::TakeTreeWidgetItem(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return nullptr;
  if (QTreeWidgetItem* parent = pItem->parent()) {
    parent->removeChild(pItem);
  } else if (QTreeWidget* tree = pItem->treeWidget()) {
    tree->takeTopLevelItem(tree->indexOfTopLevelItem(pItem));
  }
  return pItem;
}

namespace {
// A window covers a rectangle when it holds one of its corners; its edge counts as inside.
bool CoversACorner(const QRect& window, const QRect& rect) {
  const QPoint corners[] = {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()};
  for (const QPoint& corner : corners) {
    if (window.contains(corner)) return true;
  }
  return false;
}
}  // namespace

bool CUtility::IsDockWidgetBlockingRect(QRect btnRect) {
  QWidget* main = MainWidget();
  if (main == nullptr || std::strcmp(main->metaObject()->className(), "QMainWindow") != 0) return false;
  for (QDockWidget* dock : main->findChildren<QDockWidget*>()) {
    if (dock->isHidden() || !dock->isWindow()) continue;
    if (CoversACorner(dock->geometry(), btnRect)) return true;
  }
  return false;
}

bool CUtility::IsWorkspaceTearOffBlockingRect(QObject* pLabel, QRect btnRect) {
  QWidget* covering = nullptr;
  for (QWidget* window : CDataStore::Instance()->GetTearOffWindows()) {
    if (window == nullptr || window->isHidden() || !window->isActiveWindow()) continue;
    if (CoversACorner(window->geometry(), btnRect)) {
      covering = window;
      break;
    }
  }
  if (covering == nullptr) return false;
  // A control inside the covering window, or inside any torn-off window, is not hidden by it.
  for (QObject* up = pLabel != nullptr ? pLabel->parent() : nullptr; up != nullptr; up = up->parent()) {
    if (up == covering || std::strcmp(up->metaObject()->className(), "CZtTearOffTabParent") == 0)
      return false;
  }
  return true;
}

void CUtility::SetDockWidgetToolTips(QDockWidget* pDockWidget) {
  if (pDockWidget == nullptr) return;
  const QList<QAbstractButton*> buttons = pDockWidget->findChildren<QAbstractButton*>();
  if (!buttons.isEmpty()) buttons[0]->setToolTip(CachedText(kFloatViewTip));
  if (buttons.size() > 1) buttons[1]->setToolTip(CachedText(kCloseViewTip));
}

namespace {
// A text built from its characters, so that it shares nothing.
QString Own(const QString& text) { return QString(text.unicode(), text.size()); }
}  // namespace

QStringList CUtility::DeepCopyQStringList(const QStringList& baseList) {
  QStringList copy;
  copy.reserve(baseList.size());
  for (const QString& s : baseList) copy.append(Own(s));
  return copy;
}

QMap<QString, QString> CUtility::DeepCopyQMapQStringQString(const QMap<QString, QString>& baseMap) {
  QMap<QString, QString> copy;
  for (auto it = baseMap.constBegin(); it != baseMap.constEnd(); ++it)
    copy.insert(Own(it.key()), Own(it.value()));
  return copy;
}

void UtilityInternal::ReleaseDisplayTexts() {
  {
    std::lock_guard<std::mutex> lock(DisplayTextMutex());
    QString* cache = DisplayTextCache();
    for (int i = 0; i < kDisplayTextCount; ++i) cache[i] = QString();
  }
  for (QString& t : g_cachedTexts) t = QString();
}
