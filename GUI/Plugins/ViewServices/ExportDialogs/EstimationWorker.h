// EstimationWorker.h: the worker threads that turn a timeline's marked range into the clips of an
// export, one per continuous stretch of recording, and tell the export video dialog by events.
#ifndef ZT_EXPORTDIALOGS_ESTIMATIONWORKER_H
#define ZT_EXPORTDIALOGS_ESTIMATIONWORKER_H

#include "System/ExportManager.h"
#include "System/ExportTargets.h"
#include "System/ZtAutoRef.h"
#include "System/ThreadCleanup.h"

#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class COnlineDeviceObj;
class CZtSearchDisplay;
class QObject;

/// A pass over a non-empty range has published its clips.
class EstimationCompletedEvent : public QEvent {
 public:
  static constexpr int kType = 1424;
  EstimationCompletedEvent() : QEvent(static_cast<QEvent::Type>(kType)) {}
};

/// The export worker's run is over, with or without clips.
class ExportWorkerCompleteEvent : public QEvent {
 public:
  static constexpr int kType = 1429;
  ExportWorkerCompleteEvent() : QEvent(static_cast<QEvent::Type>(kType)) {}
};

/// Estimates the clips of the timeline's selection at the lowest priority, on request; requests
/// during a pass are coalesced into one further pass. The accessors are for the GUI thread.
class EstimationWorkerThread : public CZtThread {
 public:
  EstimationWorkerThread();
  ~EstimationWorkerThread() override;
  EstimationWorkerThread(const EstimationWorkerThread&) = delete;
  EstimationWorkerThread& operator=(const EstimationWorkerThread&) = delete;

  /// Requests a pass: starts the thread when none runs, else the running one passes again.
  virtual void StartOver();
  /// The clips of the last pass, now the caller's; null when none was published since the last.
  virtual ExportParamsList* TakeParams();
  /// Whether the last pass published began after the last request, and so read the selection as
  /// it is now: the completion of an earlier pass can come after a newer request.
  bool AnswersLastRequest();

  void SetSearchDisplay(CZtSearchDisplay* display) { _searchDisplay = display; }
  /// GUI thread: the receiver is watched there, so that an event for one that is gone is dropped.
  void SetEventReceiver(QObject* receiver);
  int ParamsCount();
  /// The device and the start of the earliest clip of the last pass; null without clips.
  COnlineDeviceObj* Device();
  QDateTime PlaybackTime();
  /// The range of the last pass that was not empty.
  QDateTime Start();
  QDateTime End();

  /// One pass, on the calling thread.
  void Estimate();

  /// Called at the points a pass reaches, "walked" before it publishes and "published" after, for
  /// tests.
  static void SetPassHook(std::function<void(const char* point)> hook);

 protected:
  void run() override;
  static void Hook(const char* point);

  /// Shared by every estimation and export worker; a restarted pass takes it again.
  static std::recursive_mutex _lock;

  CZtSearchDisplay* _searchDisplay = nullptr;
  COnlineDeviceObj* _device = nullptr;
  ExportParamsList* _params = nullptr;
  std::atomic<bool> _startOver{false};
  bool _startNew = true;
  QDateTime _playbackTime;
  CZtAutoRef<CExportManager> _exportManager;
  QDateTime _start;
  QDateTime _end;
  // The receiver as the GUI thread watches it; the events reach it through the GUI thread's own
  // hand-over, which orders them for the race checker too.
  std::shared_ptr<QPointer<QObject>> _receiverRef;

  /// Posts an event of `type` to the receiver by way of the GUI thread.
  void Notify(int type) const;

 private:
  // Whether run() goes on: a request after a pass published but before its thread ended is
  // served by that thread instead of being lost to a start of a running thread.
  bool _threadActive = false;
  bool _restartPending = false;
  // The requests made, and the count a published pass read before it read the selection.
  std::atomic<unsigned> _requests{0};
  unsigned _publishedRequest = 0;
};

/// Estimates once when the export begins, then tells the operator the destination is looked for.
class ExportWorkerThread : public EstimationWorkerThread {
 public:
  QString TargetInfoId();
  void Destination(EXPORT_ITEM_TYPE destination) { _destination = destination; }

  /// The pauses of the run, for tests; an empty function restores the real ones.
  static void SetPause(std::function<void(int seconds)> pause);

 protected:
  void run() override;

 private:
  QString _targetInfo;
  EXPORT_ITEM_TYPE _destination = EXPORT_ITEM_TYPE_DVD;
};

#endif
