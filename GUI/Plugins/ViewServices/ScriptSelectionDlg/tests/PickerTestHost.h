// PickerTestHost.h: what the selection dialogs' tests share: the factory on the picker device
// directory, a logged-in user whose rights come from a test script, the device kinds and services
// the dialogs test for, and devices listed in the session store.
#ifndef ZT_SCRIPTSELECTIONDLG_TESTS_PICKERTESTHOST_H
#define ZT_SCRIPTSELECTIONDLG_TESTS_PICKERTESTHOST_H

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QPixmap>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pickertest {

inline zttest::TempDir& Dir() {
  static zttest::TempDir dir("pickers");
  return dir;
}

/// User "op" (id 23) holds each of `grants` ("<token>" or "<token> <value>").
inline bool Start(const std::vector<std::string>& grants) {
  std::string s = "credential op secret 23 en\n";
  for (const std::string& g : grants) s += "grant 23 " + g + "\n";
  const std::string script = Dir().Write("script", s);
  if (chmod(script.c_str(), 0600) != 0) return false;
  setenv("GUIENGINE_SCRIPT", script.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread
  if (!GuiTestHost::EnsureApp()) return false;
  if (!CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_PICKER_CATALOGUE))) return false;
  GuiTestHost::SetDMAnswer(1);
  CUtility::SetDMIsAvailable();
  CUtility::SetRunningFlag();
  const std::string types = Dir().Write(
      "DeviceTypes.xml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" file=\"c\" "
      "name=\"c\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:Alarm\" class=\"COnlineAlarmDeviceObj\" file=\"a\" "
      "name=\"a\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:AlarmArray\" class=\"COnlineAlarmArrayDeviceObj\" "
      "file=\"aa\" "
      "name=\"aa\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:Relay\" class=\"COnlineRelayDeviceObj\" file=\"r\" "
      "name=\"r\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:RelayArray\" class=\"COnlineRelayArrayDeviceObj\" "
      "file=\"ra\" "
      "name=\"ra\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:VirtualAlarmArray\" class=\"COnlineVAADeviceObj\" "
      "file=\"v\" "
      "name=\"v\"/>\n"
      " <service name=\"MotionDetection\" type=\"urn:schemas-varno-com:service:MotionDetection:1\" "
      "record=\"m\"/>\n"
      " <service name=\"Quellmark\" type=\"urn:schemas-varno-com:service:Quellmark:1\" record=\"q\"/>\n"
      "</DeviceTypes>\n");
  if (!CDataStore::Instance()->LoadDeviceTypes(QString::fromStdString(types))) return false;
  return CDataStore::Instance()->LogonUser(QStringLiteral("op"), QStringLiteral("secret"));
}

/// A device of `kind` ("Camera", "RelayArray" ...) listed in the session store, of the class its
/// kind names, online; `location` in the device manager's text form.
template <class Class>
Class* List(const char* udn, const char* kind, const char* name, const char* location = "",
            DEVICE_STATES state = ONLINE) {
  ZtStringMap attributes;
  if (*name != '\0') attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
  if (*location != '\0') attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(location));
  auto* device = new Class(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:") + QString::fromLatin1(kind));
  device->SetState(state);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

/// Takes every device out of the session store and lets their deletion run.
inline void ClearDevices() {
  CDataStore* store = CDataStore::Instance();
  while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
  GuiTestHost::RunPostedEvents();
}

/// A member of an array (an alarm input or a relay), with its own name and location when given.
template <class Class>
std::shared_ptr<COnlineDeviceObj> Member(const char* name = "", const char* location = "") {
  ZtStringMap attributes;
  if (*name != '\0') attributes.insert(QStringLiteral("friendlyName"), QString::fromUtf8(name));
  if (*location != '\0') attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromUtf8(location));
  return std::make_shared<Class>(QStringLiteral("uuid:member"), QString(), attributes, ZtStringMap());
}

/// The tree as "folder/folder/row" texts, a "*" after a checked row, depth first.
inline QStringList Paths(QTreeWidget* tree) {
  QStringList out;
  std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                   const QString& above) {
    const QString path = above.isEmpty() ? item->text(0) : above + QLatin1Char('/') + item->text(0);
    if (item->childCount() == 0)
      out << path + (item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked
                         ? QStringLiteral("*")
                         : QString());
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), path);
  };
  for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i)
    walk(tree->topLevelItem(i), QString());
  return out;
}

/// A picture of `dialog` as "picker-<name>.png" in the build's GUI pictures.
inline void Picture(QWidget* dialog, const char* name) {
  if (dialog == nullptr) return;
  dialog->grab().save(QStringLiteral(ZT_PICKER_PNG_DIR "/picker-") + QString::fromLatin1(name) +
                      QStringLiteral(".png"));
}

}  // namespace pickertest

#endif
