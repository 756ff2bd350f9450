// SearchModelDemo.cpp: searches a camera's recordings on a running simulated installation through a search
// data model and prints what its views hear and the chains it built.
//
//   search_model_demo --camera <udn> [--replaced <udn>] [--root <installation root>] [--seconds N]
//
// The installation is the one `SimInstall` runs under the root (default: ZT_SIMINSTALL_ROOT, else
// $XDG_STATE_HOME/SimInstall, else ~/.local/state/SimInstall); the program joins it as the console
// does (its device manager, the administrator's login) and prints one line per
// NewSearchResults(done, count), then each record type's chain. Exit code 0 when the search ended.
#include "InstallCore.h"
#include "RunFile.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/SearchData.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const char* const kTypeNames[] = {"CONTINUOUS", "MOTION", "ALARM", "MANUAL", "MARKED"};

int Usage(const char* program) {
  std::fprintf(
      stderr,
      "usage: %s --camera <udn> [--replaced <udn>] [--root <installation root>] [--seconds 1..3600]\n",
      program);
  return 2;
}

/// The value of `name` in console.env ("export NAME='value'"), empty when absent.
std::string EnvValue(const std::string& text, const std::string& name) {
  const std::string key = "export " + name + "='";
  const std::string::size_type at = text.find(key);
  if (at == std::string::npos) return std::string();
  const std::string::size_type from = at + key.size();
  const std::string::size_type to = text.find('\'', from);
  return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000LL) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (done()) return true;
    QThread::msleep(20);
  }
  return done();
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

int main(int argc, char** argv) {
  std::string camera, replaced, root;
  int seconds = 120;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return Usage(argv[0]);
    const std::string value = argv[i + 1];
    if (name == "--camera") {
      camera = value;
    } else if (name == "--replaced") {
      replaced = value;
    } else if (name == "--root") {
      root = value;
    } else if (name == "--seconds") {
      int n = 0;
      if (!siminstall::ReadDecimal(value, 4, 1, 3600, &n)) return Usage(argv[0]);
      seconds = n;
    } else {
      return Usage(argv[0]);
    }
  }
  if (camera.empty()) return Usage(argv[0]);
  if (root.empty()) {
    const char* own = std::getenv("ZT_SIMINSTALL_ROOT");
    std::string error;
    root = own != nullptr && *own != '\0'
               ? own
               : siminstall::ChooseStateRoot("", std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), &error);
    if (root.empty()) {
      std::fprintf(stderr, "search_model_demo: %s\n", error.c_str());
      return 2;
    }
  }
  siminstall::RunRecord record;
  std::string error;
  if (!siminstall::ReadRunRecord(root, &record, &error)) {
    std::fprintf(stderr, "search_model_demo: no running installation under %s: %s\n", root.c_str(),
                 error.c_str());
    return 1;
  }
  std::string env;
  std::getline(std::ifstream(root + "/console.env"), env, '\0');
  std::string password;
  std::getline(std::ifstream(root + "/SystemManager/Private/initial-admin-password"), password);
  // NOLINTBEGIN(concurrency-mt-unsafe): before any thread
  ::setenv("VARNO_SM_NET_CONFIG", record.smNetConfig.c_str(), 1);
  ::setenv("VARNO_UPNP_NET_CONFIG", EnvValue(env, "VARNO_UPNP_NET_CONFIG").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // NOLINTEND(concurrency-mt-unsafe)

  QApplication app(argc, argv);
  // The loader reads its library map once; the control point keeps its files in a directory of its own.
  if (!zttest::EnsureLibMap()) {
    std::fprintf(stderr, "search_model_demo: no library map\n");
    return 1;
  }
  zttest::TempDir work("searchdemo");
  if (::chdir(work.Path().c_str()) != 0) return 1;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SEARCH_DEMO_CATALOGUE)) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_SEARCH_DEMO_DEVICE_TYPES))) {
    std::fprintf(stderr, "search_model_demo: no plug-in catalogue or device types\n");
    return 1;
  }
  CUtility::SetRunningFlag();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  auto* dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (dm == nullptr) return 1;
  dm->StartRegistration();
  QStringList udns;
  for (const siminstall::RunDevice& d : record.devices) udns << Q(d.udn);
  const bool joined = WaitFor([dm] { return !dm->GetDmUDN().isEmpty(); }, 90) &&
                      CDataStore::Instance()->LogonUser(QStringLiteral("admin"), Q(password)) &&
                      WaitFor(
                          [&] {
                            dm->GetDevicesSync(udns);
                            for (const QString& udn : udns) {
                              COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(udn);
                              if (d == nullptr || d->GetState() != ONLINE) return false;
                            }
                            return true;
                          },
                          seconds);
  if (!joined) {
    std::fprintf(stderr, "search_model_demo: the installation's devices did not come online\n");
    return 1;
  }

  int code = 1;
  {
    CZtSearchData data;
    bool done = false;
    QObject::connect(&data, &CZtSearchData::NewSearchResults, [&done](bool finished, int count) {
      std::printf("NewSearchResults(%s, %d)\n", finished ? "true" : "false", count);
      std::fflush(stdout);
      done = done || finished;
    });
    std::printf("recorders: %d\n", static_cast<int>(data.GetNVRList().size()));
    data.SetSourceUdn(Q(camera));
    data.SetReplacedUdn(Q(replaced));
    data.FindRecordedVideo();
    if (WaitFor([&done] { return done; }, seconds)) code = 0;
    // Late events of the search (an empty stage's second end) are printed too.
    WaitFor([] { return false; }, 1);
    for (int type = CONTINUOUS; type <= MANUAL; ++type) {
      int n = 0;
      for (CInterval* i = data.GetIntervalHead(type); i != nullptr; i = i->Next()) ++n;
      std::printf("chain %s: %d\n", kTypeNames[type], n);
      for (CInterval* i = data.GetIntervalHead(type); i != nullptr; i = i->Next()) {
        std::printf("  %s .. %s%s\n", ZtIsoText(i->GetStartTimeUTC()).toUtf8().constData(),
                    ZtIsoText(i->GetEndTimeUTC()).toUtf8().constData(),
                    i->GetDeletionPriority() == MEDIA::LOCK ? " locked" : "");
      }
    }
    std::printf("marked: %d\n", static_cast<int>(data.MarkedIntervals().size()));
    data.CancelQuery();
  }
  CUtility::SetLoadingFlag();
  CDataStore::Instance()->Logout();
  dm->Stop();
  dm->Release(-1);
  CFactory::Instance()->UnloadAll();
  return code;
}
