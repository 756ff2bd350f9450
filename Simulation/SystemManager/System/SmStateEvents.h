// SmStateEvents.h: the registry's change events: one state delta per batch of changes, from a thread.
#ifndef ZT_SYSTEMMANAGER_SMSTATEEVENTS_H
#define ZT_SYSTEMMANAGER_SMSTATEEVENTS_H

#include "SmDeviceExport.h"
#include "System/SmPeriodic.h"
#include "System/SmStateChanges.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class IXMLSerializable;

namespace sm {

class SmRegistry;

/// Every period, gathers the registry's changes into one state delta and
/// hands it to `send` (the DeviceRegistry service's event). Each event takes
/// a change number of its own, so event numbers grow strictly and survive
/// restarts with the registry's. A batch larger than one event goes out in
/// several, each serialised once: the delta's bounded write moves what it
/// wrote out of the batch. What an event that could not go out held is kept
/// and goes out with the next attempt, merged with the changes gathered
/// since: one entry per device with its latest state, so what is kept never
/// outgrows the registry and nothing is sent twice.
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
  /// Sends the changes gathered so far, and what earlier attempts could not
  /// send, now; the number of events sent.
  int Flush();

 private:
  /// A device's change not sent yet: its latest state, whether a state
  /// change is among what it merges, and whether an attribute change is.
  struct Unsent {
    int state = 0;
    bool stateChange = false;
    bool attributes = false;
  };

  std::shared_ptr<SmRegistry> m_registry;
  Send m_send;
  std::mutex m_flushLock;
  SmStateChanges m_changes;
  /// By UDN; guarded by m_flushLock.
  std::map<std::string, Unsent> m_unsent;
  // Last: its thread ends before the members it reads go.
  SmPeriodic m_ticker;
};

}  // namespace sm

#endif
