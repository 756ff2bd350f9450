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
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <vector>

class CDUIList;
class QTreeWidgetItem;
class StreamParameters;

namespace ZtSearchView {
/// The built list of streams (1426): from the build thread to the collector with its list, then
/// from the collector to the search tab without one.
constexpr int kResultsBuilt = 1426;
}  // namespace ZtSearchView

/// The built list, whose streams each carry one reference; whoever receives the event owns the
/// list (`SearchResultBuilder::ReleaseList`), and an event deleted unread gives it back itself.
class ResultsBuiltEvent : public QEvent {
 public:
  ResultsBuiltEvent() : QEvent(static_cast<QEvent::Type>(ZtSearchView::kResultsBuilt)) {}
  ~ResultsBuiltEvent() override { SearchResultBuilder::ReleaseList(_params); }
  ResultsBuiltEvent(const ResultsBuiltEvent&) = delete;
  ResultsBuiltEvent& operator=(const ResultsBuiltEvent&) = delete;

  ZtPtrList<StreamParameters>* _params = nullptr;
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

  QObject* Receiver = nullptr;
  SearchResultBuilder* Builder = nullptr;

 private:
  QMutex _mutex;
  std::vector<StreamParameters*> _waiting;
  std::atomic<int> _pending{0};
  // A run is under way that looks at the queue again before it ends.
  bool _draining = false;
};

/// Builds the final list and posts it to the receiver; nothing unless both are set.
class DUISearchResultsBuilderThread : public CZtThread {
 public:
  void run() override;

  QObject* Receiver = nullptr;
  SearchResultBuilder* Builder = nullptr;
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
  // The row of Insert, not yet in the view; null where Insert makes none.
  QTreeWidgetItem* MakeRow(StreamParameters* stream);

  QObject* Receiver;
  SearchResultBuilder _builder;
  DUISearchResultsThread _addThread;
  DUISearchResultsBuilderThread _buildThread;
  CDUIList* _View = nullptr;
  // The lock column's two icons, read at the first row: every row shows one of them.
  QIcon _lockedIcon;
  QIcon _unlockedIcon;
  bool _iconsRead = false;
};

#endif
