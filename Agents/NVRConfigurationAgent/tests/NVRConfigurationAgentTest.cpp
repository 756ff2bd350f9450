// NVRConfigurationAgentTest.cpp: the NVR configuration agent's entry, table orders, sink check, own factory
// and its silence on replies.
#include "System/NVRConfigurationAgent.h"

#include "AgentBench/AgentBench.h"
#include "System/INVRConfigurationAsync.h"
#include "System/UpnpActionResponse.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using agenttest::Held;

// Serves twice: to create the agent and to build the replies fed to it.
constexpr const char* kUrn = "urn:schemas-varno-com:service:NVRConfiguration:1";

/// A sink of the NVR configuration agent: it has nothing to be told.
class NvrSink : public agenttest::RecordingSink, public INVRConfigurationAsync {
 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = INVRConfigurationAsync::Guid();
    return guid;
  }
  // Gives the address of the interface part, which can differ from that of the whole sink.
  void* SinkView() override { return static_cast<INVRConfigurationAsync*>(this); }
};

// Makes the agent as a host would, through the plug-in's entry, but without an owning device
// agent. The caller takes the result into a Held.
NVRConfigurationAgent* NewAgent() {
  // Has to match the entry's real signature, since the cast from an untyped pointer lets the
  // compiler check nothing.
  typedef int (*NvrEntry)(DeviceAgent*, const char*, ServiceAgent**);
  const NvrEntry entry = reinterpret_cast<NvrEntry>(
      const_cast<void*>(ZentorrLoader::LoadEntryProc("NVRConfigurationAgent.so", "NewNVRConfiguration", 1)));
  ServiceAgent* agentBase = nullptr;
  // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot stand in
  // a function that returns one.
  EXPECT_EQ(entry(nullptr, kUrn, &agentBase), 1);
  NVRConfigurationAgent* agent = static_cast<NVRConfigurationAgent*>(agentBase);
  return agent;
}

}  // namespace

// Each row holds a URN, the expected result and the version the agent then speaks. Asking for 3
// gives "1", and a URN without a version gives "0". A foreign domain is -13, an unknown type -14
// and a URN cut off after the domain -11; "NvrConfiguration" shows that the type is compared with
// regard to case.
TEST(NVRConfigurationAgentTest, TheEntryChecksTheUrnAndSpeaksTheLowerVersion) {
  agenttest::CheckEntry("NVRConfigurationAgent.so", "NewNVRConfiguration", "NVRConfiguration",
                        {
                            {"urn:schemas-varno-com:service:NVRConfiguration:3", 1, "1"},
                            {"urn:schemas-varno-com:service:NVRConfiguration", 1, "0"},
                            {"urn:schemas-other-com:service:NVRConfiguration:1", -13, nullptr},
                            {"urn:schemas-varno-com:service:NvrConfiguration:1", -14, nullptr},
                            {"urn:schemas-varno-com", -11, nullptr},
                        });
}

// Callers built separately reach these methods by position in the virtual table, so adding or
// reordering a virtual method would send their calls to the wrong one. The numbers here pin those
// positions.
TEST(NVRConfigurationAgentTest, TheClassAndTheInterfaceKeepTheirOrders) {
  const std::vector<long> classSlots = {
      zttest::SlotOf(&NVRConfigurationAgent::GetConfigurationSync),
      zttest::SlotOf(&NVRConfigurationAgent::SetConfigurationSync),
      zttest::SlotOf(&NVRConfigurationAgent::ResetConfigurationSync),
      zttest::SlotOf(&NVRConfigurationAgent::IdentifySync),
  };
  // The four own operations follow the 49 of ServiceAgent: GetConfigurationSync is 49 and
  // IdentifySync 52.
  for (size_t i = 0; i < classSlots.size(); ++i) EXPECT_EQ(classSlots[i], static_cast<long>(49 + i)) << i;
  // Overrides of base methods keep the base's slots, so these two stay below 49.
  EXPECT_EQ(zttest::SlotOf(&NVRConfigurationAgent::Start), 9);
  EXPECT_EQ(zttest::SlotOf(&NVRConfigurationAgent::GetFactory), 35);
  const std::vector<long> interfaceSlots = {
      zttest::SlotOf(&INVRConfigurationAgent::SetControlAsync),
      zttest::SlotOf(&INVRConfigurationAgent::Start),
      zttest::SlotOf(&INVRConfigurationAgent::Stop),
      zttest::SlotOf(&INVRConfigurationAgent::GetConfigurationSync),
      zttest::SlotOf(&INVRConfigurationAgent::SetConfigurationSync),
      zttest::SlotOf(&INVRConfigurationAgent::ResetConfigurationSync),
      zttest::SlotOf(&INVRConfigurationAgent::IdentifySync),
      zttest::SlotOf(&INVRConfigurationAgent::GetFactory),
  };
  // Counting starts at 2 because the virtual destructor, declared first, takes two slots in the
  // Itanium C++ ABI. SetControlAsync is thus 2 and GetFactory, the last of eight, 9.
  for (size_t i = 0; i < interfaceSlots.size(); ++i)
    EXPECT_EQ(interfaceSlots[i], static_cast<long>(2 + i)) << i;
}

TEST(NVRConfigurationAgentTest, TheSinkCheckTheOwnFactoryAndNoDispatch) {
  Held<NVRConfigurationAgent> agent(NewAgent());
  void* view = nullptr;
  // Asks with the GUID written out, which ties the text to the numeric interface id behind Guid().
  ASSERT_EQ(agent->QueryInterface(CRkGuid("60207043-FEB9-4a8a-AB2F-31DBDB7DE064"), &view), 1);
  INVRConfigurationAgent* face = static_cast<INVRConfigurationAgent*>(view);
  // The view must be the interface part of this same agent; a bare agent address would make calls
  // through `face` use the wrong table.
  EXPECT_EQ(face, static_cast<INVRConfigurationAgent*>(agent.ptr));

  Held<NvrSink> first(new NvrSink());
  Held<NvrSink> refused(new NvrSink());
  // Makes this sink deny the interface, so it stands for one of a foreign kind.
  refused->answersSink = false;
  zttest::Fault expected;
  expected.code = -7;
  expected.catalogue = "System/MsgSystemGen";
  expected.msg = 0x23007530u;
  expected.params = {"zentorrPtr", "NVRConfigurationAgent::SetControlAsync"};
  expected.throwFile = "NVRConfigurationAgent";
  agenttest::ExpectSinkRefused(*agent.ptr, first.ptr, refused.ptr, expected);
  // A null sink given through the interface meets the same check, and 115 is the agent's
  // kLineSetControlAsync.
  EXPECT_EQ(zttest::FaultFrom([&] { face->SetControlAsync(nullptr); }).throwLine, 115u);

  // No factory before Start; Start loads one; Stop keeps it.
  EXPECT_EQ(face->GetFactory(), nullptr);
  face->Start();
  // Each GetFactory that succeeds hands over a reference, so each result gets its own Held.
  Held<ZentorrFactory> loaded(face->GetFactory());
  EXPECT_NE(loaded.ptr, nullptr);
  face->Stop();
  EXPECT_EQ(agent->IsActive(), 0);
  Held<ZentorrFactory> kept(face->GetFactory());
  // The same pointer shows that Stop neither dropped the factory nor replaced it.
  EXPECT_EQ(kept.ptr, loaded.ptr);

  // A reply, even an error reply with a sink set, reaches nobody.
  for (int error : {0, 501}) {
    // A fresh response for each pass keeps the error 501 reply apart from the plain one.
    UpnpActionResponse response;
    agenttest::BuildReply(response, kUrn, "GetConfiguration", "1", error);
    agent->OnActionResponse(response);
  }
  // `first` went through the sink check above, so an empty record means the replies were not
  // passed on to it.
  EXPECT_TRUE(first->Lines().empty());
}
