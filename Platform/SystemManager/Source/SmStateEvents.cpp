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

// Turns registry changes into numbered events on a periodic ticker. Flush collects the entries,
// puts them into one batch delta by udn and sends until the batch is empty, counting on the
// serialisation during m_send to move written entries out. m_flushLock lets one Flush run at a
// time, whether it comes from the ticker, from Stop or from a direct call.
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
  // A copy would release the same object a second time.
  Delta(const Delta&) = delete;
  Delta& operator=(const Delta&) = delete;
  CDmUpnpStateDelta* ptr = nullptr;
};

}  // namespace

// m_changes is built from the member, since the registry parameter has been moved from by then.
SmStateEvents::SmStateEvents(std::shared_ptr<SmRegistry> registry, Send send,
                             std::chrono::milliseconds period)
    : m_registry(std::move(registry)),
      m_send(std::move(send)),
      m_changes(m_registry),
      m_ticker(period, [this] { Flush(); }) {}

SmStateEvents::~SmStateEvents() { Stop(); }

void SmStateEvents::Start() { m_ticker.Start(); }

void SmStateEvents::Stop() {
  // The ticker ends first, so this last Flush picks up what changed since its final tick.
  if (m_ticker.Stop()) Flush();
}

int SmStateEvents::Flush() {
  std::lock_guard<std::mutex> lock(m_flushLock);
  int sent = 0;
  try {
    const std::vector<SmStateChanges::Entry> entries = m_changes.Collect();
    // With no changes, no deltas are loaded and no change number is used up.
    if (entries.empty()) return 0;
    Delta batch;
    Delta written;
    if (batch.ptr == nullptr || written.ptr == nullptr) return 0;
    for (const SmStateChanges::Entry& entry : entries) {
      if (entry.attributesOnly) {
        batch.ptr->DvcSetAttrChange(entry.udn, 1);
      } else {
        batch.ptr->DvcSet(entry.udn, static_cast<CDmUpnpStateDelta::DM_UPNP_STATE>(entry.state));
      }
    }
    batch.ptr->SetToXmlTransferParams(kMaxEventBytes, written.ptr);
    while (batch.ptr->IsEmpty() == 0) {
      const int before = batch.ptr->DvcCount();
      batch.ptr->SetSeqNum(static_cast<int>(m_registry->TakeNumber()));
      if (!m_send(static_cast<IXMLSerializable*>(batch.ptr))) break;
      ++sent;
      // An entry too large for any event would never leave.
      if (batch.ptr->DvcCount() == before) {
        ZtOS::ZtWriteLog(3, "SystemManager: a registry change too large for an event was dropped");
        break;
      }
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  }
  return sent;
}

}  // namespace sm
