// ExportAudioLookupTest.cpp: the audio of a recorded export found through the real audio output
// agent on the agents' bench: the G.711 stream of the camera's own catalog, or of the recorder of
// the camera's audio device read page by page, and nothing asked for a camera without audio.
// The bench's header first: it names a parameter as Qt's "slots" keyword, which Qt's headers
// define away.
#include <gtest/gtest.h>

#include "GuiAgentBenchRoad.h"

#include "ExportManagerPlugin.h"

#include "System/AudioQuality.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "ZtTesting/Held.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using agenttest::ChildrenXml;
using agenttest::Recorded;
using agenttest::Row;
using agenttest::ScriptBoard;
using zttest::Held;

// A catalog page of audio streams (format and the session id that tells them apart), its query id
// and next entry.
Row Page(std::initializer_list<std::pair<const char*, const char*>> streams, unsigned next) {
  Held<StreamCatalog> catalog(new StreamCatalog());
  for (const auto& stream : streams) {
    Held<StreamParameters> entry(new StreamParameters());
    Held<AudioQuality> quality(new AudioQuality());
    quality->SetMediaFormat(stream.first);
    entry->SetAudioQuality(quality.ptr);
    entry->SetSessionId(stream.second);
    catalog->AddEntry(entry.ptr);
  }
  catalog->SetQueryId("q-7", 0);
  catalog->SetNextEntry(next);
  return Row{{{"streamCatalog", ChildrenXml(*catalog.ptr)}}};
}

class ExportAudioLookupTest : public guiagenttest::BenchRoad {
 protected:
  void SetUp() override {
    StartRoad(Catalogue(), "GuiAudioOutputAg");
    if (IsSkipped() || HasFatalFailure()) return;
    ScriptBoard::Instance().Clear();
    m_manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
    ASSERT_NE(m_manager, nullptr);
    // The camera's video session names the camera itself as its source.
    Held<StreamParameters> video(new StreamParameters());
    Held<StreamSession> session(new StreamSession());
    session->SetSourceURI(device->GetUdn().toLatin1().constData(), agenttest::kVideoOutputId);
    session->SetStartTime("2026-12-28T10:00:00");
    session->SetEndTime("2026-12-28T10:30:00");
    video->SetStreamSession(session.ptr);
    device->SetStreamParameters(video.ptr);
  }
  void TearDown() override {
    for (COnlineDeviceObj* listed : m_listed) CDataStore::Instance()->RemoveOnlineDevice(listed);
    if (m_manager != nullptr) m_manager->Release(-1);
    BenchRoad::TearDown();
  }
  std::vector<Recorded> Queries() {
    std::vector<Recorded> queries;
    for (Recorded& r : TakeRecords())
      if (r.type == "AudioOutput" && r.action == "Query") queries.push_back(r);
    return queries;
  }
  std::string ChosenAudio() {
    Held<StreamParameters> audio(device->GetAudioStreamParameters());
    return audio.ptr != nullptr ? audio->GetSessionId() : std::string("none");
  }
  // The session store's object of `udn` with `attributes` added; a copy of `model` (or a plain
  // object) listed first when the store has none.
  void List(const QString& udn, const COnlineDeviceObj* model, const ZtStringMap& attributes) {
    COnlineDeviceObj* listed = CDataStore::Instance()->FindOnlineDevice(udn);
    if (listed == nullptr) {
      listed = model != nullptr ? new COnlineDeviceObj(*model) : new COnlineDeviceObj(udn, QString(), {}, {});
      CDataStore::Instance()->AddOnlineDevice(1, listed);
      m_listed.push_back(listed);
    }
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
      listed->AddAttribute(it.key(), it.value());
  }

  virtual const char* Catalogue() const { return ZT_EXPORT_AUDIO_CATALOGUE; }

  CExportManagerPlugin* m_manager = nullptr;
  std::vector<COnlineDeviceObj*> m_listed;
};

// The same bench with a plug-in under the agent's name that is not the agent.
class ExportAudioLookupNotAgentTest : public ExportAudioLookupTest {
 protected:
  const char* Catalogue() const override { return ZT_EXPORT_NOT_AUDIO_CATALOGUE; }
};

TEST_F(ExportAudioLookupTest, TheCamerasOwnCatalogGivesItsFirstG711Stream) {
  device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  ScriptBoard::Instance().Script("Query", Page({{"AAC", "a"}, {"G711", "first"}, {"G711", "second"}}, 0));
  m_manager->GetAndSetAudioStreamParamsSync(device.get());
  EXPECT_EQ(ChosenAudio(), "first");
  EXPECT_EQ(Queries().size(), 1u);

  // None of G.711: the camera goes without audio, and the earlier choice is forgotten.
  ScriptBoard::Instance().Script("Query", Page({{"AAC", "a"}}, 0));
  m_manager->GetAndSetAudioStreamParamsSync(device.get());
  EXPECT_EQ(ChosenAudio(), "none");
}

// A plug-in under the agent's name that is not the agent counts as no agent: the camera with an
// audio output goes without audio and nothing is asked.
TEST_F(ExportAudioLookupNotAgentTest, APlugInUnderTheAgentsNameThatIsNotTheAgentGivesNoAudio) {
  EXPECT_EQ(plugin->GetPluginType(), QStringLiteral("Agent"));
  device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  ScriptBoard::Instance().Script("Query", Page({{"G711", "first"}}, 0));
  m_manager->GetAndSetAudioStreamParamsSync(device.get());
  EXPECT_EQ(ChosenAudio(), "none");
  EXPECT_TRUE(Queries().empty());
}

TEST_F(ExportAudioLookupTest, ACameraWithoutAudioAsksNothing) {
  ScriptBoard::Instance().Script("Query", Page({{"G711", "g"}}, 0));
  m_manager->GetAndSetAudioStreamParamsSync(device.get());
  EXPECT_EQ(ChosenAudio(), "none");
  EXPECT_TRUE(Queries().empty());
}

// The camera names an audio device whose recorder (the bench device, which also plays the camera)
// holds its recordings: its catalog is read page by page over the video session's range, and the
// G.711 stream of a later page wins.
TEST_F(ExportAudioLookupTest, TheAudioDevicesRecorderIsReadPageByPage) {
  const ZtStringMap audio = {{QStringLiteral("audioAssoc"), QStringLiteral("uuid:mic-1/uuid:mic-2")}};
  device->AddAttribute(audio.firstKey(), audio.first());
  device->AddService(QLatin1String(agenttest::kAudioOutputType), QLatin1String(agenttest::kAudioOutputId));
  List(device->GetUdn(), device.get(), audio);
  List(QStringLiteral("uuid:mic-1"), nullptr, {{QStringLiteral("SYS_NvrAssoc"), device->GetUdn()}});
  auto pages = std::make_shared<int>(0);
  ScriptBoard::Instance().Respond("Query", [pages](const Recorded& /*request*/) {
    switch ((*pages)++) {
      case 0:
        return Page({{"G711", "early"}}, 1);
      case 1:
        return Page({{"AAC", "a"}}, 2);
      default:
        return Page({{"G711", "late"}}, 0);
    }
  });
  m_manager->GetAndSetAudioStreamParamsSync(device.get());
  const std::vector<Recorded> queries = Queries();
  ASSERT_EQ(queries.size(), 3u) << "three pages, and no catalog of the camera's own after them";
  for (size_t i = 0; i < queries.size(); ++i) {
    std::string query;
    for (const std::string& raw : queries[i].raw) query += raw;
    EXPECT_NE(query.find("uuid:mic-1"), std::string::npos) << query;
    EXPECT_NE(query.find("2026-12-28T10:00:00"), std::string::npos) << query;
    // The pages after the first go on from the catalog's query.
    EXPECT_EQ(query.find("q-7") != std::string::npos, i > 0) << query;
  }
  EXPECT_EQ(ChosenAudio(), "late");
}

}  // namespace
