// Framework.h: the one media framework object of the process: its life cycle and its services.
#ifndef MPF_FRAMEWORK_SOURCE_FRAMEWORK_H
#define MPF_FRAMEWORK_SOURCE_FRAMEWORK_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/ILogControl.h"
#include "MPF/SDK/IMemoryManager.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <string>

namespace MPF {

class MemoryManager;
class ObjectFactory;
class PluginManager;
class TemplateFactory;

/// Reached through GetFramework by hosts and plug-ins. Not counted: AddRef and Release
/// answer 1; it lives until the library is unloaded, and FreeFramework resets it for the
/// whole process. Every service except the interface query and the logging controls
/// holds the framework lock and raises -19 before Initialize.
class Framework : public IFactory, public IFramework, public ILogControl, public IMemoryManager {
 public:
  /// The framework, made on the first call. Once it exists this reads an atomic pointer
  /// only, so a plug-in that calls GetFramework inside a CreateObject the framework is
  /// serving does not take the instance lock against a Cleanup waiting for the framework
  /// lock.
  static Framework* Instance();
  /// Deletes the framework, if any.
  static void Cleanup();

  /// Releases the core objects; back to uninitialised.
  void Reset();
  /// The memory manager, with a reference; empty when none. Takes no lock.
  RkAutoRef<MemoryManager> GetMemoryManager();

  int AddRef() override { return 1; }
  int Release() override { return 1; }
  /// 0 for a null `out`. IFactory raises -19 before Initialize; IRkUnknown, IFramework,
  /// ILogControl and IMemoryManager answer in any state.
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  /// Asks the plug-ins, then the object factory, then the template factory; -13 when
  /// none knows the class.
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  int CanCreateObject(const _RK_UUID& classId) override;

  /// On failure "[CRITICAL] The framework failed to initialize." is logged and the
  /// exception passes unchanged; what was allocated stays until the next Initialize or
  /// Reset.
  void Initialize(const std::string& pluginsDir) override;
  ICollection<RK_BASE::IRkUnknown>* GetPlugins(const _RK_UUID* classId) override;
  ICollection<RK_BASE::IRkUnknown>* GetDevices(const _DEVICE_CLASS* deviceClass,
                                               const _DEVICE_SUBCLASS* deviceSubclass) override;
  void LoadTemplateDefinition(std::string path) override;

  int AddLoggingService(std::string name, MPF_SDK::ILoggingService* service) override;
  int RemoveLoggingService(std::string name) override;
  int RemoveAllServices() override;
  void SetLogState(int state) override;
  int GetLogState() override;
  void SetLogLevel(MPF_SDK::_LOG_LEVEL level) override;
  MPF_SDK::_LOG_LEVEL GetLogLevel() override;
  void SetLogFlags(unsigned flags) override;
  unsigned GetLogFlags() override;

  void SetMaxMemUsage(unsigned size) override;
  unsigned GetMaxMemUsage() override;
  unsigned GetCurrentMemUsage() override;
  void FreeUnusedMemory() override;

 private:
  Framework();
  ~Framework() override;
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  void CheckInitialized();
  void AllocateCoreObjects();
  void ReleaseCoreObjects();

  ACE_Recursive_Thread_Mutex m_lock;
  int m_initialized = 0;
  PluginManager* m_pluginManager = nullptr;
  ObjectFactory* m_objectFactory = nullptr;
  TemplateFactory* m_templateFactory = nullptr;
  RkAutoRef<MemoryManager> m_memoryManager;

  static std::atomic<Framework*> s_instance;
};

}  // namespace MPF

#endif
