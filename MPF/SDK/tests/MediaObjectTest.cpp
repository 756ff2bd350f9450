// MediaObjectTest.cpp: the media object base without its worker: description, pipeline, links, clock, events,
// parameters and writing.
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/PluginKeys.h"

#include "MediaObjectTestSupport.h"
#include "SdkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using MPF_SDK::BaseMediaObject;
using SdkTest::kAudio;
using SdkTest::kVideo;
using SdkTest::MediaTypes;
using SdkTest::Owned;
using SdkTest::Raised;
using SdkTest::RecordingObject;
using SdkTest::RefCount;

namespace {

class MediaObjectTest : public ::testing::Test {
 protected:
  SdkTest::ScopedLogCapture m_log;
  Owned<RecordingObject> m_object{new RecordingObject(0)};
};

class TestPipeline : public MPF_SDK::BaseObject, public MPF::IPipeline {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }
  // Only membership matters here.
  void AddObject(MPF::IMediaObject*, const std::string*) override {}
  void RemoveObject(MPF::IMediaObject*, unsigned int) override {}
  MPF::ICollection<RK_BASE::IRkUnknown>* GetObjects() override { return nullptr; }
  MPF::IMediaObject* FindObjectByName(const std::string&) override { return nullptr; }
  void Connect(MPF::ILink*, MPF::ILink*) override {}
  void Disconnect(MPF::ILink*) override {}
  void SetDefaultSyncSource() override {}
};

TEST_F(MediaObjectTest, FreshObjectIsStoppedAndEmpty) {
  EXPECT_EQ(m_object->GetState(), MPF::OBJSTATE_STOPPED);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_object->GetLinks(), 0);
  EXPECT_EQ(links->Count(), 0);
  EXPECT_EQ(m_object->GetAssignedName(), "");
  EXPECT_EQ(m_object->GetSyncSource(), nullptr);
  EXPECT_EQ(Raised([&] { m_object->GetName(); }).GetErrorId(), MPF::F_NOT_INITIALIZED);
  auto device = Raised([&] { m_object->GetDevice(); });
  EXPECT_EQ(device.GetErrorId(), MPF::F_NO_DEVICE_AVAILABLE);
  EXPECT_STREQ(device.GetMsg(), "The media object is not associated with a device.");
  EXPECT_EQ(device.GetModuleId(), SdkTest::ModuleId("/MPF/SDK"));
  EXPECT_TRUE(m_log->Contains("[INFO] MediaObject \"Recording\" created.\n"));
  EXPECT_EQ(m_object->GetPlayRate(), 1.0F);

  RkAutoRef<MPF::IObjectInfo> info(
      MPF_SDK::ObjectInfoUtils::New({MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, RK_EMPTY_UUID},
                                    "Described"),
      0);
  EXPECT_EQ(Raised([&] { m_object->Initialize(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
  m_object->Initialize(info.RawPtr());
  EXPECT_EQ(m_object->GetName(), "Described");
  EXPECT_EQ(m_object->GetType().Subclass, MPF::OBJSUBCLS_TRANSFORM);
}

TEST_F(MediaObjectTest, QueryAnswersEachInterfaceAndRejectsNullOut) {
  const _RK_UUID ids[] = {RK_BASE::IRkUnknown::Uuid(), MPF::IObjectInfo::Uuid(),  MPF::IMediaObject::Uuid(),
                          MPF::IMediaControl::Uuid(),  MPF::IMediaConfig::Uuid(), MPF::IMediaEvent::Uuid(),
                          MPF::IObjectParams::Uuid()};
  for (const auto& id : ids) {
    void* out = nullptr;
    ASSERT_EQ(m_object->QueryInterface(id, &out), 1);
    EXPECT_EQ(RefCount(m_object.get()), 2);
    static_cast<RK_BASE::IRkUnknown*>(out)->Release();
  }
  void* out = nullptr;
  EXPECT_EQ(m_object->QueryInterface(MPF::IBuffer::Uuid(), &out), 0);
  auto e = Raised([&] { m_object->QueryInterface(MPF::IMediaObject::Uuid(), nullptr); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_NULL_POINTER);
  EXPECT_STREQ(e.GetMsg(), "Null pointer passed to QueryInterface");
  EXPECT_EQ(e.GetModuleId(), SdkTest::ModuleId("/MPF/Framework"));
}

TEST_F(MediaObjectTest, LinksKeepCreationOrderAndRemoveWithoutDisconnecting) {
  auto types = MediaTypes({kVideo});
  RkAutoRef<MPF::ILink> in1 = m_object->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> in2 = m_object->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> out = m_object->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  auto bad = Raised([&] { m_object->AddLink(static_cast<MPF::_LINK_TYPE>(2), types.RawPtr()); });
  EXPECT_EQ(bad.GetErrorId(), MPF::F_INVALID_ARGUMENT);
  EXPECT_STREQ(bad.GetMsg(), "Link type passed is neither LINKTYPE_INPUT nor LINKTYPE_OUTPUT.");

  auto linkAt = [](MPF::ICollection<RK_BASE::IRkUnknown>* links, unsigned i) {
    RkAutoRef<RK_BASE::IRkUnknown> item(links->Item(i), 0);
    RkAutoRef<MPF::ILink> link;
    link.Query(item.RawPtr());
    return link.RawPtr();
  };
  {
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_object->GetLinks(), 0);
    ASSERT_EQ(links->Count(), 3);
    EXPECT_EQ(linkAt(links.RawPtr(), 0), in1.RawPtr());
    EXPECT_EQ(linkAt(links.RawPtr(), 1), in2.RawPtr());
    EXPECT_EQ(linkAt(links.RawPtr(), 2), out.RawPtr());
  }

  // A connected output link stays connected when it is taken out of the list.
  Owned<RecordingObject> peer(new RecordingObject(0));
  RkAutoRef<MPF::ILink> peerIn = peer->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  out->Connect(peerIn.RawPtr());
  m_object->RemoveLink(in1.RawPtr());
  m_object->RemoveLink(out.RawPtr());
  EXPECT_EQ(out->IsConnected(), 1);
  out->Disconnect(1);
  RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(m_object->GetLinks(), 0);
  ASSERT_EQ(links->Count(), 1);
  EXPECT_EQ(linkAt(links.RawPtr(), 0), in2.RawPtr());
  EXPECT_EQ(Raised([&] { m_object->RemoveLink(nullptr); }).GetErrorId(), MPF::F_NULL_POINTER);
}

TEST_F(MediaObjectTest, JoinPipelineOnceKeepsTheFirstName) {
  RkAutoRef<TestPipeline> pipeline(new TestPipeline, 0);
  const std::string first = "first";
  const std::string second = "second";
  m_object->JoinPipeline(pipeline.RawPtr(), &first);
  EXPECT_EQ(RefCount(pipeline.RawPtr()), 2);
  EXPECT_EQ(Raised([&] { m_object->JoinPipeline(pipeline.RawPtr(), &second); }).GetErrorId(),
            MPF::F_ALREADY_IN_USE);
  EXPECT_EQ(m_object->GetAssignedName(), "first");
  m_object->JoinPipeline(nullptr, nullptr);
  EXPECT_EQ(m_object->GetAssignedName(), "");
  EXPECT_EQ(RefCount(pipeline.RawPtr()), 1);
  m_object->JoinPipeline(pipeline.RawPtr(), &second);
  EXPECT_EQ(m_object->GetAssignedName(), "second");
}

TEST_F(MediaObjectTest, NullClockKeepsTheOneHeld) {
  RkAutoRef<SdkTest::TestClock> clock(new SdkTest::TestClock, 0);
  m_object->SetSyncSource(clock.RawPtr());
  m_object->SetSyncSource(nullptr);
  RkAutoRef<MPF::IReferenceClock> held(m_object->GetSyncSource(), 0);
  EXPECT_EQ(held.RawPtr(), static_cast<MPF::IReferenceClock*>(clock.RawPtr()));
  // Both calls log, with two blanks after "MediaObject".
  int lines = 0;
  for (const auto& line : m_log->Lines())
    lines += line.second.find("[INFO] MediaObject  \"Recording(0x") == 0;
  EXPECT_EQ(lines, 2);
}

TEST_F(MediaObjectTest, EventRegistrations) {
  const MPF::EVENT a = MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_FRAME_LOST));
  const MPF::EVENT b = MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_PACKET_LOST));
  const MPF::EVENT unsupported = MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE));
  m_object->AddSupportedEvent(a);
  m_object->AddSupportedEvent(b);
  RkAutoRef<SdkTest::TestEventSink> sink(new SdkTest::TestEventSink, 0);
  int context = 0;

  m_object->RegisterForEvent(sink.RawPtr(), unsupported, nullptr);
  m_object->Notify(unsupported, nullptr);
  EXPECT_TRUE(sink->Events().empty());
  EXPECT_EQ(RefCount(sink.RawPtr()), 1);

  m_object->RegisterForEvent(sink.RawPtr(), a, &context);
  m_object->RegisterForEvent(sink.RawPtr(), a, &context);
  m_object->RegisterForEvent(sink.RawPtr(), b, nullptr);
  EXPECT_EQ(RefCount(sink.RawPtr()), 4);
  m_object->Notify(a, nullptr);
  ASSERT_EQ(sink->Events().size(), 2U);
  EXPECT_EQ(sink->Events()[0].first, 0x000C0000U);
  EXPECT_EQ(sink->Events()[0].second, &context);

  m_object->UnregisterForEvent(sink.RawPtr(), b);
  EXPECT_EQ(RefCount(sink.RawPtr()), 3);
  m_object->Notify(a, nullptr);
  m_object->Notify(b, nullptr);
  EXPECT_EQ(sink->Events().size(), 4U);
  m_object->UnregisterForEvent(sink.RawPtr(), a);
  EXPECT_EQ(RefCount(sink.RawPtr()), 1);

  // Registrations left at destruction give their references back.
  {
    Owned<RecordingObject> other(new RecordingObject(0));
    other->AddSupportedEvent(a);
    other->RegisterForEvent(sink.RawPtr(), a, nullptr);
    other->RegisterForEvent(sink.RawPtr(), a, nullptr);
    EXPECT_EQ(RefCount(sink.RawPtr()), 3);
    other->UnregisterForAllEvents(sink.RawPtr());
    EXPECT_EQ(RefCount(sink.RawPtr()), 1);
    other->RegisterForEvent(sink.RawPtr(), a, nullptr);
  }
  EXPECT_EQ(RefCount(sink.RawPtr()), 1);
}

TEST_F(MediaObjectTest, CommonParameters) {
  m_object->BeginParams();
  m_object->SetUInt(MPF_PLUGINS::_PARAM_INPUT_QUEUE_SIZE, 2);  // no input link: nothing happens
  m_object->SetString("unknown_key", "1", 0);
  auto e = Raised([&] { m_object->SetString("unknown_key", "1", 1); });
  EXPECT_EQ(e.GetErrorId(), MPF::F_UNKNOWN_PARAMETER);
  EXPECT_EQ(std::string(e.GetMsg()),
            std::string("Parameter 'unknown_key' unrecognized by module ") + SdkTest::kTestModule);

  // The queue size reaches the first input link only.
  auto types = MediaTypes({kAudio});
  Owned<RecordingObject> threaded(new RecordingObject(1));
  RkAutoRef<MPF::ILink> first = threaded->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> second = threaded->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  threaded->BeginParams();
  threaded->SetUInt(MPF_PLUGINS::_PARAM_INPUT_QUEUE_SIZE, 1);
  threaded->EndParams();
  Owned<RecordingObject> upstream(new RecordingObject(0));
  RkAutoRef<MPF::ILink> out1 = upstream->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> out2 = upstream->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  out1->Connect(first.RawPtr());
  out2->Connect(second.RawPtr());
  threaded->Run(1.0F);
  auto buffers = SdkTest::Buffers(3);
  {
    // Hold the queues' lock so that the worker cannot drain them meanwhile.
    ACE_Guard<ACE_Recursive_Thread_Mutex> hold(threaded->GetCommandQueueLock());
    auto in1 = SdkTest::AsInput(first.RawPtr());
    auto in2 = SdkTest::AsInput(second.RawPtr());
    EXPECT_EQ(in1->WriteData(buffers[0].RawPtr(), 0), 1);
    EXPECT_EQ(Raised([&] { in1->WriteData(buffers[1].RawPtr(), 0); }).GetErrorId(),
              MPF::F_NO_POSITION_AVAILABLE);
    EXPECT_EQ(in2->WriteData(buffers[1].RawPtr(), 0), 1);
    EXPECT_EQ(in2->WriteData(buffers[2].RawPtr(), 0), 1);
  }
  threaded->Stop();
  out1->Disconnect(1);
  out2->Disconnect(1);
}

TEST_F(MediaObjectTest, WriteBufferWithoutOutputsOrWhileFlushing) {
  RkAutoRef<SdkTest::TestBuffer> buffer(new SdkTest::TestBuffer, 0);
  EXPECT_EQ(m_object->WriteBuffer(buffer.RawPtr(), nullptr), 1);

  auto types = MediaTypes({kAudio});
  Owned<RecordingObject> downstream(new RecordingObject(0));
  RkAutoRef<MPF::ILink> in = downstream->AddLink(MPF::LINKTYPE_INPUT, types.RawPtr());
  RkAutoRef<MPF::ILink> out = m_object->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  out->Connect(in.RawPtr());
  downstream->Run(1.0F);
  // Not threaded: the downstream object takes the buffer on this thread.
  EXPECT_EQ(m_object->WriteBuffer(buffer.RawPtr(), nullptr), 1);
  m_object->BeginFlush();
  EXPECT_EQ(m_object->IsFlushing(), 1);
  EXPECT_EQ(m_object->WriteBuffer(buffer.RawPtr(), nullptr), 0);
  m_object->EndFlush();
  downstream->Stop();
  EXPECT_EQ(m_object->WriteBuffer(buffer.RawPtr(), nullptr), 0);  // downstream stopped: refused
  out->Disconnect(1);

  // An unconnected output: the link's -11.
  RkAutoRef<MPF::ILink> loose = m_object->AddLink(MPF::LINKTYPE_OUTPUT, types.RawPtr());
  EXPECT_EQ(Raised([&] { m_object->WriteBuffer(buffer.RawPtr(), nullptr); }).GetErrorId(),
            MPF::F_LINK_NOT_CONNECTED);
}

TEST_F(MediaObjectTest, UnthreadedStateChangesRunNoHandlers) {
  EXPECT_EQ(Raised([&] { m_object->Pause(); }).GetErrorId(), MPF::F_STOPPED);
  m_object->Run(2.0F);
  EXPECT_EQ(m_object->GetState(), MPF::OBJSTATE_RUNNING);
  EXPECT_EQ(m_object->GetPlayRate(), 1.0F);
  m_object->Pause();
  EXPECT_EQ(m_object->GetState(), MPF::OBJSTATE_PAUSED);
  m_object->Stop();
  m_object->Stop();
  EXPECT_EQ(m_object->GetState(), MPF::OBJSTATE_STOPPED);
  EXPECT_TRUE(m_object->Calls().empty());
  // Commands are never queued without a worker.
  m_object->SignalCommand(5, RK_BASE::_RK_VARIANT{});
  EXPECT_EQ(m_object->RemoveCommand(5), 0);
}

}  // namespace
