// SimulationTest.cpp: the simulated managers and the service manager that hands them out.
#include "System/AlarmConfig.h"
#include "System/ArraySimulation.h"
#include "System/AxisParameters.h"
#include "System/IRunStatus.h"
#include "System/LensSimulation.h"
#include "System/PositioningSimulation.h"
#include "System/RecordedQueriesSimulation.h"
#include "System/RelayAlarmSimulation.h"
#include "System/RelayConfig.h"
#include "System/RkThrow.h"
#include "System/SimServiceManager.h"
#include "System/ZtResult.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace devsim;

namespace {

// Holds the one reference a new object starts with and gives it up at the end of the scope, also
// when an ASSERT leaves the test early. It must not be copied: the copy would release the same
// reference again.
template <class T>
struct Counted {
  T* ptr;
  explicit Counted(T* p) : ptr(p) {}
  ~Counted() { ptr->Release(-1); }
};

}  // namespace

TEST(SimServiceManagerTest, HandsOutAttachedSimulationsByIdAndGuidWithoutAReference) {
  Counted<SimServiceManager> manager(new SimServiceManager());
  // The test keeps its own shared pointer, so the simulation is still alive after Detach, and
  // lens.get() can be compared with what the manager hands out.
  auto lens = std::make_shared<LensSimulation>();
  manager.ptr->Attach(lens);
  // AddRef(0) adds nothing and returns the count, which makes it a way to read it. The same call
  // after both queries must give the same number, so the caller has nothing to release.
  const RK_INT32 before = manager.ptr->AddRef(0);

  INTERFACE_ZT byId = nullptr;
  EXPECT_EQ(manager.ptr->QueryInterface(static_cast<INTERFACE_ID>(ILensControlManager::kInterfaceId), &byId),
            1);
  // The cast matters: the interface part of an object may lie at another address than the object
  // itself, and the query returns the interface.
  EXPECT_EQ(byId, static_cast<ILensControlManager*>(lens.get()));
  INTERFACE_ZT byGuid = nullptr;
  EXPECT_EQ(manager.ptr->QueryInterface(ILensControlManager::Guid(), &byGuid), 1);
  EXPECT_EQ(byGuid, byId);
  EXPECT_EQ(manager.ptr->AddRef(0), before);

  // Everything else as the base answers it.
  INTERFACE_ZT status = nullptr;
  // IRunStatus was never attached, yet it is found, while an interface that neither the base nor
  // an attached simulation offers gives a negative result.
  EXPECT_EQ(manager.ptr->QueryInterface(IRunStatus::Guid(), &status), 1);
  INTERFACE_ZT none = nullptr;
  EXPECT_LT(manager.ptr->QueryInterface(IPositioningControlManager::Guid(), &none), 0);
  // A missing output pointer is reported as -9, even though the interface itself is attached.
  EXPECT_EQ(manager.ptr->QueryInterface(ILensControlManager::Guid(), nullptr), -9);

  manager.ptr->Detach(ILensControlManager::Guid());
  EXPECT_LT(manager.ptr->QueryInterface(ILensControlManager::Guid(), &none), 0);
}

TEST(LensSimulationTest, SetsChangeTheStateGetsAnswerItCommandsAreLogged) {
  LensSimulation lens;
  lens.SetMag(nullptr, 7);
  RK_UINT16 value = 0;
  lens.GetMag(nullptr, value);
  EXPECT_EQ(value, 7);
  // State is taken as a copy, changed in one field and put back whole, so the magnification set
  // before is kept.
  LensSimulation::State state = lens.Get();
  state.maxAov = 65535;
  // 65535 is the largest value the 16-bit output can hold, so this also shows that nothing is cut
  // off on the way.
  lens.Set(state);
  lens.GetMaxAOV(nullptr, value);
  EXPECT_EQ(value, 65535);
  lens.Iris(nullptr, 255);
  lens.AutoIris(nullptr, 1);
  EXPECT_EQ(lens.Get().autoIris, 1);

  // The log identifies an operation by number and holds its arguments as text: 9 is SetMag, 1 is
  // Iris and 6 is AutoIris. Number 4, Stop, was not called.
  EXPECT_TRUE(lens.CalledWith(9, {"7"}));
  EXPECT_TRUE(lens.CalledWith(1, {"255"}));
  EXPECT_TRUE(lens.CalledWith(6, {"1"}));
  EXPECT_FALSE(lens.Called(4));
  // Five entries: SetMag, GetMag, GetMaxAOV, Iris and AutoIris. Get and Set on the state belong to
  // the test's side and leave no entry.
  EXPECT_EQ(lens.Calls().size(), 5u);
  lens.ClearCalls();
  EXPECT_TRUE(lens.Calls().empty());
}

TEST(LensSimulationTest, InjectedFailuresAreThrownOnceOrUntilStopped) {
  LensSimulation lens;
  // The failure is tied to operation 4, which is Stop, and is used up by the first call. The
  // second Stop passes.
  lens.FailNext(4, RkMakeException<0x03007532>(-42, "System/MsgSystemGen", 5, "Source/Sim"));
  const zttest::Fault fault = zttest::FaultFrom([&] { lens.Stop(nullptr); });
  EXPECT_EQ(fault.code, -42);
  // The line number given to RkMakeException travels with the exception, so the test sees the
  // injected fault and not another one with the same code.
  EXPECT_EQ(fault.throwLine, 5u);
  EXPECT_NO_THROW(lens.Stop(nullptr));
  EXPECT_NO_THROW(lens.Zoom(nullptr, 1)) << "only the operation named fails";

  // Unlike FailNext, this stays in force until StopFailing, hence three attempts in a row.
  lens.FailAlways(9, RkMakeException<0x03007532>(-43, "System/MsgSystemGen", 6, "Source/Sim"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(zttest::FaultFrom([&] { lens.SetMag(nullptr, 3); }).code, -43);
  // The value is still the initial 1 and not 3, so the fault is raised before the state is
  // touched.
  EXPECT_EQ(lens.Get().magnification, 1) << "a failed Set changes nothing";
  lens.StopFailing();
  EXPECT_NO_THROW(lens.SetMag(nullptr, 3));
  // Seven entries: two Stops, one Zoom, three failed SetMags and the one that succeeded.
  EXPECT_EQ(lens.Calls().size(), 7u) << "failed calls are logged too";
}

// The banks are wired in order: element i reads as physical input (output) i, never written or
// after a configuration that names none (the console sends -1); one written with a number keeps it.
TEST(BankSimulationTest, AnElementReadsAsItsOwnPhysicalInputOrOutput) {
  AlarmArraySimulation alarms;
  RelayArraySimulation relays;
  BankSimulation::State four;
  four.size = 4;
  alarms.Set(four);
  relays.Set(four);
  // The first and the last element of a bank of four, the two ends of the valid range.
  for (int element : {0, 3}) {
    SCOPED_TRACE(element);
    auto* alarm = new AlarmConfig();
    alarms.GetConfiguration(nullptr, static_cast<RK_UINT32>(element), alarm);
    EXPECT_EQ(alarm->GetPhysicalInput(), element) << "never written";
    // The -1 stands for no input named. The dwell time goes along to show that the rest of the
    // configuration is stored even though the input number is replaced on reading.
    alarm->SetPhysicalInput(-1);
    alarm->SetDwellTime(7);
    alarms.SetConfiguration(nullptr, static_cast<RK_UINT32>(element), alarm);
    auto* read = new AlarmConfig();
    alarms.GetConfiguration(nullptr, static_cast<RK_UINT32>(element), read);
    EXPECT_EQ(read->GetPhysicalInput(), element) << "written without one";
    EXPECT_EQ(read->GetDwellTime(), 7);
    // Here 5 lies beyond the bank's four elements and is still returned as written, so an explicit
    // number is not checked against the size.
    read->SetPhysicalInput(5);
    alarms.SetConfiguration(nullptr, static_cast<RK_UINT32>(element), read);
    // Reads into the object that still holds -1, so the 5 must have come from the bank.
    alarms.GetConfiguration(nullptr, static_cast<RK_UINT32>(element), alarm);
    EXPECT_EQ(alarm->GetPhysicalInput(), 5);

    auto* relay = new RelayConfig();
    int id = element;
    // The relay bank takes its element through a pointer to int, whereas the alarm bank takes an
    // unsigned value.
    relays.GetConfiguration(nullptr, &id, relay);
    EXPECT_EQ(relay->GetPhysicalOutput(), element);
    relay->SetPhysicalOutput(-1);
    relays.SetConfiguration(nullptr, &id, relay);
    auto* again = new RelayConfig();
    relays.GetConfiguration(nullptr, &id, again);
    EXPECT_EQ(again->GetPhysicalOutput(), element);
    // The objects were made with plain new and are released by hand. No ASSERT stands between, so
    // this point is reached even when a check fails.
    for (AlarmConfig* value : {alarm, read}) value->Release(-1);
    for (RelayConfig* value : {relay, again}) value->Release(-1);
  }
}

// The simulated inputs raise their alarms whatever they were told: one never configured, or reset,
// reads as enabled; a configuration written disabled reads back disabled.
TEST(BankSimulationTest, AnAlarmInputNeverConfiguredOrResetReadsAsEnabled) {
  AlarmArraySimulation bank;
  BankSimulation::State two;
  two.size = 2;
  bank.Set(two);
  AlarmSimulation single;
  // The three tables run in parallel: index 0 is element 1 of the bank, index 1 the single input.
  // Their calls differ by the element argument, and the lambdas hide that from the loop.
  const std::function<void(AlarmConfig*)> reads[] = {
      [&](AlarmConfig* c) { bank.GetConfiguration(nullptr, 1, c); },
      [&](AlarmConfig* c) { single.GetConfiguration(nullptr, c); }};
  const std::function<void(AlarmConfig*)> writes[] = {
      [&](AlarmConfig* c) { bank.SetConfiguration(nullptr, 1, c); },
      [&](AlarmConfig* c) { single.SetConfiguration(nullptr, c); }};
  const std::function<void()> resets[] = {[&] { bank.ResetConfiguration(nullptr, 1); },
                                          [&] { single.ResetConfiguration(nullptr); }};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "array element" : "single input");
    Counted<AlarmConfig> config(new AlarmConfig());
    reads[k](config.ptr);
    EXPECT_EQ(config.ptr->GetEnabled(), 1) << "never configured";
    config.ptr->SetEnabled(0);
    writes[k](config.ptr);
    // A second object, so that the 0 is read from the simulation and not left over from the one
    // just written.
    Counted<AlarmConfig> read(new AlarmConfig());
    reads[k](read.ptr);
    EXPECT_EQ(read.ptr->GetEnabled(), 0) << "written disabled";
    resets[k]();
    // The object holds 0 from the step before, so a 1 proves that the reset configuration was
    // really written into it.
    reads[k](read.ptr);
    EXPECT_EQ(read.ptr->GetEnabled(), 1) << "reset";
  }
  // The other element of the bank was never written.
  Counted<AlarmConfig> other(new AlarmConfig());
  bank.GetConfiguration(nullptr, 0, other.ptr);
  EXPECT_EQ(other.ptr->GetEnabled(), 1);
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
  // Y was set on neither side, so an unset axis must come through as unset and not as zero.
  EXPECT_EQ(out->GetYTranslation(), in->GetYTranslation());
  // Taken before GetVelocity is called, hence two entries: the set and the get.
  const std::vector<Call> calls = head.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The axis object is logged in its text form, where the 12 of the X translation must appear.
  EXPECT_NE(calls[0].arguments.at(0).find("12"), std::string::npos) << calls[0].arguments[0];

  AxisParameters* untouched = new AxisParameters();
  head.GetVelocity(nullptr, untouched);
  EXPECT_EQ(untouched->GetXTranslation(), 0x7FFFFFFF) << "nothing set: the object stays unset";
  for (AxisParameters* p : {in, out, untouched}) p->Release(-1);
}

TEST(SimulationThreadTest, ConcurrentCallsAreAllLogged) {
  LensSimulation lens;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value, because the loop goes on changing t while the
    // threads run. The lens is shared by reference and outlives them through the joins below.
    threads.emplace_back([&lens, t] {
      for (int i = 0; i < 100; ++i) {
        RK_UINT16 value = 0;
        lens.SetMag(nullptr, static_cast<RK_UINT16>(t));
        // The value read is not checked, since another thread may have set its own in between.
        // What counts is the log: 4 threads times 100 rounds times 2 calls make 800.
        lens.GetMag(nullptr, value);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(lens.Calls().size(), 800u);
}

// The control lines of a recorder's query script: each bound holds at its value and refuses one
// beyond; an unknown verb is left to the caller.
TEST(RecordedQueriesSimulationTest, DelaysAndFaultsWithinTheirBoundsAndTheLastQueriesNoted) {
  // One script serves all rows, so the order of the table matters. Each row lists the delay and
  // fault that hold after it, and a refused line must leave the earlier value: 300001 is refused
  // and the delay stays at 300000.
  RecordedQueriesSimulation script;
  const struct {
    const char* line;
    const char* reply;
    int delay;
    int fault;
  } cases[] = {
      {"query-delay 300000", "ok", 300000, 0}, {"query-delay 300001", "error", 300000, 0},
      {"query-delay 0", "ok", 0, 0},           {"query-delay -1", "error", 0, 0},
      {"query-delay 1000000", "error", 0, 0},  {"query-delay ", "error", 0, 0},
      {"query-delay 5 5", "error", 0, 0},      {"query-fault 400", "ok", 0, 400},
      {"query-fault 399", "error", 0, 400},    {"query-fault 999", "ok", 0, 999},
      {"query-fault 1000", "error", 0, 999},   {"query-fault 0", "ok", 0, 0},
      {"query-fault 1", "error", 0, 0},        {"query-fault x", "error", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string reply;
    // True means that the verb was recognised. Whether the value was accepted is told by the
    // reply, so "error" comes with true as well.
    ASSERT_TRUE(script.Answer(c.line, &reply));
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(script.QueryDelayMs(), c.delay);
    EXPECT_EQ(script.QueryFault(), c.fault);
  }
  std::string reply;
  // Playback refused and allowed again; only "on" and "off".
  const struct {
    // State carries over here too: "on " with a trailing space is refused, and playback stays
    // allowed from the "off" before it.
    const char* line;
    const char* reply;
    bool refused;
  } plays[] = {{"play refuse on", "ok", true},
               {"play refuse yes", "error", true},
               {"play refuse off", "ok", false},
               {"play refuse on ", "error", false},
               {"play refuse ", "error", false}};
  for (const auto& c : plays) {
    SCOPED_TRACE(c.line);
    ASSERT_TRUE(script.Answer(c.line, &reply));
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(script.PlayRefused(), c.refused);
  }
  // Without the space after it, the verb is not recognised, whereas "play refuse " above was known
  // but lacked its value. A longer word such as "query-delayed" does not match either.
  EXPECT_FALSE(script.Answer("play refuse", &reply));
  EXPECT_FALSE(script.Answer("query-delayed 5", &reply));
  EXPECT_FALSE(script.Answer("position?", &reply));
  ASSERT_TRUE(script.Answer("queries?", &reply));
  EXPECT_EQ(reply, "queries 0");
  // The count goes on; the list keeps the last sixteen.
  for (unsigned i = 0; i < RecordedQueriesSimulation::kKeptQueries + 1; ++i) script.NoteQuery(i, 40);
  // Seventeen queries were noted, numbered 0 to 16. The count says 17, but query 0 has dropped
  // out, so the list runs from 1/40 to 16/40.
  ASSERT_TRUE(script.Answer("queries?", &reply));
  std::string expected = "queries 17";
  for (unsigned i = 1; i <= 16; ++i) expected += " " + std::to_string(i) + "/40";
  EXPECT_EQ(reply, expected);
  // What was asked, one word a query, the last sixteen kept; nothing asked splits the line.
  ASSERT_TRUE(script.Answer("asked?", &reply));
  EXPECT_EQ(reply, "asked 0");
  // Becomes the oldest of seventeen entries and is pushed out, so it is missing from the list
  // expected below.
  script.NoteAsked("", "AllRecord", 5);
  // Space, comma and newline each turn into an underscore, since they would split the reply, and
  // an empty type is shown as an asterisk: "uuid:a_b_c_d,*,4".
  script.NoteAsked("uuid:a b,c\nd", "", 4);
  for (unsigned i = 0; i < RecordedQueriesSimulation::kKeptQueries - 1; ++i)
    script.NoteAsked("uuid:c", "T", 2);
  ASSERT_TRUE(script.Answer("asked?", &reply));
  expected = "asked 17 uuid:a_b_c_d,*,4";
  for (unsigned i = 0; i < RecordedQueriesSimulation::kKeptQueries - 1; ++i) expected += " uuid:c,T,2";
  EXPECT_EQ(reply, expected);
  script.NoteAsked("", "AllRecord", 5);
  ASSERT_TRUE(script.Answer("asked?", &reply));
  // The expected tail is 14 characters long with its leading space. The empty first argument also
  // appears as an asterisk.
  EXPECT_EQ(reply.substr(reply.size() - 14), " *,AllRecord,5");
  // It is found under its own interface.
  Counted<SimServiceManager> manager(new SimServiceManager());
  auto attached = std::make_shared<RecordedQueriesSimulation>();
  manager.ptr->Attach(attached);
  void* view = nullptr;
  ASSERT_EQ(manager.ptr->QueryInterface(IRecordedQueries::Guid(), &view), ZT_RESULT::kOk);
  // As with the lens above, the comparison is with the interface part of the object. The view is a
  // plain pointer, and the shared pointer keeps its target alive.
  EXPECT_EQ(view, static_cast<IRecordedQueries*>(attached.get()));
}
