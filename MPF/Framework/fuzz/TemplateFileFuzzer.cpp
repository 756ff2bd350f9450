// TemplateFileFuzzer.cpp: libFuzzer target: the input as a template definition file, loaded by the template
// factory, every template it names created and built.
#include "FrameworkStub.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/IReferenceClock.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "MPF/SDK/RkThrow.h"
#include "ObjectFactory.h"
#include "RkCore/RkUuid.h"
#include "TemplateFactory.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A clock without a timer thread, so that each template costs nothing to make.
class QuietClock : public MPF_SDK::BaseObject, public MPF::IReferenceClock {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (out && RK_CORE::RkUuid(iid) == MPF::IReferenceClock::Uuid()) {
      AddRef();
      *out = static_cast<MPF::IReferenceClock*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  unsigned long long GetTime() override { return 0; }
  MPF::ITimer* CreateTimer() override { return nullptr; }
};

// Makes quiet clocks and real pipelines; every other class is unknown, as it would be
// without plug-ins.
class FuzzFramework : public mpftest::FrameworkStub {
 public:
  RK_BASE::IRkUnknown* CreateObject(const _RK_UUID& classId) override {
    const RK_CORE::RkUuid id(classId);
    if (id == MPF::kClsIdDefaultSystemClock) {
      RkAutoRef<QuietClock> clock(new QuietClock(), 0);
      return clock->GetIRkUnknown();
    }
    if (id == MPF::kClsIdPipeline) return m_objects.CreateObject(classId);
    MPF_SDK::ThrowError(__FILE__, __LINE__, "fuzz", MPF::F_UNKNOWN_CLASS_ID);
  }

 private:
  MPF::ObjectFactory m_objects;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = "/tmp/mpf-template-fuzz-" + std::to_string(getpid()) + ".xml";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  } else {
    return 0;
  }
  RkAutoRef<FuzzFramework> framework(new FuzzFramework(), 0);
  MPF::TemplateFactory factory;
  try {
    factory.Initialize(framework.RawPtr(), "/nonexistent");
    factory.LoadTemplateDefinition(path);
  } catch (const RK_BASE::RkException&) {
    // Refused files are expected; the templates read before the refusal stay.
  }
  // Every identifier the input spells is tried as a template id.
  for (size_t at = 0; at + RK_UUID_STRING_LENGTH <= text.size(); ++at) {
    const std::string candidate = text.substr(at, RK_UUID_STRING_LENGTH);
    _RK_UUID id{};
    if (!RkUuidFromString(candidate.c_str(), &id) || !factory.CanCreateObject(id)) continue;
    try {
      RkAutoRef<RK_BASE::IRkUnknown> made(factory.CreateObject(id), 0);
      RkAutoRef<MPF::ITemplate> madeTemplate;
      madeTemplate.Query(made.RawPtr());
      RkAutoRef<MPF::IPipeline> pipeline(madeTemplate->Build(), 0);
    } catch (const RK_BASE::RkException&) {
      // Unknown classes, bad ids and links: refusals, not faults.
    }
  }
  factory.Reset();
  std::remove(path.c_str());
  return 0;
}
