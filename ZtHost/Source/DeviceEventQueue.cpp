// DeviceEventQueue.cpp: the queue of GENA events with acknowledgement; loggable events.
#include "System/ZentorrDevice.h"

#include "HostSupport.h"
#include "System/IEventContainer.h"
#include "System/LoggableEvent.h"
#include "System/RkException.h"
#include "System/UpnpActionRequest.h"
#include "System/UpnpEventNotification.h"
#include "System/XMLDocument.h"
#include "System/ZtOS.h"
#include "UpnpSdk.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

using namespace zthost;

namespace {

constexpr const char* kQueueSrc = "Source/ZentorrDevice";

// Told each time an item leaves the queue, so that a stop's drain ends with the last event sent
// instead of at its next look. Taken only without the queue's lock held, and the waiter reads the
// queue under this mutex, so that no removal between its look and its wait goes unheard.
std::mutex drainMutex;
std::condition_variable drained;

void TellDrain() {
  const std::lock_guard<std::mutex> lock(drainMutex);
  drained.notify_all();
}

std::string GenaText(UpnpEventNotification& event) {
  std::string header, body;
  event.ToStr(1, header, body);
  return header + body;
}

void FreeCopy(ZentorrDevice::EventQItem* item) {
  delete item->m_notification;
  item->m_notification = nullptr;
}

}  // namespace

void ZentorrDevice::QueueEventNotification(UpnpEventNotification& event) {
  event.SetUTCEventTime();
  std::unique_ptr<EventQItem> item(new (std::nothrow) EventQItem());
  if (!item) RkThrowAllocFailed(sizeof(EventQItem), "EventQItem", __LINE__, kQueueSrc);
  item->m_lastPass = 0;
  item->m_passCount = 0;
  item->m_done = 0;
  item->m_raised = UpnpEventClockNow();
  std::unique_ptr<UpnpEventNotification> copy(new (std::nothrow) UpnpEventNotification());
  if (copy) *copy = event;
  // A copy that failed is left without a record; it must never be queued.
  if (!copy || copy->GetUpnpMessage() == nullptr) {
    RkThrowAllocFailed(sizeof(UpnpEventNotification), "UpnpEventNotification", __LINE__, kQueueSrc);
  }
  {
    CZtMutexAutoLock lock(eventQ.GetLock(), 1);
    if (eventQEnabled == 1) {
      item->m_notification = copy.release();
      eventQ.Push(item.get());
      static_cast<void>(item.release());  // the queue owns it now
      eventQTimer.EtSetFireTime(1, 0);
      return;
    }
  }
  ZtOS::ZtWriteLog(4, "Discarded notification at shutdown: %s", GenaText(*copy).c_str());
}

void ZentorrDevice::OnEventQ() {
  ZentorrDevice* root = rootPtr;
  if (root == nullptr || root->IsActive() == 0) return;
  try {
    {
      CZtMutexAutoLock lock(eventQ.GetLock(), 1);
      for (auto it = eventQ.First(); it != eventQ.Last(); ++it) ProcessNotificationEvent(*it);
    }
    while (RemoveItemFromEventQ() == 0) {
    }
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "Unhandled catch all in ZentorrDevice::OnEventQ");
  }
}

void ZentorrDevice::ProcessNotificationEvent(EventQItem* item) {
  if (item == nullptr || item->m_done != 0 || item->m_notification == nullptr) return;
  const time_t now = time(nullptr);
  if (now - item->m_lastPass <= 2) return;
  ++item->m_passCount;
  item->m_lastPass = now;
  if (item->m_passCount <= 3) {
    item->m_notification->SetRequireAcknowledge(0);
    if (item->m_passCount == 1) SendRaisedEvent(*item->m_notification, item->m_raised);
    if (item->m_notification->GetRequireAcknowledge() == 0) {
      item->m_done = 1;
      FreeCopy(item);
    }
    return;
  }
  std::string udn, serviceId;
  item->m_notification->GetEventURI(udn, serviceId);
  CRkException failed = RkMakeException<0x33007545>(-1, kMsgGen, __LINE__, kQueueSrc, "SendEventNotification",
                                                    udn.c_str(), serviceId.c_str());
  LogException(failed);
  item->m_done = 1;
  FreeCopy(item);
}

int ZentorrDevice::RemoveItemFromEventQ() {
  EventQItem* removed = nullptr;
  bool last = false;
  {
    CZtMutexAutoLock lock(eventQ.GetLock(), 1);
    for (auto it = eventQ.First(); it != eventQ.Last(); ++it) {
      if ((*it)->m_done != 0) {
        removed = *it;
        eventQ.Remove(removed);
        last = eventQ.Empty() != 0;
        break;
      }
    }
  }
  if (removed == nullptr) return 1;
  TellDrain();
  FreeCopy(removed);
  delete removed;
  return last ? 1 : 0;
}

int ZentorrDevice::SendEventNotification(UpnpEventNotification& event) {
  return SendRaisedEvent(event, UpnpEventClockNow());
}

int ZentorrDevice::SendRaisedEvent(UpnpEventNotification& event, long long raised) {
  try {
    LogNotification(event);
    std::string udn, serviceId;
    event.GetEventURI(udn, serviceId);
    XMLDocument propertySet;
    event.GetXMLDocument(propertySet);
    const int result =
        UpnpNotifyRaisedAt(handle, udn.c_str(), serviceId.c_str(),
                           reinterpret_cast<IXML_Document*>(propertySet.GetDOMObject()), raised);
    if (result != UPNP_E_SUCCESS) {
      // The queue does not retry; a lost event must at least be visible.
      ZtOS::ZtWriteLog(4, "Event %s of %s %s not sent: %d", event.GetEventId().c_str(), udn.c_str(),
                       serviceId.c_str(), result);
      return 0;
    }
    return 1;
  } catch (CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

void ZentorrDevice::AcknowledgeEvent(UpnpActionRequest& request) {
  const std::string udn = request.GetDeviceUDN();
  const std::string serviceId = request.GetServiceID();
  std::string eventId;
  request.GetRequestArgument("eventId", eventId);
  EventQItem* found = nullptr;
  {
    CZtMutexAutoLock lock(eventQ.GetLock(), 1);
    for (auto it = eventQ.First(); it != eventQ.Last(); ++it) {
      EventQItem* item = *it;
      if (item->m_notification == nullptr || item->m_notification->GetEventId() != eventId) continue;
      std::string itemUdn, itemServiceId;
      item->m_notification->GetEventURI(itemUdn, itemServiceId);
      if (itemUdn != udn || itemServiceId != serviceId) continue;
      found = item;
      found->m_done = 1;
      eventQ.Remove(found);
      break;
    }
  }
  if (found != nullptr) {
    TellDrain();
    FreeCopy(found);
    delete found;
  }
}

void ZentorrDevice::ClearEventQ() {
  eventQTimer.EtSetFireTime(1, 0);
  // The wait does not hold the queue's lock: the queue timer must be able to send what is left
  // meanwhile, and an acknowledgement to take its item.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(clearEventQWait.load());
  {
    std::unique_lock<std::mutex> wake(drainMutex);
    drained.wait_until(wake, deadline, [] {
      CZtMutexAutoLock lock(eventQ.GetLock(), 1);
      return eventQ.Empty() != 0;
    });
  }
  std::vector<EventQItem*> left;
  {
    CZtMutexAutoLock lock(eventQ.GetLock(), 1);
    while (eventQ.Empty() == 0) left.push_back(eventQ.Pop());
  }
  for (EventQItem* item : left) {
    if (item->m_done == 0 && item->m_notification != nullptr) {
      const std::string text = GenaText(*item->m_notification);
      CRkException dropped = RkMakeException<0x140075C1>(-18, kMsgGen, __LINE__, kQueueSrc, text.c_str());
      LogException(dropped);
      item->m_done = 1;
    }
    FreeCopy(item);
    delete item;
  }
}

int ZentorrDevice::QueueEvent(LoggableEvent* event) {
  if (event == nullptr) return -2;
  try {
    if (event->GetDeviceUDN().empty()) event->SetDeviceUDN(m_udn.c_str());
    if (event->GetDeviceURN().empty()) {
      const std::string urn = GetURN();
      event->SetDeviceURN(urn.c_str());
    }
    if (event->GetLogId().empty()) event->SetLogId(nullptr);
    std::string time;
    event->GetEventTime(time);
    if (time.empty()) event->SetEventTime();
    if (!m_eventContainer.IsEmpty()) return m_eventContainer->QueueEvent(event);
    if (m_owner == nullptr) return -2;
    return m_owner->QueueEvent(event);
  } catch (...) {
    std::string text;
    try {
      event->ToStr("loggableEvent", text);
    } catch (...) {
    }
    ZtOS::ZtWriteLog(3, "Could not add event to EventContainer [ %s ]", text.c_str());
    return -1;
  }
}

IEventContainer* ZentorrDevice::GetEventContainer() {
  if (!m_eventContainer.IsEmpty()) return m_eventContainer.Raw();
  return m_owner != nullptr ? m_owner->GetEventContainer() : nullptr;
}
