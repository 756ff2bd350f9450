// SimServiceManager.cpp: the service manager of simulated devices.
#include "System/SimServiceManager.h"

#include "System/RkServiceBase.h"
#include "System/UpnpDeviceDescription.h"
#include "System/UpnpEventNotification.h"
#include "System/XMLElement.h"
#include "System/XMLObjectList.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"
#include "System/ZtResult.h"

namespace devsim {

namespace {

/// A value object's XML form (Simulation::XmlOf) written below a variable's element, where a real
/// service's object would write its own elements; the object's readers take it from there.
class XmlForm : public IXMLSerializable {
 public:
  explicit XmlForm(const std::string& xml) : m_xml(xml) {}
  RK_BOOL ToXML(XMLElement& element) override {
    element.AppendXmlStr(m_xml.c_str());
    return 1;
  }
  RK_BOOL FromXML(XMLElement& /*element*/) override { return 0; }

 private:
  const std::string& m_xml;
};

/// Stands for one evented service of the device: it fills a subscription's
/// first event from its simulation and sends one through the manager after
/// each change of the simulation's evented state. A simulation with a state
/// per service has a source for each of its services, registered under that
/// service's id, which sends only when its own state changed.
class EventSource final : public CRkServiceBase {
 public:
  // The manager's subscriptions call the source from the device's server threads as soon as it is
  // registered, so the base is given no manager (it would register the object it is still making)
  // and the source registers itself once it is whole.
  EventSource(ServiceManager* manager, const char* serviceType, std::shared_ptr<Simulation> simulation,
              const std::string& serviceId = std::string())
      : CRkServiceBase(nullptr, serviceType), m_simulation(std::move(simulation)) {
    m_manager = manager;
    m_serviceId = m_manager->GetServiceId(m_serviceTypeUrn.c_str(), nullptr);
    m_registeredId = m_serviceId;
    // Registered under the first service of the type: Claim moves it to its
    // own once every source of the type exists.
    if (!serviceId.empty()) {
      m_serviceId = serviceId;
      m_last = m_simulation->EventedStateOf(m_serviceId);
      m_own = true;
    }
    m_listener = m_simulation->AddChangeListener([this] { Send(); });
    m_manager->RegisterServiceBase(m_registeredId.c_str(), this);
  }
  // Withdrawn first: the withdrawal waits for a subscription being filled, before the members go.
  // The type's first id is left to the source that holds it now.
  ~EventSource() override {
    m_manager->UnregisterServiceBase(m_serviceId.c_str());
    if (m_registeredId != m_serviceId && m_manager->GetServiceBase(m_registeredId) == this)
      m_manager->UnregisterServiceBase(m_registeredId.c_str());
    m_simulation->RemoveChangeListener(m_listener);
  }
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  void Claim() {
    if (m_own) m_manager->RegisterServiceBase(m_serviceId.c_str(), this);
  }

  void EventSubscription(UpnpEventNotification& notification) override {
    Fill(notification, m_simulation->EventedStateOf(m_serviceId));
  }

 private:
  void Fill(UpnpEventNotification& notification, const std::map<std::string, std::string>& state) const {
    for (const auto& variable : state) {
      if (m_simulation->EventedAsXml(variable.first)) {
        XmlForm value(variable.second);
        notification.AddVariable(variable.first.c_str(), &value);
      } else {
        notification.AddVariable(variable.first.c_str(), variable.second.c_str());
      }
    }
  }

  bool HasXml(const std::map<std::string, std::string>& state) const {
    for (const auto& variable : state)
      if (m_simulation->EventedAsXml(variable.first)) return true;
    return false;
  }

  // The manager sends texts only: a state with a value object goes to the service itself.
  void SendWithObjects(const std::map<std::string, std::string>& state) {
    ZentorrDevice* owner = m_manager->GetOwner();
    if (owner == nullptr) return;
    try {
      ZentorrService* service = owner->GetService(m_serviceId.c_str(), 1, 0);
      if (service != nullptr) {
        try {
          UpnpEventNotification notification;
          notification.Create();
          Fill(notification, state);
          service->SendEventNotification(notification);
        } catch (...) {
          service->Release(-1);
          throw;
        }
        service->Release(-1);
      }
    } catch (CRkException& e) {
      m_manager->LogException(e);
    } catch (...) {
    }
    owner->Release(-1);
  }

  void Send() {
    const std::map<std::string, std::string> state = m_simulation->EventedStateOf(m_serviceId);
    if (m_own) {
      std::lock_guard<std::mutex> held(m_lastLock);
      if (state == m_last) return;
      m_last = state;
    }
    if (state.empty()) return;
    if (HasXml(state)) {
      SendWithObjects(state);
      return;
    }
    std::map<const char*, const char*> variables;
    for (const auto& variable : state) variables[variable.first.c_str()] = variable.second.c_str();
    m_manager->SendEventNotification(m_serviceId.c_str(), variables);
  }

  std::shared_ptr<Simulation> m_simulation;
  std::string m_registeredId;
  int m_listener = 0;
  bool m_own = false;
  std::mutex m_lastLock;
  std::map<std::string, std::string> m_last;
};

/// The ids of the services of `type` that `device` itself carries.
std::vector<std::string> ServiceIdsOf(XMLElement& device, const std::string& type) {
  std::vector<std::string> ids;
  XMLElement list;
  if (device.GetElementByNameIdx("serviceList", 0, list) == 0) return ids;
  XMLElement parent;
  list.GetParent(parent);
  if (parent.SameAs(device) == 0) return ids;
  XMLObjectList services;
  if (list.GetElementsByName("service", services) == 0) return ids;
  for (unsigned index = 0; index < services.GetLength(); ++index) {
    XMLElement service;
    services.GetItem(index, service);
    XMLElement owner;
    service.GetParent(owner);
    if (owner.SameAs(list) == 0) continue;
    if (UpnpDeviceDescription::GetSubElementValue(service, "serviceType") != type) continue;
    const std::string id = UpnpDeviceDescription::GetSubElementValue(service, "serviceId");
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

std::mutex g_embeddedLock;
std::shared_ptr<void> g_embeddedTable;

}  // namespace

SimServiceManager::SimServiceManager() : m_table(std::make_shared<Table>()) {}

SimServiceManager::SimServiceManager(std::shared_ptr<Table> table) : m_table(std::move(table)) {}

SimServiceManager::~SimServiceManager() { DropEventSources(); }

E_RESULT SimServiceManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  {
    std::lock_guard<std::mutex> held(m_table->lock);
    auto found = m_table->simulations.find(iid.ToStr());
    if (found != m_table->simulations.end()) {
      *out = found->second->InterfaceView();
      return ZT_RESULT::kOk;
    }
  }
  return ServiceManager::QueryInterface(iid, out);
}

void SimServiceManager::Create(ZentorrDevice* device, XMLElement& element) {
  ServiceManager::Create(device, element);
  std::vector<std::shared_ptr<Simulation>> evented;
  {
    std::lock_guard<std::mutex> held(m_table->lock);
    for (const auto& entry : m_table->simulations) {
      if (entry.second->EventedServiceType() != nullptr) evented.push_back(entry.second);
    }
  }
  DropEventSources();
  std::lock_guard<std::mutex> held(m_sourceLock);
  for (const auto& simulation : evented) {
    const char* type = simulation->EventedServiceType();
    // A device without the service has no subscribers to tell.
    if (GetServiceId(type, nullptr).empty()) continue;
    if (!simulation->EventsPerService()) {
      m_sources.push_back(std::make_unique<EventSource>(this, type, simulation));
      continue;
    }
    std::vector<EventSource*> own;
    for (const std::string& id : ServiceIdsOf(element, type)) {
      auto source = std::make_unique<EventSource>(this, type, simulation, id);
      own.push_back(source.get());
      m_sources.push_back(std::move(source));
    }
    for (EventSource* source : own) source->Claim();
  }
}

void SimServiceManager::Free() {
  DropEventSources();
  ServiceManager::Free();
}

void SimServiceManager::DropEventSources() {
  std::vector<std::unique_ptr<CRkServiceBase>> sources;
  {
    std::lock_guard<std::mutex> held(m_sourceLock);
    sources.swap(m_sources);
  }
  // Their destructors wait for a change being sent and withdraw them.
  sources.clear();
}

void SimServiceManager::Attach(const std::shared_ptr<Simulation>& simulation) {
  if (!simulation) return;
  std::lock_guard<std::mutex> held(m_table->lock);
  m_table->simulations[simulation->InterfaceGuid().ToStr()] = simulation;
}

std::shared_ptr<Simulation> SimServiceManager::Find(const CRkGuid& iid) const {
  std::lock_guard<std::mutex> held(m_table->lock);
  auto found = m_table->simulations.find(iid.ToStr());
  return found != m_table->simulations.end() ? found->second : nullptr;
}

void SimServiceManager::Detach(const CRkGuid& iid) {
  std::lock_guard<std::mutex> held(m_table->lock);
  m_table->simulations.erase(iid.ToStr());
}

void SimServiceManager::ShareWithEmbedded(const SimServiceManager* source) {
  std::lock_guard<std::mutex> held(g_embeddedLock);
  g_embeddedTable = source != nullptr ? std::shared_ptr<void>(source->m_table) : nullptr;
}

SimServiceManager* SimServiceManager::NewForEmbedded() {
  std::shared_ptr<Table> table;
  {
    std::lock_guard<std::mutex> held(g_embeddedLock);
    table = std::static_pointer_cast<Table>(g_embeddedTable);
  }
  if (!table) table = std::make_shared<Table>();
  return new SimServiceManager(std::move(table));
}

}  // namespace devsim
