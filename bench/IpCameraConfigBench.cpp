// IpCameraConfigBench.cpp: how soon after the IP-camera configuration script exits the run posts
// its end event, against the 5 s poll interval the run keeps. The stub script notes the system
// clock just before it exits (so the figure errs on the long side); the run notes when it posted.
#include "AdminBenchStart.h"
#include "ConfigureIPCameraThread.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

using namespace ipcamera;

namespace {
constexpr int kRuns = 15;
constexpr double kPollNs = 5e9;
}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!StartAdminBench("IpCameraConfigBench")) return 1;
  CUtility::SetRunningFlag();
  char dir[] = "/tmp/ipcambenchXXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const QString stamp = QString::fromLatin1(dir) + QStringLiteral("/exit");
  const QString script = QString::fromLatin1(dir) + QStringLiteral("/config.sh");
  {
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral("#!/bin/sh\ndate +%s%N > '%1'\nexit 0\n").arg(stamp).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  ::setenv("IP_CAMERA_CONFIG_SCRIPT", script.toLocal8Bit().constData(), 1);  // NOLINT(concurrency-mt-unsafe)
  auto* camera =
      COnlineCameraDeviceObj::CreateCameraDevice(QStringLiteral("uuid:benchcam"), QString(), {}, {});
  camera->SetURLBase(QStringLiteral("http://127.0.0.20:80/"));
  CDataStore::Instance()->m_onlineDeviceList.append(camera);
  std::vector<double> ratios;
  for (int i = 0; i < kRuns; ++i) {
    camera->SetIPCameraState(NONE);
    QPointer<CConfigureIPCameraThread> thread = new CConfigureIPCameraThread(nullptr);
    thread->SetDevice(camera);
    thread->start();
    thread->wait();
    const long long posted = thread->EndEventPostedAt();
    QCoreApplication::sendPostedEvents();
    QFile file(stamp);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const long long exited = QString::fromLatin1(file.readAll()).trimmed().toLongLong();
    ratios.push_back(static_cast<double>(posted - exited) / kPollNs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "IpCameraConfigBench: script exit to end event / 5 s poll, %d runs: min %.5f median %.5f max %.5f"
      " (target at most 0.1)\n",
      kRuns, ratios.front(), ratios[ratios.size() / 2], ratios.back());
  CConfigureIPCameraThread::StopAll();
  return ratios[ratios.size() / 2] <= 0.1 ? 0 : 2;
}
