// EventContainer.h: the device's bounded priority queue of loggable events and its reporting configuration.
#ifndef ZT_SERVICES_EVENTREPORTING_EVENTCONTAINER_H
#define ZT_SERVICES_EVENTREPORTING_EVENTCONTAINER_H

#include "System/IEventContainer.h"
#include "System/LoggableEvent.h"
#include "System/MutexPriorityQueue.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "TypeTable.h"

class EventReportingConfig;

namespace eventreporting {

typedef CZtAutoRef<LoggableEvent> EventRef;

/// Orders the referenced events by the events' own order (priority, then
/// arrival), never by their addresses.
struct EventOrder {
  bool operator()(const EventRef& a, const EventRef& b) const;
};

/// Holds the events of a device until the event-reporting service takes
/// them: greatest (highest priority, then oldest) on top, at most the
/// configuration's eventQSize of them. The queue operations do not lock:
/// callers hold GetLock() around them. The capacity and the configuration
/// are read and replaced under the same lock.
class EventContainer : public ::IEventContainer, public MutexPriorityQueue<EventRef, EventOrder> {
 public:
  /// The capacity while no configuration could be made.
  static constexpr unsigned kDefaultCapacity = 1024;
  static constexpr const char* kSection = "EventReporting";
  static constexpr const char* kConfigFile = "Private/Config.xml";

  static CRkGuid Guid() { return ::IEventContainer::Guid(); }
  CRkGuid ObjGuid() const override { return Guid(); }
  /// Answered with this class, so that the library's service tells its own
  /// container from another of the same class GUID without type information.
  static CRkGuid QueueGuid() { return CRkGuid(0x5A1C0E2Bu, 0x7D4E, 0x4B8F, 0x9C21E0A4D3B6F718ull); }
  using ::IEventContainer::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// Reads the configuration (LoadConfiguration).
  EventContainer();
  ~EventContainer() override;
  EventContainer(const EventContainer&) = delete;
  EventContainer& operator=(const EventContainer&) = delete;

  using MutexPriorityQueue::GetLock;
  using MutexPriorityQueue::Lock;
  using MutexPriorityQueue::Unlock;

  /// Numbers and queues `event` (one reference held) and answers the places
  /// still free; -1 for a null event, a full queue or any failure, without
  /// touching the event or logging. Never waits for room.
  int QueueEvent(LoggableEvent* event) override;
  /// The held configuration with a reference for the caller, or null.
  virtual EventReportingConfig* GetConfiguration();
  /// Holds `config` (null: nothing changes) and writes it as the section;
  /// it is held even when writing fails. Queued events stay when the
  /// capacity drops.
  virtual void SetConfiguration(EventReportingConfig* config);
  /// Holds a new configuration read from the section, writing the section
  /// from its defaults when it is missing; swallows every failure.
  virtual void LoadConfiguration();

 private:
  /// Swaps in `config` (already counted for the container) under the queue
  /// lock and releases the one held before.
  void Hold(EventReportingConfig* config);

  RK_UINT32 m_sequence = 0;
  EventReportingConfig* m_config = nullptr;
};

/// The library's class table: the container alone.
ZT_TYPES::TypeTable EventReportingTypeTable();

}  // namespace eventreporting

#endif
