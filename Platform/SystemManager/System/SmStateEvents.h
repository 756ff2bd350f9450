// SmStateEvents.h: the registry's change events: one state delta per batch of changes, from a thread.
#ifndef ZT_SYSTEMMANAGER_SMSTATEEVENTS_H
#define ZT_SYSTEMMANAGER_SMSTATEEVENTS_H

#include "SmDeviceExport.h"
#include "System/SmPeriodic.h"
#include "System/SmStateChanges.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class IXMLSerializable;

namespace sm {

class SmRegistry;

/// Every period, gathers the registry's changes into one state delta and
/// hands it to `send` (the DeviceRegistry service's event). Each event takes
/// a change number of its own, so event numbers grow strictly and survive
/// restarts with the registry's. A batch larger than one event goes out in
/// several, each serialised once: the delta's bounded write moves what it
/// wrote out of the batch.
class SMDEVICE_EXPORT SmStateEvents {
 public:
  /// Sends one event holding `delta`'s XML; false when it could not go out.
  using Send = std::function<bool(IXMLSerializable* delta)>;
  static constexpr unsigned kMaxEventBytes = 48 * 1024;

  SmStateEvents(std::shared_ptr<SmRegistry> registry, Send send, std::chrono::milliseconds period);
  ~SmStateEvents();
  SmStateEvents(const SmStateEvents&) = delete;
  SmStateEvents& operator=(const SmStateEvents&) = delete;

  void Start();
  /// Ends the thread (joined here) after sending what is gathered.
  void Stop();
  /// Sends the changes gathered so far now; the number of events sent.
  int Flush();

 private:
  std::shared_ptr<SmRegistry> m_registry;
  Send m_send;
  std::mutex m_flushLock;
  SmStateChanges m_changes;
  // Last: its thread ends before the members it reads go.
  SmPeriodic m_ticker;
};

}  // namespace sm

#endif
