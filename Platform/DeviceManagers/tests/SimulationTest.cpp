// SimulationTest.cpp: the simulated managers and the service manager that hands them out.
#include "System/AxisParameters.h"
#include "System/IRunStatus.h"
#include "System/LensSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RkThrow.h"
#include "System/SimServiceManager.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace devsim;

namespace {

// Takes over the reference that `new` gave and releases it when the test ends. Not to be copied:
// both copies would release the same reference.
template <class T>
struct Counted {
  T* ptr;
  explicit Counted(T* p) : ptr(p) {}
  ~Counted() { ptr->Release(-1); }
};

}  // namespace

TEST(SimServiceManagerTest, HandsOutAttachedSimulationsByIdAndGuidWithoutAReference) {
  Counted<SimServiceManager> manager(new SimServiceManager());
  auto lens = std::make_shared<LensSimulation>();
  manager.ptr->Attach(lens);
  // Adding 0 reads the count without changing it; the same call after the queries shows whether
  // they took a reference.
  const RK_INT32 before = manager.ptr->AddRef(0);

  INTERFACE_ZT byId = nullptr;
  // The cast selects the overload taking an interface id, which SimServiceManager does not
  // override; the test expects it to find the simulation all the same.
  EXPECT_EQ(manager.ptr->QueryInterface(static_cast<INTERFACE_ID>(ILensControlManager::kInterfaceId), &byId),
            1);
  // Compared through the interface type, since a class with several bases may have a different
  // address for each of them.
  EXPECT_EQ(byId, static_cast<ILensControlManager*>(lens.get()));
  INTERFACE_ZT byGuid = nullptr;
  EXPECT_EQ(manager.ptr->QueryInterface(ILensControlManager::Guid(), &byGuid), 1);
  EXPECT_EQ(byGuid, byId);
  EXPECT_EQ(manager.ptr->AddRef(0), before);

  // Everything else as the base answers it.
  INTERFACE_ZT status = nullptr;
  EXPECT_EQ(manager.ptr->QueryInterface(IRunStatus::Guid(), &status), 1);
  INTERFACE_ZT none = nullptr;
  // No positioning simulation is attached, so the request falls through to the base, which refuses
  // it with a negative result.
  EXPECT_LT(manager.ptr->QueryInterface(IPositioningControlManager::Guid(), &none), 0);
  EXPECT_EQ(manager.ptr->QueryInterface(ILensControlManager::Guid(), nullptr), -9);

  manager.ptr->Detach(ILensControlManager::Guid());
  // `lens` is still alive in this test, so the refusal comes from the emptied map entry and not
  // from the object's end.
  EXPECT_LT(manager.ptr->QueryInterface(ILensControlManager::Guid(), &none), 0);
}

TEST(LensSimulationTest, SetsChangeTheStateGetsAnswerItCommandsAreLogged) {
  LensSimulation lens;
  lens.SetMag(nullptr, 7);
  RK_UINT16 value = 0;
  lens.GetMag(nullptr, value);
  EXPECT_EQ(value, 7);
  LensSimulation::State state = lens.Get();
  // The largest 16-bit value, to show that it comes back whole.
  state.maxAov = 65535;
  lens.Set(state);
  lens.GetMaxAOV(nullptr, value);
  EXPECT_EQ(value, 65535);
  lens.Iris(nullptr, 255);
  lens.AutoIris(nullptr, 1);
  EXPECT_EQ(lens.Get().autoIris, 1);

  EXPECT_TRUE(lens.CalledWith(9, {"7"}));
  EXPECT_TRUE(lens.CalledWith(1, {"255"}));
  EXPECT_TRUE(lens.CalledWith(6, {"1"}));
  EXPECT_FALSE(lens.Called(4));
  // SetMag, GetMag, GetMaxAOV, Iris and AutoIris make five; the test's own Get() and Set() of the
  // whole state are not logged.
  EXPECT_EQ(lens.Calls().size(), 5u);
  lens.ClearCalls();
  EXPECT_TRUE(lens.Calls().empty());
}

TEST(LensSimulationTest, InjectedFailuresAreThrownOnceOrUntilStopped) {
  LensSimulation lens;
  lens.FailNext(4, RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 5, "Source/Sim"));
  const zttest::Fault fault = zttest::FaultFrom([&] { lens.Stop(nullptr); });
  EXPECT_EQ(fault.code, -42);
  EXPECT_EQ(fault.throwLine, 5u);
  // The same operation again: the injected failure was used up by the first call.
  EXPECT_NO_THROW(lens.Stop(nullptr));
  EXPECT_NO_THROW(lens.Zoom(nullptr, 1)) << "only the operation named fails";

  lens.FailAlways(9, RkMakeException<0x03007532>(-43, "System/MsgSystemGen", 6, "Source/Sim"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zttest::FaultFrom([&] { lens.SetMag(nullptr, 3); }).code, -43);
  // 1 is the magnification before any Set; the three refused calls asked for 3.
  EXPECT_EQ(lens.Get().magnification, 1) << "a failed Set changes nothing";
  lens.StopFailing();
  EXPECT_NO_THROW(lens.SetMag(nullptr, 3));
  // Two Stop, one Zoom, three refused SetMag and one accepted SetMag: 2 + 1 + 3 + 1 = 7.
  EXPECT_EQ(lens.Calls().size(), 7u) << "failed calls are logged too";
}

TEST(PositioningSimulationTest, ValuesRoundTripThroughTheirXmlForm) {
  PositioningSimulation head;
  AxisParameters* in = new AxisParameters();
  in->SetXTranslation(12);
  in->SetZRotation(-3);
  head.SetPosition(nullptr, in);
  AxisParameters* out = new AxisParameters();
  head.GetPosition(nullptr, out);
  EXPECT_EQ(out->GetXTranslation(), 12);
  EXPECT_EQ(out->GetZRotation(), -3);
  // Y was never set on `in`, so this checks that an unset field also survives the way through XML.
  EXPECT_EQ(out->GetYTranslation(), in->GetYTranslation());
  const std::vector<Call> calls = head.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // calls[0] is SetPosition, whose first argument is the XML of `in`; the 12 set above must appear
  // in it.
  EXPECT_NE(calls[0].arguments.at(0).find("12"), std::string::npos) << calls[0].arguments[0];

  AxisParameters* untouched = new AxisParameters();
  // Only a position was stored, so this also shows that the velocity is kept apart from it.
  head.GetVelocity(nullptr, untouched);
  EXPECT_EQ(untouched->GetXTranslation(), 0x7FFFFFFF) << "nothing set: the object stays unset";
  for (AxisParameters* p : {in, out, untouched}) p->Release(-1);
}

TEST(SimulationThreadTest, ConcurrentCallsAreAllLogged) {
  LensSimulation lens;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&lens, t] {
      for (int i = 0; i < 100; ++i) {
        // The value read is not checked: another thread may set the magnification between the two
        // calls. Only the number of logged calls is certain.
        RK_UINT16 value = 0;
        lens.SetMag(nullptr, static_cast<RK_UINT16>(t));
        lens.GetMag(nullptr, value);
      }
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads, 100 rounds, 2 calls each: 800. A smaller number would mean that entries were lost.
  EXPECT_EQ(lens.Calls().size(), 800u);
}
