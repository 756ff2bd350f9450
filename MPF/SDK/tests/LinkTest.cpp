// LinkTest.cpp: negotiation and connection of links, their failures, the output link's destructor and the
// input queue.
#include "MPF/SDK/BaseInputLink.h"
#include "MPF/SDK/BaseOutputLink.h"
#include "MPF/SDK/RkThrow.h"

#include "LinkTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using MPF_SDK::BaseInputLink;
using MPF_SDK::BaseOutputLink;
using RK_BASE::RkException;
using SdkTest::kAudio;
using SdkTest::kVideo;
using SdkTest::NewInput;
using SdkTest::NewOutput;
using SdkTest::Raised;
using SdkTest::RefCount;
using SdkTest::TestOwner;

namespace {

// Takes links through connecting, refusing, failing, disconnecting and delivering buffers. Connect
// on one link offers a type through the peer's ReceiveConnection, which answers 1 to accept and 0
// to refuse. Connected links hold references to each other, so the tests disconnect them or
// release both references by hand. Buffers enter through WriteData, which asks the owner first and
// then, on a queued link, stores what the owner accepted. TestOwner scripts the owner's answers
// and counts what it is told; the comparison here looks at class and subclass only.
bool SameType(const MPF::_MEDIA_TYPE& a, const MPF::_MEDIA_TYPE& b) {
  return a.mediaClass == b.mediaClass && a.mediaSubclass == b.mediaSubclass;
}

// An input link whose answer to a proposal the test scripts.
class ScriptedInput : public BaseInputLink {
 public:
  // Lists audio only, so the normal answer accepts no other type.
  explicit ScriptedInput(TestOwner& owner)
      : BaseInputLink("scripted", &owner, nullptr, SdkTest::MediaTypes({kAudio}).RawPtr(),
                      MPF_SDK::kSdkModuleId, owner.m_commandQueueLock, 0, MPF::FLOWMODEL_PUSH) {}
  // A script replaces the base class answer completely: unless the script sees to it, this link
  // does not record the peer, even when it answers 1. Without a script the normal negotiation
  // runs.
  int ReceiveConnection(MPF::ILink* peer, MPF::_FLOW_MODEL model, MPF::_MEDIA_TYPE& offered) override {
    if (onReceive) return onReceive(peer, model, offered);
    return BaseInputLink::ReceiveConnection(peer, model, offered);
  }
  std::function<int(MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&)> onReceive;
};

}  // namespace

TEST(BaseLinkTest, NegotiatesTheFirstTypeBothSidesList) {
  SdkTest::ScopedLogCapture log;
  TestOwner owner;
  // Video comes first in the output's list, but the input does not know it, so the two settle on
  // audio.
  auto output = NewOutput(owner, {kVideo, kAudio});
  auto input = NewInput(owner, {kAudio}, 1);
  output->Connect(input.RawPtr());
  EXPECT_TRUE(log->Contains("[INFO] Passed link succesfully connected.\n"));
  EXPECT_EQ(output->IsConnected(), 1);
  EXPECT_EQ(input->IsConnected(), 1);
  EXPECT_TRUE(SameType(output->GetConnectedMediaType(), kAudio));
  EXPECT_TRUE(SameType(input->GetConnectedMediaType(), kAudio));
  EXPECT_EQ(RefCount(output.RawPtr()), 2);  // each side holds the other
  EXPECT_EQ(RefCount(input.RawPtr()), 2);
  // GetConnectedLink returns a reference that the caller owns; the holder takes it over without
  // adding another.
  RkAutoRef<MPF::ILink> peer(output->GetConnectedLink(), 0);
  EXPECT_EQ(peer.RawPtr(), static_cast<MPF::ILink*>(input.RawPtr()));

  // Either side may end it; the negotiated type stays readable.
  input->Disconnect(1);
  EXPECT_EQ(output->IsConnected(), 0);
  EXPECT_EQ(input->IsConnected(), 0);
  // This reference is the test's own and outlives the disconnect. Kept, it would make the input's
  // count 2 below.
  peer.RawPtrRelease();
  EXPECT_EQ(RefCount(output.RawPtr()), 1);
  EXPECT_EQ(RefCount(input.RawPtr()), 1);
  EXPECT_TRUE(SameType(output->GetConnectedMediaType(), kAudio));
  // The input already ended the connection for both, so the output has nothing left to disconnect.
  const RkException again = Raised([&] { output->Disconnect(1); });
  EXPECT_EQ(again.GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  EXPECT_STREQ(again.GetMsg(), "Disconnect called on unconnected link.");
  const RkException none = Raised([&] { output->GetConnectedLink(); });
  EXPECT_EQ(none.GetErrorId(), MPF::F_LINK_NOT_CONNECTED);
  EXPECT_STREQ(none.GetMsg(), "No connected link.");

  // The input side may initiate as well, and a link connects again after a disconnect.
  input->Connect(output.RawPtr());
  EXPECT_EQ(output->IsConnected(), 1);
  // Without this the two links would keep each other alive.
  output->Disconnect(1);
}

TEST(BaseLinkTest, RefusedConnectionsLeaveBothSidesAlone) {
  TestOwner owner;
  auto output = NewOutput(owner, {kVideo});
  auto audioOnly = NewInput(owner, {kAudio}, 1);
  auto nothing = NewInput(owner, {}, 1);
  // Built with null in place of a type list, which has to act like an empty list.
  auto nullTypes = RkAutoRef<BaseInputLink>(
      new BaseInputLink("null types", &owner, nullptr, nullptr, MPF_SDK::kSdkModuleId,
                        owner.m_commandQueueLock, 1, MPF::FLOWMODEL_PUSH),
      0);
  auto empty = NewOutput(owner, {});
  // Same class, another subclass; same subclass number, another class.
  auto rawVideo = NewInput(owner, {{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12}}, 1);
  auto audioWithVideoSubclass = NewInput(owner, {{MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_VIDEO_MPEG4}}, 1);
  // All these cases end in the same error. Links are shared between cases, which works because a
  // refusal leaves them unconnected.
  const struct {
    const char* what;
    MPF::ILink* initiator;
    MPF::ILink* peer;
  } kCases[] = {
      {"no common type", output.RawPtr(), audioOnly.RawPtr()},
      {"receiver lists nothing", output.RawPtr(), nothing.RawPtr()},
      {"receiver built without types", output.RawPtr(), nullTypes.RawPtr()},
      {"initiator lists nothing", empty.RawPtr(), audioOnly.RawPtr()},
      {"subclass differs", output.RawPtr(), rawVideo.RawPtr()},
      {"class differs", output.RawPtr(), audioWithVideoSubclass.RawPtr()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Taken before the attempt, so the comparison below shows that a failed Connect gives back any
    // reference it took.
    const int peerRefs = RefCount(c.peer);
    const RkException e = Raised([&] { c.initiator->Connect(c.peer); });
    EXPECT_EQ(e.GetErrorId(), MPF::F_MEDIA_TYPE);
    EXPECT_STREQ(e.GetMsg(), "Connect failed due to invalid media type.");
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
    EXPECT_EQ(c.initiator->IsConnected(), 0);
    EXPECT_EQ(c.peer->IsConnected(), 0);
    EXPECT_EQ(RefCount(c.peer), peerRefs);
  }
}

TEST(BaseLinkTest, ConnectionFailuresHaveTheirTexts) {
  TestOwner owner;
  auto output = NewOutput(owner, {kAudio});
  auto input = NewInput(owner, {kAudio}, 1);
  auto other = NewInput(owner, {kAudio}, 1);
  // ReceiveConnection takes the type by non-const reference, so the constants need copies.
  MPF::_MEDIA_TYPE audio = kAudio;
  MPF::_MEDIA_TYPE video = kVideo;
  // Calls that must fail while nothing is connected. The pull case also offers video, which the
  // input does not list; getting the flow model error shows that the model is checked first.
  const struct {
    const char* what;
    std::function<void()> call;
    int errorId;
    const char* message;
  } kBefore[] = {
      {"null peer", [&] { output->Connect(nullptr); }, MPF::F_NULL_POINTER, "Connect passed NULL link."},
      {"null caller", [&] { input->ReceiveConnection(nullptr, MPF::FLOWMODEL_PUSH, audio); },
       MPF::F_NULL_POINTER, "NULL link passed to ReceiveConnection()."},
      {"pull model, checked before the types",
       [&] { input->ReceiveConnection(output.RawPtr(), MPF::FLOWMODEL_PULL, video); }, MPF::F_FLOW_MODEL,
       "Unsupported flow model passed to link"},
      {"flow model", [&] { output->GetFlowModel(); }, MPF::F_NOT_IMPLEMENTED,
       "Currently the SDK supports only push flow model."},
      {"read", [&] { output->ReadData(); }, MPF::F_NOT_IMPLEMENTED, "Only push flow model is supported."},
      {"end of stream", [&] { input->EndOfStream(); }, MPF::F_NOT_IMPLEMENTED,
       "EndOfStream not implemented."},
  };
  for (const auto& c : kBefore) {
    SCOPED_TRACE(c.what);
    const RkException e = Raised(c.call);
    EXPECT_EQ(e.GetErrorId(), c.errorId);
    EXPECT_STREQ(e.GetMsg(), c.message);
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  }
  // A type the link does not list is refused with 0 and no exception, which leaves the initiator
  // free to offer its next one.
  EXPECT_EQ(input->ReceiveConnection(output.RawPtr(), MPF::FLOWMODEL_PUSH, video), 0);
  EXPECT_EQ(input->IsConnected(), 0);

  output->Connect(input.RawPtr());
  // A connected link refuses a second Connect, even to a peer it could agree with.
  const RkException busy = Raised([&] { output->Connect(other.RawPtr()); });
  EXPECT_EQ(busy.GetErrorId(), MPF::F_ALREADY_IN_USE);
  EXPECT_STREQ(busy.GetMsg(), "Connect called on already connected link.");
  const RkException taken =
      Raised([&] { input->ReceiveConnection(other.RawPtr(), MPF::FLOWMODEL_PUSH, audio); });
  EXPECT_EQ(taken.GetErrorId(), MPF::F_ALREADY_IN_USE);
  EXPECT_STREQ(taken.GetMsg(), "Connection attempted on already connected link.");
  RkAutoRef<MPF::ILink> peer(output->GetConnectedLink(), 0);
  EXPECT_EQ(peer.RawPtr(), static_cast<MPF::ILink*>(input.RawPtr()));  // untouched
  peer.RawPtrRelease();
  output->Disconnect(1);
  // Neither refused attempt kept a reference to the other link.
  EXPECT_EQ(RefCount(other.RawPtr()), 1);
}

TEST(BaseLinkTest, InitiatorConfirmsOnlyTheLinkItIsConnectingTo) {
  TestOwner owner;
  auto output = NewOutput(owner, {kAudio});
  auto impostor = NewInput(owner, {kAudio}, 1);
  RkAutoRef<ScriptedInput> input(new ScriptedInput(owner), 0);
  // While output is connecting to input, the script confirms in the name of another link. The
  // output turns that down, the refusal goes back as the script's answer, and Connect ends as if
  // no type had matched.
  input->onReceive = [&](MPF::ILink*, MPF::_FLOW_MODEL model, MPF::_MEDIA_TYPE& offered) {
    return output->ReceiveConnection(impostor.RawPtr(), model, offered);
  };
  EXPECT_EQ(Raised([&] { output->Connect(input.RawPtr()); }).GetErrorId(), MPF::F_MEDIA_TYPE);
  EXPECT_EQ(RefCount(input.RawPtr()), 1);

  // A peer that fails: its exception passes, and the initiator holds nothing.
  input->onReceive = [](MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) -> int {
    MPF_THROW_MSG(MPF_SDK::kSdkModuleId, MPF::F_CONNECTION_FAILURE, "peer fails");
  };
  // The same output is used again, so the failed attempt before must have left it ready to
  // connect.
  const RkException e = Raised([&] { output->Connect(input.RawPtr()); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_CONNECTION_FAILURE);
  EXPECT_EQ(output->IsConnected(), 0);
  // The reference taken for the attempt is given back on the exception path too.
  EXPECT_EQ(RefCount(input.RawPtr()), 1);
}

TEST(BaseOutputLinkTest, DestructorDisconnectsBothSides) {
  TestOwner owner;
  auto input = NewInput(owner, {kAudio}, 1);
  auto output = NewOutput(owner, {kAudio});
  output->Connect(input.RawPtr());
  // Connected links hold each other, so the destructor runs only once a holder has
  // also released the input's reference; the input gives it up while disconnecting.
  BaseOutputLink* raw = output.Detach();
  // The count goes from 2 to 1 with the test's own reference, then to 0 with the one that belongs
  // to the input.
  raw->Release();
  raw->Release();
  EXPECT_EQ(input->IsConnected(), 0);
  // The destructor gave back the output's hold on the input.
  EXPECT_EQ(RefCount(input.RawPtr()), 1);
}

TEST(BaseOutputLinkTest, DestructorNotesAPeerThatFailsToDisconnect) {
  SdkTest::ScopedLogCapture log;
  TestOwner owner;
  // A peer that accepts without holding the output link, and so cannot disconnect.
  RkAutoRef<ScriptedInput> input(new ScriptedInput(owner), 0);
  input->onReceive = [](MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) { return 1; };
  auto output = NewOutput(owner, {kAudio});
  output->Connect(input.RawPtr());
  // Only the output holds its peer here. The input has no reference to the output, so the release
  // below is enough to run the destructor.
  EXPECT_EQ(RefCount(input.RawPtr()), 2);
  output.RawPtrRelease();
  // The input raises because it never recorded a connection. The destructor catches this and logs
  // the error's id and message, so the release returns normally.
  EXPECT_TRUE(
      log->Contains("[NOTICE] Exception thrown in destructor while disconnecting link: Error Id[-11] "
                    "Message[Disconnect called on unconnected link.].\n"));
  // The reference to the input is released although its disconnect failed.
  EXPECT_EQ(RefCount(input.RawPtr()), 1);
}

TEST(BaseInputLinkTest, DirectDeliveryCallsTheOwnerOnly) {
  TestOwner owner;
  // The last argument picks the mode: 0 hands buffers straight to the owner, 1 queues them.
  auto input = NewInput(owner, {kAudio}, 0);
  auto buffers = SdkTest::Buffers(2);
  // In this mode the result is the owner's own answer, first 1 and then 0.
  EXPECT_EQ(input->WriteData(buffers[0].RawPtr(), 0), 1);
  owner.m_peekResult = 0;
  EXPECT_EQ(input->WriteData(buffers[1].RawPtr(), 0), 0);
  EXPECT_EQ(owner.m_peeked.size(), 2u);
  EXPECT_EQ(input->Count(), 0u);
  EXPECT_EQ(owner.m_signals, 0);
  // The link keeps no reference to a buffer it only passes on.
  EXPECT_EQ(RefCount(buffers[0].RawPtr()), 1);

  owner.m_state = MPF::OBJSTATE_PAUSED;
  // With a paused owner the buffer is refused before the owner sees it: the count of peeked
  // buffers stays at 2.
  EXPECT_EQ(input->WriteData(buffers[0].RawPtr(), 1), 0);
  EXPECT_EQ(owner.m_peeked.size(), 2u);
  // The owner is still paused, yet null raises an error and is not just refused, so the pointer is
  // checked before the state.
  const RkException e = Raised([&] { input->WriteData(nullptr, 1); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "");
}

TEST(BaseInputLinkTest, QueueHoldsFiveWhileConnected) {
  TestOwner owner;
  auto output = NewOutput(owner, {kAudio});
  auto input = NewInput(owner, {kAudio}, 1);
  auto buffers = SdkTest::Buffers(8);
  output->Connect(input.RawPtr());
  // Each accepted buffer is signalled to the owner once and held by the queue with one reference.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(input->WriteData(buffers[i].RawPtr(), 0), 1);
  EXPECT_EQ(owner.m_signals, 5);
  EXPECT_EQ(RefCount(buffers[0].RawPtr()), 2);
  // The sixth buffer is over the limit. It raises an error, where an owner's refusal just returns
  // 0, and the queue and the buffer's count stay as they were.
  const RkException full = Raised([&] { input->WriteData(buffers[5].RawPtr(), 0); });
  EXPECT_EQ(full.GetErrorId(), MPF::F_NO_POSITION_AVAILABLE);
  EXPECT_STREQ(full.GetMsg(), "Unable to add buffer to the input link's queue.");
  EXPECT_EQ(full.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  EXPECT_EQ(input->Count(), 5u);
  EXPECT_EQ(RefCount(buffers[5].RawPtr()), 1);

  // Push ignores the bound and puts the buffer first.
  input->Push(buffers[6].RawPtr());
  EXPECT_EQ(input->Count(), 6u);
  MPF::IBuffer* popped = nullptr;
  // Pop passes the queue's reference to the caller, who has to release it.
  input->Pop(&popped);
  EXPECT_EQ(popped, buffers[6].RawPtr());
  popped->Release();
  input->Pop(&popped);
  EXPECT_EQ(popped, buffers[0].RawPtr());  // then first in, first out
  popped->Release();

  // The bound moves with SetMaxItems; 0 removes it.
  input->SetMaxItems(4);
  EXPECT_EQ(Raised([&] { input->WriteData(buffers[5].RawPtr(), 0); }).GetErrorId(),
            MPF::F_NO_POSITION_AVAILABLE);
  // Both writes now succeed: 4 + 2 = 6, more than the limit of five at the start.
  input->SetMaxItems(0);
  EXPECT_EQ(input->WriteData(buffers[5].RawPtr(), 0), 1);
  EXPECT_EQ(input->WriteData(buffers[7].RawPtr(), 0), 1);
  EXPECT_EQ(input->Count(), 6u);
  output->Disconnect(1);
}

TEST(BaseInputLinkTest, DisconnectedQueueHasNoBound) {
  TestOwner owner;
  auto input = NewInput(owner, {kAudio}, 1);
  auto buffers = SdkTest::Buffers(7);
  // The same seven writes would fail at the sixth on a connected link.
  for (auto& buffer : buffers) EXPECT_EQ(input->WriteData(buffer.RawPtr(), 0), 1);
  EXPECT_EQ(input->Count(), 7u);
  // The owner is asked before a buffer is stored, so its 0 becomes the result and the queue stays
  // at seven.
  owner.m_peekResult = 0;
  EXPECT_EQ(input->WriteData(buffers[0].RawPtr(), 0), 0);
  EXPECT_EQ(input->Count(), 7u);
  input.RawPtrRelease();  // the link's references go with it
  EXPECT_EQ(RefCount(buffers[6].RawPtr()), 1);
}

TEST(BaseInputLinkTest, EmptyQueueLeavesTheOutputAlone) {
  TestOwner owner;
  auto input = NewInput(owner, {kAudio}, 1);
  EXPECT_EQ(input->IsEmpty(), 1);
  SdkTest::TestBuffer marker;
  // Points at a known object so that any write by Pop would show.
  MPF::IBuffer* out = &marker;
  // An empty queue is no error and the pointer is left alone. A caller must preset it or check
  // IsEmpty first, or it may take an old pointer for a popped buffer.
  input->Pop(&out);
  EXPECT_EQ(out, &marker);
  // Null is refused even though there is nothing to pop.
  EXPECT_EQ(Raised([&] { input->Pop(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_EQ(Raised([&] { input->Push(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
}

TEST(BaseInputLinkTest, FlushTellsTheOwnerThenDiscards) {
  SdkTest::ScopedLogCapture log;
  TestOwner owner;
  auto input = NewInput(owner, {kAudio}, 1);
  // Lets the owner count the queue at the moment it is told of the flush.
  owner.m_reader = input.RawPtr();
  auto buffers = SdkTest::Buffers(4);
  for (int i = 0; i < 3; ++i) input->WriteData(buffers[i].RawPtr(), 0);
  // The owner is told while the three buffers are still queued; they are released after that.
  input->BeginFlush();
  EXPECT_EQ(owner.m_beginFlushes, 1);
  EXPECT_EQ(owner.m_queuedAtBeginFlush, 3u);
  EXPECT_EQ(input->Count(), 0u);
  EXPECT_EQ(RefCount(buffers[0].RawPtr()), 1);

  // A flushing link still takes buffers, and says so.
  EXPECT_EQ(input->WriteData(buffers[3].RawPtr(), 0), 1);
  EXPECT_TRUE(log->Contains("[INFO] Got a buffer while _flushing....\n"));
  EXPECT_EQ(input->Count(), 1u);
  input->EndFlush();
  EXPECT_EQ(owner.m_endFlushes, 1);
  // Taken after EndFlush: the next write must add no line, which shows that the flushing state is
  // over.
  const size_t lines = log->Lines().size();
  input->WriteData(buffers[0].RawPtr(), 0);
  EXPECT_EQ(log->Lines().size(), lines);
}

TEST(BaseInputLinkTest, AnswersItsThreeInterfaces) {
  TestOwner owner;
  auto input = NewInput(owner, {kAudio}, 1);
  auto output = NewOutput(owner, {kAudio});
  // From here the queries go round in a circle, from input link to queue reader to link and back,
  // each starting from the interface obtained before. They have to end at the same pointer.
  MPF::IInputLink* asInput = input.RawPtr();
  RkAutoRef<MPF::IQueueReader> reader(asInput->GetInterface<MPF::IQueueReader>(), 0);
  RkAutoRef<MPF::ILink> link(reader->GetInterface<MPF::ILink>(), 0);
  RkAutoRef<MPF::IInputLink> back(link->GetInterface<MPF::IInputLink>(), 0);
  EXPECT_EQ(back.RawPtr(), asInput);
  // The test's own reference and one for each of the three interfaces.
  EXPECT_EQ(RefCount(input.RawPtr()), 4);
  MPF::IOutputLink* asOutput = output.RawPtr();
  RkAutoRef<MPF::ILink> outLink(asOutput->GetInterface<MPF::ILink>(), 0);
  EXPECT_EQ(outLink.RawPtr(), static_cast<MPF::ILink*>(output.RawPtr()));
  void* none = nullptr;
  // An interface the link does not have is answered with 0 and no exception.
  EXPECT_EQ(output->QueryInterface(MPF::IInputLink::Uuid(), &none), 0);
  // The casts choose one base explicitly, since each link is reached through several interfaces. A
  // null target is reported here under the framework's module id, where the event payload and the
  // buffer guard use the SDK's.
  for (RK_BASE::IRkUnknown* object :
       {static_cast<RK_BASE::IRkUnknown*>(asInput), static_cast<RK_BASE::IRkUnknown*>(asOutput)}) {
    const RkException e = Raised([&] { object->QueryInterface(MPF::ILink::Uuid(), nullptr); });
    EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
  }
  EXPECT_EQ(input->GetLinkType(), MPF::LINKTYPE_INPUT);
  EXPECT_EQ(output->GetLinkType(), MPF::LINKTYPE_OUTPUT);
  input->AssignLinkName("in 0");
  EXPECT_EQ(input->GetLinkName(), "in 0");
  EXPECT_EQ(input->GetMediaTypes()->Count(), 1);
  // The two kinds of link report different class ids.
  EXPECT_TRUE(RK_CORE::RkUuid(input->GetClassId()) == MPF_SDK::kClsIdBaseInputLink);
  EXPECT_TRUE(RK_CORE::RkUuid(output->GetClassId()) == MPF_SDK::kClsIdBaseOutputLink);
}
