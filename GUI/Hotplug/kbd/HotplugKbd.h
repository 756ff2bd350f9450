// HotplugKbd.h: the keyboard hotplug device "HotplugKbd": the console keyboard's three units, as
// the hardware-abstraction daemon or, without it, the system's device manager announces them,
// reported to the listeners as node paths on the GUI thread.
#ifndef ZT_HOTPLUG_KBD_HOTPLUGKBD_H
#define ZT_HOTPLUG_KBD_HOTPLUGKBD_H

#include "HotplugDevice.h"
#include "kbd/UdevHid.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class HotplugKbd;
class QSocketNotifier;

/// Where the keyboard's units are learnt: the list of device identifiers, the product text of one,
/// and announcements of devices added and removed, delivered to the receiver's slots
/// deviceAdded(QString) and deviceRemoved(QString) on its thread.
class KbdUnitSource {
 public:
  virtual ~KbdUnitSource() = default;
  /// Empty when the list cannot be had.
  virtual QStringList AllDevices() = 0;
  /// False when the device's product cannot be read.
  virtual bool Product(const QString& id, QString* product) = 0;
  /// Whether the announcements of additions and of removals are followed.
  virtual bool AddedConnected() const = 0;
  virtual bool RemovedConnected() const = 0;
};

/// The connection to the units' announcer, owned by the keyboard hotplug device.
class DBusManager : public QObject {
  Q_OBJECT

 public:
  /// Uses the daemon when its bus name has an owner, the system's device manager otherwise.
  explicit DBusManager(HotplugKbd* owner);
  /// With the device manager behind `udev` (tests).
  DBusManager(HotplugKbd* owner, std::unique_ptr<IZtUdevHid> udev);
  ~DBusManager() override;
  DBusManager(const DBusManager&) = delete;
  DBusManager& operator=(const DBusManager&) = delete;

  /// Appends the node path of every known unit, in the announcer's order.
  bool getKnownDevicePaths(QList<QString>& list);
  /// The node the product's unit is announced as; empty for other products.
  QString getDevicePath(const char* productName) const;
  /// True while the daemon is the source.
  bool UsesHal() const { return m_usesHal; }

  static const char* const m_strHalService;
  static const char* const m_strHalPath;
  static const char* const m_strHalManagerIFace;
  static const char* const m_strSignalDeviceAdded;
  static const char* const m_strSignalDeviceRemoved;

 private slots:
  void deviceAdded(const QString& id);
  void deviceRemoved(const QString& id);

 private:
  void Configured();
  /// The node of the unit `id`, its identifier remembered; empty for a unit not the console's.
  QString recordUnit(const QString& id);

  HotplugKbd* m_pOwner;
  std::unique_ptr<KbdUnitSource> m_source;
  bool m_usesHal = false;
  QString m_KeyboardName = QStringLiteral("/dev/varno/kbd-keyboard");
  QString m_JoystickName = QStringLiteral("/dev/varno/kbd-joystick");
  QString m_ShuttleName = QStringLiteral("/dev/varno/kbd-shuttle");
};

class HotplugKbd : public ZtHotplugDeviceBase<HotplugKbd, ZtHotplugDevice> {
 public:
  HotplugKbd();
  /// With the device manager behind `udev` in place of the daemon (tests).
  explicit HotplugKbd(std::unique_ptr<IZtUdevHid> udev);
  ~HotplugKbd() override;
  HotplugKbd(const HotplugKbd&) = delete;
  HotplugKbd& operator=(const HotplugKbd&) = delete;

  QString GetPluginName() override { return QStringLiteral("HotplugKbd"); }
  QString GetPluginType() override { return QStringLiteral("hotplug__interface"); }
  QString GetPluginSubType() override { return QStringLiteral("hotplug__interface"); }
  void InitPlugin() override {}
  void unregister() {}

  /// Tells the newcomer alone every unit known now, then the base's initial state.
  void AddListener(IZtHotplugEventListener* listener) override;
  void Check() override;

  /// Every listener, in order, hears that the node `path` came or went.
  void Announce(bool plugged, const QString& path);
  DBusManager& Manager() { return *m_dbusManager; }

 private:
  std::map<std::string, HOTPLUG_STATUS> m_DeviceStatus;
  std::unique_ptr<DBusManager> m_dbusManager;
};

#endif
