// FrameworkTestSupport.h: helpers shared by the framework's tests.
#ifndef MPF_FRAMEWORK_TESTS_FRAMEWORKTESTSUPPORT_H
#define MPF_FRAMEWORK_TESTS_FRAMEWORKTESTSUPPORT_H

#include "../../SDK/tests/SdkTestSupport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/ITimerSink.h"
#include "RkCore/RkUuid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace FrameworkTest {

using SdkTest::Raised;
using SdkTest::RefCount;

/// A timer sink that counts its calls and runs an optional action on each.
class CountingSink : public MPF_SDK::BaseObject, public MPF::ITimerSink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  // Unlike the framework stub, this has no check on out, so a query for ITimerSink needs a valid
  // pointer.
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    if (RK_CORE::RkUuid(iid) == MPF::ITimerSink::Uuid()) {
      AddRef();
      *out = static_cast<MPF::ITimerSink*>(this);
      return 1;
    }
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  void Notify(void* context) override {
    // Stored before the count goes up, so a test that sees a new value in calls can already read
    // the matching context.
    lastContext.store(context);
    if (onNotify) onNotify();
    // Counted after the action, so a call is visible only once its action has finished; an action
    // that throws is not counted.
    ++calls;
  }

  std::atomic<int> calls{0};
  std::atomic<void*> lastContext{nullptr};
  // Not atomic, unlike the other two fields: set it before the sink can be notified from another
  // thread.
  std::function<void()> onNotify;
};

}  // namespace FrameworkTest

#endif
