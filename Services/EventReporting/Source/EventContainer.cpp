// EventContainer.cpp: the device's bounded priority queue of loggable events.
#include "EventContainer.h"

#include "System/EventReportingConfig.h"
#include "System/RkThrow.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutex.h"

#include <exception>

namespace eventreporting {

namespace {

constexpr const char* kSrc = "Source/EventContainer";
// Throw points of the configuration writer's foreign failures.
constexpr unsigned kLineWriteStd = 40;
constexpr unsigned kLineWriteOther = 41;

const ZT_TYPES::TypeRow kRows[] = {ZT_TYPE_ROW(EventContainer, 0)};

}  // namespace

bool EventOrder::operator()(const EventRef& a, const EventRef& b) const { return *a < *b; }

ZT_TYPES::TypeTable EventReportingTypeTable() { return {kRows, sizeof(kRows) / sizeof(kRows[0])}; }

EventContainer::EventContainer() { LoadConfiguration(); }

E_RESULT EventContainer::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out != nullptr && iid.IsEqual(QueueGuid()) != 0) {
    *out = this;
    return 1;
  }
  return ::IEventContainer::QueryInterface(iid, out);
}

EventContainer::~EventContainer() {
  if (m_config != nullptr) m_config->Release(-1);
}

int EventContainer::QueueEvent(LoggableEvent* event) {
  if (event == nullptr) return -1;
  CZtMutexAutoLock held(GetLock());
  try {
    const unsigned capacity = m_config != nullptr ? m_config->GetEventQSize() : kDefaultCapacity;
    if (Size() >= capacity) return -1;
    if (Empty() != 0) m_sequence = 0;
    event->SetSequenceNumber(++m_sequence);
    Push(EventRef(event, 1));
    return static_cast<int>(capacity - Size());
  } catch (...) {
    return -1;
  }
}

EventReportingConfig* EventContainer::GetConfiguration() {
  CZtMutexAutoLock held(GetLock());
  if (m_config != nullptr) m_config->AddRef(1);
  return m_config;
}

void EventContainer::Hold(EventReportingConfig* config) {
  EventReportingConfig* previous = nullptr;
  {
    CZtMutexAutoLock held(GetLock());
    previous = m_config;
    m_config = config;
  }
  if (previous != nullptr) previous->Release(-1);
}

void EventContainer::SetConfiguration(EventReportingConfig* config) {
  if (config == nullptr) return;
  config->AddRef(1);
  Hold(config);
  RkGuardForeign(kSrc, kLineWriteStd, kLineWriteOther, [&] {
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> file;
    ZentorrLoader::LoadClass(ZentorrConfig::Guid(), &file.Raw(), 1);
    static_cast<ZentorrConfig*>(file.Raw())->SetConfiguration(kSection, config, kConfigFile);
  });
}

void EventContainer::LoadConfiguration() {
  try {
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> made;
    ZentorrLoader::LoadClass(EventReportingConfig::Guid(), &made.Raw(), 1);
    auto* config = static_cast<EventReportingConfig*>(made.Raw());
    config->AddRef(1);
    Hold(config);
    CZtAutoRef<Zentorr<DynamicRef<MultiLock>>> file;
    ZentorrLoader::LoadClass(ZentorrConfig::Guid(), &file.Raw(), 1);
    auto* configFile = static_cast<ZentorrConfig*>(file.Raw());
    if (configFile->GetConfiguration(kSection, config, kConfigFile) == 0)
      configFile->SetConfiguration(kSection, config, kConfigFile);
  } catch (...) {
    // The container runs with whatever configuration it could make.
  }
}

}  // namespace eventreporting
