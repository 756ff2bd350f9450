// IntervalQuery.h: the worker thread that asks every recorder of a search data model for a camera's
// recordings and hands them to the model as intervals.
#ifndef ZT_SEARCHCORE_INTERVALQUERY_H
#define ZT_SEARCHCORE_INTERVALQUERY_H

#include "SearchCoreExport.h"
#include "System/SearchEvents.h"
#include "System/ThreadCleanup.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <string>

class COnlineDeviceObj;
class CZtSearchData;
class StreamCatalog;

/// Finds the recorded video of one camera: asks the camera's own recorder
/// first, then every other recorder of the model once, page by page through
/// the video-output GUI agent, turns each catalogue entry into a CInterval
/// handed to the model, reports progress and the end with
/// CUpdateSearchResultsEvent, and stops after more than kMaxResults results,
/// when told to, or when the application shuts down. Its messages are shown
/// by the model once it ends. Once its run ends the model has it deleted on
/// the GUI thread (the thread clean-up, once cut off); its destructor hands
/// CQuickSearchThreadEvent to the model unless bypassed.
class SEARCHCORE_EXPORT CIntervalQuery : public CZtThread {
 public:
  /// The results after which the run stops (the one beyond is delivered).
  static constexpr unsigned kMaxResults = 10000;
  /// Catalogue texts: no recorder to ask, and the stop after too many results.
  static constexpr unsigned kMsgNoRecorder = 16857242;
  static constexpr unsigned kMsgTooManyResults = 16857292;
  /// The searched device is no camera.
  static constexpr unsigned kMsgNotACamera = 50411656;

  explicit CIntervalQuery(const QString& udn);
  ~CIntervalQuery() override;
  CIntervalQuery(const CIntervalQuery&) = delete;
  CIntervalQuery& operator=(const CIntervalQuery&) = delete;

  void run() override;
  virtual void SetEvSearchData(CZtSearchData* data);
  /// Turns one page into intervals handed to the model; the catalogue's next
  /// entry, and its query id copied into `queryId`.
  virtual int ParseResults(StreamCatalog* catalog, std::string& queryId, COnlineDeviceObj* nvr);
  virtual void SetContinue(bool more);
  virtual bool Continue();
  virtual void SetAutoStartFlag(bool flag);

  void SetConstraints(StreamQueryConstraints constraints);
  void BypassDtorEvent(bool bypass);
  /// Cuts the query off from its model and tells it to stop, without waiting: from the return on
  /// nothing is handed to the model or read from it, so the model may go at once while a request
  /// to a recorder is still out. The thread ends on its own once the request returns.
  void Detach();

  /// How long a stop waits for the thread: -1 (the default) without limit.
  /// Tests shorten it, so that a stop that hangs fails instead.
  static void SetStopWaitMs(int ms);
  /// Stops the thread (SetContinue(false)) and waits for it as above; true when it ended.
  bool StopAndWait();

 private:
  void HandToModel(QEvent* event);
  void ShowMessage(unsigned number);

  // The model and whether the end event is wanted, read by the thread and cut by the GUI thread.
  QMutex m_dataMutex;
  CZtSearchData* m_pData = nullptr;
  QString m_sourceUdn;
  unsigned m_nResultCount = 0;
  unsigned m_nNVRCount = 0;
  bool m_bContinue = true;
  bool m_bValidResult = false;
  bool m_bBypassDtorEvent = false;
  QMutex m_ContinueMutex;
  bool m_bAutoStartFlag = false;
  StreamQueryConstraints m_Constraints;
  static std::atomic<int> s_stopWaitMs;
};

#endif
