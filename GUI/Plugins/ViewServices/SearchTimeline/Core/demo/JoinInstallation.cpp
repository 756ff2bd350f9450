// JoinInstallation.cpp: joining a running simulated installation from a program of the search core.
#include "JoinInstallation.h"

#include "InstallCore.h"
#include "RunFile.h"
#include "System/DataStore.h"
#include "System/DeviceManagerSeam.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/LibMap.h"
#include "ZtTesting/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace searchdemo {

namespace {

// Null until Join gets the plug-in and again after Leave, which skips stopping and releasing while
// it is null. It is global, so the polling lambdas in Join use it without a capture.
IZtDeviceManagerSeam* g_dm = nullptr;
// Join makes this directory the process's working directory; kept here it outlives Join and goes
// last in Leave, after the plug-ins are unloaded.
std::unique_ptr<zttest::TempDir> g_work;
// Filled by PrepareEnvironment and read by Join. With an empty device list Join's last wait would
// succeed at its first poll.
siminstall::RunRecord g_record;

/// The value of `name` in console.env ("export NAME='value'"), empty when absent.
std::string EnvValue(const std::string& text, const std::string& name) {
  // The key takes in the opening quote, so for "export A='1'" the value starts right after it and
  // ends before the next quote, giving 1. A missing closing quote also yields empty.
  const std::string key = "export " + name + "='";
  const std::string::size_type at = text.find(key);
  if (at == std::string::npos) return std::string();
  const std::string::size_type from = at + key.size();
  const std::string::size_type to = text.find('\'', from);
  return to == std::string::npos ? std::string() : text.substr(from, to - from);
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

std::string InstallationRoot(const std::string& option, std::string* error) {
  if (!option.empty()) return option;
  const char* own = std::getenv("ZT_SIMINSTALL_ROOT");
  // A variable that is set but empty counts as absent.
  if (own != nullptr && *own != '\0') return own;
  return siminstall::ChooseStateRoot("", std::getenv("XDG_STATE_HOME"), std::getenv("HOME"), error);
}

bool PrepareEnvironment(const std::string& root, std::string* error) {
  if (!siminstall::ReadRunRecord(root, &g_record, error)) return false;
  std::string env;
  // The NUL delimiter makes getline read the whole text file instead of one line. If the file
  // cannot be read, env stays empty and so does the value looked up in it.
  std::getline(std::ifstream(root + "/console.env"), env, '\0');
  // NOLINTBEGIN(concurrency-mt-unsafe): before any thread
  ::setenv("VARNO_SM_NET_CONFIG", g_record.smNetConfig.c_str(), 1);
  ::setenv("VARNO_UPNP_NET_CONFIG", EnvValue(env, "VARNO_UPNP_NET_CONFIG").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // NOLINTEND(concurrency-mt-unsafe)
  return true;
}

// Each round handles events for up to 50 ms, asks `done` on the calling thread, then sleeps 20 ms.
bool WaitFor(const std::function<bool()>& done, int seconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < seconds * 1000LL) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (done()) return true;
    QThread::msleep(20);
  }
  // Asks once more after the last sleep; with `seconds` 0 this is the only question and no event
  // is handled.
  return done();
}

bool Join(const std::string& root, int seconds, std::string* error) {
  std::string password;
  std::getline(std::ifstream(root + "/SystemManager/Private/initial-admin-password"), password);
  // The loader reads its library map once; the control point keeps its files in a directory of its own.
  if (!zttest::EnsureLibMap()) {
    *error = "no library map";
    return false;
  }
  g_work = std::make_unique<zttest::TempDir>("searchdemo");
  if (::chdir(g_work->Path().c_str()) != 0 ||
      !CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_SEARCH_DEMO_CATALOGUE)) ||
      !CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_SEARCH_DEMO_DEVICE_TYPES))) {
    *error = "no plug-in catalogue or device types";
    return false;
  }
  CUtility::SetRunningFlag();
  CDataStore::Instance()->m_nDMMode.store(DM_FLAG_DMONLY);
  g_dm = static_cast<IZtDeviceManagerSeam*>(CFactory::Instance()->GetPlugin("DMAbstract"));
  if (g_dm == nullptr) {
    *error = "no device manager";
    return false;
  }
  g_dm->StartRegistration();
  QStringList udns;
  for (const siminstall::RunDevice& d : g_record.devices) udns << Q(d.udn);
  // The steps run in order and stop at the first failure: up to 90 s for the device manager's UDN,
  // the login, then up to `seconds` for the devices. With 120 the two waits can take 210 s.
  const bool joined = WaitFor([] { return !g_dm->GetDmUDN().isEmpty(); }, 90) &&
                      CDataStore::Instance()->LogonUser(QStringLiteral("admin"), Q(password)) &&
                      WaitFor(
                          [&udns] {
                            // Repeated at every poll; one device absent or not ONLINE fails the
                            // whole pass, so success needs all of them ONLINE in the same pass.
                            g_dm->GetDevicesSync(udns);
                            for (const QString& udn : udns) {
                              COnlineDeviceObj* d = CDataStore::Instance()->FindOnlineDevice(udn);
                              if (d == nullptr || d->GetState() != ONLINE) return false;
                            }
                            return true;
                          },
                          seconds);
  if (!joined) *error = "the installation's devices did not come online";
  return joined;
}

void Leave() {
  CUtility::SetLoadingFlag();
  // Logout comes while the device manager still runs; its pointer is released and cleared before
  // UnloadAll unloads the plug-ins.
  CDataStore::Instance()->Logout();
  if (g_dm != nullptr) {
    g_dm->Stop();
    g_dm->Release(-1);
    g_dm = nullptr;
  }
  CFactory::Instance()->UnloadAll();
  g_work.reset();
}

}  // namespace searchdemo
