// DUISearchResults.cpp: the search dialog's result collector and its two worker threads.
#include "DUISearchResults.h"

#include "DUIList.h"
#include "EnhancedSearchResultItem.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>

#include <new>

namespace {

const char* const kLockPixmap = "Packages/Resources/DUI/Thumbnails/lockVideo.png";
const char* const kUnlockPixmap = "Packages/Resources/DUI/Thumbnails/unlockVideo.png";
const char* const kOpenEnd = ".000T.000";

/// A recorder's or the console's ISO text as its wall-clock fields: a trailing "Z" and milliseconds
/// are accepted. Read field by field, so that no zone of the computer moves or refuses the instant.
QDateTime WallOf(const QString& text) {
  const qsizetype t = text.indexOf(QLatin1Char('T'));
  if (t < 0) return QDateTime();
  QString timePart = text.mid(t + 1);
  if (timePart.endsWith(QLatin1Char('Z'))) timePart.chop(1);
  const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
  QTime time = QTime::fromString(timePart, Qt::ISODateWithMs);
  if (!time.isValid()) time = QTime::fromString(timePart, Qt::ISODate);
  if (!date.isValid() || !time.isValid()) return QDateTime();
  return QDateTime(date, time, Qt::UTC);
}

QIcon IconOf(const char* file) {
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(file), pixmap);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

/// `wall` without its milliseconds: the rows show and sort the recorders' times by whole seconds.
QDateTime WholeSeconds(const QDateTime& wall) {
  const QTime time = wall.time();
  return QDateTime(wall.date(), QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
}

}  // namespace

void DUISearchResultsThread::run() {
  std::vector<StreamParameters*> taken;
  for (;;) {
    {
      std::lock_guard<std::mutex> held(_mutex);
      taken.clear();
      if (_waiting.empty()) {
        // The run's last step: everything it did is handed over with this lock.
        _draining = false;
        return;
      }
      taken.swap(_waiting);
    }
    for (StreamParameters* params : taken) {
      if (Receiver != nullptr && Builder != nullptr) Builder->Add(params);
      --_pending;
      // The reference the collector took for this thread.
      params->Release(-1);
    }
  }
}

bool DUISearchResultsThread::Queue(StreamParameters* params) {
  std::lock_guard<std::mutex> held(_mutex);
  _waiting.push_back(params);
  ++_pending;
  if (_draining) return false;
  _draining = true;
  return true;
}

void DUISearchResultsThread::Join() {
  wait();
  const std::lock_guard<std::mutex> held(_mutex);
}

void DUISearchResultsBuilderThread::run() {
  if (Receiver != nullptr && Builder != nullptr) Receiver->HandOver(Builder->Build());
  // The run's last step, as for the add thread.
  const std::lock_guard<std::mutex> held(_mutex);
}

void DUISearchResultsBuilderThread::Join() {
  wait();
  const std::lock_guard<std::mutex> held(_mutex);
}

DUISearchResults::DUISearchResults(QObject* receiver) : QObject(nullptr), Receiver(receiver) {
  _addThread.Receiver = this;
  _addThread.Builder = &_builder;
  _buildThread.Receiver = this;
  _buildThread.Builder = &_builder;
}

DUISearchResults::~DUISearchResults() {
  _addThread.Join();
  _buildThread.Join();
  QCoreApplication::removePostedEvents(this, ZtSearchView::kResultsBuilt);
  // A built list never taken goes with the collector.
  for (ZtPtrList<StreamParameters>* built : TakeHandedOver()) SearchResultBuilder::ReleaseList(built);
}

void DUISearchResults::HandOver(ZtPtrList<StreamParameters>* built) {
  std::lock_guard<std::mutex> held(_handedLock);
  _handed.push_back(built);
  if (_takePosted) return;
  _takePosted = true;
  // Made and posted under the lock that the GUI thread takes before it reads the event: Qt's queue
  // hands it over inside Qt, where the race checker does not see it.
  QCoreApplication::postEvent(this, new ResultsBuiltEvent());
}

std::deque<ZtPtrList<StreamParameters>*> DUISearchResults::TakeHandedOver() {
  std::deque<ZtPtrList<StreamParameters>*> taken;
  std::lock_guard<std::mutex> held(_handedLock);
  taken.swap(_handed);
  _takePosted = false;
  return taken;
}

void DUISearchResults::Clear() {
  // Streams still queued would land in the cleared builder after the clear.
  _addThread.Join();
  _builder.Clear();
}

void DUISearchResults::Add(StreamParameters* params) {
  if (params == nullptr) return;
  // The caller may release the stream as soon as this returns: the thread holds a reference of its
  // own until the builder has taken one.
  params->AddRef(1);
  // A thread started per stream costs more than the add itself: one run takes every stream queued
  // while it runs. Where none runs, the last one may still be ending after its final look.
  if (_addThread.Queue(params)) {
    _addThread.wait();
    _addThread.start(QThread::LowestPriority);
  }
}

int DUISearchResults::Count() const {
  // The queue first: a stream leaves it only once the builder counts it.
  const int pending = _addThread.Pending();
  return pending + _builder.Count();
}

void DUISearchResults::Build() {
  _addThread.Join();
  _buildThread.Join();
  _buildThread.start(QThread::LowestPriority);
}

bool DUISearchResults::IsRunning() const { return _addThread.isRunning() || _buildThread.isRunning(); }

void DUISearchResults::customEvent(QEvent* /*event*/) {
  // Only the build thread posts here; the event, which it made and posted under this lock, is not
  // read at all.
  const std::deque<ZtPtrList<StreamParameters>*> taken = TakeHandedOver();
  // Each list in the order built, each with its own word to the receiver, as if each had come in
  // an event of its own.
  for (ZtPtrList<StreamParameters>* built : taken) {
    if (_View != nullptr) {
      _View->setSortingEnabled(false);
      if (built != nullptr) {
        // Put into the list in one step: a row at a time tells the list's model and view of each.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(built->count());
        for (int i = 0; i < built->count(); ++i) {
          if (QTreeWidgetItem* row = MakeRow(built->at(i))) rows.append(row);
        }
        _View->addTopLevelItems(rows);
      }
      _View->sortItems(LMXEnhancedSearchResultItem::StartColumn, _View->header()->sortIndicatorOrder());
      _View->setSortingEnabled(true);
      _View->setCurrentItem(_View->topLevelItem(0));
    }
    SearchResultBuilder::ReleaseList(built);
    if (Receiver != nullptr) QCoreApplication::postEvent(Receiver, new ResultsBuiltEvent());
  }
}

void DUISearchResults::Insert(StreamParameters* stream) {
  if (QTreeWidgetItem* row = MakeRow(stream)) _View->addTopLevelItem(row);
}

QTreeWidgetItem* DUISearchResults::MakeRow(StreamParameters* stream) {
  if (_View == nullptr || stream == nullptr) return nullptr;
  const QString startUtc = QString::fromStdString(stream->GetStartTime());
  QString endUtc = QString::fromStdString(stream->GetEndTime());
  std::string recorder;
  std::string serviceId;
  stream->GetOutputURI(recorder, serviceId);
  QDateTime localStart;
  QDateTime localEnd;
  try {
    if (endUtc.isEmpty() || endUtc == QLatin1String(kOpenEnd)) {
      // An open recording runs until now: the console's time, through text as the recorders give it.
      CUtility::ConvertToUTC(ZtIsoText(CUtility::Now()), &endUtc);
    }
    const QDateTime start = WallOf(startUtc);
    const QDateTime end = WallOf(endUtc);
    if (!start.isValid() || !end.isValid() || end < start) return nullptr;
    // On the fields, not through ISO texts and back: the same wall times, without a text per row.
    CUtility::ConvertFromUTC(WholeSeconds(start), &localStart);
    CUtility::ConvertFromUTC(WholeSeconds(end), &localEnd);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
  if (!localStart.isValid() || !localEnd.isValid()) return nullptr;
  if (!_View->isEnabled()) _View->setEnabled(true);
  auto* row = new LMXEnhancedSearchResultItem(nullptr, QString::fromStdString(recorder), stream, localStart,
                                              localEnd);
  if (!_iconsRead) {
    _lockedIcon = IconOf(kLockPixmap);
    _unlockedIcon = IconOf(kUnlockPixmap);
    _iconsRead = true;
  }
  row->setData(LMXEnhancedSearchResultItem::LockedColumn, Qt::DecorationRole,
               row->IsLocked() ? _lockedIcon : _unlockedIcon);
  return row;
}
