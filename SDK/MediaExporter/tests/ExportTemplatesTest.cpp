// ExportTemplatesTest.cpp: the exporter's template file through the media framework with the plug-ins
// it names: every template builds, holds exactly the objects the exporter looks for by name, and joins
// each object's links to the objects the stream passes next.
#include "MPF/SDK/IPipeline.h"
#include "MPF/SDK/ITemplate.h"
#include "MPF/SDK/UuidLiteral.h"
#include "PluginHostSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using PluginHostTest::As;
using PluginHostTest::LinkOf;

std::string Plugin(const char* name) { return std::string(ZT_MEDIA_PLUGIN_DIR) + "/" + name + ".so"; }

// The object of that name; empty when the pipeline has none (the framework raises then).
RkAutoRef<MPF::IMediaObject> Find(MPF::IPipeline* pipeline, const std::string& name) {
  try {
    return RkAutoRef<MPF::IMediaObject>(pipeline->FindObjectByName(name), 0);
  } catch (const RK_BASE::RkException&) {
    return RkAutoRef<MPF::IMediaObject>();
  }
}

// The peer object's assigned name of link `index` of `object`; empty when it is not connected.
std::string PeerOf(MPF::IPipeline* pipeline, const std::string& object, unsigned index,
                   const std::vector<std::string>& names) {
  RkAutoRef<MPF::IMediaObject> media = Find(pipeline, object);
  if (!media) return "(no " + object + ")";
  RkAutoRef<MPF::ILink> link = LinkOf(media.RawPtr(), index);
  if (!link || !link->IsConnected()) return std::string();
  RkAutoRef<MPF::ILink> peer(link->GetConnectedLink(), 0);
  for (const std::string& name : names) {
    RkAutoRef<MPF::IMediaObject> candidate = Find(pipeline, name);
    if (!candidate) continue;
    RkAutoRef<MPF::ICollection<RK_BASE::IRkUnknown>> links(candidate->GetLinks(), 0);
    for (int i = 0; i < links->Count(); ++i) {
      RkAutoRef<MPF::ILink> each = LinkOf(candidate.RawPtr(), static_cast<unsigned>(i));
      if (each.RawPtr() == peer.RawPtr()) return name;
    }
  }
  return "(unknown peer)";
}

TEST(MediaExporterTemplates, EveryTemplateBuildsTheObjectsTheExporterFindsByName) {
  PluginHostTest::ScratchFramework framework(
      ZT_EXPORTER_TEMPLATE_SCRATCH,
      {Plugin("rtpReceiver"), Plugin("userDataParser"), Plugin("playoutPacer"), Plugin("avDecoder"),
       Plugin("dataMixer"), Plugin("avEncoder"), Plugin("avExporter"), Plugin("kvfExporter")});
  ASSERT_NE(framework.Factory(), nullptr);
  framework.Framework()->LoadTemplateDefinition(ZT_EXPORTER_TEMPLATE_FILE);

  const std::vector<std::string> every = {
      "VarnoReceiverRtp_video",   "VarnoQuartz_video",      "VarnoDecoderFFMpeg_video", "VarnoDataMixer",
      "VarnoEncoderFFMpeg_video", "VarnoReceiverRtp_audio", "VarnoQuartz_audio",        "VarnoExporterFFMpeg",
      "VarnoExporterKVF",         "VarnoUserData_video",    "VarnoUserData_audio"};
  const struct {
    const char* text;
    _RK_UUID id;
    bool kvf;
    bool audio;
    bool mixed;
  } templates[] = {
      {"0461b027-70be-4d73-aba4-98099bedbd3a", MPF_SDK::MakeUuid("0461b027-70be-4d73-aba4-98099bedbd3a"),
       false, false, false},
      {"759EC6D1-1710-4fa9-AA3B-F97FDD44AE6A", MPF_SDK::MakeUuid("759EC6D1-1710-4fa9-AA3B-F97FDD44AE6A"),
       false, true, false},
      {"AB216380-30F8-43ad-93BE-AFBAE9C958DA", MPF_SDK::MakeUuid("AB216380-30F8-43ad-93BE-AFBAE9C958DA"),
       false, false, true},
      {"E1A3547A-B80B-4369-88C0-B3361804A8AF", MPF_SDK::MakeUuid("E1A3547A-B80B-4369-88C0-B3361804A8AF"),
       false, true, true},
      {"7F3098D4-C492-4580-AA59-0908949077C5", MPF_SDK::MakeUuid("7F3098D4-C492-4580-AA59-0908949077C5"),
       true, false, false},
      {"EC15A3D4-6144-4774-99DB-6C4641BF62A1", MPF_SDK::MakeUuid("EC15A3D4-6144-4774-99DB-6C4641BF62A1"),
       true, true, false},
      {"7DA0B95F-899C-4bd1-B43D-A94AD178FFDD", MPF_SDK::MakeUuid("7DA0B95F-899C-4bd1-B43D-A94AD178FFDD"),
       true, false, true},
      {"E0D9596D-9EAF-482a-A5AA-2055117F74AC", MPF_SDK::MakeUuid("E0D9596D-9EAF-482a-A5AA-2055117F74AC"),
       true, true, true},
  };
  for (const auto& t : templates) {
    SCOPED_TRACE(t.text);
    RkAutoRef<RK_BASE::IRkUnknown> made = framework.Create(t.id);
    RkAutoRef<MPF::ITemplate> pipelineTemplate = As<MPF::ITemplate>(made.RawPtr());
    ASSERT_TRUE(pipelineTemplate);
    RkAutoRef<MPF::IPipeline> pipeline(pipelineTemplate->Build(), 0);
    ASSERT_TRUE(pipeline);

    const std::string writer = t.kvf ? "VarnoExporterKVF" : "VarnoExporterFFMpeg";
    std::vector<std::string> present = {"VarnoReceiverRtp_video", "VarnoUserData_video", "VarnoQuartz_video",
                                        writer};
    if (t.mixed)
      present.insert(present.end(),
                     {"VarnoDecoderFFMpeg_video", "VarnoDataMixer", "VarnoEncoderFFMpeg_video"});
    if (t.audio)
      present.insert(present.end(), {"VarnoReceiverRtp_audio", "VarnoUserData_audio", "VarnoQuartz_audio"});
    for (const std::string& name : every) {
      RkAutoRef<MPF::IMediaObject> object = Find(pipeline.RawPtr(), name);
      const bool expected = std::find(present.begin(), present.end(), name) != present.end();
      EXPECT_EQ(static_cast<bool>(object), expected) << name;
    }

    // The video's road to the writer's first link, the audio's to its second; the frames' metadata
    // blocks are read before the pacers, so that their buffers carry the recording's times.
    EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoReceiverRtp_video", 0, every), "VarnoUserData_video");
    EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoUserData_video", 1, every), "VarnoQuartz_video");
    if (t.mixed) {
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoQuartz_video", 1, every), "VarnoDecoderFFMpeg_video");
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoDecoderFFMpeg_video", 1, every), "VarnoDataMixer");
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoDataMixer", 1, every), "VarnoEncoderFFMpeg_video");
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), writer, 0, every), "VarnoEncoderFFMpeg_video");
    } else {
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), writer, 0, every), "VarnoQuartz_video");
    }
    if (t.audio) {
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoReceiverRtp_audio", 0, every), "VarnoUserData_audio");
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), "VarnoUserData_audio", 1, every), "VarnoQuartz_audio");
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), writer, 1, every), "VarnoQuartz_audio");
    } else {
      EXPECT_EQ(PeerOf(pipeline.RawPtr(), writer, 1, every), "");
    }
  }
}

}  // namespace
