// FrameworkStub.h: the framework as the template code sees it, for the tests, the
// fuzz target and the benchmark that make their own objects: a factory with no
// plug-ins, devices or template files of its own. Subclasses decide what it creates.
#ifndef MPF_FRAMEWORK_TESTS_FRAMEWORKSTUB_H
#define MPF_FRAMEWORK_TESTS_FRAMEWORKSTUB_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "RkCore/RkUuid.h"

#include <string>

namespace mpftest {

class FrameworkStub : public MPF_SDK::BaseObject, public MPF::IFramework, public MPF::IFactory {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IFactory::Uuid()) {
      *out = static_cast<MPF::IFactory*>(this);
    } else if (out && id == MPF::IFramework::Uuid()) {
      *out = static_cast<MPF::IFramework*>(this);
    } else {
      return BaseObject::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Initialize(const std::string&) override {}
  MPF::ICollection<RK_BASE::IRkUnknown>* GetPlugins(const _RK_UUID*) override { return nullptr; }
  MPF::ICollection<RK_BASE::IRkUnknown>* GetDevices(const MPF::_DEVICE_CLASS*,
                                                    const MPF::_DEVICE_SUBCLASS*) override {
    return nullptr;
  }
  void LoadTemplateDefinition(std::string) override {}
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjectInfo() override { return nullptr; }
  int CanCreateObject(const _RK_UUID&) override { return 1; }
};

}  // namespace mpftest

#endif
