// ZentorrSecurity.cpp: the process's message security: its mode and the value-types factory it loads.
#include "System/ZentorrSecurity.h"

#include "System/RkException.h"
#include "System/ZentorrLoader.h"
#include "System/ZtOS.h"

namespace {
// Bit 2 of the mode: sign outgoing messages.
constexpr unsigned int kSignOutgoing = 2;
}  // namespace

ZentorrSecurity::ZentorrSecurity() : m_mode(kSignOutgoing) {
  // Runs while the control point library is being loaded: failures are
  // logged, never thrown.
  try {
    m_factory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "ZentorrSecurity: unable to load the factory of %s", ZENTORR::TYPES_LIB);
  }
}

ZentorrSecurity::~ZentorrSecurity() {}

void ZentorrSecurity::Reset() { m_mode.store(kSignOutgoing); }

unsigned int ZentorrSecurity::GetMode() { return m_mode.load(); }

int ZentorrSecurity::InsertSecurityPragma(std::string& message) {
  // Without a key pair nothing can be signed.
  return (m_mode.load() & kSignOutgoing) == 0 ? 1 : 0;
}

ZentorrFactory* ZentorrSecurity::GetFactory() {
  if (m_factory.IsEmpty()) return nullptr;
  ZentorrFactory* factory = m_factory.Raw();
  factory->AddRef(1);
  return factory;
}
