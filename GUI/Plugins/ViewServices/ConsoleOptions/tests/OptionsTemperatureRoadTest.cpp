// OptionsTemperatureRoadTest.cpp: the information page's temperature end to end. The console's own
// device ("ZentorrDevice") runs in the road's working directory from a description of the test's:
// a Varno base, with or without the diagnostic reporting service, holding a remote-UI device. The
// simulated hardware manager, mapped in the working directory's library map, reports a temperature
// to the service as the real manager's threads do; the page reads it back through the diagnostic
// reporting agent, the control point and the device. Each suite needs a console of its own: ctest
// runs every case in a process of its own.
#include "GuiAgentRoad.h"
#include "OptionsSystem.h"
#include "SystemInfo.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/ConsoleServices.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkDiagTemperature.h"
#include "RkHALManager.h"
#include "System/ZentorrLoader.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

using guiagenttest::Road;

constexpr const char* kServiceType = "urn:schemas-varno-com:service:DiagnosticReporting:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:DiagnosticReporting-1";

// One road per process: a second suite in the same run would find the first one's console.
bool g_roadTaken = false;

std::string Udn(const char* part) {
  return "uuid:opts-temp-" + std::string(part) + "-" + std::to_string(getpid());
}

// The console's tree as the page reads it: a root, its Varno base (with the diagnostic reporting
// service when `withService`) and, inside the base, the remote-UI device the store's "REMOTE_UI"
// key names.
std::string Description(bool withService) {
  auto device = [](const char* type, const std::string& udn, const std::string& inside) {
    return "<device><deviceType>urn:schemas-varno-com:device:" + std::string(type) +
           ":1</deviceType><friendlyName>Console " + type +
           "</friendlyName><manufacturer>Varno</manufacturer><modelName>LMX2600</modelName><modelNumber>1"
           "</modelNumber><UDN>" +
           udn + "</UDN>" + inside + "</device>";
  };
  const std::string service =
      withService ? std::string("<serviceList><service><serviceType>") + kServiceType +
                        "</serviceType><serviceId>" + kServiceId +
                        "</serviceId><SCPDURL>/Base/DiagnosticReporting-1/scpd.xml</SCPDURL><controlURL>"
                        "/Base/DiagnosticReporting-1/control</controlURL><eventSubURL>"
                        "/Base/DiagnosticReporting-1/event</eventSubURL></service></serviceList>"
                  : std::string();
  const std::string remote = device("RemoteUI", Udn("remote"), "");
  const std::string base = device("Varno", Udn("base"), service + "<deviceList>" + remote + "</deviceList>");
  return "<?xml version=\"1.0\"?>\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1"
         "</major><minor>0</minor></specVersion>" +
         device("Console", Udn("root"), "<deviceList>" + base + "</deviceList>") + "</root>\n";
}

bool Write(const QString& path, const std::string& text) {
  QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

bool Online(const std::string& udn) {
  const COnlineDeviceObj* object = CDataStore::Instance()->FindOnlineDevice(QString::fromStdString(udn));
  return object != nullptr && object->GetState() == ONLINE;
}

class TemperatureRoad : public ::testing::Test {
 protected:
  /// The road, then the console's device from `Description(withService)`, started as the console
  /// starts it, its embedded devices listed online.
  static void StartConsole(bool withService) {
    if (g_roadTaken) {
      s_secondRoad = true;
      return;
    }
    g_roadTaken = true;
    // The loader reads its library map once, from where it first looks: the test directory's,
    // which maps the hardware manager to the simulated one.
    if (ZentorrLoader::GetLibraryName(CRkHALManager::Guid(), 0) != "SimHal.so") {
      s_error = "the test directory's library map does not name SimHal.so";
      return;
    }
    std::string error;
    // The console's device reads its description from the road's working directory, and the
    // control point takes its root's UDN from it when it starts, before the operator logs in: the
    // device's reports to the registry are then signed by the key the system manager holds for
    // that UDN.
    const auto describe = [withService](std::string* why) {
      if (Write(QStringLiteral("Public/Decoder.xml"), Description(withService))) return true;
      *why = "no description";
      return false;
    };
    if (!Road::Start({}, &error, {}, describe)) {
      s_error = error;
      return;
    }
    QDir().mkpath(QStringLiteral("Packages/Views/LMX"));
    for (const char* variant : {"", "NTSC", "PAL"}) {
      QFile::copy(QStringLiteral(ZT_OPTIONS_FORMS_DIR "/LMXSystemInfo.ui"),
                  QStringLiteral("Packages/Views/LMX/LMXSystemInfo%1.ui").arg(QLatin1String(variant)));
    }
    s_device = static_cast<CAppDevice*>(CFactory::Instance()->GetPlugin("ZentorrDevice"));
    if (s_device == nullptr) {
      s_error = "no \"ZentorrDevice\"";
      return;
    }
    s_device->RunDevice();
    if (!GuiTestHost::WaitFor(
            [] { return s_device->m_bDeviceStarted.load() || s_device->m_bDeviceFailed.load(); }, 90) ||
        !s_device->m_bDeviceStarted.load()) {
      s_error = "the console's device did not start";
      return;
    }
    s_device->AddOwnStatusAgent();
    auto* dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
    if (dm == nullptr) {
      s_error = "no \"DMAbstract\"";
      return;
    }
    // The root's type ("Console") is none of the console's device types: the engine lists the
    // two embedded devices only.
    const std::string udns[] = {Udn("base"), Udn("remote")};
    QStringList asked;
    for (const std::string& udn : udns) asked << QString::fromStdString(udn);
    const bool listed = GuiTestHost::WaitFor(
        [&] {
          dm->GetDevicesSync(asked);
          return Online(udns[0]) && Online(udns[1]);
        },
        120);
    dm->Release(-1);
    if (!listed) {
      s_error = "the console's devices did not come online";
      return;
    }
    s_ready = true;
  }
  static void TearDownTestSuite() {
    if (s_secondRoad) return;
    if (s_device != nullptr) {
      s_device->StopDevice();
      s_device->Release(-1);
      s_device = nullptr;
    }
    Road::Stop();
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    if (s_secondRoad)
      GTEST_SKIP() << "the console's device runs once per process: ctest runs each case on its own";
    ASSERT_TRUE(s_ready) << s_error;
    ASSERT_TRUE(m_root.isValid());
    OptionsSystemPaths paths;
    paths.zoneDirectory = m_root.path() + QStringLiteral("/zoneinfo");
    paths.localtimeLink = m_root.path() + QStringLiteral("/localtime");
    paths.clockFile = m_root.path() + QStringLiteral("/clock");
    paths.deviceDirectory = m_root.path() + QStringLiteral("/device");
    OptionsSystem::SetPaths(paths);
  }
  void TearDown() override { OptionsSystem::SetPaths(OptionsSystemPaths()); }

  /// Shows the page until Return closes it, its picture saved as `png`; its dialog.
  static QDialog* RunPage(LMXSystemInfo& page, const char* png) {
    GuiTestHost::Soon([&page, png] {
      page.dialogPtr()->grab().save(QStringLiteral(ZT_GUI_PNG_DIR "/") + QLatin1String(png));
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(page.dialogPtr()->findChild<QPushButton*>(QStringLiteral("btnOkay")), &press);
    });
    EXPECT_EQ(page.Show(), 0);
    return page.dialogPtr();
  }
  /// What the page shows besides the temperature.
  static void ExpectTheOtherValues(QDialog* dialog) {
    auto text = [&](const char* name) {
      return dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(text("lblUserText"), CDataStore::Instance()->GetPreferences()->GetUserName());
    EXPECT_EQ(text("lblDateText"), QDate::currentDate().toString(Qt::ISODate));
  }
  /// Has the simulated hardware manager report `degrees` as the base's own temperature: how many
  /// managers passed it to a reporter.
  static int ReportTemperature(int degrees) {
    auto report = reinterpret_cast<int (*)(CRkDiagnostic*, const char*)>(
        const_cast<void*>(ZentorrLoader::LoadEntryProc("SimHal.so", "SimHalReport", 1)));
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(CRkDiagTemperature::Guid(), &made, 1);
    auto* temperature = static_cast<CRkDiagTemperature*>(made);
    if (report == nullptr || temperature == nullptr) return -1;
    temperature->SetRange(0, 70);
    temperature->SetCur(degrees);
    const int reported = report(temperature, nullptr);
    temperature->Release(-1);
    return reported;
  }

  QTemporaryDir m_root;
  static bool s_ready;
  static bool s_secondRoad;
  static std::string s_error;
  static CAppDevice* s_device;
};

bool TemperatureRoad::s_ready = false;
bool TemperatureRoad::s_secondRoad = false;
std::string TemperatureRoad::s_error;
CAppDevice* TemperatureRoad::s_device = nullptr;

class TemperatureRoadTest : public TemperatureRoad {
 protected:
  static void SetUpTestSuite() { StartConsole(true); }
};

class TemperatureRoadWithoutServiceTest : public TemperatureRoad {
 protected:
  static void SetUpTestSuite() { StartConsole(false); }
};

TEST_F(TemperatureRoadTest, ThePageShowsWhatTheHardwareReportedAndFollowsIt) {
  {
    // Nothing reported yet: the operator may read diagnostics, the service has none.
    LMXSystemInfo page(nullptr);
    QDialog* dialog = RunPage(page, "SystemInfoRoadNoReading.png");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("---"));
  }
  ASSERT_EQ(ReportTemperature(43), 1) << "the service is the hardware manager's reporter";
  LMXSystemInfo page(nullptr);
  QDialog* dialog = RunPage(page, "SystemInfoRoadTemperature.png");
  ASSERT_NE(dialog, nullptr);
  ExpectTheOtherValues(dialog);
  for (const char* name : {"lblTemp", "lblTempText", "lblTempText_2"})
    EXPECT_FALSE(dialog->findChild<QLabel*>(QString::fromLatin1(name))->isHidden()) << name;
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("43"));
  // A new reading replaces the stored one, and the next showing reads it.
  ASSERT_EQ(ReportTemperature(51), 1);
  RunPage(page, "SystemInfoRoadTemperature2.png");
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("51"));
}

TEST_F(TemperatureRoadWithoutServiceTest, ThePageShowsEverythingElse) {
  EXPECT_EQ(ReportTemperature(43), 0) << "no service took the hardware manager's reports";
  LMXSystemInfo page(nullptr);
  QDialog* dialog = RunPage(page, "SystemInfoRoadWithoutService.png");
  ASSERT_NE(dialog, nullptr);
  ExpectTheOtherValues(dialog);
  // The operator may read diagnostics: the caption shows, with nothing to show in it.
  EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("lblTemp"))->isHidden());
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("lblTempText"))->text(), QStringLiteral("---"));
}

}  // namespace
