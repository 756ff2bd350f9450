// HotplugKbd.cpp: the keyboard hotplug device, its daemon client and its device-manager source.
#include "kbd/HotplugKbd.h"

#include "System/GuiTestScript.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDebug>
#include <QSocketNotifier>

#include <sys/stat.h>

#include <cstring>

ZT_GUI_PLUGIN_ENTRY(HotplugKbd)

const char* const DBusManager::m_strHalService = "org.freedesktop.Hal";
const char* const DBusManager::m_strHalPath = "/org/freedesktop/Hal/Manager";
const char* const DBusManager::m_strHalManagerIFace = "org.freedesktop.Hal.Manager";
const char* const DBusManager::m_strSignalDeviceAdded = "DeviceAdded";
const char* const DBusManager::m_strSignalDeviceRemoved = "DeviceRemoved";

namespace {

constexpr const char* DUI_KEYBOARD_PRODUCT_NAME = "DUI keyboard";
constexpr const char* DUI_JOYSTICK_PRODUCT_NAME = "DUI joystick";
constexpr const char* DUI_SHUTTLE_PRODUCT_NAME = "DUI jog shuttle";
constexpr const char* kHalDeviceIFace = "org.freedesktop.Hal.Device";
// The daemon's synchronous calls block the GUI thread: a short bound.
constexpr int kDefaultHalTimeoutMs = 2000;

// The identifier each unit was last seen under; never cleared.
QString DUI_KEYBOARD_DEVID;
QString DUI_JOYSTICK_DEVID;
QString DUI_SHUTTLE_DEVID;

int HalTimeoutMs() {
#ifdef ZT_HOTPLUG_TEST_HOOKS
  for (const QStringList& line : CGuiTestScript::Lines("hal-timeout-ms")) {
    bool ok = false;
    const int ms = line.value(0).toInt(&ok);
    if (ok && ms > 0) return ms;
  }
#endif
  return kDefaultHalTimeoutMs;
}

QString L1(const char* text) { return QString::fromLatin1(text); }

// The daemon on the system bus.
class HalSource : public KbdUnitSource {
 public:
  explicit HalSource(QObject* receiver)
      : m_receiver(receiver),
        m_hal(L1(DBusManager::m_strHalService), L1(DBusManager::m_strHalPath),
              L1(DBusManager::m_strHalManagerIFace), QDBusConnection::systemBus()),
        m_timeoutMs(HalTimeoutMs()) {
    m_hal.setTimeout(m_timeoutMs);
    QDBusConnection bus = QDBusConnection::systemBus();
    m_added = bus.connect(L1(DBusManager::m_strHalService), L1(DBusManager::m_strHalPath),
                          L1(DBusManager::m_strHalManagerIFace), L1(DBusManager::m_strSignalDeviceAdded),
                          receiver, SLOT(deviceAdded(QString)));
    m_removed = bus.connect(L1(DBusManager::m_strHalService), L1(DBusManager::m_strHalPath),
                            L1(DBusManager::m_strHalManagerIFace), L1(DBusManager::m_strSignalDeviceRemoved),
                            receiver, SLOT(deviceRemoved(QString)));
  }
  ~HalSource() override {
    QDBusConnection bus = QDBusConnection::systemBus();
    bus.disconnect(L1(DBusManager::m_strHalService), L1(DBusManager::m_strHalPath),
                   L1(DBusManager::m_strHalManagerIFace), L1(DBusManager::m_strSignalDeviceAdded), m_receiver,
                   SLOT(deviceAdded(QString)));
    bus.disconnect(L1(DBusManager::m_strHalService), L1(DBusManager::m_strHalPath),
                   L1(DBusManager::m_strHalManagerIFace), L1(DBusManager::m_strSignalDeviceRemoved),
                   m_receiver, SLOT(deviceRemoved(QString)));
  }
  HalSource(const HalSource&) = delete;
  HalSource& operator=(const HalSource&) = delete;

  /// Whether the daemon's name has an owner on the system bus now.
  static bool Present() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(L1(DBusManager::m_strHalService));
    return owned.isValid() && owned.value();
  }

  QStringList AllDevices() override {
    const QDBusReply<QStringList> reply = m_hal.call(QStringLiteral("GetAllDevices"));
    return reply.isValid() ? reply.value() : QStringList();
  }
  bool Product(const QString& id, QString* product) override {
    // Only the device interface is asked: the product text is all a unit is told apart by.
    QDBusInterface device(L1(DBusManager::m_strHalService), id, L1(kHalDeviceIFace),
                          QDBusConnection::systemBus());
    device.setTimeout(m_timeoutMs);
    const QDBusMessage reply = device.call(QStringLiteral("GetProperty"), QStringLiteral("info.product"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    // The daemon answers a variant; an interface that answers the text itself is read alike.
    const QVariant value = reply.arguments().first();
    *product = value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant().toString()
                                                : value.toString();
    return true;
  }
  bool AddedConnected() const override { return m_added; }
  bool RemovedConnected() const override { return m_removed; }

 private:
  QObject* m_receiver;
  QDBusInterface m_hal;
  int m_timeoutMs;
  bool m_added = false;
  bool m_removed = false;
};

// The system's device manager: the hiddev nodes with their USB product texts.
class UdevSource : public KbdUnitSource {
 public:
  UdevSource(QObject* receiver, std::unique_ptr<IZtUdevHid> udev)
      : m_receiver(receiver), m_udev(std::move(udev)) {
    const int fd = m_udev->MonitorFd();
    if (fd < 0) return;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, receiver, [this] { Drain(); });
  }

  QStringList AllDevices() override {
    QStringList ids;
    for (const UdevHidUnit& unit : m_udev->Enumerate()) {
      const QString id = QString::fromStdString(unit.id);
      m_products[id] = QString::fromStdString(unit.product);
      ids.append(id);
    }
    return ids;
  }
  bool Product(const QString& id, QString* product) override {
    const auto known = m_products.constFind(id);
    if (known != m_products.constEnd()) {
      *product = *known;
      return true;
    }
    std::string text;
    if (!m_udev->Product(id.toStdString(), &text)) return false;
    *product = QString::fromStdString(text);
    return true;
  }
  bool AddedConnected() const override { return m_notifier != nullptr; }
  bool RemovedConnected() const override { return m_notifier != nullptr; }

 private:
  void Drain() {
    UdevHidEvent event;
    while (m_udev->NextEvent(&event)) {
      const QString id = QString::fromStdString(event.unit.id);
      if (event.added) {
        m_products[id] = QString::fromStdString(event.unit.product);
        QMetaObject::invokeMethod(m_receiver, "deviceAdded", Qt::DirectConnection, Q_ARG(QString, id));
      } else {
        QMetaObject::invokeMethod(m_receiver, "deviceRemoved", Qt::DirectConnection, Q_ARG(QString, id));
      }
    }
  }

  QObject* m_receiver;
  std::unique_ptr<IZtUdevHid> m_udev;
  std::unique_ptr<QSocketNotifier> m_notifier;
  QMap<QString, QString> m_products;
};

}  // namespace

DBusManager::DBusManager(HotplugKbd* owner) : m_pOwner(owner) {
  const QByteArray simulated = qgetenv(kSimulatedHidNodesVariable);
  if (!simulated.isEmpty()) {
    m_source = std::make_unique<UdevSource>(this, MakeSimulatedHidNodes(simulated.toStdString()));
  } else if (HalSource::Present()) {
    m_source = std::make_unique<HalSource>(this);
    m_usesHal = true;
  } else {
    m_source = std::make_unique<UdevSource>(this, MakeSystemUdevHid());
  }
  Configured();
}

DBusManager::DBusManager(HotplugKbd* owner, std::unique_ptr<IZtUdevHid> udev)
    : m_pOwner(owner), m_source(std::make_unique<UdevSource>(this, std::move(udev))) {
  Configured();
}

DBusManager::~DBusManager() = default;

void DBusManager::Configured() {
  qDebug("  The DBusManager should now be configured at ready to go [%s and %s].",
         m_source->AddedConnected() ? "1" : "0", m_source->RemovedConnected() ? "1" : "0");
}

QString DBusManager::getDevicePath(const char* productName) const {
  if (productName == nullptr) return QString();
  if (std::strcmp(productName, DUI_SHUTTLE_PRODUCT_NAME) == 0) return m_ShuttleName;
  // The key unit announces the joystick's node and the joystick the key unit's, as the console's
  // nodes have always been named.
  if (std::strcmp(productName, DUI_KEYBOARD_PRODUCT_NAME) == 0) return m_JoystickName;
  if (std::strcmp(productName, DUI_JOYSTICK_PRODUCT_NAME) == 0) return m_KeyboardName;
  return QString();
}

namespace {
void Record(const QByteArray& product, const QString& id) {
  if (product == DUI_SHUTTLE_PRODUCT_NAME)
    DUI_SHUTTLE_DEVID = id;
  else if (product == DUI_KEYBOARD_PRODUCT_NAME)
    DUI_KEYBOARD_DEVID = id;
  else if (product == DUI_JOYSTICK_PRODUCT_NAME)
    DUI_JOYSTICK_DEVID = id;
}
}  // namespace

QString DBusManager::recordUnit(const QString& id) {
  QString product;
  if (!m_source->Product(id, &product)) return QString();
  const QByteArray name = product.toUtf8();
  QString path = getDevicePath(name.constData());
  if (!path.isEmpty()) Record(name, id);
  return path;
}

bool DBusManager::getKnownDevicePaths(QList<QString>& list) {
  for (const QString& id : m_source->AllDevices()) {
    const QString path = recordUnit(id);
    if (!path.isEmpty()) list.append(path);
  }
  return true;
}

void DBusManager::deviceAdded(const QString& id) {
  const QString path = recordUnit(id);
  if (!path.isEmpty()) m_pOwner->Announce(true, path);
}

void DBusManager::deviceRemoved(const QString& id) {
  const char* product = nullptr;
  if (id == DUI_JOYSTICK_DEVID)
    product = DUI_JOYSTICK_PRODUCT_NAME;
  else if (id == DUI_KEYBOARD_DEVID)
    product = DUI_KEYBOARD_PRODUCT_NAME;
  else if (id == DUI_SHUTTLE_DEVID)
    product = DUI_SHUTTLE_PRODUCT_NAME;
  // An identifier never recorded (empty ones included) names no unit.
  if (product == nullptr || id.isEmpty()) return;
  m_pOwner->Announce(false, getDevicePath(product));
}

HotplugKbd::HotplugKbd() : m_dbusManager(std::make_unique<DBusManager>(this)) {}

HotplugKbd::HotplugKbd(std::unique_ptr<IZtUdevHid> udev)
    : m_dbusManager(std::make_unique<DBusManager>(this, std::move(udev))) {}

HotplugKbd::~HotplugKbd() {
  // The announcer goes first, so that no announcement reaches a half-destroyed device.
  m_dbusManager.reset();
  cleanup();
}

void HotplugKbd::AddListener(IZtHotplugEventListener* listener) {
  if (listener == nullptr) return;
  QList<QString> paths;
  m_dbusManager->getKnownDevicePaths(paths);
  for (const QString& path : paths) listener->AddHotplugDevice(path.toLocal8Bit().constData());
  ZtHotplugDeviceBase::AddListener(listener);
}

void HotplugKbd::Check() {
  std::vector<std::pair<bool, std::string>> changes;
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& [path, state] : m_DeviceStatus) {
      struct stat st {};
      const HOTPLUG_STATUS now = ::stat(path.c_str(), &st) == 0 ? DEVICE_PLUGGED : DEVICE_UNPLUGGED;
      if (now == state) continue;
      state = now;
      status = now;
      changes.emplace_back(now == DEVICE_PLUGGED, path);
    }
  }
  for (const auto& [plugged, path] : changes) TellListeners(plugged, path);
}

void HotplugKbd::Announce(bool plugged, const QString& path) {
  TellListeners(plugged, path.toLocal8Bit().toStdString());
}
