// ZtComm.h: the event registry GUI plug-ins embed to pass Qt events to each other synchronously.
#ifndef ZT_GUIENGINE_ZTCOMM_H
#define ZT_GUIENGINE_ZTCOMM_H

#include "System/RkTypes.h"
#include "System/ZtPtrList.h"

#include <QEvent>
#include <QList>
#include <QMap>
#include <QMutexLocker>
#include <QRecursiveMutex>

/// Per event id, an ordered list of clients (borrowed: never referenced nor
/// deleted). notify(id, e) hands `e` to every client registered for the id,
/// in registration order, on the calling thread, then deletes it. A client
/// may change the registry from inside its notify(e); the delivery in
/// progress runs over its own copy. Any thread.
class IZtComm {
 public:
  IZtComm() = default;
  IZtComm(const IZtComm&) = delete;
  IZtComm& operator=(const IZtComm&) = delete;
  virtual ~IZtComm() = default;

  /// The ids the owner declares it produces, in the order added.
  virtual QList<int> getEventId() {
    QMutexLocker lock(&m_ZtCommMutex);
    return m_eventIds;
  }
  /// Declares `eventId` (again, when present already).
  virtual void addEventId(int eventId) {
    QMutexLocker lock(&m_ZtCommMutex);
    m_eventIds.append(eventId);
  }
  /// Appends `pClient` to the id's list (twice registered, twice notified).
  virtual void regClient(int eventId, IZtComm* pClient) {
    QMutexLocker lock(&m_ZtCommMutex);
    m_clients[eventId].append(pClient);
  }
  /// Removes the first occurrence of `pClient` from the id's list.
  virtual void unRegClient(int eventId, IZtComm* pClient) {
    QMutexLocker lock(&m_ZtCommMutex);
    m_it = m_clients.find(eventId);
    if (m_it == m_clients.end()) return;
    m_it->removeRef(pClient);
    if (m_it->isEmpty()) m_clients.erase(m_it);
    m_it = m_clients.end();
  }
  /// Removes the first occurrence of `pClient` from every id's list.
  virtual void unRegClientAll(IZtComm* pClient) {
    QMutexLocker lock(&m_ZtCommMutex);
    for (m_it = m_clients.begin(); m_it != m_clients.end();) {
      m_it->removeRef(pClient);
      m_it = m_it->isEmpty() ? m_clients.erase(m_it) : std::next(m_it);
    }
  }
  virtual RK_BOOL hasClient(int eventId) {
    QMutexLocker lock(&m_ZtCommMutex);
    return m_clients.contains(eventId) ? 1 : 0;
  }
  /// Delivers `e` to the id's clients, then deletes it (a null event is
  /// delivered as null). The registry owns `e` from the call on.
  virtual void notify(int eventId, QEvent* e) {
    {
      QMutexLocker lock(&m_ZtCommMutex);
      m_it = m_clients.find(eventId);
      if (m_it != m_clients.end()) {
        // A local copy: a client notifying through this registry from inside
        // its notify(e) must not replace the list being walked.
        const ZtPtrList<IZtComm> clients = *m_it;
        m_clientSubList = clients;
        for (int i = 0; i < clients.count(); ++i) clients.at(i)->notify(e);
      }
    }
    delete e;
  }
  /// The client side: receives one event for the duration of the call; must
  /// neither delete nor keep it.
  virtual void notify(QEvent* /*e*/) {}

  /// The registry's lock, for an owner that holds it across several calls.
  QRecursiveMutex* GetIZtCommMutex() { return &m_ZtCommMutex; }

 private:
  QMap<int, ZtPtrList<IZtComm>> m_clients;
  QMap<int, ZtPtrList<IZtComm>>::iterator m_it;
  ZtPtrList<IZtComm> m_clientSubList;
  QList<int> m_eventIds;
  QRecursiveMutex m_ZtCommMutex;
};

#endif
