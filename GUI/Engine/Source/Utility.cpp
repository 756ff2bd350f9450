// Utility.cpp: the utility class's state and static data.
#include "System/Utility.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"
#include "System/DeviceManagerSeam.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPixmapCache>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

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

bool CUtility::GetPixmapFromQCache(const QString& strPixmapFile, QPixmap& cachedPixmap) {
  if (QPixmapCache::find(strPixmapFile, &cachedPixmap)) return true;
  // One reader at a time fills the cache, so a file is not read twice by racing callers.
  static QMutex cacheMutex;
  QMutexLocker lock(&cacheMutex);
  if (strPixmapFile.isEmpty() || !cachedPixmap.load(strPixmapFile)) return false;
  QPixmapCache::insert(strPixmapFile, cachedPixmap);
  return true;
}

bool CUtility::GetCachedPixmapFullPath(const QString& strPixmap, QPixmap& cachedPixmap) {
  return GetPixmapFromQCache(strPixmap, cachedPixmap);
}
