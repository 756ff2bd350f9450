// TemplateFactory.h: the factory of pipeline templates read from template definition files.
#ifndef MPF_FRAMEWORK_SOURCE_TEMPLATEFACTORY_H
#define MPF_FRAMEWORK_SOURCE_TEMPLATEFACTORY_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF {

inline constexpr _RK_UUID kClsIdTemplateFactory = MPF_SDK::MakeUuid("ABDFE7C6-BEB9-4A26-BBB2-680D63597973");
inline constexpr _RK_UUID kClsIdTemplate = MPF_SDK::MakeUuid("6BB884E5-4139-49F1-BFFF-FAD6E26FCEEA");

/// Owned by the framework, which initialises it with the plug-ins directory and resets
/// and deletes it. Its one object info describes the template class. Template files are
/// not read yet: it holds no template, so it creates nothing.
class TemplateFactory : public MPF_SDK::BaseObject, public IFactory {
 public:
  TemplateFactory();
  ~TemplateFactory() override;

  /// A second call raises -32.
  void Initialize(IFramework* framework, const std::string& pluginsDir);
  void LoadTemplateDefinition(std::string path);
  void Reset();

  int AddRef() override;
  int Release() override;
  /// A null `out` raises -2 "Null pointer passed to QueryInterface".
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override;
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override;
  int CanCreateObject(const _RK_UUID& classId) override;

 private:
  ACE_Recursive_Thread_Mutex m_lock;
  bool m_initialized = false;
  RkAutoRef<IFramework> m_framework;
  RkAutoRef<MPF_SDK::Collection<RK_BASE::IRkUnknown>> m_objectInfos;
};

}  // namespace MPF

#endif
