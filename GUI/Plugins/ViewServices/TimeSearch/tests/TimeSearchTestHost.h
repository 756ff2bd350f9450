// TimeSearchTestHost.h: what the time-search dialog's tests share: the operator's rights from the
// engine's test script, cameras and a recorder in the session store, and the factory on the test's
// device directory with that operator logged on.
#ifndef ZT_TIMESEARCH_TESTS_TIMESEARCHTESTHOST_H
#define ZT_TIMESEARCH_TESTS_TIMESEARCHTESTHOST_H

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/SearchDialogService.h"
#include "System/Utility.h"
#include "ViewServiceStubs.h"
#include "ZtTesting/TempDir.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace timesearchtest {

// The grants below name this right for each udn; a camera listed under another udn, such as
// uuid:vault, stays unsearchable for the operator.
inline const char* const kSearchRight = "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";

// Built on the first call and shared by everything that includes this header, so the script and
// the device types land in one directory.
inline zttest::TempDir& Dir() {
  static zttest::TempDir dir("timesearch");
  return dir;
}

// The engine reads its test script once per process: the operator's rights go in before any case.
class OperatorRights : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string s = "credential op secret 23 en\n";
    // The number 23 is the one in the credential line. A case that needs another searchable camera
    // must add its udn here, since the script is written once.
    for (const char* udn : {"uuid:c1", "uuid:c2", "uuid:c3", "uuid:back"})
      s += std::string("grant 23 ") + kSearchRight + " " + udn + "\n";
    const std::string script = Dir().Write("script", s);
    chmod(script.c_str(), 0600);
    // The last argument replaces a value already in the environment.
    setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  }
};
// Registered during static initialization, so SetUp runs before the first case. GoogleTest owns
// the object and deletes it; being inline, the variable registers it once however many sources
// include the header.
inline ::testing::Environment* const g_rights = ::testing::AddGlobalTestEnvironment(new OperatorRights);

// Puts an online device into the session store. The kind completes the type urn: "Camera" gives
// urn:schemas-varno-com:device:Camera, which has to be among the types LogOn writes, with Class as
// its class.
template <class Class>
Class* List(const char* udn, const char* kind, const char* name) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QString::fromLatin1(kind));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

// Takes the first device until none is left, as each removal shifts the list. TearDown calls it
// because the store outlives the case.
inline void ClearDevices() {
  CDataStore* store = CDataStore::Instance();
  while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
  GuiTestHost::RunPostedEvents();
}

// Logs on once per process and remembers the outcome: -1 untried, 0 failed, 1 logged on.
inline bool LogOn() {
  static int state = -1;
  if (state != -1) return state == 1;
  // Set before the work, so each early return below counts as a failure and later cases get false
  // without another attempt.
  state = 0;
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_TIME_SEARCH_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  const std::string types = Dir().Write(
      "DeviceTypes.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" file=\"c\" "
      "name=\"c\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:NVR\" class=\"COnlineNVRDeviceObj\" file=\"n\" "
      "name=\"n\"/>\n"
      " <text key=\"CAMERA\">urn:schemas-varno-com:device:Camera</text>\n"
      " <text key=\"NVR\">urn:schemas-varno-com:device:NVR</text>\n"
      "</DeviceTypes>\n");
  if (!CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(types))) return false;
  // Name and password must match the credential line of OperatorRights.
  if (!CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"))) return false;
  state = 1;
  return true;
}

/// The event search, which the dialog only shows and hands a range.
class SearchDialog : public ViewServiceStubs<IZtSearchDialogService> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  // Hands out this same object, so the calls are recorded where the test reads them.
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("VSrvDUISearchDialogPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void HideDlg() override { calls << QStringLiteral("hide"); }
  void ShowDlg() override { calls << QStringLiteral("show"); }
  // Stays false even after ShowDlg; a test reads calls instead.
  bool IsShown() override { return false; }
  void SetDateTime(QDateTime start, QDateTime end) override {
    calls << QStringLiteral("range");
    from = start;
    to = end;
  }
  QStringList calls;
  // Both are invalid until the first SetDateTime, and each later one overwrites them.
  QDateTime from;
  QDateTime to;
};

}  // namespace timesearchtest

#endif
