// Simulation.h: the common part of the simulated device managers: call log and injected failures.
#ifndef ZT_DEVICEMANAGERS_SIMULATION_H
#define ZT_DEVICEMANAGERS_SIMULATION_H

#include "DeviceManagersExport.h"
#include "System/RkException.h"
#include "System/RkGuid.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IXMLSerializable;

namespace devsim {

/// One call of a manager operation: its number in the interface (from 1)
/// and its argument values as text, value objects in their XML form.
struct Call {
  int operation = 0;
  std::vector<std::string> arguments;
};

/// A simulated device manager: a state behind its own mutex, which tests
/// read and set in process, a log of every call and failures to inject.
/// Operations run on the UPnP SDK's threads, several at once.
class DEVICEMANAGERS_EXPORT Simulation {
 public:
  Simulation() = default;
  virtual ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  /// The manager interface the simulation implements, and its view of it.
  virtual CRkGuid InterfaceGuid() const = 0;
  virtual void* InterfaceView() = 0;

  std::vector<Call> Calls() const;
  void ClearCalls();
  /// Whether operation `operation` was called with exactly `arguments`, or
  /// at all.
  bool CalledWith(int operation, const std::vector<std::string>& arguments) const;
  bool Called(int operation) const;

  /// The next call of `operation` throws `failure` (and is still logged).
  void FailNext(int operation, const CRkException& failure);
  /// Every call of `operation` throws `failure` until StopFailing.
  void FailAlways(int operation, const CRkException& failure);
  void StopFailing();

  /// The service type whose subscribers hear this simulation's state, with
  /// its evented variables (name to value); none for most simulations.
  virtual const char* EventedServiceType() const { return nullptr; }
  virtual std::map<std::string, std::string> EventedState() const { return {}; }
  /// Whether each service of the evented type has a state of its own (the
  /// points of an array), which EventedStateOf answers by service id.
  virtual bool EventsPerService() const { return false; }
  virtual std::map<std::string, std::string> EventedStateOf(const std::string& /*serviceId*/) const {
    return EventedState();
  }
  /// Whether the evented variable `name` holds a value object's XML form (as Simulation::XmlOf
  /// writes it) rather than a text: subscribers then get the object's elements, as a real service
  /// sends them, not its escaped text.
  virtual bool EventedAsXml(const std::string& /*name*/) const { return false; }
  /// `listener` runs after each change of the evented state, on the thread
  /// that made it, without the state's lock; one listener at a time. The
  /// number given back takes it off again; once that returned, it no longer
  /// runs.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int token);

  /// The XML form of a value object, as the call log keeps it.
  static std::string XmlOf(IXMLSerializable* value);
  /// Reads `xml` into `value`; an empty text leaves it as it is.
  static void ReadXml(const std::string& xml, IXMLSerializable* value);

 protected:
  /// Logs the call, then throws what was injected for it. Called with
  /// `m_lock` not held.
  void Enter(int operation, std::vector<std::string> arguments);

  /// Runs the change listeners; called with `m_lock` not held.
  void Changed();

  /// Guards the derived simulation's state.
  mutable std::mutex m_lock;

 private:
  struct Failure {
    std::unique_ptr<CRkException> exception;
    bool always = false;
  };
  mutable std::mutex m_logLock;
  std::vector<Call> m_calls;
  std::map<int, Failure> m_failures;
  std::mutex m_listenerLock;
  std::map<int, std::function<void()>> m_listeners;
  int m_nextListener = 0;
};

}  // namespace devsim

#endif
