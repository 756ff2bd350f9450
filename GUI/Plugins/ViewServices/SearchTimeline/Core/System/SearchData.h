// SearchData.h: the model behind a search timeline: a camera's recorders, its recorded, marked and export
// intervals, their extent and the timeline's zoom.
#ifndef ZT_SEARCHCORE_SEARCHDATA_H
#define ZT_SEARCHCORE_SEARCHDATA_H

#include "SearchCoreExport.h"
#include "System/Interval.h"
#include "System/SearchCommon.h"
#include "System/SearchEvents.h"
#include "System/ZtPtrList.h"
#include "System/ZtViewService.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <mutex>

class CIntervalQuery;
class COnlineDeviceObj;

/// For one camera at a time: the recorders to ask, the intervals the interval
/// query found (every one in arrival order, recorded ones also in one chain
/// per record type), the marked and export intervals, the extent of what was
/// found and the zoom. A search runs in up to two stages, the camera's UDN
/// and then its replaced UDN, whose counts add up; views hear of it through
/// NewSearchResults. Lives on the GUI thread; the query threads reach it only
/// through HandOver and GetNVRList.
///
/// Lock order: the session store's device list is read before m_NVRListMutex
/// is taken and never while it is held; the interval mutex is not recursive,
/// and nothing that holds it calls an operation that takes it.
class SEARCHCORE_EXPORT CZtSearchData : public QObject {
  Q_OBJECT

 public:
  CZtSearchData();
  ~CZtSearchData() override;
  CZtSearchData(const CZtSearchData&) = delete;
  CZtSearchData& operator=(const CZtSearchData&) = delete;

  virtual void notify(QEvent* event);
  /// An iterator over the recorder list itself; GUI thread only.
  virtual ZtPtrListIterator<COnlineDeviceObj> GetNVRListIterator();
  /// A copy of the recorder list (loaded first when it is empty); any thread.
  virtual QList<COnlineDeviceObj*> GetNVRList();
  virtual TIMESCALE GetCurrentScale();
  virtual void AddRecordInterval(CInterval* interval);
  virtual void AddExportInterval(CInterval* interval);
  virtual void AddMarkedInterval(CInterval* interval);
  virtual void ClearExportIntervals();
  virtual int GetTotalSeconds();
  virtual void SetTotalSeconds(int seconds);
  virtual void SetMaxSeconds(int seconds);
  virtual int GetIntervalSeconds();
  virtual QDateTime GetIntervalsStart();
  virtual QDateTime GetIntervalsEnd();
  virtual QString GetReplacedUdn();
  virtual void SetReplacedUdn(const QString& udn);
  virtual QString GetSourceUdn();
  virtual void SetSourceUdn(const QString& udn);
  virtual void SetAutoStartFlag(bool flag);
  virtual void AddNVR(COnlineDeviceObj* recorder);
  virtual void FindRecordedVideo();
  virtual void CancelQuery();
  virtual void StartNewThread();
  virtual void DeviceOnline(COnlineDeviceObj* device);
  virtual void DeviceOffline(COnlineDeviceObj* device, bool unused);
  virtual void DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state);
  /// Whether `t` (moved into a recording's first second, as GetIntervalUTC
  /// does) lies in a locked recording.
  virtual bool InLockedInterval(QDateTime& t);
  /// Empties the three lists, deleting their intervals, and the chains.
  virtual void Clear();
  virtual void LoadNVRList();
  virtual void ZoomShift(int percent);
  virtual int GetSegmentLevel(int msecPerPx);
  virtual CInterval* GetIntervalHead(int recordType);
  virtual CInterval* FindNextInterval(const QDateTime& t);
  virtual CInterval* FindPrevInterval(const QDateTime& t);
  virtual void CalculateCurrentScale();
  virtual void updateSearchResults(bool done, int count);

  /// Takes `event` (a query's result, progress, message or end) from any thread; the model handles
  /// it on its own thread, in the order handed over. However many are handed over, at most one
  /// event waits for the model in Qt's queue: a query's thousands of results do not each cross
  /// the GUI thread's queue, and the GUI thread's own posts made while handling what it took come
  /// after every post the query made before. The caller keeps the model alive for the call.
  void HandOver(QEvent* event);
  /// Disposes of an event that will not be handled: a result's interval is deleted, an ended
  /// query goes to the thread clean-up.
  static void DropUnhandled(QEvent* event);

  /// The first recorded interval (list order) holding `t`, both ends
  /// included; a `t` in its first second moves forward by its start's
  /// milliseconds. Null when none holds it.
  CInterval* GetIntervalUTC(QDateTime& t);
  /// The same, `t` taken by value, and only when some interval also holds the moved time.
  CInterval* GetExportIntervalUTC(QDateTime t);
  void SetConstraints(StreamQueryConstraints constraints);
  void ClearConstraints();

  /// Walks a list under the interval mutex, in its order, until `fn` gives
  /// false; `fn` must not call back into the model.
  void ForEachRecordInterval(const std::function<bool(CInterval*)>& fn);
  void ForEachMarkedInterval(const std::function<bool(CInterval*)>& fn);
  void ForEachExportInterval(const std::function<bool(CInterval*)>& fn);
  /// Copies of the lists, taken under the mutex (the intervals stay the model's).
  QList<CInterval*> RecordIntervals();
  QList<CInterval*> MarkedIntervals();
  QList<CInterval*> ExportIntervals();

  /// The running queries of the two stages, for the tests; null when none.
  CIntervalQuery* FirstStageQuery() const;
  CIntervalQuery* SecondStageQuery() const;

 signals:
  void NewSearchResults(bool done, int count);

 protected:
  void customEvent(QEvent* event) override;

 private:
  void StartQuery(const QString& udn, QPointer<CIntervalQuery>* slot);
  void Handle(QEvent* event);
  void HandleHandedOver();
  void ForEach(ZtPtrList<CInterval>& list, const std::function<bool(CInterval*)>& fn);
  static void DeleteAll(ZtPtrList<CInterval>& list);

  ZtPtrList<CInterval> m_RecordIntervals;
  ZtPtrList<CInterval> m_ExportIntervals;
  ZtPtrList<CInterval> m_MarkedIntervals;
  CInterval* m_pRecordIntervalHeads[5];
  QString m_replacedUdn;
  int m_searchCount = 0;
  bool m_searchingReplacedUdn = false;
  QString m_sourceUdn;
  ZtPtrList<COnlineDeviceObj> m_NVRList;
  QMutex m_IntervalsMutex;
  QMutex m_NVRListMutex;
  QMutex m_UDNMutex;
  TIMESCALE m_currentScale = TIMESCALE_DAYS;
  QPointer<CIntervalQuery> m_pIntervalQuery;
  QPointer<CIntervalQuery> m_pReplacedIntervalQuery;
  bool m_bAutoStartFlag = false;
  QDateTime m_IntervalsStart;
  QDateTime m_IntervalsEnd;
  float m_RawInterval = 3600.0f;
  float m_RawIntervalMax = 432000.0f;
  float m_RawIntervalMin = 0.4f;
  StreamQueryConstraints m_Constraints;
  // What the queries handed over and the model has not yet taken, and whether the event that
  // makes it take them is already in Qt's queue.
  std::mutex m_handedLock;
  std::deque<QEvent*> m_handed;
  bool m_takePosted = false;
  // The queries' messages, shown once the query that sent them has ended.
  QStringList m_heldMessages;
};

#endif
