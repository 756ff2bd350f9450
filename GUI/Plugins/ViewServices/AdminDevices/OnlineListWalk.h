// OnlineListWalk.h: the devices tab's walk over the session store's online device list.
#ifndef ZT_ADMINDEVICES_ONLINELISTWALK_H
#define ZT_ADMINDEVICES_ONLINELISTWALK_H

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"

#include <optional>

/// Hands each listed device to `visit` while the list mutex is held for that step only: the
/// iterator is made, stepped and dropped under the mutex, so that the device threads are kept
/// waiting for one device at a time, and a device removed between two steps moves the iterator
/// onto its successor. `visit` returns false to end the walk; it must not call the network, as the
/// mutex is held. A framework exception is logged and ends the walk, which then answers false.
template <class Visit>
bool WalkOnlineDevices(Visit&& visit) {
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* listMutex = store->GetDeviceListMutex();
  std::optional<CDataStore::OnlineIterator> it;
  {
    ZtOnlineListLocker lock(listMutex);
    it.emplace(store->m_onlineDeviceList);
    it->toFirst();
  }
  bool completed = true;
  try {
    while (true) {
      ZtOnlineListLocker step(listMutex);
      COnlineDeviceObj* device = it->current();
      if (device == nullptr) break;
      ++*it;
      if (!visit(device)) break;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    completed = false;
  }
  ZtOnlineListLocker lock(listMutex);
  it.reset();
  return completed;
}

#endif
