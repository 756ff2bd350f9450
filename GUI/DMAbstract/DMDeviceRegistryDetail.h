// DMDeviceRegistryDetail.h: what the device-registry client's sources share: records, texts, the
// call's own hold on the agent, and the paged read.
#ifndef ZT_DMABSTRACT_DMDEVICEREGISTRYDETAIL_H
#define ZT_DMABSTRACT_DMDEVICEREGISTRYDETAIL_H

#include "DMCommon.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMemRef.h"
#include "System/ZtObjListPageReq.h"

#include <QString>

#include <string>

namespace DMDeviceRegistryDetail {

constexpr int kObjectIdPageReq = 660;

using DMCommon::Log;

template <class T>
using Held = CZtAutoRef<T>;

/// A record of the value types by object id, the creation reference the caller's; raises
/// CRkException when it can't be had.
template <class T>
Held<T> Load(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return Held<T>(static_cast<T*>(object), 0);
}

/// A page request for every entry from the first.
inline Held<CZtObjListPageReq> NewPageRequest() {
  Held<CZtObjListPageReq> request = Load<CZtObjListPageReq>(kObjectIdPageReq);
  request->SetNext(0);
  request->SetMax(CZtObjListPageReq::ALL_ENTRIES);
  return request;
}

/// One call's own reference to the bound service agent, with its registry view: a reset of the
/// binding on another thread leaves the call's agent alive until the call ends.
class Agent {
 public:
  Agent() = default;
  Agent(ServiceAgent* service, IDmDeviceRegistryServiceAgent* registry)
      : m_service(service, 1), m_registry(registry) {}
  explicit operator bool() const { return m_service.IsEmpty() == 0 && m_registry != nullptr; }
  IDmDeviceRegistryServiceAgent* operator->() const { return m_registry; }
  ServiceAgent* Service() { return m_service.Raw(); }

 private:
  CZtAutoRef<ServiceAgent> m_service;
  IDmDeviceRegistryServiceAgent* m_registry = nullptr;
};

/// Reads every page: `first` fills `page` with the first reply, then each item goes to `each`,
/// then "GetPage" refills the same page (cleared first) while the page held items and carried a
/// paging response that goes on (DMCommon::ListingGoesOn). False when it stopped on a page that
/// does not go on. Raises what the agent raises.
template <class Page, class First, class Each>
bool ReadPages(Agent& agent, Page* page, First first, Each each) {
  Held<CZtObjListPageReq> pageReq = NewPageRequest();
  first(pageReq.Raw(), page);
  unsigned long long entries = 0;
  for (unsigned int pages = 1;; ++pages) {
    for (unsigned int i = 0;; ++i) {
      auto* item = (*page)[i];
      if (item == nullptr) break;
      each(item);
      ++entries;
    }
    CZtObjListPageResp* resp = page->GetPageResp();
    if (page->Empty() != 0 || resp == nullptr) return true;
    const unsigned int before = pageReq->GetNext();
    *pageReq = *resp;
    if (!DMCommon::ListingGoesOn(before, pageReq->GetNext(), pageReq->GetTotal(), entries, pages)) {
      CMsgLogger::Instance()->LogText(
          QStringLiteral("DMDeviceRegistry: a paged read stopped at entry %1 of page "
                         "%2: its next page would not move on")
              .arg(entries)
              .arg(pages),
          1);
      return false;
    }
    page->Clear();
    agent->GetPageSync(pageReq.Raw(), page);
  }
}

}  // namespace DMDeviceRegistryDetail

#endif
