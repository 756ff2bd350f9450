// MediaInputAgentsTest.cpp: the input agent base and the VideoInput and AudioInput agents: entries, views,
// the class table, and both leaves on the bench's device.
#include "MediaSink.h"
#include "System/AudioInputAgent.h"
#include "System/VideoInputAgent.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace agenttest;

namespace {

const CRkGuid kOutputAgent = ZENTORR::QiInterfaceIdToGuid(3130);
const CRkGuid kInputAgent = ZENTORR::QiInterfaceIdToGuid(IMediaInputAgent::kInterfaceId);

MediaInputAgent* NewLeaf(const char* library, const char* entry, const char* urn) {
  typedef int (*Entry)(DeviceAgent*, const char*, ServiceAgent**);
  Entry call = reinterpret_cast<Entry>(const_cast<void*>(ZentorrLoader::LoadEntryProc(library, entry, 1)));
  ServiceAgent* agentBase = nullptr;
  EXPECT_EQ(call(nullptr, urn, &agentBase), 1);
  MediaInputAgent* agent = static_cast<MediaInputAgent*>(agentBase);
  return agent;
}

}  // namespace

TEST(MediaInputAgentsTest, TheEntriesCheckTheUrn) {
  CheckEntry("AudioInputAgent.so", "NewAudioInput", "AudioInput",
             {
                 {"urn:schemas-varno-com:service:AudioInput:2", 1, "1"},
                 {"urn:schemas-varno-com:service:VideoInput:1", -14, nullptr},
                 {"urn:schemas-other-com:service:AudioInput:1", -13, nullptr},
             });
  CheckEntry("VideoInputAgent.so", "NewVideoInput", "VideoInput",
             {
                 {"urn:schemas-varno-com:service:VideoInput:1", 1, "1"},
                 {"urn:schemas-varno-com:service:AudioInput:1", -14, nullptr},
                 {"urn:schemas-varno-com", -11, nullptr},
             });
}

TEST(MediaInputAgentsTest, EachClassAnswersItsOwnViewThenItsBasesThenIZentorr) {
  Held<MediaInputAgent> base(new MediaInputAgent("schemas-varno-com", "VideoInput", "1"));
  Held<MediaInputAgent> video(
      NewLeaf("VideoInputAgent.so", "NewVideoInput", "urn:schemas-varno-com:service:VideoInput:1"));
  Held<MediaInputAgent> audio(
      NewLeaf("AudioInputAgent.so", "NewAudioInput", "urn:schemas-varno-com:service:AudioInput:1"));
  struct Case {
    MediaInputAgent* agent;
    CRkGuid guid;
    int result;
    void* view;
  };
  VideoInputAgent* v = static_cast<VideoInputAgent*>(video.ptr);
  AudioInputAgent* a = static_cast<AudioInputAgent*>(audio.ptr);
  const std::vector<Case> cases = {
      {base.ptr, kInputAgent, 1, static_cast<IMediaInputAgent*>(base.ptr)},
      {base.ptr, IMediaAgent::Guid(), 1, static_cast<IMediaAgent*>(base.ptr)},
      {base.ptr, IZentorr::Guid(), 1, static_cast<IZentorr*>(base.ptr)},
      {base.ptr, IVideoInputAgent::Guid(), -2, nullptr},
      {v, IVideoInputAgent::Guid(), 1, static_cast<IVideoInputAgent*>(v)},
      {v, kInputAgent, 1, static_cast<IMediaInputAgent*>(v)},
      {v, IMediaAgent::Guid(), 1, static_cast<IMediaAgent*>(v)},
      {v, IZentorr::Guid(), 1, static_cast<IZentorr*>(v)},
      {v, kOutputAgent, -2, nullptr},
      {v, IAudioInputAgent::Guid(), -2, nullptr},
      {a, IAudioInputAgent::Guid(), 1, static_cast<IAudioInputAgent*>(a)},
      {a, kInputAgent, 1, static_cast<IMediaInputAgent*>(a)},
      {a, IVideoInputAgent::Guid(), -2, nullptr},
  };
  for (const Case& c : cases) {
    void* view = &view;
    EXPECT_EQ(c.agent->QueryInterface(c.guid, &view), c.result);
    EXPECT_EQ(view, c.view);
  }
  for (MediaInputAgent* agent : {base.ptr, video.ptr, audio.ptr}) {
    void* view = &view;
    EXPECT_EQ(agent->QueryInterface(IResponse::Guid(), &view), -2);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(agent->QueryInterface(CRkGuid(), &view), -7);
    EXPECT_EQ(agent->QueryInterface(kInputAgent, nullptr), -9);
    EXPECT_EQ(agent->AddRef(0), 1);
  }
  void* view = nullptr;
  EXPECT_EQ(audio->QueryInterface(IMediaInputAgent::kInterfaceId, &view), 1);
  EXPECT_EQ(view, static_cast<IMediaInputAgent*>(a));
}

TEST(MediaInputAgentsTest, TheClassTableIsTheMediaAgentsAndTheMarksHaveOnlyDestructors) {
  // Callers reach ConnectSync in the media agent's slot, whose body is the
  // media agent's: no keep-alive.
  EXPECT_EQ(zttest::SlotOf(&VideoInputAgent::ConnectSync), 52);
  EXPECT_EQ(zttest::SlotOf(&AudioInputAgent::GetSessionParametersSync), 60);
  EXPECT_EQ(sizeof(IVideoInputAgent), sizeof(void*));
  EXPECT_EQ(sizeof(IAudioInputAgent), sizeof(void*));
  EXPECT_EQ(sizeof(IMediaInputAgent), sizeof(void*));
}

TEST(MediaInputAgentsTest, TheDeviceAgentLoadsBothLeavesByServiceType) {
  AgentBench bench;
  ASSERT_TRUE(bench.Start()) << bench.error;
  Held<DeviceAgent> device(bench.NewDeviceAgent());
  ASSERT_NE(device.ptr, nullptr);
  ScriptBoard& board = ScriptBoard::Instance();
  board.Script("GetActiveSessions", Row{{{"activeSessions", "1"}, {"maxSessions", "4"}}});
  for (const char* type : {kVideoInputType, kAudioInputType}) {
    Held<ServiceAgent> service(device->GetServiceAgent(type));
    ASSERT_NE(service.ptr, nullptr) << type;
    MediaInputAgent* agent = static_cast<MediaInputAgent*>(service.ptr);
    Held<MediaSink> sink(new MediaSink());
    agent->SetControlAsync(sink.ptr);
    unsigned int active = 0;
    unsigned int most = 0;
    agent->GetActiveSessionsSync(&active, &most);
    EXPECT_EQ(active, 1u);
    EXPECT_EQ(most, 4u);
    agent->GetActiveSessionsAsync();
    ASSERT_TRUE(sink->WaitLines(1, 10));
    EXPECT_EQ(sink->Lines(), (std::vector<std::string>{"OnGetActiveSessionsAsync 1 4"}));
    agent->ClearControlAsync();
  }
  const std::vector<Recorded> seen = board.Records();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].type, "VideoInput");
  EXPECT_EQ(seen[3].type, "AudioInput");
}
