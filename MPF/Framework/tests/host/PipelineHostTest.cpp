// PipelineHostTest.cpp: a host builds pipelines from a template of the plug-ins directory's definition file,
// with media objects of a fixture plug-in and a renderer of its own, drives them alone and in a sync group,
// and finds the proxy it kept refusing calls once the pipeline has gone.
#include "FixtureProbe.h"

#include "../FrameworkTestSupport.h"
#include "../SyslogCapture.h"
#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/IFactory.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/IMediaObject.h"
#include "MPF/SDK/IObjectInfo.h"
#include "MPF/SDK/ISyncGroup.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/RkAutoRef.h"
#include "RkCore/RkUuid.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using FrameworkTest::Raised;
using RK_BASE::IRkUnknown;

namespace {

constexpr _RK_UUID kClassHostRenderer = MPF_SDK::MakeUuid("6A1E0C3D-2B4F-4A5E-8C7D-000000000021");
const char kTemplateText[] = "6A1E0C3D-2B4F-4A5E-8C7D-0000000000A1";

const char kDefinition[] = R"(<templates>
<template>
<name>Fixture</name>
<uuid>6A1E0C3D-2B4F-4A5E-8C7D-0000000000A1</uuid>
<object object_id="1"><auto_create>1</auto_create><name>src</name><uuid>6A1E0C3D-2B4F-4A5E-8C7D-000000000011</uuid>
<params><url>rtsp://camera</url></params></object>
<object object_id="2"><auto_create>1</auto_create><name>xf</name><uuid>6A1E0C3D-2B4F-4A5E-8C7D-000000000012</uuid></object>
<object object_id="3"><auto_create>0</auto_create><name>render</name><uuid>6A1E0C3D-2B4F-4A5E-8C7D-000000000021</uuid></object>
<connect><init_link><object_id>1</object_id></init_link><recv_link><object_id>2</object_id></recv_link></connect>
<connect><init_link><object_id>2</object_id></init_link><recv_link><object_id>3</object_id></recv_link></connect>
<params><latency>200</latency></params>
</template>
</templates>
)";

template <class T>
RkAutoRef<T> Face(IRkUnknown* object) {
  RkAutoRef<T> face;
  face.Query(object);
  return face;
}

// The host's own renderer: an input link, and a record of its calls. It keeps the first
// pipeline it joins beyond leaving it, as an object whose thread still runs might.
class HostRenderer : public MPF_SDK::BaseObject,
                     public MPF::IMediaObject,
                     public MPF::IObjectInfo,
                     public MPF::IMediaControl,
                     public MPF::ILink {
 public:
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    const RK_CORE::RkUuid id(iid);
    if (out && id == MPF::IMediaObject::Uuid()) {
      *out = static_cast<MPF::IMediaObject*>(this);
    } else if (out && id == MPF::IObjectInfo::Uuid()) {
      *out = static_cast<MPF::IObjectInfo*>(this);
    } else if (out && id == MPF::IMediaControl::Uuid()) {
      *out = static_cast<MPF::IMediaControl*>(this);
    } else if (out && id == MPF::ILink::Uuid()) {
      *out = static_cast<MPF::ILink*>(this);
    } else {
      return BaseObject::QueryInterface(iid, out);
    }
    AddRef();
    return 1;
  }
  _RK_UUID GetClassId() override { return kClassHostRenderer; }

  void JoinPipeline(MPF::IPipeline* pipeline, const std::string*) override {
    Record(pipeline ? "Join" : "Leave");
    if (pipeline && !kept) kept.RawPtrAssign(pipeline, 1);
  }
  MPF::ICollection<IRkUnknown>* GetLinks() override {
    RkAutoRef<MPF_SDK::Collection<IRkUnknown>> links(new MPF_SDK::Collection<IRkUnknown>(), 0);
    links->Add(static_cast<MPF::ILink*>(this));
    void* out = nullptr;
    links->QueryInterface(MPF::ICollection<IRkUnknown>::Uuid(), &out);
    return static_cast<MPF::ICollection<IRkUnknown>*>(out);
  }
  std::string GetAssignedName() override { return "render"; }
  MPF::IDevice* GetDevice() override { return nullptr; }
  RkAutoRef<MPF::ILink> AddLink(MPF::_LINK_TYPE, MPF::ICollection<MPF::_MEDIA_TYPE>*) override {
    return RkAutoRef<MPF::ILink>();
  }
  void RemoveLink(MPF::ILink*) override {}

  MPF::_OBJECT_TYPE GetType() override {
    return {MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClassHostRenderer};
  }
  std::string GetName() override { return "HostRenderer"; }

  void Run(float) override { Record("Run"); }
  void Pause() override { Record("Pause"); }
  void Stop() override { Record("Stop"); }
  void Flush() override { Record("Flush"); }
  MPF::_OBJECT_STATE GetState() override { return MPF::OBJSTATE_STOPPED; }

  MPF::_LINK_TYPE GetLinkType() override { return MPF::LINKTYPE_INPUT; }
  MPF::_FLOW_MODEL GetFlowModel() override { return MPF::FLOWMODEL_PUSH; }
  MPF::ICollection<MPF::_MEDIA_TYPE>* GetMediaTypes() override { return nullptr; }
  MPF::_MEDIA_TYPE GetConnectedMediaType() override { return MPF::_MEDIA_TYPE{}; }
  void Connect(MPF::ILink*) override {}
  int ReceiveConnection(MPF::ILink*, MPF::_FLOW_MODEL, MPF::_MEDIA_TYPE&) override {
    Record("Connected");
    connected = true;
    return 1;
  }
  void Disconnect(int) override { connected = false; }
  int IsConnected() override { return connected ? 1 : 0; }
  MPF::ILink* GetConnectedLink() override { return nullptr; }
  void AssignLinkName(std::string) override {}
  std::string GetLinkName() override { return ""; }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }
  RkAutoRef<MPF::IPipeline> kept;
  bool connected = false;

 private:
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
  }
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
};

class PipelineHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_library = dlopen(ZT_MEDIA_FRAMEWORK_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    void* get = dlsym(m_library, "GetFramework");
    void* free = dlsym(m_library, "FreeFramework");
    __builtin_memcpy(&m_get, &get, sizeof get);
    __builtin_memcpy(&m_free, &free, sizeof free);
    char dir[] = "/tmp/mpf-pipelines-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    std::filesystem::copy_file(std::string(ZT_FW_FIXTURE_DIR) + "/FwFixtureMedia.so",
                               m_dir + "/FwFixtureMedia.so");
    std::ofstream(m_dir + "/template_definition.xml") << kDefinition;
    m_framework.RawPtrAssign(m_get(nullptr, nullptr), 0);
    ASSERT_TRUE(m_framework);
    m_framework->Initialize(m_dir);
    m_factory = Face<MPF::IFactory>(m_framework.RawPtr());
  }
  void TearDown() override {
    m_factory.RawPtrRelease();
    m_framework.RawPtrRelease();
    if (m_free) m_free(nullptr);
    std::filesystem::remove_all(m_dir);
  }

  template <class T>
  RkAutoRef<T> Create(const _RK_UUID& classId) {
    RkAutoRef<IRkUnknown> object(m_factory->CreateObject(classId), 0);
    return Face<T>(object.RawPtr());
  }
  // A template filled with `renderer` and built.
  RkAutoRef<MPF::IPipeline> Build(HostRenderer* renderer) {
    _RK_UUID id{};
    RkUuidFromString(kTemplateText, &id);
    RkAutoRef<MPF::ITemplate> made = Create<MPF::ITemplate>(id);
    const std::string name = "render";
    made->AddObject(renderer, &name, 0);
    return RkAutoRef<MPF::IPipeline>(made->Build(), 0);
  }
  static std::string Calls(MPF::IPipeline* pipeline, const char* name) {
    RkAutoRef<MPF::IMediaObject> object(pipeline->FindObjectByName(name), 0);
    return Face<FW_FIXTURE::IMediaProbe>(object.RawPtr())->Calls();
  }
  static int InSyncGroup(MPF::IPipeline* pipeline, const char* name) {
    RkAutoRef<MPF::IMediaObject> object(pipeline->FindObjectByName(name), 0);
    return Face<FW_FIXTURE::IMediaProbe>(object.RawPtr())->InSyncGroup();
  }

  void* m_library = nullptr;
  MPFGetFrameworkFn m_get = nullptr;
  MPFFreeFrameworkFn m_free = nullptr;
  std::string m_dir;
  RkAutoRef<MPF::IFramework> m_framework;
  RkAutoRef<MPF::IFactory> m_factory;
};

TEST_F(PipelineHostTest, ATemplateBuildsAConnectedPipelineOnItsOwnClock) {
  RkAutoRef<HostRenderer> renderer(new HostRenderer(), 0);
  RkAutoRef<MPF::IPipeline> pipeline = Build(renderer.RawPtr());
  RkAutoRef<MPF::ICollection<IRkUnknown>> objects(pipeline->GetObjects(), 0);
  EXPECT_EQ(objects->Count(), 3);
  EXPECT_EQ(Calls(pipeline.RawPtr(), "src"),
            "Param url=rtsp://camera/1\nSetSyncSource\nJoin src\nParam latency=200/0\n");
  EXPECT_TRUE(renderer->connected);
  RkAutoRef<MPF::IReferenceClock> clock(Face<MPF::IMediaConfig>(pipeline.RawPtr())->GetSyncSource(), 0);
  EXPECT_TRUE(RK_CORE::RkUuid(clock->GetClassId()) == MPF::kClsIdDefaultSystemClock);

  RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(pipeline.RawPtr());
  control->Run(1.0F);
  control->Pause();
  control->Stop();
  EXPECT_EQ(renderer->Calls(), (std::vector<std::string>{"Join", "Connected", "Run", "Pause", "Stop"}));
  const std::string xf = Calls(pipeline.RawPtr(), "xf");
  EXPECT_NE(xf.find("Run\nPause\nStop\n"), std::string::npos) << xf;
}

TEST_F(PipelineHostTest, TwoPipelinesRunInASyncGroupWhoseSlavesReadItsTime) {
  RkAutoRef<HostRenderer> first(new HostRenderer(), 0);
  RkAutoRef<HostRenderer> second(new HostRenderer(), 0);
  RkAutoRef<MPF::IPipeline> a = Build(first.RawPtr());
  RkAutoRef<MPF::IPipeline> b = Build(second.RawPtr());
  RkAutoRef<MPF::ISyncGroup> group = Create<MPF::ISyncGroup>(MPF::kClsIdSyncGroup);
  RkAutoRef<MPF::IReferenceClock> clock = Create<MPF::IReferenceClock>(MPF::kClsIdDefaultSystemClock);
  Face<MPF::IMediaConfig>(group.RawPtr())->SetSyncSource(clock.RawPtr());
  group->SetInitialSyncTime(100, 0);
  group->AddPipeline(a.RawPtr());
  group->AddPipeline(b.RawPtr());
  EXPECT_EQ(InSyncGroup(a.RawPtr(), "src"), 1);
  EXPECT_EQ(InSyncGroup(b.RawPtr(), "xf"), 1);

  RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(group.RawPtr());
  control->Run(1.0F);
  unsigned seconds = 0;
  unsigned microseconds = 0;
  group->GetSyncTime(&seconds, &microseconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  unsigned later = 0;
  group->GetSyncTime(&later, &microseconds);
  EXPECT_GE(later, 100u);
  EXPECT_EQ(Face<MPF::IMediaControl>(a.RawPtr())->GetState(), MPF::OBJSTATE_RUNNING);
  control->Stop();
  EXPECT_EQ(Face<MPF::IMediaControl>(b.RawPtr())->GetState(), MPF::OBJSTATE_STOPPED);
  // The host removes its pipelines: their slaves let the group go.
  group->RemovePipeline(a.RawPtr());
  group->RemovePipeline(b.RawPtr());
  EXPECT_EQ(InSyncGroup(a.RawPtr(), "src"), 0);
  EXPECT_EQ(first->Calls(), (std::vector<std::string>{"Join", "Connected", "Run", "Stop"}));
}

TEST_F(PipelineHostTest, AProxyKeptAfterThePipelineHasGoneRefusesEveryCall) {
  RkAutoRef<HostRenderer> renderer(new HostRenderer(), 0);
  {
    RkAutoRef<MPF::IPipeline> pipeline = Build(renderer.RawPtr());
    Face<MPF::IMediaControl>(pipeline.RawPtr())->Run(1.0F);
    Face<MPF::IMediaControl>(pipeline.RawPtr())->Stop();
  }
  ASSERT_TRUE(renderer->kept);
  EXPECT_EQ(renderer->Calls().back(), "Leave");
  RkAutoRef<MPF::IMediaControl> control = Face<MPF::IMediaControl>(renderer->kept.RawPtr());
  SyslogCapture::Clear();
  EXPECT_EQ(Raised([&] { control->GetState(); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_EQ(Raised([&] { renderer->kept->GetObjects(); }).GetErrorId(), MPF::F_WRONG_STATE);
  EXPECT_TRUE(SyslogCapture::Lines().empty());
  renderer->kept.RawPtrRelease();
}

}  // namespace
