// VideoTileDeviceTest.cpp: binding a device to a tile and following its changes: the disabled
// camera refused, the labels of a new device, renames, moves, a device going offline and coming
// back; and the audio device a tile's camera or recording takes.
#include "VideoTileFakes.h"

#include "VideoWidget.h"

#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/MsgStack.h"

#include "GuiTesting/GuiTestHost.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using tile_test::MakeCamera;
using tile_test::MakeStream;

namespace {

// Filled by KeepDebugLines while a test has it installed. It sits at file scope because a Qt
// message handler is a plain function and can carry no state of its own. The test that reads it
// clears it before each case, so a line logged in one case can't satisfy the check of the next.
QStringList g_debugLines;

// While installed this replaces Qt's default output, so messages of other types are dropped, not
// printed.
void KeepDebugLines(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text) {
  if (type == QtDebugMsg) g_debugLines << text;
}

// Each test gets a fresh, parentless tile. Devices given straight to the tile stay owned by the
// test through a unique_ptr, since the tile binds a copy; devices that must be found by UDN go
// through List into the session store.
class VideoTileDeviceTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is constructed, and SetUp constructs
  // one for each test, so this has to happen once for the suite beforehand.
  static void SetUpTestSuite() {
    ASSERT_TRUE(GuiTestHost::EnsureApp()) << GuiTestHost::SkipReason().toStdString();
  }

  void SetUp() override { tile = std::make_unique<CVideoWidget>(); }
  // The body's locals are already destroyed when this runs. A test that plants a FakeAVStream from
  // its own stack therefore calls Detach itself as its last step, and the call here comes on top
  // of that one.
  void TearDown() override {
    CVideoWidgetTestAccess::Detach(tile.get());
    tile.reset();
    // The store is a singleton that outlives the test. A device left in it would be found by a
    // later test that looks up the same UDN.
    for (const QString& udn : listed) CDataStore::Instance()->RemoveDeviceFromList(udn);
    listed.clear();
  }

  /// Lists `device` in the session store for this test.
  COnlineDeviceObj* List(COnlineDeviceObj* device) {
    // The returned pointer is the object handed to the store, not a copy, so a test can still
    // change the listed device afterwards, as the microphone and the offline camera do.
    CDataStore::Instance()->AddOnlineDevice(1, device);
    listed << device->GetUdn();
    return device;
  }

  // The caller takes the result over, either into a unique_ptr or by passing it to List. It
  // carries no stream parameters until someone sets them.
  static COnlineDeviceObj* MakeRecorder(const QString& udn) {
    COnlineDeviceObj* recorder = COnlineNVRDeviceObj::CreateNVRDevice(udn, QString(), {}, {});
    recorder->SetState(ONLINE);
    return recorder;
  }

  /// A recorder object carrying a recorded session of `cameraUdn` from `start` to `end`.
  static COnlineDeviceObj* MakeRecording(const QString& recorderUdn, const QString& cameraUdn) {
    COnlineDeviceObj* recorder = MakeRecorder(recorderUdn);
    CZtAutoRef<StreamParameters> params(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
    // The session is edited in place through this reference and never set back, so the parameters
    // handed to the recorder below already carry the source and the times. The source names the
    // camera, not the recorder: the audio lookup for a recording starts from it.
    CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
    session->SetSourceURI(cameraUdn.toUtf8().constData(), "urn:video:recorded");
    session->SetStartTime("2026-12-20T10:00:00");
    session->SetEndTime("2026-12-20T11:00:00");
    recorder->SetStreamParameters(params.Raw());
    return recorder;
  }

  std::unique_ptr<CVideoWidget> tile;
  QStringList listed;
};

TEST_F(VideoTileDeviceTest, ADisabledCameraIsRefusedSilently) {
  // Bound first as a witness: a refusal must leave this camera in the tile, which an empty tile
  // could not show.
  std::unique_ptr<COnlineDeviceObj> shown(MakeCamera(QStringLiteral("uuid:dev-shown")));
  tile->SetNewDevice(shown.get(), false);
  // The three spellings pin down that the attribute is read as a number or a word, and the word
  // without regard to case.
  for (const char* value : {"1", "true", "TRUE"}) {
    std::unique_ptr<COnlineDeviceObj> off(MakeCamera(
        QStringLiteral("uuid:dev-off"), {{QStringLiteral("SYS_Disabled"), QString::fromLatin1(value)}}));
    tile->SetNewDevice(off.get(), true);
    ASSERT_NE(tile->GetDevice(), nullptr);
    EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:dev-shown")) << value;
    EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown());
  }
  // Not switched off: bound, as is a recorder whatever its attribute says.
  std::unique_ptr<COnlineDeviceObj> on(
      MakeCamera(QStringLiteral("uuid:dev-on"), {{QStringLiteral("SYS_Disabled"), QStringLiteral("0")}}));
  tile->SetNewDevice(on.get(), false);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:dev-on"));
  std::unique_ptr<COnlineDeviceObj> recorder(MakeRecorder(QStringLiteral("uuid:dev-nvr")));
  recorder->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  tile->SetNewDevice(recorder.get(), false);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:dev-nvr"));
  EXPECT_NE(tile->GetDevice(), recorder.get()) << "the tile keeps a copy of its own";
}

// The same camera is bound twice and only the second argument differs, so the labels can only come
// from that argument. The bind with false has to come first, while the label is still empty.
TEST_F(VideoTileDeviceTest, TheStreamsNamesGoToTheLabelsWhenAsked) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:dev-labels")));
  CZtAutoRef<StreamParameters> params(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
  // The literal is split because a hex escape takes in every hex digit that follows it: with the
  // "d" attached, \xbc would be read as \xbcd, which is too large for a char. The two bytes c3 bc
  // are the UTF-8 form of one letter, u with two dots.
  params->SetDisplayName(
      "Tor S\xc3\xbc"
      "d");
  params->SetAlertText("Bewegung");
  camera->SetStreamParameters(params.Raw());
  tile->SetNewDevice(camera.get(), false);
  EXPECT_TRUE(tile->GetOverlays()->GetLabelText(CVW_Overlays::CAMERA_LABEL).isEmpty());
  tile->SetNewDevice(camera.get(), true);
  EXPECT_EQ(tile->GetOverlays()->GetLabelText(CVW_Overlays::CAMERA_LABEL), QString::fromUtf8("Tor S\xc3\xbc"
                                                                                             "d"));
  EXPECT_EQ(tile->GetOverlays()->GetLabelText(CVW_Overlays::ALERT_LABEL), QStringLiteral("Bewegung"));
}

// One tile goes through a chain of changes, each delivered as an event carrying an altered clone.
// The steps depend on their order, since each one starts from the device the step before left
// bound.
TEST_F(VideoTileDeviceTest, ModificationsRenameRebindOrRelease) {
  const QString udn = QStringLiteral("uuid:dev-mod");
  const ZtStringMap attributes{{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate")}};
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(udn, attributes));
  camera->SetURLBase(QStringLiteral("http://10.0.0.5:80/desc.xml"));
  tile->SetNewDevice(camera.get(), false);
  // Kept to tell an update in place (same address) from a new bind (another address). After the
  // move it is only compared and no longer read, because the tile may have deleted the object by
  // then.
  COnlineDeviceObj* bound = tile->GetDevice();

  // Renamed only: the same object takes the name, the label shows it.
  std::unique_ptr<COnlineDeviceObj> renamed(camera->Clone());
  renamed->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Gate North"));
  CDeviceModified renamedEvent(renamed.get(), MODIFIED_DM);
  tile->DeviceModifiedHandler(&renamedEvent);
  EXPECT_EQ(tile->GetDevice(), bound);
  EXPECT_EQ(bound->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")), QStringLiteral("Gate North"));
  EXPECT_EQ(tile->GetOverlays()->GetLabelText(CVW_Overlays::CAMERA_LABEL), QStringLiteral("Gate North"));

  // Renamed by the administrator: the registry hands the new name back beside the description's
  // own, which stays as it was; the label shows the administrator's.
  std::unique_ptr<COnlineDeviceObj> given(renamed->Clone());
  // The clone still has "Gate North" under SYS_UpnpFriendlyName, so both names are present and the
  // checks below show that friendlyName wins for GetName and for the label.
  given->AddAttribute(QStringLiteral("friendlyName"), QStringLiteral("Yard camera"));
  CDeviceModified givenEvent(given.get(), MODIFIED_DM);
  tile->DeviceModifiedHandler(&givenEvent);
  EXPECT_EQ(tile->GetDevice(), bound);
  EXPECT_EQ(bound->GetName(), QStringLiteral("Yard camera"));
  EXPECT_EQ(tile->GetOverlays()->GetLabelText(CVW_Overlays::CAMERA_LABEL), QStringLiteral("Yard camera"));

  // Another device's news changes nothing.
  std::unique_ptr<COnlineDeviceObj> other(MakeCamera(QStringLiteral("uuid:dev-other")));
  // The URL base differs from the tile's camera on purpose: a handler that skipped the UDN
  // comparison would take this for a move and bind the stranger.
  other->SetURLBase(QStringLiteral("http://10.0.0.9/"));
  CDeviceModified otherEvent(other.get(), MODIFIED_DM);
  tile->DeviceModifiedHandler(&otherEvent);
  EXPECT_EQ(tile->GetDevice(), bound);

  // Moved: bound again.
  std::unique_ptr<COnlineDeviceObj> moved(renamed->Clone());
  // Cloned from the renamed camera, not from the one the administrator named. The name changes
  // above kept the bound object, so the new URL base is what has to bring a new one.
  moved->SetURLBase(QStringLiteral("http://10.0.0.6:80/desc.xml"));
  CDeviceModified movedEvent(moved.get(), MODIFIED_DM);
  tile->DeviceModifiedHandler(&movedEvent);
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_NE(tile->GetDevice(), bound);
  EXPECT_EQ(tile->GetDevice()->GetURLBase(), QStringLiteral("http://10.0.0.6:80/desc.xml"));

  // Switched off: let go, the UDN kept.
  std::unique_ptr<COnlineDeviceObj> off(moved->Clone());
  off->AddAttribute(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  CDeviceModified offEvent(off.get(), MODIFIED_DM);
  tile->DeviceModifiedHandler(&offEvent);
  EXPECT_EQ(tile->GetDevice(), nullptr);
  // The kept UDN is what lets InitDevice find the camera again later.
  EXPECT_EQ(tile->GetUdn(), udn);
}

TEST_F(VideoTileDeviceTest, ADeviceGoesOfflineAndComesBackByItsUdn) {
  const QString udn = QStringLiteral("uuid:dev-offline");
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(udn));
  tile->SetNewDevice(camera.get(), false);

  std::unique_ptr<COnlineDeviceObj> gone(camera->Clone());
  gone->SetState(OFFLINE);
  // The same event code 1003 carries the offline news here and the online news below, so the
  // handler has to tell them apart by the state of the device in the event.
  CAppEvent offline(1003, gone.get());
  tile->UpdateViewsEvent(&offline);
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetUdn(), udn);

  // Another camera coming online is not this tile's.
  std::unique_ptr<COnlineDeviceObj> stranger(MakeCamera(QStringLiteral("uuid:dev-stranger")));
  CAppEvent strangerOnline(1003, stranger.get());
  tile->UpdateViewsEvent(&strangerOnline);
  EXPECT_EQ(tile->GetDevice(), nullptr);

  // Back online, but without a login the operator may not see it.
  CAppEvent back(1003, camera.get());
  // The UDN matches the one the tile kept, so this event gets past the comparison that stopped the
  // stranger.
  tile->UpdateViewsEvent(&back);
  EXPECT_EQ(tile->GetDevice(), nullptr);
}

// Counterpart to the camera case above: a camera's UDN stays with the tile when it goes offline,
// while a recorder's must not replace the camera remembered before it.
TEST_F(VideoTileDeviceTest, ARecorderGoingOfflineIsNotRemembered) {
  std::unique_ptr<COnlineDeviceObj> before(MakeCamera(QStringLiteral("uuid:dev-before")));
  tile->SetNewDevice(before.get(), false);
  std::unique_ptr<COnlineDeviceObj> recorder(MakeRecorder(QStringLiteral("uuid:dev-rec")));
  tile->SetNewDevice(recorder.get(), false);
  // Set by hand after the recorder is bound, so the last check starts from a known value. A
  // handler that stored the recorder's UDN on going offline would leave uuid:dev-rec there.
  tile->SetUdn(QStringLiteral("uuid:dev-before"), false);
  std::unique_ptr<COnlineDeviceObj> gone(recorder->Clone());
  gone->SetState(OFFLINE);
  CAppEvent offline(1003, gone.get());
  tile->UpdateViewsEvent(&offline);
  EXPECT_EQ(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetUdn(), QStringLiteral("uuid:dev-before"));
}

TEST_F(VideoTileDeviceTest, ACamerasAudioComesFromItsFirstAssociatedDevice) {
  // The only associated device the store knows; aud-other and aud-missing are never listed.
  List(MakeCamera(QStringLiteral("uuid:aud-mic")));
  struct Case {
    const char* what;
    const char* associated;
    const char* expected;
    bool debugLine;
  };
  // The list is split at the slash and only its first entry counts. In the third row the listed
  // microphone stands second, behind a missing device, and the tile still falls back to the camera
  // without trying it. The fourth row has no slash, so the whole text is looked up as one UDN and
  // not found.
  const Case cases[] = {
      {"no associated audio: the camera itself", "", "uuid:aud-cam", false},
      {"the first associated device", "uuid:aud-mic/uuid:aud-other", "uuid:aud-mic", false},
      {"an associated device that is not there", "uuid:aud-missing/uuid:aud-mic", "uuid:aud-cam", true},
      // The list as the camera page stores it: a comma is part of an identifier, not a separator.
      {"a comma list is one identifier", "uuid:aud-mic,uuid:aud-other", "uuid:aud-cam", true},
  };
  qInstallMessageHandler(KeepDebugLines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_debugLines.clear();
    std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(
        QStringLiteral("uuid:aud-cam"), {{QStringLiteral("audioAssoc"), QString::fromLatin1(c.associated)}}));
    // The tile needs its own device before SetAudioDevice; without one no audio is bound, as
    // ATileWithoutItsOwnDeviceBindsNoAudio shows.
    tile->SetNewDevice(camera.get(), false);
    tile->SetAudioDevice(camera.get());
    COnlineDeviceObj* audio = CVideoWidgetTestAccess::AudioDevice(tile.get());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetUdn(), QString::fromLatin1(c.expected));
    EXPECT_NE(audio, camera.get()) << "the tile holds a copy";
    // QStringList::contains compares whole entries, so the logged text has to match exactly,
    // including the two spaces after the colon.
    EXPECT_EQ(g_debugLines.contains(QStringLiteral("Error:  Associated audio was not found")), c.debugLine);
  }
  // The handler is process-wide; a null pointer gives Qt its default one back for the tests that
  // follow.
  qInstallMessageHandler(nullptr);

  // Null only unbinds; so does a device that is not a camera.
  tile->SetAudioDevice(nullptr);
  EXPECT_EQ(CVideoWidgetTestAccess::AudioDevice(tile.get()), nullptr);
  std::unique_ptr<COnlineDeviceObj> decoder(
      COnlineDecoderDeviceObj::CreateDecoderDevice(QStringLiteral("uuid:aud-dec"), QString(), {}, {}));
  // The null call above has already emptied the audio, so a device found here could only be the
  // decoder itself.
  tile->SetAudioDevice(decoder.get());
  EXPECT_EQ(CVideoWidgetTestAccess::AudioDevice(tile.get()), nullptr);
}

TEST_F(VideoTileDeviceTest, ATileWithoutItsOwnDeviceBindsNoAudio) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:aud-alone")));
  tile->SetAudioDevice(camera.get());
  EXPECT_EQ(CVideoWidgetTestAccess::AudioDevice(tile.get()), nullptr);
}

TEST_F(VideoTileDeviceTest, UnbindingDisconnectsTheAudioPipeline) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:aud-pipe")));
  tile->SetNewDevice(camera.get(), false);
  tile->SetAudioDevice(camera.get());
  FakeAVStream stream;
  // Planted after the audio is bound, so the recorded calls start with the unbinding. Comparing
  // the whole list below also proves that nothing else was asked of the stream.
  CVideoWidgetTestAccess::SetStream(tile.get(), &stream);
  tile->SetAudioDevice(nullptr);
  EXPECT_EQ(stream.calls, QStringList{QStringLiteral("DisconnectAudio")});
  tile->SetAudioDevice(nullptr);
  EXPECT_EQ(stream.calls.size(), 1) << "nothing bound, nothing to disconnect";
  CVideoWidgetTestAccess::Detach(tile.get());
}

// The lookup runs in steps: the recording's session names the camera, the camera's audioAssoc
// names the microphone, and the microphone's NVR UDN names the recorder that holds its sound. Each
// of these three must be in the store, while the video's own recorder need not be.
TEST_F(VideoTileDeviceTest, ARecordingsAudioFollowsItsCamera) {
  const QString cameraUdn = QStringLiteral("uuid:rec-cam");
  const QString micUdn = QStringLiteral("uuid:rec-mic");
  const QString micRecorderUdn = QStringLiteral("uuid:rec-mic-nvr");
  COnlineDeviceObj* mic = List(MakeCamera(micUdn));
  // A recorder other than the video's, so the UDN of the bound audio tells which recording was
  // taken.
  mic->SetNVRUdn(micRecorderUdn);
  List(MakeRecorder(micRecorderUdn));
  List(MakeCamera(cameraUdn, {{QStringLiteral("audioAssoc"), micUdn}}));

  std::unique_ptr<COnlineDeviceObj> recording(MakeRecording(QStringLiteral("uuid:rec-nvr"), cameraUdn));
  tile->SetNewDevice(recording.get(), false);
  tile->SetAudioDevice(recording.get());

  // The separate device's recording, over the video's own time range.
  COnlineDeviceObj* audio = CVideoWidgetTestAccess::AudioDevice(tile.get());
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->GetUdn(), micRecorderUdn);
  CZtAutoRef<StreamParameters> params(audio->GetStreamParameters(), 0);
  ASSERT_FALSE(params.IsEmpty());
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  ASSERT_FALSE(session.IsEmpty());
  // The listed recorder was made without a session, so these times can only have come from the
  // video's recording.
  EXPECT_EQ(session->GetStartTime(), "2026-12-20T10:00:00");
  EXPECT_EQ(session->GetEndTime(), "2026-12-20T11:00:00");
  std::string source;
  std::string service;
  session->GetSourceURI(source, service);
  // The source must be the microphone: the session keeps the video's times and service but not its
  // camera.
  EXPECT_EQ(source, micUdn.toStdString());
  EXPECT_EQ(service, "urn:video:recorded");
}

TEST_F(VideoTileDeviceTest, ARecordingsAudioWithoutASeparateRecordingIsTheRecordingItself) {
  const QString cameraUdn = QStringLiteral("uuid:rec2-cam");
  // Listed without audioAssoc, so the lookup finds the camera but no separate audio device and
  // falls back to the recording.
  List(MakeCamera(cameraUdn));
  std::unique_ptr<COnlineDeviceObj> recording(MakeRecording(QStringLiteral("uuid:rec2-nvr"), cameraUdn));
  tile->SetNewDevice(recording.get(), false);
  tile->SetAudioDevice(recording.get());
  COnlineDeviceObj* audio = CVideoWidgetTestAccess::AudioDevice(tile.get());
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->GetUdn(), QStringLiteral("uuid:rec2-nvr"));

  // A recording of a camera the store does not know has no audio.
  std::unique_ptr<COnlineDeviceObj> unknown(
      MakeRecording(QStringLiteral("uuid:rec2-nvr"), QStringLiteral("uuid:gone")));
  // Audio is still bound from the step above, so the null below also shows that the old audio is
  // let go when the new one can't be resolved.
  tile->SetAudioDevice(unknown.get());
  EXPECT_EQ(CVideoWidgetTestAccess::AudioDevice(tile.get()), nullptr);
}

TEST_F(VideoTileDeviceTest, SwitchingAudioOffTwiceActsOnce) {
  EXPECT_EQ(tile->MetaData().IsAudioEnabled(), 1);
  tile->SetAudioEnabled(false);
  EXPECT_EQ(tile->MetaData().IsAudioEnabled(), 0);
  // The flag must stay 0 here; an implementation that toggled it would go back to 1.
  tile->SetAudioEnabled(false);
  EXPECT_EQ(tile->MetaData().IsAudioEnabled(), 0);
  tile->SetAudioEnabled(true);
  EXPECT_EQ(tile->MetaData().IsAudioEnabled(), 1);
}

TEST_F(VideoTileDeviceTest, InitDeviceBringsBackTheRememberedCamera) {
  const QString udn = QStringLiteral("uuid:init-cam");
  List(MakeCamera(udn));
  tile->SetUdn(udn, false);
  // SetUdn only remembers the camera. This makes sure the device seen further down was bound by
  // InitDevice.
  ASSERT_EQ(tile->GetDevice(), nullptr);
  EXPECT_TRUE(tile->InitDevice(false));
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), udn);
  EXPECT_NE(tile->GetDevice(), CDataStore::Instance()->FindOnlineDevice(udn))
      << "a copy of the store's object";
  // InitDevice binds the audio as well. The camera has no associated device, so its audio is the
  // camera itself.
  ASSERT_NE(CVideoWidgetTestAccess::AudioDevice(tile.get()), nullptr);
  EXPECT_EQ(CVideoWidgetTestAccess::AudioDevice(tile.get())->GetUdn(), udn);
  // An inactive tile does not connect: no connecting message.
  EXPECT_FALSE(tile->GetOverlays()->IsConnectingMsgShown());
  EXPECT_EQ(tile->GetUdn(), udn);
}

TEST_F(VideoTileDeviceTest, InitDeviceLeavesAnOfflineOrNonCameraDeviceAlone) {
  COnlineDeviceObj* offline = List(MakeCamera(QStringLiteral("uuid:init-off")));
  // Changed after listing, through the pointer List returned, so the store's own entry is offline.
  offline->SetState(OFFLINE);
  List(MakeRecorder(QStringLiteral("uuid:init-nvr")));
  // One UDN for each reason to bind nothing: a camera that is offline, a device that is no camera,
  // and one the store doesn't know. The UDN stays in each case, so a later InitDevice can try
  // again.
  for (const char* udn : {"uuid:init-off", "uuid:init-nvr", "uuid:init-unknown"}) {
    tile->SetUdn(QString::fromLatin1(udn), false);
    tile->InitDevice(false);
    EXPECT_EQ(tile->GetDevice(), nullptr) << udn;
    EXPECT_EQ(tile->GetUdn(), QString::fromLatin1(udn));
  }
}

TEST_F(VideoTileDeviceTest, InitDeviceKeepsAnOperatorPauseUnlessForced) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:init-paused")));
  tile->SetNewDevice(camera.get(), false);
  FakeAVStream stream;
  CVideoWidgetTestAccess::SetStream(tile.get(), &stream);
  // The tile has to count as connected and paused by the operator, with a stream present, for the
  // unforced call to have a pause to keep.
  tile->MetaData().SetConnected(true);
  tile->SetVideoState(VIDEO_STATE_EXP_PAUSED);

  tile->InitDevice(false);
  EXPECT_TRUE(stream.calls.isEmpty());
  EXPECT_EQ(tile->GetVideoState(), VIDEO_STATE_EXP_PAUSED);
  EXPECT_FLOAT_EQ(tile->MetaData().GetLastPlaySpeed(), 0.0F);
  // A second overlay object renders the expected label, so the test compares against the real
  // pause icon text without spelling it out.
  CVW_Overlays pauseOnly(nullptr);
  pauseOnly.SetRecordingLabels(CVW_Overlays::PAUSE_ICON, 0);
  EXPECT_EQ(tile->GetOverlays()->GetLabelText(CVW_Overlays::RECORDING_LABEL),
            pauseOnly.GetLabelText(CVW_Overlays::RECORDING_LABEL));

  // Forced, it plays through its group (the tile's play rules, VideoTilePlaybackTest), not by the
  // stream's own play, which would leave a frozen stream frozen.
  tile->InitDevice(true);
  EXPECT_FALSE(stream.calls.contains(QStringLiteral("Play 1")));
  EXPECT_EQ(tile->GetVideoState(), VIDEO_STATE_PLAYING);
  CVideoWidgetTestAccess::Detach(tile.get());
}

TEST_F(VideoTileDeviceTest, SwitchingToPlaybackTakesTheRecordersCopyAndAgents) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:switch-cam")));
  // No live agents: the switch releases those it holds, and the markers are no agents to release.
  tile->SetNewDevice(camera.get(), false);
  std::unique_ptr<COnlineDeviceObj> recorder(MakeRecorder(QStringLiteral("uuid:switch-nvr")));
  recorder->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Recorder 1"));
  CZtAutoRef<StreamParameters> recorded(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
  // A dated start time marks the stream as recorded. The next test sets "NOW" in its place, and
  // the same switch then fails.
  recorded->SetStartTime("2026-12-20T10:00:00");

  // Nothing to switch to without the recorder's session.
  EXPECT_FALSE(tile->SwitchToPlayback(true));
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:switch-cam"));

  // Gives the tile the recorder and the session whose absence made the first SwitchToPlayback
  // return false.
  CVideoWidgetTestAccess::PreparePlaybackSwitch(tile.get(), recorder.get(), recorded.Raw());
  EXPECT_TRUE(tile->SwitchToPlayback(true));
  COnlineDeviceObj* shown = tile->GetDevice();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown, recorder.get());
  EXPECT_EQ(shown->GetClassName(), QStringLiteral("COnlineNVRDeviceObj"));
  EXPECT_EQ(shown->GetUdn(), QStringLiteral("uuid:switch-nvr"));
  EXPECT_EQ(shown->GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")), QStringLiteral("Recorder 1"));
  CZtAutoRef<StreamParameters> params(shown->GetStreamParameters(), 0);
  // The recorder device is copied but its stream parameters are shared: the tile's copy points at
  // the very object prepared above.
  EXPECT_EQ(params.Raw(), recorded.Raw());
  EXPECT_TRUE(tile->GetPlaybackMode());
  EXPECT_TRUE(CVideoWidgetTestAccess::HasRecorderAgents(tile.get()));
  CVideoWidgetTestAccess::Detach(tile.get());
}

TEST_F(VideoTileDeviceTest, ASwitchThatDoesNotEndInPlaybackRestoresTheCamera) {
  std::unique_ptr<COnlineDeviceObj> camera(MakeCamera(QStringLiteral("uuid:switch2-cam")));
  tile->SetNewDevice(camera.get(), false);
  // Set before the switch so the rollback has a connection state to bring back; it is checked
  // after the camera is restored.
  tile->MetaData().SetConnected(true);
  std::unique_ptr<COnlineDeviceObj> recorder(MakeRecorder(QStringLiteral("uuid:switch2-nvr")));
  CZtAutoRef<StreamParameters> live(MakeStream("MPEG4", VIDEO::_CIF, 30), 0);
  // With "NOW" as its start the prepared stream is live, so the switch can't end in playback. It
  // must then return false, put the camera back and hold no recorder agents.
  live->SetStartTime("NOW");
  CVideoWidgetTestAccess::PreparePlaybackSwitch(tile.get(), recorder.get(), live.Raw());

  EXPECT_FALSE(tile->SwitchToPlayback(true));
  ASSERT_NE(tile->GetDevice(), nullptr);
  EXPECT_EQ(tile->GetDevice()->GetUdn(), QStringLiteral("uuid:switch2-cam"));
  EXPECT_EQ(tile->GetDevice()->GetClassName(), QStringLiteral("COnlineCameraDeviceObj"));
  EXPECT_TRUE(tile->IsConnected());
  EXPECT_FALSE(CVideoWidgetTestAccess::HasRecorderAgents(tile.get()));
  CVideoWidgetTestAccess::Detach(tile.get());
}

}  // namespace
