// UtilityPtzTest.cpp: the utility's PTZ lock calls against the system manager's PTZ service on
// loopback, with operators logged in there; failed connections, an unknown address and a peer that
// never answers; the thermal palette against a scripted imaging service.
#include "DeviceTestServer.h"
#include "SmRoad.h"
#include "SoapTestServer.h"
#include "SystemManagerProcess.h"

#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/PTZCtrlDlg.h"
#include "System/Utility.h"
#include "TextsFixture.h"
#include "ZtTesting/Held.h"
#include "System/RkException.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Guards the address and its flag together, so that GuiFixtureSmAddress cannot read one from
// before a change and the other from after it.
std::mutex g_smAddressMutex;
std::string g_smAddress;
// Tells an unknown address from an empty one: g_smAddress is "" in both cases, but
// GuiFixtureSmAddress answers nullptr for the first and "" for the second.
bool g_smKnown = false;

// nullptr makes the address unknown, "" makes it known but empty. CUtility's own copy is cleared
// while the lock is held; the mutex is not recursive, so that call must not come back into
// GuiFixtureSmAddress.
void SetSmAddress(const char* address) {
  std::lock_guard<std::mutex> lock(g_smAddressMutex);
  g_smKnown = address != nullptr;
  g_smAddress = address != nullptr ? address : "";
  CUtility::ClearSystemManagerIpAddress();
}

}  // namespace

// The fixture device manager's answer for the system manager's address.
extern "C" __attribute__((visibility("default"))) const char* GuiFixtureSmAddress() {
  std::lock_guard<std::mutex> lock(g_smAddressMutex);
  // The pointer goes into g_smAddress itself and holds until SetSmAddress next assigns the string.
  return g_smKnown ? g_smAddress.c_str() : nullptr;
}

namespace {

const QString kCamera = QStringLiteral("uuid:ptz-camera");

// The message boxes shown since the last call; the fixture device manager's own reports left out.
QStringList Boxes() { return GuiTestHost::TakeEvents().filter(QStringLiteral("lmxbox:")); }

// A loopback port that takes connections into its backlog and never answers.
class BlackHole {
 public:
  // Binds to port 0, so the system picks a free port, which getsockname reads back. accept is
  // never called: the system completes the connections in the backlog, so a client connects and
  // then waits for its answer. After a failure Port() stays 0, which the test checks for.
  BlackHole() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_fd, 4) != 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
  }
  ~BlackHole() {
    if (m_fd >= 0) close(m_fd);
  }
  // A copy would close the same descriptor a second time.
  BlackHole(const BlackHole&) = delete;
  BlackHole& operator=(const BlackHole&) = delete;
  int Port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

class UtilityPtzTest : public TextsFixture {
 protected:
  // An exception from the preparation becomes a test failure that carries the exception's text.
  void SetUp() override {
    try {
      Prepare();
    } catch (const CRkException& e) {
      FAIL() << e.ToStr(nullptr);
    }
  }
  void Prepare() {
    TextsFixture::SetUp();
    // A skip in the base fixture returns only from the base's SetUp, so it has to be asked for
    // here before anything is started.
    if (IsSkipped()) return;
    Labels(
        "<PTZ_LOCK_USER_NOT_FOUND text='Held by another'/><PTZ_LOCK_FAILED text='Lock failed'/>"
        "<PTZ_UNLOCK_FAILED text='Unlock failed'/>");
    port = smtest::FreePort();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(sm.Start(60, {"--ptz-port", std::to_string(port)})) << sm.Error();
    // A fatal assertion inside Connect would only leave Connect; the wrapper ends the preparation
    // as well.
    ASSERT_NO_FATAL_FAILURE(road.Connect(sm));
    ASSERT_NE(road.Users(), nullptr);
    admin = road.LoginAdmin();
    ASSERT_GT(admin, 0);
    // The user service has to act for the administrator before it is asked to create the second
    // operator.
    road.UsersService()->SetUserID(std::to_string(admin).c_str());
    zttest::Held<CDmdUser> user(new CDmdUser());
    user->SetName("ann");
    zttest::Held<CDmdPswd> pswd(new CDmdPswd());
    pswd->SetType(1);
    // 9 is the length of the text without its terminating zero.
    pswd->SetData("Sesame-42", 9);
    // Needed for the call only: the lock holders compared in the tests are the numbers that the
    // logins return, not this user id.
    int id = 0;
    road.Users()->UserCreateSync(user.ptr, pswd.ptr, 2, &id);
    ann = road.Login("ann", "Sesame-42");
    ASSERT_GT(ann, 0);
    SetSmAddress("127.0.0.1");
    UtilityInternal::SetPtzPortForTests(port);
    As(admin);
    // The handler captures the fixture, so TearDown has to take it out before the fixture is
    // destroyed. A refused lock is recorded as "uuid:ptz-camera|-|locked".
    CDataStore::Instance()->GetPTZCtrlDlg()->SetLockedNoticeHandler(
        [this](const QString& text, QWidget* parent, const QString& cameraUid) {
          notices << QStringLiteral("%1|%2|%3")
                         .arg(cameraUid, parent != nullptr ? QStringLiteral("parent") : QStringLiteral("-"),
                              text.contains(QLatin1String("CameraLockedFault")) ? QStringLiteral("locked")
                                                                                : text);
        });
  }
  // The data store and the utility outlive the test, so what Prepare set there is put back.
  // googletest also calls this after a failed or skipped SetUp, when some of it was never set.
  void TearDown() override {
    CDataStore::Instance()->GetPTZCtrlDlg()->SetLockedNoticeHandler(nullptr);
    UtilityInternal::SetPtzPortForTests(0);
    SetSmAddress(nullptr);
    CDataStore::Instance()->GetPreferences()->SetUserID(QString());
    TextsFixture::TearDown();
  }
  // Changes only the user the console acts for; both operators stay logged in at the system
  // manager.
  static void As(int login) { CDataStore::Instance()->GetPreferences()->SetUserID(QString::number(login)); }
  // Starts from "stale", so a call that leaves the holder unwritten fails the comparison. The
  // result is dropped because it is false for the console's own lock, although a holder is named.
  static QString Holder() {
    QString holder = QStringLiteral("stale");
    CUtility::IsCameraLocked(kCamera, holder);
    return holder;
  }

  smtest::SystemManagerProcess sm;
  smtest::SmRoad road{"zt-utility-ptz"};
  int port = 0;
  int admin = 0;
  int ann = 0;
  // The locked-camera notices: camera, parent, "locked" for the service's fault text.
  QStringList notices;
};

TEST_F(UtilityPtzTest, ALockIsHeldRefusedToAnotherOperatorAndReleased) {
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  CUtility::LockSpecTime(60, kCamera);
  EXPECT_TRUE(Boxes().isEmpty());
  QString holder;
  EXPECT_FALSE(CUtility::IsCameraLocked(kCamera, holder)) << "the console's own lock";
  EXPECT_EQ(holder, QString::number(admin));

  As(ann);
  EXPECT_TRUE(CUtility::IsCameraLocked(kCamera, holder));
  EXPECT_EQ(holder, QString::number(admin));
  // Refused with "CameraLockedFault": the locked-camera notice instead of a box, the lock stays.
  EXPECT_TRUE(notices.isEmpty());
  CUtility::LockSpecTime(60, kCamera);
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(notices, QStringList(kCamera + QStringLiteral("|-|locked")));
  EXPECT_EQ(Holder(), QString::number(admin));
  // With the third argument true a refusal is reported through the notice; with the second true,
  // as further down, through the box.
  EXPECT_FALSE(CUtility::UnlockPTZ(kCamera, false, true));
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(notices.size(), 2);
  EXPECT_EQ(notices.value(1), kCamera + QStringLiteral("|-|locked"));
  // Taking control over: the box, and no notice.
  EXPECT_FALSE(CUtility::UnlockPTZ(kCamera, true, false));
  EXPECT_EQ(Boxes(), QStringList(QStringLiteral("lmxbox:1|-|Ostrel|Held by another|400,0,0")));
  EXPECT_EQ(notices.size(), 2);
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 1) << "a refusal is an answer";

  As(admin);
  EXPECT_TRUE(CUtility::UnlockPTZ(kCamera, false, true));
  EXPECT_FALSE(CUtility::IsCameraLocked(kCamera, holder));
  EXPECT_EQ(holder, QString());
  As(ann);
  CUtility::LockSpecTime(60, kCamera);
  // Ann's lock is taken now, which shows that the administrator's release reached the service.
  EXPECT_EQ(Holder(), QString::number(ann));
  // Nothing is sent for no camera.
  EXPECT_FALSE(CUtility::UnlockPTZ(QString(), true, true));
  CUtility::LockSpecTime(60, QString());
  EXPECT_FALSE(CUtility::IsCameraLocked(QString(), holder));
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Holder(), QString::number(ann));
  EXPECT_EQ(notices.size(), 2);
}

TEST_F(UtilityPtzTest, TheDwellTimeIsReadWithTheCheckAndWritten) {
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  EXPECT_EQ(CUtility::GetPTZDwellTime(), 0) << "the service's own value";
  CUtility::SetPTZDwellTime(7);
  EXPECT_EQ(CUtility::GetPTZDwellTime(), 7);
  // Not asked again once known, unless asked to: the value comes back from the service.
  UtilityInternal::SetPtzPortForTests(smtest::FreePort());
  // Nothing is expected to listen on the new port, so an answer of 1 can only be the one already
  // known.
  EXPECT_EQ(CUtility::IsPTZServiceAvail(false), 1);
  UtilityInternal::SetPtzPortForTests(port);
  CUtility::SetPTZDwellTime(9);
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  EXPECT_EQ(CUtility::GetPTZDwellTime(), 9);
  EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(UtilityPtzTest, AFailedConnectionMarksTheServiceUnavailableAndAnUnknownAddressDoesNot) {
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 1);
  // No system manager address known: "http://:<port>/ptzcontrol" fails with another text.
  SetSmAddress("");
  CUtility::LockSpecTime(60, kCamera);
  EXPECT_EQ(Boxes(), QStringList(QStringLiteral("lmxbox:1|-|Ostrel|Lock failed|400,0,0")));
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 1);
  EXPECT_FALSE(CUtility::UnlockPTZ(kCamera, false, false));
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 1);
  CPTZCtrlDlg* dialog = CDataStore::Instance()->GetPTZCtrlDlg();
  // The baseline for the check after the closed port: the failure with an empty address has not
  // started the timer.
  EXPECT_FALSE(dialog->IsPTZServiceTimerActive());

  // A closed port: "connect failed in tcp_connect()", and the dialog's service timer runs.
  SetSmAddress("127.0.0.1");
  // The address is valid again before the process stops, so the next failure comes from the
  // connection alone.
  sm.Stop();
  EXPECT_FALSE(CUtility::UnlockPTZ(kCamera, false, false));
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 0);
  EXPECT_TRUE(dialog->IsPTZServiceTimerActive());
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 0);
  CUtility::PTZServiceIsNoLongerAvail(QStringLiteral("something else"));
  EXPECT_EQ(CUtility::GetPTZServiceFlag(), 0);
  // With the service marked unavailable the holder is emptied, not left as it was.
  QString holder = QStringLiteral("stale");
  EXPECT_FALSE(CUtility::IsCameraLocked(kCamera, holder));
  EXPECT_EQ(holder, QString());
  CUtility::LockSpecTime(60, kCamera);
  EXPECT_EQ(Boxes(), QStringList(QStringLiteral("lmxbox:1|-|Ostrel|Lock failed|400,0,0")));
  EXPECT_FALSE(CUtility::UnlockPTZ(kCamera, false, true));
  EXPECT_EQ(Boxes(), QStringList(QStringLiteral("lmxbox:1|-|Ostrel|Unlock failed|400,0,0")));
}

TEST_F(UtilityPtzTest, APeerThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  BlackHole hole;
  ASSERT_GT(hole.Port(), 0);
  UtilityInternal::SetPtzPortForTests(hole.Port());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CUtility::IsPTZServiceAvail(true), 0);
  // The cast drops fractions, so 9.9 s counts as 9; the lower bound of 8 leaves room below the 10
  // s time-out.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 8) << "ended by the 10 s receive time-out, not by a refusal";
  EXPECT_LT(seconds, 60);
}

TEST(UtilityPaletteTest, ThePaletteGoesToTheCamerasImagingService) {
  GUI_APP_OR_SKIP();
  soaptest::ResetDevice();
  soaptest::SoapTestServer server(soaptest::ServeDevice);
  ASSERT_TRUE(server.Ok());
  const std::string base = server.Url("");
  // For a base ending in ":40123", rfind finds the last colon, not the scheme's, and the port is
  // 40123.
  UtilityInternal::SetImagingPortForTests(std::stoi(base.substr(base.rfind(':') + 1)));
  std::unique_ptr<COnlineDeviceObj> camera(CreateDeviceObjOfClass(QStringLiteral("COnlineCameraDeviceObj")));
  camera->SetURLBase(QString::fromStdString(base) + QStringLiteral("/"));
  // 0 and 1 have palettes of their own; 2, 5 and -1 are all expected as "BlackHot".
  for (const int palette : {0, 1, 2, 5, -1}) CUtility::SetColorPalette(camera.get(), palette);
  // Without an address nothing is sent: the runtime would take the empty host for this one.
  CUtility::SetColorPalette(nullptr, 0);
  std::unique_ptr<COnlineDeviceObj> unknown(CreateDeviceObjOfClass(QStringLiteral("COnlineCameraDeviceObj")));
  CUtility::SetColorPalette(unknown.get(), 0);
  unknown->SetURLBase(QStringLiteral("http://:") + QString::fromStdString(base.substr(base.rfind(':') + 1)) +
                      QStringLiteral("/"));
  CUtility::SetColorPalette(unknown.get(), 0);
  UtilityInternal::SetImagingPortForTests(0);
  const std::vector<std::string> calls = soaptest::DeviceCalls();
  const char* expected[] = {"WhiteHot", "Rainbow", "BlackHot", "BlackHot", "BlackHot"};
  // Eight calls were made and three had no usable address. The assertion is fatal because the loop
  // indexes the five expected names by call.
  ASSERT_EQ(calls.size(), 5U);
  for (size_t i = 0; i < calls.size(); ++i) {
    // rfind from position 0 matches only at the start; the space after the name keeps a longer
    // name from passing.
    EXPECT_EQ(calls[i].rfind(std::string("SetColorPalette ") + expected[i] + " ", 0), 0U) << calls[i];
  }
}

}  // namespace
