// DeviceTreeTestHost.h: device objects for the tree's cases, and a receiver that keeps the row
// changes posted to it.
#ifndef ZT_DEVICETREE_DEVICETREETESTHOST_H
#define ZT_DEVICETREE_DEVICETREETESTHOST_H

#include "DeviceTreeView.h"
#include "System/OnlineDeviceObj.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace devicetreetest {

// Makes online device objects from a short description and keeps the row changes posted by the
// code under test. A case fills in a DeviceSpec, and MakeDevice turns it into attributes and a
// device that is online and has a thumbnail name. PixmapSpy stands in as the receiver of the
// posted events, so a case can compare its list of changes with what it expects.
struct DeviceSpec {
  const char* uid;
  const char* name;
  const char* location = "";
  const char* groups = "";
  int number = -1;
  bool camera = true;
  bool disabled = false;
};

// The caller owns the device; the result is null when the factory makes none. The first characters
// of location and groups are read, so neither may be null.
inline std::unique_ptr<COnlineDeviceObj> MakeDevice(const DeviceSpec& spec) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QString::fromUtf8(spec.name));
  if (*spec.location != '\0')
    attributes.insert(QStringLiteral("SYS_Location"), QString::fromUtf8(spec.location));
  if (*spec.groups != '\0')
    attributes.insert(QStringLiteral("SYS_CameraGroups"), QString::fromUtf8(spec.groups));
  // Zero is a number like others: 0 gives the attribute "0", while the default -1 leaves it out.
  if (spec.number >= 0) attributes.insert(QStringLiteral("SYS_CameraNumber"), QString::number(spec.number));
  if (spec.disabled) attributes.insert(QStringLiteral("SYS_Disabled"), QStringLiteral("1"));
  const QString kind =
      spec.camera ? QStringLiteral("COnlineCameraDeviceObj") : QStringLiteral("COnlineRelayDeviceObj");
  std::unique_ptr<COnlineDeviceObj> device(
      CreateDeviceOfClass(kind, QString::fromUtf8(spec.uid), QString(), attributes, ZtStringMap()));
  if (device != nullptr) {
    device->SetState(ONLINE);
    device->SetOnlineTN(QStringLiteral("cam-%1.png").arg(QString::fromUtf8(spec.uid)));
  }
  return device;
}

/// Keeps every row change posted to it, in order.
class PixmapSpy : public QObject {
 public:
  struct Change {
    // Borrowed from the event: compare it, but do not follow it once the row is gone.
    QTreeWidgetItem* row;
    QString udn;
    QString pixmap;
    QString text;
  };
  std::vector<Change> changes;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(ZtGuiEvent::kUpdateListViewPixmap)) return QObject::event(e);
    auto* u = static_cast<CUpdateListViewPixmap*>(e);
    changes.push_back({u->GetListViewItem(), u->GetUdn(), u->GetPixmap(), u->GetText()});
    return true;
  }
};

}  // namespace devicetreetest

#endif
