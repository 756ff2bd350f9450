// SmStateEvents.cpp: the registry's change events.
#include "System/SmStateEvents.h"

#include "System/DmUpnpStateDelta.h"
#include "System/RkException.h"
#include "System/SmRegistry.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

#include <utility>

namespace sm {

namespace {

constexpr int kStateDeltaObjectId = 350;

// A state delta made by the types library, released on every way out (it
// answers no interface query, so it is used through its class).
struct Delta {
  Delta() {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(kStateDeltaObjectId, &object, 1);
    ptr = static_cast<CDmUpnpStateDelta*>(object);
  }
  ~Delta() {
    if (ptr != nullptr) ptr->Release(-1);
  }
  Delta(const Delta&) = delete;
  Delta& operator=(const Delta&) = delete;
  CDmUpnpStateDelta* ptr = nullptr;
};

}  // namespace

SmStateEvents::SmStateEvents(std::shared_ptr<SmRegistry> registry, Send send,
                             std::chrono::milliseconds period)
    : m_registry(std::move(registry)),
      m_send(std::move(send)),
      m_changes(m_registry),
      m_ticker(period, [this] { Flush(); }) {}

SmStateEvents::~SmStateEvents() { Stop(); }

void SmStateEvents::Start() { m_ticker.Start(); }

void SmStateEvents::Stop() {
  if (m_ticker.Stop()) Flush();
}

int SmStateEvents::Flush() {
  std::lock_guard<std::mutex> lock(m_flushLock);
  int sent = 0;
  try {
    for (const SmStateChanges::Entry& entry : m_changes.Collect()) {
      Unsent& unsent = m_unsent[entry.udn];
      unsent.state = entry.state;
      unsent.stateChange = unsent.stateChange || !entry.attributesOnly;
      unsent.attributes = unsent.attributes || entry.attributesOnly;
    }
    if (m_unsent.empty()) return 0;
    Delta batch;
    Delta written;
    if (batch.ptr == nullptr || written.ptr == nullptr) return 0;
    // Each device once: the delta's own merge would cancel a kept change
    // against a later opposite one that the subscribers never heard of.
    for (const auto& entry : m_unsent) {
      if (entry.second.stateChange) {
        batch.ptr->DvcSet(entry.first, static_cast<CDmUpnpStateDelta::DM_UPNP_STATE>(entry.second.state));
      }
      if (entry.second.attributes) batch.ptr->DvcSetAttrChange(entry.first, 1);
    }
    batch.ptr->SetToXmlTransferParams(kMaxEventBytes, written.ptr);
    while (batch.ptr->IsEmpty() == 0) {
      const int before = batch.ptr->DvcCount();
      written.ptr->Clear();
      // Numbered and sent before a subscription's initial event takes its number, or after.
      std::unique_lock<std::mutex> ordered(m_registry->EventOrder());
      batch.ptr->SetSeqNum(static_cast<int>(m_registry->TakeNumber()));
      // Kept for the next attempt: what this event held is in `written`,
      // the rest still in the batch.
      const bool went = m_send(static_cast<IXMLSerializable*>(batch.ptr));
      ordered.unlock();
      if (!went) {
        ZtOS::ZtWriteLog(4, "SystemManager: a registry change event could not go out; it goes with the next");
        return sent;
      }
      ++sent;
      CZtMemRef<CDmUpnpStateDelta::DEVICES::const_iterator, 0> at;
      for (const CDmUpnpDvcStateDelta* d = written.ptr->DvcGetFirst(at); d != nullptr;
           d = written.ptr->DvcGetNext(at)) {
        m_unsent.erase(d->GetId());
      }
      // An entry too large for any event would never leave.
      if (batch.ptr->DvcCount() == before) {
        ZtOS::ZtWriteLog(3, "SystemManager: a registry change too large for an event was dropped");
        break;
      }
    }
    // Sent, or cancelled by the delta's rules (nothing to tell).
    m_unsent.clear();
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  }
  return sent;
}

}  // namespace sm
