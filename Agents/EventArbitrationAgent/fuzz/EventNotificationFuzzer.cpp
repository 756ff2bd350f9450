// EventNotificationFuzzer.cpp: arbiter datagrams through the event arbitration agent's notification handling.
#include "System/EventArbitrationAgent.h"
#include "System/IEvent.h"
#include "System/UpnpEventNotification.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Reads what a receiver would read of every delivered event.
class Receiver : public IEvent {
 public:
  void OnEventNotification(UpnpEventNotification& notification) override {
    total += notification.GetSID().size() + notification.GetOriginSID().size() +
             static_cast<std::size_t>(static_cast<unsigned int>(notification.GetStatus()));
  }
  void OnRenewFailure(const char* sid) override { total += sid != nullptr ? 1 : 0; }
  std::size_t total = 0;
};

// The registry the datagrams meet: keys, and a recorded origin id.
void Seed(EventArbitrationAgent& agent) {
  agent.AddSubscriptionID("uuid:arbiter-1", "uuid:origin-1", 3600);
  agent.AddSubscriptionID("uuid:arbiter-2", "", 3600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Receiver receiver;
  static EventArbitrationAgent* agent = [] {
    // Kept for the process: its renewal thread finds nothing due.
    auto* made = new EventArbitrationAgent(nullptr, "schemas-varno-com", "EventArbitration", "1");
    made->SetIEventPtr(&receiver);
    return made;
  }();
  Seed(*agent);
  const std::string ack = agent->ReceiveNotification(std::string(reinterpret_cast<const char*>(data), size));
  receiver.total += ack.size();
  return 0;
}
