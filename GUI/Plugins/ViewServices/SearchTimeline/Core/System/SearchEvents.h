// SearchEvents.h: the query constraints and the events the interval query posts to its search data model.
#ifndef ZT_SEARCHCORE_SEARCHEVENTS_H
#define ZT_SEARCHCORE_SEARCHEVENTS_H

#include "SearchCoreExport.h"
#include "System/GuiEvents.h"

#include <QDateTime>
#include <QEvent>
#include <QString>

#include <string>
#include <utility>

class CInterval;
class CIntervalQuery;
class StreamCatalog;
class StreamParameters;

/// What a query asks beyond the camera: a start and an end (each applied
/// only with its flag) and one record type ("MotionRecord", ...) instead of
/// all (empty).
struct SEARCHCORE_EXPORT StreamQueryConstraints {
  bool ConstrainStartTime = false;
  QDateTime StartTime;
  bool ConstrainEndTime = false;
  QDateTime EndTime;
  QString EventUrn;

  /// Both flags off and every record type; the times stay.
  void reset() {
    ConstrainStartTime = false;
    ConstrainEndTime = false;
    EventUrn.clear();
  }
};

/// A query's progress (done false) or end (done true) with its count.
class SEARCHCORE_EXPORT CUpdateSearchResultsEvent : public QEvent {
 public:
  CUpdateSearchResultsEvent(bool done, int count)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kUpdateSearchResults)), m_bDone(done), m_count(count) {}
  bool m_bDone;
  int m_count;
};

/// Posted by a query object as it is destroyed: the model may start the search that waits.
class SEARCHCORE_EXPORT CQuickSearchThreadEvent : public QEvent {
 public:
  CQuickSearchThreadEvent() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kQuickSearchThread)) {}
};

/// A message of a query for the operator, shown by its model as the query ends.
class SEARCHCORE_EXPORT CSearchMessageEvent : public QEvent {
 public:
  explicit CSearchMessageEvent(QString text) : QEvent(Kind()), m_text(std::move(text)) {}
  /// The event type, registered with Qt once.
  static QEvent::Type Kind();
  QString m_text;
};

/// A query's last word to its model, from its thread's last steps: the model has the thread deleted,
/// on the GUI thread, once it has wholly finished.
class SEARCHCORE_EXPORT CIntervalQueryEnded : public QEvent {
 public:
  explicit CIntervalQueryEnded(CIntervalQuery* query) : QEvent(Kind()), m_pQuery(query) {}
  static QEvent::Type Kind();
  CIntervalQuery* m_pQuery;
};

/// One search result: an interval for a search data model (which owns it once handled), or a
/// page of a catalogue for a search tab. The event owns none of what it points to.
class SEARCHCORE_EXPORT CSearchResults : public QEvent {
 public:
  CSearchResults() : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kSearchResults)) {}
  explicit CSearchResults(CInterval* interval)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kSearchResults)), m_pInterval(interval) {}
  StreamParameters* m_pStreamParams = nullptr;
  StreamCatalog* m_pCatalog = nullptr;
  unsigned m_nNextEntry = 0;
  std::string m_strQueryId;
  CInterval* m_pInterval = nullptr;
};

#endif
