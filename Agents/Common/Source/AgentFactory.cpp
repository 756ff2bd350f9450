// AgentFactory.cpp: the types factory an agent loads for itself.
#include "AgentCommon/AgentFactory.h"

#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

namespace AgentCommon {

OwnFactory::~OwnFactory() {
  if (m_factory != nullptr) m_factory->Release(-1);
}

void OwnFactory::Load() {
  ZentorrFactory* loaded = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  ZentorrFactory* previous = nullptr;
  {
    std::lock_guard<std::mutex> held(m_lock);
    previous = m_factory;
    m_factory = loaded;
  }
  if (previous != nullptr) previous->Release(-1);
}

ZentorrFactory* OwnFactory::Hold() {
  std::lock_guard<std::mutex> held(m_lock);
  if (m_factory != nullptr) m_factory->AddRef(1);
  return m_factory;
}

Zentorr<DynamicRef<MultiLock>>* OwnFactory::NewValue(int objectId, const char* operation, unsigned line,
                                                     const char* src) {
  CZtAutoRef<ZentorrFactory> factory(Hold(), 0);
  if (factory.IsEmpty()) RkThrowInvalidArg("factoryPtr", operation, line, src);
  Zentorr<DynamicRef<MultiLock>>* value = nullptr;
  factory->CreateObject(objectId, &value);
  return value;
}

}  // namespace AgentCommon
