// ReplicatorHostTest.cpp: the replicator loaded through the framework, one buffer handed to several sinks.
#include "ReplicatorIds.h"

#include "MediaHarness.h"
#include "PluginIdentity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace REP = VARNO_REPLICATOR_PLUGIN;
using mediatest::As;
using mediatest::ErrorOf;
using RK_BASE::IRkUnknown;

namespace {

// Loads the built plug-in into a real framework and checks it from outside. One test covers
// identity, object row and error codes; the fixture then places the replicator between a feeder
// and three sinks, so that a test writes at one end and inspects what each sink received. The
// framework is shared by the whole suite, while replicator, feeder and sinks are new for each
// test. Tests connect the outputs themselves and must run the replicator before buffers get
// through.
const std::string kPluginFile = std::string(ZT_MEDIA_PLUGIN_DIR) + "/replicator.so";

TEST(ReplicatorEntryTest, IdentityRowsAndNoDevice) {
  // Plug-in name, uuid and row text are spelled out rather than taken from the header, so an
  // accidental change of those constants fails here. The first lambda asks for index 1, one past
  // the only row.
  mediatest::ExpectPluginIdentity(
      kPluginFile,
      {"Varno Replicator Plugin", MPF_SDK::MakeUuid("002C5479-1329-452C-8FE3-DC99ECFB7AAD"),
       "VarnoIReplicator: BaseMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_TRANSFORM",
       MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_TRANSFORM, REP::kClsIdReplicatorMediaObject},
      [](MPF_SDK::BasePlugin* plugin) { plugin->GetObjectInfoByIndex(1); }, MPF::F_INDEX_OUT_OF_RANGE,
      [](MPF_SDK::BasePlugin* plugin) {
        EXPECT_EQ(plugin->GetObjectInfoCount(), 1);
        EXPECT_EQ(plugin->GetDeviceCount(), 0);
        std::string message;
        EXPECT_EQ(ErrorOf([&] { plugin->GetDeviceByIndex(0); }, &message), MPF::F_NOT_IMPLEMENTED);
        EXPECT_EQ(message, "Plugin doesn't have a device.");
        // This is the plug-in's own id, not that of its media object, and an unknown class gives
        // null rather than an exception.
        EXPECT_EQ(plugin->CreateObject(REP::kClsIdReplicator), nullptr);
      });
}

class ReplicatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_framework = new mediatest::Framework(ZT_REPLICATOR_SCRATCH, {kPluginFile});
  }
  static void TearDownTestSuite() {
    delete s_framework;
    s_framework = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_framework->Ready());
    m_allocator = s_framework->Allocator(REP::kClsIdReplicator);
    ASSERT_TRUE(m_allocator);
    m_replicator = s_framework->Create(REP::kClsIdReplicatorMediaObject);
    ASSERT_TRUE(m_replicator);
    m_feeder.RawPtrAssign(new mediatest::Feeder(s_framework->Factory(), m_allocator), 0);
    // Link 0 of the replicator is its input.
    mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_feeder.RawPtr()), 0)
        ->Connect(mediatest::LinkAt(m_replicator.RawPtr(), 0).RawPtr());
    // The pipeline adds the further outputs.
    RkAutoRef<MPF::IMediaObject> media = As<MPF::IMediaObject>(m_replicator.RawPtr());
    const std::vector<MPF::_MEDIA_TYPE> types = {{MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_MPEG4}};
    // The constructor made one output; these two bring the links to 0 for the input and 1 to 3 for
    // the outputs, one for each sink.
    media->AddLink(MPF::LINKTYPE_OUTPUT, mediatest::Types(types).RawPtr());
    media->AddLink(MPF::LINKTYPE_OUTPUT, mediatest::Types(types).RawPtr());
    for (unsigned i = 0; i < 3; ++i) {
      m_sinks.emplace_back(new mediatest::Sink(s_framework->Factory(), m_allocator), 0);
      // The sinks already run, so an empty sink in a test comes from the replicator's state and
      // not from its own.
      m_sinks.back()->Run(1.0F);
    }
  }
  // Output 0 is link 1, hence the offset: Connect(2) joins link 3 to the third sink.
  void Connect(unsigned output) {
    mediatest::LinkAt(m_replicator.RawPtr(), 1 + output)
        ->Connect(mediatest::LinkAt(static_cast<MPF::IMediaObject*>(m_sinks[output].RawPtr()), 0).RawPtr());
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when an assertion in SetUp failed, and then there may be no
    // feeder or sinks to clean up.
    if (!m_replicator) return;
    for (unsigned i = 0; i < 4; ++i) {
      // A test may have left outputs unconnected or cut one itself, so each link is asked first.
      RkAutoRef<MPF::ILink> link = mediatest::LinkAt(m_replicator.RawPtr(), i);
      if (link->IsConnected()) link->Disconnect(1);
    }
    m_replicator.RawPtrRelease();
    m_feeder->CleanUp();
    for (auto& s : m_sinks) s->CleanUp();
  }
  MPF::IMediaControl* Control() { return As<MPF::IMediaControl>(m_replicator.RawPtr()).RawPtr(); }

  static mediatest::Framework* s_framework;
  RkAutoRef<MPF::IMemoryAllocator> m_allocator;
  RkAutoRef<IRkUnknown> m_replicator;
  RkAutoRef<mediatest::Feeder> m_feeder;
  std::vector<RkAutoRef<mediatest::Sink>> m_sinks;
};

mediatest::Framework* ReplicatorTest::s_framework = nullptr;

TEST_F(ReplicatorTest, OneBufferReachesEveryOutputOnlyWhileRunning) {
  for (unsigned i = 0; i < 3; ++i) Connect(i);
  const std::vector<unsigned char> bytes = {1, 2, 3};
  // Stopped, then paused: dropped with 0.
  EXPECT_EQ(m_feeder->Write(bytes, {}), 0);
  As<MPF::IMediaControl>(m_replicator.RawPtr())->Run(1.0F);
  As<MPF::IMediaControl>(m_replicator.RawPtr())->Pause();
  EXPECT_EQ(m_feeder->Write(bytes, {}), 0);
  for (auto& s : m_sinks) EXPECT_EQ(s->Count(), 0u);

  As<MPF::IMediaControl>(m_replicator.RawPtr())->Run(1.0F);
  // Made by hand instead of through Write, so that its address can be compared with what each sink
  // saw.
  RkAutoRef<MPF::IBuffer> buffer = m_feeder->Make(bytes.data(), bytes.size(), {});
  EXPECT_EQ(m_feeder->WriteBuffer(buffer.RawPtr(), nullptr), 1);
  for (auto& s : m_sinks) {
    const std::vector<mediatest::Received> got = s->WaitFor(1);
    ASSERT_EQ(got.size(), 1u);
    // The same buffer object, never a copy.
    EXPECT_EQ(got[0].identity, static_cast<const void*>(buffer.RawPtr()));
    EXPECT_EQ(got[0].data, bytes);
  }
}

// A refused write makes the result 0 but the later outputs are still written; an output
// that is not connected throws, which stops the loop and reaches the writer.
TEST_F(ReplicatorTest, RefusalsAreAndedAndExceptionsStopTheLoop) {
  for (unsigned i = 0; i < 3; ++i) Connect(i);
  As<MPF::IMediaControl>(m_replicator.RawPtr())->Run(1.0F);
  m_sinks[0]->Refuse(true);
  // The first sink answers 0 and the others 1, and 0 AND 1 AND 1 is 0.
  EXPECT_EQ(m_feeder->Write({7}, {}), 0);
  EXPECT_EQ(m_sinks[1]->Count(), 1u);
  EXPECT_EQ(m_sinks[2]->Count(), 1u);

  m_sinks[0]->Refuse(false);
  // Link 2 is the middle output, which leaves one sink before the break and one after it.
  mediatest::LinkAt(m_replicator.RawPtr(), 2)->Disconnect(1);
  EXPECT_NE(ErrorOf([&] { m_feeder->Write({8}, {}); }), 0);
  // Sink 0 refused the 7 and took the 8; sink 2 took the 7 and never saw the 8, because the loop
  // ended at the output between them. Both therefore stand at 1.
  EXPECT_EQ(m_sinks[0]->Count(), 1u);
  EXPECT_EQ(m_sinks[2]->Count(), 1u);
}

}  // namespace
