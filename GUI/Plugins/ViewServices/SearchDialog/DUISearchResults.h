// DUISearchResults.h: the search dialog's result collector: found streams go to a result builder
// in a worker thread as the answers arrive, the final list is built in a second one, and its rows
// are put into the results list on the GUI thread.
#ifndef ZT_SEARCHDIALOG_DUISEARCHRESULTS_H
#define ZT_SEARCHDIALOG_DUISEARCHRESULTS_H

#include "System/GuiEvents.h"
#include "System/SearchResultBuilder.h"
#include "System/ZtPtrList.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

class CDUIList;
class QTreeWidgetItem;
class StreamParameters;

namespace ZtSearchView {
/// A list is built (1426): from the build thread to the collector, which takes the lists waiting
/// for it, then from the collector to the search tab once a list's rows are in. Neither carries it.
constexpr int kResultsBuilt = 1426;
}  // namespace ZtSearchView

class ResultsBuiltEvent : public QEvent {
 public:
  ResultsBuiltEvent() : QEvent(static_cast<QEvent::Type>(ZtSearchView::kResultsBuilt)) {}
};

/// Adds the streams queued for it to the builder, in their order, until none waits, and ends; none is
/// added unless the receiver and the builder are set. It gives back the reference of each stream
/// that the collector took for it.
class DUISearchResultsThread : public CZtThread {
 public:
  void run() override;
  /// Queues `params`, whose reference becomes the thread's; true when no run will take it, so that
  /// the caller must start one.
  bool Queue(StreamParameters* params);
  /// Streams queued and not yet in the builder; any thread.
  int Pending() const { return _pending.load(); }
  /// Waits until the last run has ended; what it did to the builder comes before what follows.
  void Join();

  QObject* Receiver = nullptr;
  SearchResultBuilder* Builder = nullptr;

 private:
  // Qt's own mutex and QThread::wait order through locks inside Qt, which the race checker does
  // not see: the queue and a run's end are handed over under this one.
  std::mutex _mutex;
  std::vector<StreamParameters*> _waiting;
  std::atomic<int> _pending{0};
  // A run is under way that looks at the queue again before it ends.
  bool _draining = false;
};

class DUISearchResults;

/// Builds the final list and hands it to the collector; nothing unless both are set.
class DUISearchResultsBuilderThread : public CZtThread {
 public:
  void run() override;
  /// Waits until the last run has ended; what it did comes before what follows.
  void Join();

  DUISearchResults* Receiver = nullptr;
  SearchResultBuilder* Builder = nullptr;

 private:
  std::mutex _mutex;
};

/// The collector of one search tab. Every call but `Count` is the GUI thread's. Adds queue for one
/// run of the add thread, a build waits for that run to end, so the builder is never used by both
/// threads at once; the destructor waits for both threads.
class DUISearchResults : public QObject {
 public:
  /// `receiver` hears (1426, no list) when the rows of a build are in the list.
  explicit DUISearchResults(QObject* receiver);
  ~DUISearchResults() override;
  DUISearchResults(const DUISearchResults&) = delete;
  DUISearchResults& operator=(const DUISearchResults&) = delete;

  /// Forgets the streams of the last search, those still queued included.
  void Clear();
  /// Queues `params` for the add thread; the caller keeps its own reference.
  void Add(StreamParameters* params);
  /// Streams held or queued; one being added may count twice for a moment, none is missed.
  int Count() const;
  /// Builds the list once every add has finished.
  void Build();
  void View(CDUIList* list) { _View = list; }
  CDUIList* GetView() const { return _View; }
  bool IsRunning() const;
  /// A stream with times that can be read and an end not before its start becomes a row of the
  /// view with its lock icon; an open end is now.
  void Insert(StreamParameters* stream);

 protected:
  void customEvent(QEvent* event) override;

 private:
  friend class DUISearchResultsBuilderThread;
  // From the build thread: `built` waits for the GUI thread, which one posted event at most tells.
  void HandOver(ZtPtrList<StreamParameters>* built);
  // Every list handed over and not yet taken, oldest first.
  std::deque<ZtPtrList<StreamParameters>*> TakeHandedOver();

  // The row of Insert, not yet in the view; null where Insert makes none.
  QTreeWidgetItem* MakeRow(StreamParameters* stream);

  QObject* Receiver;
  SearchResultBuilder _builder;
  DUISearchResultsThread _addThread;
  DUISearchResultsBuilderThread _buildThread;
  // The built lists go to the GUI thread under this lock of ours rather than inside a posted event,
  // whose queue Qt orders with a lock the race checker cannot see.
  std::mutex _handedLock;
  std::deque<ZtPtrList<StreamParameters>*> _handed;
  bool _takePosted = false;
  CDUIList* _View = nullptr;
  // The lock column's two icons, read at the first row: every row shows one of them.
  QIcon _lockedIcon;
  QIcon _unlockedIcon;
  bool _iconsRead = false;
};

#endif
