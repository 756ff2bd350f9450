// FakeFramework.cpp: a framework library for the loader tests: the two entry points over a framework object
// that counts its initialisations and resets. Built with FAKE_NO_FREE without FreeFramework, with
// FAKE_NULL_FRAMEWORK with a GetFramework that fails.
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <string>

#define FAKE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

class FakeFramework : public MPF_SDK::BaseObject, public MPF::IFramework {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::IFramework::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IFramework*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Initialize(const std::string& pluginsDir) override {
    if (m_initialized) {
      MPF_THROW_MSG(MPF_SDK::kFrameworkModuleId, MPF::F_ALREADY_INITIALIZED,
                    "Double initialization attempt. The framework is already initialized.");
    }
    m_initialized = true;
    m_pluginsDir = pluginsDir;
    ++m_initializations;
  }
  MPF::ICollection<RK_BASE::IRkUnknown>* GetPlugins(const _RK_UUID*) override { return nullptr; }
  MPF::ICollection<RK_BASE::IRkUnknown>* GetDevices(const MPF::_DEVICE_CLASS*,
                                                    const MPF::_DEVICE_SUBCLASS*) override {
    return nullptr;
  }
  void LoadTemplateDefinition(std::string) override {}

  bool m_initialized = false;
  int m_initializations = 0;
  int m_frees = 0;
  std::string m_pluginsDir;
};

FakeFramework& Instance() {
  // Holds the first reference itself, so it is never deleted through Release; it goes
  // when the library is unloaded.
  static FakeFramework framework;
  return framework;
}

}  // namespace

FAKE_ENTRY MPF::IFramework* GetFramework(const void*, RK_BASE::RkException** error) {
#ifdef FAKE_NULL_FRAMEWORK
  if (error)
    *error = RK_BASE::RkException(MPF_SDK::kFrameworkModuleId, MPF::F_NOT_INITIALIZED, "%s", "no framework")
                 .Clone();
  return nullptr;
#else
  (void)error;
  Instance().AddRef();
  return static_cast<MPF::IFramework*>(&Instance());
#endif
}

#ifndef FAKE_NO_FREE
FAKE_ENTRY void FreeFramework(RK_BASE::RkException** error) {
  Instance().m_initialized = false;
  ++Instance().m_frees;
  if (error)
    *error =
        RK_BASE::RkException(MPF_SDK::kFrameworkModuleId, MPF::F_UNKNOWN_EXCEPTION, "%s", "freed").Clone();
}
#endif

FAKE_ENTRY int FakeFrameworkInitializations() { return Instance().m_initializations; }
FAKE_ENTRY int FakeFrameworkFrees() { return Instance().m_frees; }
FAKE_ENTRY const char* FakeFrameworkPluginsDir() { return Instance().m_pluginsDir.c_str(); }
