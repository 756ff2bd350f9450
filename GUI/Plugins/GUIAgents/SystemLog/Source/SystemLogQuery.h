// SystemLogQuery.h: the event that carries one step of a system-log query's result from the
// sink's worker to the agent on the GUI thread.
#ifndef ZT_GUIAGENTS_SYSTEMLOGQUERY_H
#define ZT_GUIAGENTS_SYSTEMLOGQUERY_H

#include "System/LogEntry.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>

/// The event's type number.
inline constexpr int kSystemLogQueryEvent = 1962;

/// A total, an entry, the end of results or the end of the query, told by `m_kind` (a total of 0
/// is a total like any other). An entry event holds one reference to its entry until the handler
/// takes it; an event deleted unhandled releases it.
class CSystemLogQuery : public QEvent {
 public:
  enum Kind { kTotal, kEntry, kEndOfResults, kFinished };

  CSystemLogQuery(Kind kind, QPointer<QObject> callback, LogEntry* entry, int total, std::uint64_t generation)
      : QEvent(static_cast<QEvent::Type>(kSystemLogQueryEvent)),
        m_kind(kind),
        m_pCallback(std::move(callback)),
        m_pLogEntry(entry),
        m_TotalEntries(total),
        m_bQueryFinished(kind == kFinished),
        m_generation(generation) {}
  ~CSystemLogQuery() override {
    if (m_pLogEntry != nullptr) m_pLogEntry->Release(-1);
  }
  CSystemLogQuery(const CSystemLogQuery&) = delete;
  CSystemLogQuery& operator=(const CSystemLogQuery&) = delete;

  /// The entry with its reference, leaving the event without one.
  LogEntry* TakeEntry() {
    LogEntry* entry = m_pLogEntry;
    m_pLogEntry = nullptr;
    return entry;
  }

  Kind m_kind;
  QPointer<QObject> m_pCallback;
  LogEntry* m_pLogEntry;
  int m_TotalEntries;
  bool m_bQueryFinished;
  std::uint64_t m_generation;
};

#endif
