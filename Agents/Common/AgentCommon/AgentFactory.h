// AgentFactory.h: the types factory an agent loads for itself, for the value objects of its replies.
#ifndef ZT_AGENTS_COMMON_AGENTFACTORY_H
#define ZT_AGENTS_COMMON_AGENTFACTORY_H

#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"

#include <mutex>

namespace AgentCommon {

/// The value-types library's factory ("libZtValueTypes.so"), held by an
/// agent from its Start to its destructor. Start replaces it from the
/// caller's thread while a reply dispatch reads it on an SDK thread: a lock
/// of its own guards the pointer (never held while anything else is
/// taken, nor across a call into the factory).
class OwnFactory {
 public:
  OwnFactory() = default;
  ~OwnFactory();
  OwnFactory(const OwnFactory&) = delete;
  OwnFactory& operator=(const OwnFactory&) = delete;

  /// Loads a new factory (failures thrown by the loader) and then lets the
  /// old one go; when the load fails the old one stays.
  void Load();
  /// The factory with one reference for the caller, or null before the
  /// first Load.
  ZentorrFactory* Hold();
  /// A new value object of `objectId`, one reference for the caller; the
  /// factory's refusal is thrown, and -7 "factoryPtr" before the first Load.
  Zentorr<DynamicRef<MultiLock>>* NewValue(int objectId, const char* operation, unsigned line,
                                           const char* src);

 private:
  std::mutex m_lock;
  ZentorrFactory* m_factory = nullptr;
};

}  // namespace AgentCommon

#endif
