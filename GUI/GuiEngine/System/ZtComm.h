// ZtComm.h: the event registry GUI plug-ins embed to pass Qt events to each other synchronously.
#ifndef ZT_GUIENGINE_ZTCOMM_H
#define ZT_GUIENGINE_ZTCOMM_H

#include "GuiEngineExport.h"
#include "System/RkTypes.h"

#include <QEvent>
#include <QList>
#include <QMap>
#include <QMutexLocker>
#include <QRecursiveMutex>

/// Per event id, an ordered list of clients (borrowed: never referenced nor
/// deleted). notify(id, e) hands `e` to every client registered for the id,
/// in registration order, on the calling thread, then deletes it. A client
/// may change the registry from inside its notify(e), or notify through it
/// again; the delivery in progress runs over its own copy of the list. Any
/// thread: every operation takes the registry's recursive lock.
class GUIENGINE_EXPORT IZtComm {
 public:
  IZtComm() = default;
  IZtComm(const IZtComm&) = delete;
  IZtComm& operator=(const IZtComm&) = delete;
  virtual ~IZtComm();

  /// The ids the owner declares it produces, in the order added.
  virtual QList<int> getEventId();
  /// Declares `eventId` (again, when present already).
  virtual void addEventId(int eventId);
  /// Appends `pClient` to the id's list (twice registered, twice notified).
  virtual void regClient(int eventId, IZtComm* pClient);
  /// Removes the first occurrence of `pClient` from the id's list; an id left
  /// without clients is dropped.
  virtual void unRegClient(int eventId, IZtComm* pClient);
  /// Removes the first occurrence of `pClient` from every id's list.
  virtual void unRegClientAll(IZtComm* pClient);
  /// Whether any client is registered for `eventId`.
  virtual RK_BOOL hasClient(int eventId);
  /// Delivers `e` to the id's clients, then deletes it (a null event is
  /// delivered as null). The registry owns `e` from the call on, whether or
  /// not anyone receives it.
  virtual void notify(int eventId, QEvent* e);
  /// The client side: receives one event for the duration of the call; must
  /// neither delete nor keep it. The base does nothing.
  virtual void notify(QEvent* e);

  /// The registry's lock, for an owner that holds it across several calls.
  QRecursiveMutex* GetIZtCommMutex() { return &m_ZtCommMutex; }

 private:
  QMap<int, QList<IZtComm*>> m_clients;
  QMap<int, QList<IZtComm*>>::iterator m_it;
  QList<int> m_eventIds;
  QRecursiveMutex m_ZtCommMutex;
};

#endif
