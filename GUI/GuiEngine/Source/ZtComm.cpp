// ZtComm.cpp: the event registry GUI plug-ins embed to pass Qt events to each other synchronously.
#include "System/ZtComm.h"
#include "System/ZtCheckedLocker.h"

#include <iterator>

IZtComm::~IZtComm() = default;

QList<int> IZtComm::getEventId() {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  // A copy of its own, not one sharing the registry's buffer: the caller drops it outside the lock,
  // and Qt tells whether a buffer is still shared by a relaxed count that orders nothing, so the
  // next addEventId could grow the buffer in place as the caller lets go of it.
  return QList<int>(m_eventIds.cbegin(), m_eventIds.cend());
}

void IZtComm::addEventId(int eventId) {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  m_eventIds.append(eventId);
}

void IZtComm::regClient(int eventId, IZtComm* pClient) {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  m_clients[eventId].append(pClient);
}

void IZtComm::unRegClient(int eventId, IZtComm* pClient) {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  m_it = m_clients.find(eventId);
  if (m_it == m_clients.end()) return;
  m_it->removeOne(pClient);
  if (m_it->isEmpty()) m_clients.erase(m_it);
  m_it = m_clients.end();
}

void IZtComm::unRegClientAll(IZtComm* pClient) {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  for (m_it = m_clients.begin(); m_it != m_clients.end();) {
    m_it->removeOne(pClient);
    m_it = m_it->isEmpty() ? m_clients.erase(m_it) : std::next(m_it);
  }
}

RK_BOOL IZtComm::hasClient(int eventId) {
  ZtRecursiveLocker lock(&m_ZtCommMutex);
  return m_clients.contains(eventId) ? 1 : 0;
}

void IZtComm::notify(int eventId, QEvent* e) {
  {
    ZtRecursiveLocker lock(&m_ZtCommMutex);
    m_it = m_clients.find(eventId);
    if (m_it != m_clients.end()) {
      // The walk runs over a copy of its own: a client that registers,
      // unregisters or notifies through this registry from inside its
      // notify(e) changes the map, never the list being walked.
      const QList<IZtComm*> clients = *m_it;
      for (IZtComm* client : clients) client->notify(e);
    }
  }
  // Deleted outside the lock: an event's destructor may itself reach a registry.
  delete e;
}

void IZtComm::notify(QEvent* /*e*/) {}
