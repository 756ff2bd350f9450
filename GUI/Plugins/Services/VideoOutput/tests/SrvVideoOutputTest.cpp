// SrvVideoOutputTest.cpp: the video output service's tile menu (Disconnect, Record or Stop
// recording, the Audio sub-menu) and its commands on the menu's tile, against the rights the
// stand-in device manager grants.
#include "SrvVideoOutput.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/SessionManager.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {
QSet<QString> g_rights;
}  // namespace

extern "C" __attribute__((visibility("default"))) QSet<QString>* VideoOutputTestRights() { return &g_rights; }

namespace {

constexpr const char* kCamUdn = "uuid:vo-cam";

/// A media widget that writes down what the service asks of it.
class RecordingWidget : public IZtMediaWidget {
 public:
  QString GetPluginName() override { return QStringLiteral("RecordingWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return nullptr; }
  // Does no counting: the tests own their widgets, in a unique_ptr or on the stack.
  RK_INT32 Release(RK_INT32 /*n*/) override { return 1; }
  bool ReleaseDevice(bool restart) override {
    // The second number tells whether the tile still had its device when the call came:
    // "ReleaseDevice 1 1" means restart asked for and device still set.
    calls << QStringLiteral("ReleaseDevice %1 %2").arg(restart ? 1 : 0).arg(GetDevice() != nullptr ? 1 : 0);
    return true;
  }
  void AudioDeviceChanged(COnlineDeviceObj* device) override {
    // A null device is written as "-", so a call with none can be told from no call at all.
    calls << QStringLiteral("AudioDeviceChanged ") +
                 (device != nullptr ? device->GetUdn() : QStringLiteral("-"));
  }
  QStringList calls;
};

/// Item texts, sub-menus indented under their title, "-" a separator, "*" before an item with an icon.
QStringList Dump(const QMenu* menu, const QString& indent = QString()) {
  // A sub-menu with one item gives "CM_AUDIO>" and then "  Lobby": the recursion passes on an
  // indent two spaces deeper.
  QStringList out;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      out << indent + QLatin1Char('-');
    } else if (action->menu() != nullptr) {
      out << indent + action->text() + QLatin1Char('>');
      out << Dump(action->menu(), indent + QStringLiteral("  "));
    } else {
      out << indent + (action->icon().isNull() ? QString() : QStringLiteral("*")) + action->text();
    }
  }
  return out;
}

class SrvVideoOutputTest : public ::testing::Test {
 protected:
  // Runs once for the suite. Without an application it leaves early, and SetUp then skips the
  // tests.
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(
        QStringLiteral(ZT_VIDEO_OUTPUT_FIXTURE_DIR "/Private/GuiCatalogue.xml"));
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
    // AddItems asks CUtility::DMIsAvailable before it offers a recording item, so the recording
    // cases depend on this.
    CUtility::SetDMIsAvailable();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The rights are global to the process; those of an earlier test must not leak into this one.
    g_rights.clear();
    // The camera starts without associated audio, so no Audio sub-menu appears until a test sets a
    // list.
    m_camera = AddDevice(new COnlineCameraDeviceObj(QLatin1String(kCamUdn), QString(), {}, {}), ONLINE);
    m_tile = std::make_unique<RecordingWidget>();
    m_tile->SetVideoMode(MODE_LIVE);
    // AddContextMenu takes its tile from here, so m_tile is the menu's tile unless a test says
    // otherwise.
    CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
    // A new service for each test starts with no remembered tile, device or sub-menu.
    m_service = std::make_unique<CSrvVideoOutput>();
  }
  // The data store and the session manager are singletons that outlive the fixture. The tile has
  // to be taken out of the store here, before m_tile is destroyed with the fixture.
  void TearDown() override {
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    for (COnlineDeviceObj* d : m_listed) CDataStore::Instance()->RemoveOnlineDevice(d);
    CSessionManager::Instance()->Remove(QStringLiteral("sess-vo"));
  }

  COnlineDeviceObj* AddDevice(COnlineDeviceObj* device, DEVICE_STATES state) {
    device->SetState(state);
    CDataStore::Instance()->AddOnlineDevice(1, device);
    m_listed << device;
    return device;
  }
  // With an empty name the friendlyName attribute is left out, which lets a test see the menu fall
  // back to the UDN.
  COnlineDeviceObj* AddAudio(const QString& udn, const QString& name, DEVICE_STATES state) {
    ZtStringMap attributes;
    if (!name.isEmpty()) attributes.insert(QStringLiteral("friendlyName"), name);
    return AddDevice(COnlineDeviceObj::CreateBaseDevice(udn, QString(), attributes, {}), state);
  }
  // Without a UDN the right is a general one, as for manual recording; with one it holds for that
  // device alone.
  void Grant(const char* token, const QString& udn = QString()) {
    g_rights << (udn.isEmpty() ? QLatin1String(token) : QLatin1String(token) + QLatin1Char(' ') + udn);
  }
  // The menu dies on return, but the service keeps its tile, device and sub-menu, so a test can go
  // on to call the slots as if an item had been chosen. The expected texts are the resource keys.
  QStringList Menu(COnlineDeviceObj* device, bool mediaWidget = true, bool* added = nullptr) {
    ZtPopupMenu menu;
    const bool result = m_service->AddContextMenu(&menu, device, mediaWidget);
    if (added != nullptr) *added = result;
    return Dump(&menu);
  }

  COnlineDeviceObj* m_camera = nullptr;
  QList<COnlineDeviceObj*> m_listed;
  std::unique_ptr<RecordingWidget> m_tile;
  std::unique_ptr<CSrvVideoOutput> m_service;
};

TEST_F(SrvVideoOutputTest, DeviceListMenuGetsNothing) {
  // Starts as true, so that the false expected below must come from the service.
  bool added = true;
  // The right is there, so the empty menu can come only from the mediaWidget flag.
  Grant(CSrvVideoOutput::kCameraDisconnectRight, QLatin1String(kCamUdn));
  EXPECT_TRUE(Menu(m_camera, false, &added).isEmpty());
  EXPECT_FALSE(added);
  EXPECT_EQ(m_service->CurrentDevice(), nullptr) << "the device is not taken";
  // A null device with the flag set passes the first check in AddItems and stops at the second.
  EXPECT_TRUE(Menu(nullptr, true, &added).isEmpty());
  EXPECT_FALSE(added);
}

TEST_F(SrvVideoOutputTest, DisconnectAndRecordItemsFollowRightsAndSessions) {
  auto* recorder = AddDevice(CreateDeviceOfClass(QStringLiteral("COnlineNVRDeviceObj"),
                                                 QStringLiteral("uuid:vo-nvr"), QString(), {}, {}),
                             ONLINE);
  ASSERT_NE(recorder, nullptr);
  const QString rec = recorder->GetUdn();
  // Serves as the owner of a session that does not belong to the menu's tile.
  RecordingWidget other;
  // The letters stand for rights, granted in the loop below: D camera disconnect, R recorder
  // disconnect, M manual record. No case yields an Audio item, as the camera has no audio list and
  // the recorder no stream.
  const struct {
    const char* name;
    COnlineDeviceObj* device;
    QStringList rights;
    VIDEO_MODE mode;
    QWidget* sessionTile;  // null: no session
    QStringList items;
  } kCases[] = {
      {"camera, disconnect only",
       m_camera,
       {QStringLiteral("D")},
       MODE_LIVE,
       nullptr,
       {QStringLiteral("CM_DISCONNECT")}},
      {"recorder right on a camera", m_camera, {QStringLiteral("R")}, MODE_LIVE, nullptr, {}},
      {"recorder", recorder, {QStringLiteral("R")}, MODE_LIVE, nullptr, {QStringLiteral("CM_DISCONNECT")}},
      {"no session: record",
       m_camera,
       {QStringLiteral("M")},
       MODE_LIVE,
       nullptr,
       {QStringLiteral("CM_RECORD")}},
      {"own session: stop",
       m_camera,
       {QStringLiteral("M")},
       MODE_LIVE,
       m_tile.get(),
       {QStringLiteral("CM_STOP_RECORDING")}},
      {"another tile's session", m_camera, {QStringLiteral("M")}, MODE_LIVE, &other, {}},
      {"synchronised playback",
       m_camera,
       {QStringLiteral("D"), QStringLiteral("M")},
       MODE_PLAYBACK_SYNC,
       nullptr,
       {QStringLiteral("CM_DISCONNECT")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_rights.clear();
    for (const QString& r : c.rights) {
      if (r == QLatin1String("D")) Grant(CSrvVideoOutput::kCameraDisconnectRight, c.device->GetUdn());
      if (r == QLatin1String("R")) Grant(CSrvVideoOutput::kRecorderDisconnectRight, c.device->GetUdn());
      if (r == QLatin1String("M")) Grant(CSrvVideoOutput::kManualRecordRight);
    }
    m_tile->SetVideoMode(c.mode);
    // The session is filed under the case's device, so Find returns non-zero for it; whether Stop
    // recording appears then depends on sessionTile being the menu's tile.
    if (c.sessionTile != nullptr)
      CSessionManager::Instance()->Add(c.device->GetUdn(), rec, QStringLiteral("sess-vo"), c.sessionTile);
    bool added = false;
    EXPECT_EQ(Menu(c.device, true, &added), c.items);
    // The return value has to agree with the menu: true exactly when something was added.
    EXPECT_EQ(added, !c.items.isEmpty());
    EXPECT_EQ(m_service->CurrentDevice(), c.device);
    // Removed within the loop, or the next case would find a session it did not ask for.
    CSessionManager::Instance()->Remove(QStringLiteral("sess-vo"));
  }
  // No focus tile: no recording item.
  g_rights.clear();
  // The right is granted, so the missing tile alone keeps the recording item out. The menu build
  // also replaced the remembered tile with null, which is why both slots return false.
  Grant(CSrvVideoOutput::kManualRecordRight);
  CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
  EXPECT_TRUE(Menu(m_camera).isEmpty());
  EXPECT_FALSE(m_service->StartRecord());
  EXPECT_FALSE(m_service->StopRecord());
}

TEST_F(SrvVideoOutputTest, AudioItemsKeepTheirListIndex) {
  auto* camera = static_cast<COnlineCameraDeviceObj*>(m_camera);
  // Four sources, each for one path: mic-off has the right but is offline, mic-a passes,
  // mic-denied is online without the right, and mic-b passes but has no name.
  AddAudio(QStringLiteral("uuid:mic-off"), QStringLiteral("Offline"), OFFLINE);
  AddAudio(QStringLiteral("uuid:mic-a"), QStringLiteral("Lobby"), ONLINE);
  AddAudio(QStringLiteral("uuid:mic-denied"), QStringLiteral("Denied"), ONLINE);
  AddAudio(QStringLiteral("uuid:mic-b"), QString(), ONLINE);
  for (const char* udn : {"uuid:mic-off", "uuid:mic-a", "uuid:mic-b"})
    Grant(CSrvVideoOutput::kAudioConnectRight, QLatin1String(udn));

  camera->SetAssociatedAudioList({QStringLiteral("uuid:mic-a")});
  EXPECT_TRUE(Menu(m_camera).isEmpty()) << "one source offers no choice";

  // Indexes 0 to 4. The offline source at 0, the unknown UDN at 1 and the denied source at 3 drop
  // out, which leaves 2 and 4.
  camera->SetAssociatedAudioList({QStringLiteral("uuid:mic-off"), QStringLiteral("uuid:missing"),
                                  QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-denied"),
                                  QStringLiteral("uuid:mic-b")});
  bool added = false;
  // The nameless source shows its UDN, and no item has the "*" of an icon, since the tile plays no
  // audio device.
  EXPECT_EQ(Menu(m_camera, true, &added),
            (QStringList{QStringLiteral("-"), QStringLiteral("CM_AUDIO>"), QStringLiteral("  Lobby"),
                         QStringLiteral("  uuid:mic-b")}));
  EXPECT_TRUE(added);
  // The items pass their place in the camera's list.
  ZtPopupMenu* audio = m_service->AudioMenu();
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->count(), 2);
  EXPECT_EQ(audio->itemParameter(audio->idAt(0)), 2);
  EXPECT_EQ(audio->itemParameter(audio->idAt(1)), 4);
  // The second item carries 4, so the slot looks up entry 4, mic-b. Had it passed its menu
  // position, 1, the tile would have been handed the unknown UDN's null.
  audio->actions().at(1)->trigger();
  EXPECT_EQ(m_tile->calls, (QStringList{QStringLiteral("AudioDeviceChanged uuid:mic-b")}));

  m_tile->calls.clear();
  // Just outside both ends of the five entries; the slot returns before it reaches the tile.
  for (int index : {-1, 5}) m_service->AudioAssocChg(index);
  // Index 1 is within the list, but its UDN is in no store entry, so the lookup gives null and the
  // tile is still called.
  m_service->AudioAssocChg(1);
  EXPECT_EQ(m_tile->calls, (QStringList{QStringLiteral("AudioDeviceChanged -")}))
      << "out of the list nothing; a UID the store lacks hands over none";
  m_tile->calls.clear();
  m_service->AudioAssocChg(0);
  EXPECT_EQ(m_tile->calls, (QStringList{QStringLiteral("AudioDeviceChanged uuid:mic-off")})) << "the first";

  camera->SetAssociatedAudioList({QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-b")});
  // Four lines: the separator, the title and two items. Had the sub-menu not been cleared, the
  // items of the earlier fill would be counted too.
  EXPECT_EQ(Menu(m_camera).size(), 4) << "a later menu refills the sub-menu";
  EXPECT_EQ(m_service->AudioMenu()->count(), 2);
}

TEST_F(SrvVideoOutputTest, RecorderTileFindsItsCamera) {
  auto* recorder = AddDevice(CreateDeviceOfClass(QStringLiteral("COnlineNVRDeviceObj"),
                                                 QStringLiteral("uuid:vo-nvr"), QString(), {}, {}),
                             ONLINE);
  // The list belongs to the camera, not the recorder, so an Audio item in the recorder's menu
  // proves that the stream was followed to the camera.
  static_cast<COnlineCameraDeviceObj*>(m_camera)->SetAssociatedAudioList(
      {QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-b")});
  AddAudio(QStringLiteral("uuid:mic-a"), QStringLiteral("A"), ONLINE);
  AddAudio(QStringLiteral("uuid:mic-b"), QStringLiteral("B"), ONLINE);
  Grant(CSrvVideoOutput::kAudioConnectRight, QStringLiteral("uuid:mic-a"));
  Grant(CSrvVideoOutput::kAudioConnectRight, QStringLiteral("uuid:mic-b"));

  // Gives the recorder a stream whose source is the named device. The creator's reference is
  // dropped only after the object has been handed on, first the session to the parameters and then
  // the parameters to the recorder; dropped sooner, the object could be gone before its new holder
  // has it.
  const auto play = [&](const char* source) {
    auto* session = new StreamSession();
    session->SetSourceURI(source, "urn:x:serviceId:VideoOutput");
    auto* params = new StreamParameters();
    params->SetStreamSession(session);
    session->Release(-1);
    recorder->SetStreamParameters(params);
    params->Release(-1);
  };
  EXPECT_TRUE(Menu(recorder).isEmpty()) << "no stream parameters";
  // The chain runs through to a UDN, but the store has no device for it.
  play("uuid:unknown-cam");
  EXPECT_TRUE(Menu(recorder).isEmpty()) << "a camera the store does not know";
  play(kCamUdn);
  EXPECT_EQ(Menu(recorder), (QStringList{QStringLiteral("-"), QStringLiteral("CM_AUDIO>"),
                                         QStringLiteral("  A"), QStringLiteral("  B")}));
  // Takes the stream off the recorder again, as the recorder was created for this test alone.
  recorder->SetStreamParameters(nullptr);
}

TEST_F(SrvVideoOutputTest, DisconnectClearsTheMenusTile) {
  Grant(CSrvVideoOutput::kCameraDisconnectRight, QLatin1String(kCamUdn));
  // The tile needs a device and a UDN beforehand, or the checks that both are cleared would pass
  // without Disconnect doing anything.
  m_tile->SetDevice(m_camera);
  m_tile->SetUdn(QLatin1String(kCamUdn), true);
  ASSERT_EQ(Menu(m_camera), QStringList{QStringLiteral("CM_DISCONNECT")});
  m_service->Disconnect();
  // The second 1 shows the order: the release came while the device was still set.
  EXPECT_EQ(m_tile->calls, (QStringList{QStringLiteral("ReleaseDevice 1 1")}));
  EXPECT_EQ(m_tile->GetDevice(), nullptr);
  EXPECT_TRUE(m_tile->GetUdn().isEmpty());
}

// The operator opens the second tile's menu; before the entry is chosen another tile becomes the
// current one (the keys move it, a camera arrives). Every entry acts on the tile whose menu it
// is, and on none once that tile is gone.
TEST_F(SrvVideoOutputTest, EntriesActOnTheTileWhoseMenuWasOpenedWhicheverIsCurrentWhenChosen) {
  // This tile is never made the current one; the service learns of it through AddTileContextMenu
  // alone.
  auto second = std::make_unique<RecordingWidget>();
  second->SetVideoMode(MODE_LIVE);
  second->SetDevice(m_camera);
  static_cast<COnlineCameraDeviceObj*>(m_camera)->SetAssociatedAudioList(
      {QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-b")});
  AddAudio(QStringLiteral("uuid:mic-a"), QStringLiteral("A"), ONLINE);
  AddAudio(QStringLiteral("uuid:mic-b"), QStringLiteral("B"), ONLINE);
  Grant(CSrvVideoOutput::kCameraDisconnectRight, QLatin1String(kCamUdn));
  ZtPopupMenu menu;
  ASSERT_TRUE(m_service->AddTileContextMenu(&menu, m_camera, second.get()));
  // No audio or recording right is granted, so Disconnect stands alone; the audio slot is called
  // directly below.
  EXPECT_EQ(Dump(&menu), QStringList{QStringLiteral("CM_DISCONNECT")});
  CDataStore::Instance()->SetCurrentMediaWidget(m_tile.get());
  // Index 1 is mic-b in the list set above.
  m_service->AudioAssocChg(1);
  m_service->Disconnect();
  EXPECT_EQ(second->calls, (QStringList{QStringLiteral("AudioDeviceChanged uuid:mic-b"),
                                        QStringLiteral("ReleaseDevice 1 1")}));
  EXPECT_EQ(second->GetDevice(), nullptr);
  EXPECT_TRUE(m_tile->calls.isEmpty()) << m_tile->calls.join(QLatin1Char(',')).toStdString();

  // The tile closed while its menu was up: its entries do nothing.
  ZtPopupMenu again;
  // The first Disconnect took the device away; it is put back so the second menu starts from the
  // same state.
  second->SetDevice(m_camera);
  ASSERT_TRUE(m_service->AddTileContextMenu(&again, m_camera, second.get()));
  // Destroying the widget clears the service's QPointer, so MenuTile returns null and both slots
  // leave early. Without that check they would call through a dangling pointer.
  second.reset();
  m_service->AudioAssocChg(0);
  m_service->Disconnect();
  EXPECT_TRUE(m_tile->calls.isEmpty()) << m_tile->calls.join(QLatin1Char(',')).toStdString();
}

// A click makes a tile the current media widget and leaves the current video tile (where the next
// camera goes) alone: the menu's commands follow the clicked one.
TEST_F(SrvVideoOutputTest, CommandsActOnTheTileTheOperatorPickedNotWhereTheNextCameraGoes) {
  // The rival tile: current as video widget, while m_tile stays current as media widget from
  // SetUp.
  RecordingWidget next;
  next.SetVideoMode(MODE_LIVE);
  CDataStore::Instance()->SetCurrentVideoWidget(&next);
  static_cast<COnlineCameraDeviceObj*>(m_camera)->SetAssociatedAudioList(
      {QStringLiteral("uuid:mic-a"), QStringLiteral("uuid:mic-b")});
  AddAudio(QStringLiteral("uuid:mic-a"), QStringLiteral("A"), ONLINE);
  AddAudio(QStringLiteral("uuid:mic-b"), QStringLiteral("B"), ONLINE);
  Grant(CSrvVideoOutput::kManualRecordRight);
  // The session belongs to m_tile, so Stop recording appears only if the menu was built for
  // m_tile; built for the rival tile it would be empty.
  CSessionManager::Instance()->Add(m_camera->GetUdn(), QStringLiteral("uuid:vo-nvr"),
                                   QStringLiteral("sess-vo"), m_tile.get());
  EXPECT_EQ(Menu(m_camera), QStringList{QStringLiteral("CM_STOP_RECORDING")}) << "the picked tile records it";
  m_service->AudioAssocChg(1);
  m_tile->SetDevice(m_camera);
  m_service->Disconnect();
  EXPECT_EQ(m_tile->calls, (QStringList{QStringLiteral("AudioDeviceChanged uuid:mic-b"),
                                        QStringLiteral("ReleaseDevice 1 1")}));
  EXPECT_TRUE(next.calls.isEmpty());
  // The rival tile lives on the stack and TearDown resets only the media widget, so the store must
  // let go of it here.
  CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
}

}  // namespace
