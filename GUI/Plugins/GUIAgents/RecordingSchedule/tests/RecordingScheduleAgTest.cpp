// RecordingScheduleAgTest.cpp: the recording-schedule agent's frame, its inert reply sink, the
// store's service type, the recorder software-version gate, the display data of devices, the error
// box and the recorder lists, on the road's three recorders.
#include "GuiRecordingScheduleAg.h"
#include "RecordingScheduleRoad.h"
#include "RecordingScheduleRoadFixture.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/IControlAsync.h"
#include "System/IRecordingScheduleAsync.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

namespace {

using rsroad::Road;

// The agent's recorder exchange, reached from a test.
class ExchangeProbe : public CGuiRecordingScheduleAg {
 public:
  using CGuiRecordingScheduleAg::CRecorderExchange;
};

class RecordingScheduleAgTest : public rsroad::RoadAgentTest {
 protected:
  void SetUp() override {
    RoadAgentTest::SetUp();
    if (!AgentTaken()) return;
    Road::TakeBoxes();
    Road::TakeActions();
  }

  static COnlineDeviceObj* Listed(const QString& udn) {
    return CDataStore::Instance()->FindOnlineDevice(udn);
  }
};

TEST_F(RecordingScheduleAgTest, OneInstanceWhoseCountStopsAtZero) {
  EXPECT_EQ(m_agent->GetPluginName(), QStringLiteral("GuiRecordingScheduleAg"));
  EXPECT_EQ(m_agent->GetPluginType(), QStringLiteral("Agent"));
  EXPECT_TRUE(m_agent->GetPluginSubType().isEmpty());
  const int count = m_plugin->RefCnt();
  IZtPlugin* again = CFactory::Instance()->GetPlugin(STR_RECORDINGSCHEDULE_AGENT);
  EXPECT_EQ(again, m_plugin);
  IZtPlugin* clone = m_plugin->Clone(nullptr);
  EXPECT_EQ(clone, m_plugin);
  EXPECT_EQ(m_plugin->RefCnt(), count + 2);
  clone->Release(-1);
  again->Release(-1);
  EXPECT_EQ(m_plugin->RefCnt(), count);

  // The selection and the lists live as long as the instance does.
  m_agent->SetRedundantFlag(true);
  IZtPlugin* held = CFactory::Instance()->GetPlugin(STR_RECORDINGSCHEDULE_AGENT);
  EXPECT_TRUE(dynamic_cast<CGuiRecordingScheduleAg*>(held)->GetRedundantFlag());
  held->Release(-1);

  // A release past zero stops there and ends the instance; the next one starts afresh.
  EXPECT_EQ(m_plugin->Release(-(count + 5)), 0);
  m_plugin = CFactory::Instance()->GetPlugin(STR_RECORDINGSCHEDULE_AGENT);
  ASSERT_NE(m_plugin, nullptr);
  m_agent = dynamic_cast<CGuiRecordingScheduleAg*>(m_plugin);
  ASSERT_NE(m_agent, nullptr);
  EXPECT_FALSE(m_agent->GetRedundantFlag());
  EXPECT_TRUE(m_agent->GetPluginReceiver().isEmpty());
  EXPECT_TRUE(m_agent->NVRList().isEmpty());
}

TEST_F(RecordingScheduleAgTest, TheReplySinkAnswersItsPartsInOrder) {
  RecordingScheduleAsync* sink = m_agent;
  INTERFACE_ZT out = reinterpret_cast<INTERFACE_ZT>(0x1);
  EXPECT_EQ(sink->QueryInterface(IRecordingScheduleAsync::Guid(), &out), ZT_RESULT::kOk);
  EXPECT_EQ(out, static_cast<void*>(static_cast<IRecordingScheduleAsync*>(sink)));
  EXPECT_EQ(sink->QueryInterface(IControlAsync::Guid(), &out), ZT_RESULT::kOk);
  EXPECT_EQ(out, static_cast<void*>(static_cast<IControlAsync*>(sink)));
  EXPECT_EQ(sink->QueryInterface(IZentorr::Guid(), &out), ZT_RESULT::kOk);
  EXPECT_EQ(sink->QueryInterface(IRecordingScheduleAsync::Guid(), nullptr), ZT_RESULT::kNullArgument);
  EXPECT_EQ(sink->QueryInterface(CRkGuid(), &out), ZT_RESULT::kInvalidArgument);
  out = reinterpret_cast<INTERFACE_ZT>(0x1);
  EXPECT_EQ(sink->QueryInterface(CRkGuid(0x12345678u, 1, 2, 3ull), &out), ZT_RESULT::kNoInterface);
  EXPECT_EQ(out, nullptr);
}

TEST_F(RecordingScheduleAgTest, TheServiceTypeComesFromTheInstallationsDataFile) {
  // The base's own fallback is a service id no recorder's description carries.
  EXPECT_EQ(m_agent->GetRecordingScheduleService(),
            QStringLiteral("urn:schemas-varno-com:service:RecordingSchedule:1"));
}

TEST_F(RecordingScheduleAgTest, VersionGateComparesMajorAndMinorAsNumbers) {
  const struct {
    const char* version;
    bool passes;
  } kCases[] = {
      {"1.4.0", true}, {"1.4", true},    {"1.10", true},   {"1.10.2", true}, {"2", true},
      {"2.0", true},   {"10.0.1", true}, {"1.3.9", false}, {"1.3", false},   {"1", false},
      {"1.", false},   {"0.5.1", false}, {"0.99", false},  {"", false},      {"v1.4", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(CGuiRecordingScheduleAg::VersionAtLeast01_04(QLatin1String(c.version)), c.passes);
  }
}

TEST_F(RecordingScheduleAgTest, VersionGateAsksTheRecorderOnceAndKeepsTheVersionInItsObject) {
  COnlineDeviceObj* update = Listed(Road::RecorderUdn(rsroad::kUpdateRecorder));
  COnlineDeviceObj* installation = Listed(Road::RecorderUdn(rsroad::kInstallationRecorder));
  ASSERT_NE(update, nullptr);
  ASSERT_NE(installation, nullptr);
  update->SetSoftwareVersion(QString());
  installation->SetSoftwareVersion(QString());

  EXPECT_TRUE(m_agent->IsVersionNumGreaterThen01_04(Road::RecorderUdn(rsroad::kUpdateRecorder)));
  EXPECT_EQ(update->GetSoftwareVersion(), QLatin1String(rsroad::kUpdateRecorderVersion));
  // The simulated installation's devices report a release before 1.4 (their package version).
  EXPECT_FALSE(m_agent->IsVersionNumGreaterThen01_04(Road::RecorderUdn(rsroad::kInstallationRecorder)));
  EXPECT_EQ(installation->GetSoftwareVersion(), QLatin1String("1.3.41"));
  EXPECT_FALSE(m_agent->IsVersionNumGreaterThen01_04(QStringLiteral("uuid:nobody")));
  EXPECT_FALSE(m_agent->IsVersionNumGreaterThen01_04(QString()));

  // A cached version is not asked again.
  update->SetSoftwareVersion(QStringLiteral("1.3.9"));
  EXPECT_FALSE(m_agent->IsVersionNumGreaterThen01_04(Road::RecorderUdn(rsroad::kUpdateRecorder)));
  installation->SetSoftwareVersion(QStringLiteral("1.10"));
  EXPECT_TRUE(m_agent->IsVersionNumGreaterThen01_04(Road::RecorderUdn(rsroad::kInstallationRecorder)));
  update->SetSoftwareVersion(QString());
  installation->SetSoftwareVersion(QString());
  EXPECT_TRUE(Road::TakeBoxes().isEmpty());
}

TEST_F(RecordingScheduleAgTest, DeviceInfoOfACameraNamesItsRecorderOrItsRedundantOne) {
  COnlineDeviceObj* camera = Listed(Road::CameraUdn(0));
  ASSERT_NE(camera, nullptr);
  camera->AddAttribute(QStringLiteral("SYS_NvrAssoc"), QStringLiteral("uuid:main-nvr"));
  camera->AddAttribute(QStringLiteral("SYS_NvrAssocRedundant"), QStringLiteral("uuid:spare-nvr"));
  QString name, nvr = QStringLiteral("unset"), location, pixmap, type;
  ASSERT_TRUE(m_agent->GetDeviceInfo(Road::CameraUdn(0), name, nvr, location, pixmap, type));
  EXPECT_EQ(nvr, QStringLiteral("uuid:main-nvr"));
  EXPECT_EQ(type, QStringLiteral("COnlineCameraDeviceObj"));
  EXPECT_FALSE(name.isEmpty());
  m_agent->SetRedundantFlag(true);
  ASSERT_TRUE(m_agent->GetDeviceInfo(Road::CameraUdn(0), name, nvr, location, pixmap, type));
  EXPECT_EQ(nvr, QStringLiteral("uuid:spare-nvr"));
  m_agent->SetRedundantFlag(false);

  // Not a camera: the recorder output is the caller's.
  nvr = QStringLiteral("unset");
  ASSERT_TRUE(
      m_agent->GetDeviceInfo(Road::RecorderUdn(rsroad::kUpdateRecorder), name, nvr, location, pixmap, type));
  EXPECT_EQ(nvr, QStringLiteral("unset"));
  EXPECT_EQ(name, QLatin1String("Name of uuid:rsroad-recorder-update"));

  // Known to neither the list nor the registry: false, the outputs as they were.
  name = QStringLiteral("kept");
  EXPECT_FALSE(m_agent->GetDeviceInfo(QStringLiteral("uuid:nobody"), name, nvr, location, pixmap, type));
  EXPECT_EQ(name, QStringLiteral("kept"));
}

TEST_F(RecordingScheduleAgTest, DeviceInfoAndTheBoxAskTheRegistryForADeviceNotListed) {
  const QString udn = Road::CameraUdn(1);
  ASSERT_TRUE(CDataStore::Instance()->RemoveDeviceFromList(udn));
  GuiTestHost::RunPostedEvents();
  ASSERT_EQ(Listed(udn), nullptr);
  QString name, nvr = QStringLiteral("unset"), location, pixmap, type;
  ASSERT_TRUE(m_agent->GetDeviceInfo(udn, name, nvr, location, pixmap, type));
  EXPECT_EQ(name, QStringLiteral("Camera 2"));
  EXPECT_EQ(type, QStringLiteral("urn:schemas-varno-com:device:Camera"));
  EXPECT_EQ(pixmap, QStringLiteral("camera_off.png"));
  EXPECT_NE(nvr, QStringLiteral("unset"));  // the registry's association, empty here

  m_agent->DisplayErrorMessage(QString(), udn, QStringLiteral("RS_ER_QUERY_NVR"),
                               QStringLiteral("RS_ER_NVR2"));
  const QStringList boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0],
            QStringLiteral("1|Ostrel|Cannot read the schedule of Camera 2.\nCheck the recorder. -> 400"));
}

TEST_F(RecordingScheduleAgTest, ErrorBoxNamesTheRecorderFromTheListOrByItsUdn) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  m_agent->DisplayErrorMessage(QString(), Road::RecorderUdn(rsroad::kUpdateRecorder),
                               QStringLiteral("RS_ER_QUERY_NVR"), QStringLiteral("RS_ER_NVR2"));
  // The caller's wait cursor is put back before the box.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  m_agent->DisplayErrorMessage(QString(), QStringLiteral("uuid:nobody"), QStringLiteral("RS_ER_SAVE_NVR"),
                               QStringLiteral("RS_ER_NVR2"));
  m_agent->DisplayErrorMessage(QStringLiteral("Given"), QStringLiteral("uuid:nobody"),
                               QStringLiteral("RS_ER_DELETE_NVR"), QStringLiteral("RS_ER_MISSING"));
  const QStringList boxes = Road::TakeBoxes();
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes[0],
            QStringLiteral("1|Ostrel|Cannot read the schedule of Name of uuid:rsroad-recorder-update.\n"
                           "Check the recorder. -> 400"));
  EXPECT_EQ(boxes[1],
            QStringLiteral("1|Ostrel|Cannot save the schedule on uuid:nobody.\nCheck the recorder. -> 400"));
  // A label the translations lack comes back as its name.
  EXPECT_EQ(boxes[2], QStringLiteral("1|Ostrel|Cannot delete the schedule on Given.\nRS_ER_MISSING -> 400"));
}

TEST_F(RecordingScheduleAgTest, RecorderListsAreDistinctInOrderAndSkipEmptyUdns) {
  CScheduleItem item(QStringLiteral("Lists"), QStringLiteral("0"));
  for (const char* udn : {"uuid:b", "", "uuid:a", "uuid:b"}) {
    auto* camera = new CCameraEntry();
    camera->SetNVRUID(QLatin1String(udn));
    item.AddCameraEntry(camera);
  }
  auto* ev = new CEventEntry();
  for (const char* udn : {"uuid:c", "uuid:a", "uuid:c"}) {
    auto* camera = new CCameraEntry();
    camera->SetNVRUID(QLatin1String(udn));
    ev->AddCameraEntry(camera);
  }
  item.AddEventEntry(ev);
  auto* first = new CScheduleEntry();
  first->AddNVREntry(new CNVREntry(QStringLiteral("uuid:d"), 1, false));
  first->AddNVREntry(new CNVREntry(QStringLiteral("uuid:e"), 2, true));
  auto* second = new CScheduleEntry();
  second->AddNVREntry(new CNVREntry(QStringLiteral("uuid:e"), 3, false));
  item.AddDateTimeEntry(first);
  item.AddDateTimeEntry(second);

  m_agent->GetCameraNVRList(&item);
  m_agent->GetEventNVRList(&item);
  m_agent->GetDTNVRList(&item);
  EXPECT_EQ(m_agent->CamNVRList(), QStringList({QStringLiteral("uuid:b"), QStringLiteral("uuid:a")}));
  EXPECT_EQ(m_agent->EvNVRList(), QStringList({QStringLiteral("uuid:c"), QStringLiteral("uuid:a")}));
  EXPECT_EQ(m_agent->DTNVRList(), QStringList({QStringLiteral("uuid:d"), QStringLiteral("uuid:e")}));

  EXPECT_TRUE(m_agent->FindNVREntry(QStringLiteral("uuid:e"), &item));
  EXPECT_FALSE(m_agent->FindNVREntry(QStringLiteral("uuid:E"), &item));  // UDNs compare exactly
  EXPECT_FALSE(m_agent->FindNVREntry(QStringLiteral("uuid:a"), &item));
  // An event recorder entry does not count for continuous recording.
  EXPECT_TRUE(m_agent->FindNVREntry(QStringLiteral("uuid:e"), first, false));
  EXPECT_FALSE(m_agent->FindNVREntry(QStringLiteral("uuid:e"), first, true));
  EXPECT_TRUE(m_agent->FindNVREntry(QStringLiteral("uuid:e"), second, true));
}

TEST_F(RecordingScheduleAgTest, OnlineRecordersAreTheListedOnesInListOrder) {
  m_agent->GetNVRList();
  const QStringList recorders = m_agent->NVRList();
  EXPECT_TRUE(recorders.contains(Road::RecorderUdn(rsroad::kInstallationRecorder)));
  EXPECT_TRUE(recorders.contains(Road::RecorderUdn(rsroad::kUpdateRecorder)));
  EXPECT_TRUE(recorders.contains(Road::RecorderUdn(rsroad::kFailingRecorder)));
  EXPECT_FALSE(recorders.contains(Road::CameraUdn(0)));
  EXPECT_LT(recorders.indexOf(Road::RecorderUdn(rsroad::kUpdateRecorder)),
            recorders.indexOf(Road::RecorderUdn(rsroad::kFailingRecorder)));

  // An offline recorder is not among them.
  COnlineDeviceObj* failing = Listed(Road::RecorderUdn(rsroad::kFailingRecorder));
  ASSERT_NE(failing, nullptr);
  failing->SetState(OFFLINE);
  m_agent->GetNVRList();
  failing->SetState(ONLINE);
  EXPECT_FALSE(m_agent->NVRList().contains(Road::RecorderUdn(rsroad::kFailingRecorder)));
}

TEST_F(RecordingScheduleAgTest, TheRecorderExchangeLetsTheAgentsGoOnEveryPath) {
  ExchangeProbe probe;
  Road::SetChannels(rsroad::kFailingRecorder, 3, 16);
  {
    ExchangeProbe::CRecorderExchange exchange(probe);
    ASSERT_EQ(exchange.Bind(Road::RecorderUdn(rsroad::kFailingRecorder)),
              ExchangeProbe::CRecorderExchange::Bound);
    ASSERT_NE(exchange.Schedule(), nullptr);
    EXPECT_NE(probe.GetDeviceAgentPtr(), nullptr);
    int used = 0;
    int total = 0;
    exchange.Schedule()->GetChannelsUsedSync(&used, &total, CGuiRecordingScheduleAg::kChannelsTimeOut);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(total, 16);
  }
  EXPECT_EQ(probe.GetDeviceAgentPtr(), nullptr);

  // An error reply: the exception leaves the scope, and the agents go with it.
  Road::FailAction("GetChannelsUsed");
  bool thrown = false;
  try {
    ExchangeProbe::CRecorderExchange exchange(probe);
    ASSERT_EQ(exchange.Bind(Road::RecorderUdn(rsroad::kFailingRecorder)),
              ExchangeProbe::CRecorderExchange::Bound);
    int used = 0;
    int total = 0;
    exchange.Schedule()->GetChannelsUsedSync(&used, &total, CGuiRecordingScheduleAg::kChannelsTimeOut);
  } catch (const CRkException&) {
    thrown = true;
  }
  Road::FailAction(std::string());
  EXPECT_TRUE(thrown);
  EXPECT_EQ(probe.GetDeviceAgentPtr(), nullptr);

  // No location: nothing is bound.
  {
    ExchangeProbe::CRecorderExchange exchange(probe);
    EXPECT_EQ(exchange.Bind(QStringLiteral("uuid:nobody")), ExchangeProbe::CRecorderExchange::NoLocation);
    EXPECT_EQ(exchange.Schedule(), nullptr);
    EXPECT_EQ(probe.GetDeviceAgentPtr(), nullptr);
  }
  EXPECT_EQ(Road::TakeActions(),
            QStringList({QStringLiteral("2 GetChannelsUsed"), QStringLiteral("2 GetChannelsUsed")}));
}

TEST_F(RecordingScheduleAgTest, TheRoadsRecordersKeepWhatTheirOwnServiceIsGiven) {
  for (rsroad::Recorder recorder : {rsroad::kInstallationRecorder, rsroad::kUpdateRecorder}) {
    SCOPED_TRACE(recorder);
    ASSERT_TRUE(Road::ClearStoredEntries(recorder));
    unsigned number = 0;
    ASSERT_TRUE(Road::AddStoredEntry(
        recorder, "<value><entryGroup>Road</entryGroup><scheduleType>Regular</scheduleType></value>",
        &number));
    EXPECT_NE(number, 0u);
    std::vector<std::string> entries;
    ASSERT_TRUE(Road::StoredEntries(recorder, &entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("Road"), std::string::npos);
    ASSERT_TRUE(Road::ClearStoredEntries(recorder));
  }
  // The failing recorder refuses the chosen action after the given number of good ones.
  Road::FailAction("AddScheduleEntry", 1);
  unsigned number = 0;
  const std::string entry = "<value><entryGroup>F</entryGroup><scheduleType>Regular</scheduleType></value>";
  EXPECT_TRUE(Road::AddStoredEntry(rsroad::kFailingRecorder, entry, &number));
  EXPECT_FALSE(Road::AddStoredEntry(rsroad::kFailingRecorder, entry, &number));
  Road::FailAction(std::string());
  EXPECT_TRUE(Road::ClearStoredEntries(rsroad::kFailingRecorder));
  EXPECT_EQ(Road::TakeActions(),
            QStringList({QStringLiteral("1 DeleteAllScheduleEntries"), QStringLiteral("1 AddScheduleEntry"),
                         QStringLiteral("1 QuerySchedule"), QStringLiteral("1 DeleteAllScheduleEntries"),
                         QStringLiteral("2 AddScheduleEntry"), QStringLiteral("2 AddScheduleEntry"),
                         QStringLiteral("2 DeleteAllScheduleEntries")}));
}

TEST_F(RecordingScheduleAgTest, PagedAnswersAreReadToTheEnd) {
  ASSERT_TRUE(Road::ClearStoredEntries(rsroad::kUpdateRecorder));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Road::AddStoredEntry(rsroad::kUpdateRecorder,
                                     "<value><entryGroup>P" + std::to_string(i) +
                                         "</entryGroup><scheduleType>Regular</scheduleType></value>",
                                     nullptr));
  }
  Road::SetPageSize(2);
  Road::TakeActions();
  std::vector<std::string> entries;
  ASSERT_TRUE(Road::StoredEntries(rsroad::kUpdateRecorder, &entries));
  Road::SetPageSize(0);
  EXPECT_EQ(entries.size(), 5u);
  EXPECT_EQ(Road::TakeActions().count(QStringLiteral("1 QuerySchedule")), 3);
  ASSERT_TRUE(Road::ClearStoredEntries(rsroad::kUpdateRecorder));
}

}  // namespace
