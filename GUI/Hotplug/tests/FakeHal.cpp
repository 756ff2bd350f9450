// FakeHal: a stand-in for the hardware-abstraction daemon on the bus DBUS_SYSTEM_BUS_ADDRESS names.
// It owns "org.freedesktop.Hal", lists its devices with GetAllDevices, answers GetProperty
// ("info.product") on each device object, and takes the test's calls AddDevice(id, product) and
// RemoveDevice(id), which it announces with DeviceAdded and DeviceRemoved.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QStringList>

#include <cstdio>

namespace {

const QString kManagerPath = QStringLiteral("/org/freedesktop/Hal/Manager");
const QString kManagerIFace = QStringLiteral("org.freedesktop.Hal.Manager");
const QString kDeviceIFace = QStringLiteral("org.freedesktop.Hal.Device");

class Hal : public QDBusVirtualObject {
 public:
  QString introspect(const QString& /*path*/) const override { return QString(); }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (message.path() == kManagerPath) {
      if (member == QLatin1String("GetAllDevices")) return Reply(message, connection, QVariant(m_order));
      if (member == QLatin1String("AddDevice") && args.size() == 2) {
        const QString id = args[0].toString();
        if (!m_products.contains(id)) m_order.append(id);
        m_products[id] = args[1].toString();
        Announce(connection, QStringLiteral("DeviceAdded"), id);
        return Reply(message, connection, QVariant(true));
      }
      if (member == QLatin1String("RemoveDevice") && args.size() == 1) {
        const QString id = args[0].toString();
        m_products.remove(id);
        m_order.removeAll(id);
        Announce(connection, QStringLiteral("DeviceRemoved"), id);
        return Reply(message, connection, QVariant(true));
      }
    } else if (message.interface() == kDeviceIFace && member == QLatin1String("GetProperty")) {
      const auto it = m_products.constFind(message.path());
      if (it == m_products.constEnd() || args.value(0).toString() != QLatin1String("info.product")) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.Hal.NoSuchProperty"),
                                                 QStringLiteral("no such property")));
        return true;
      }
      return Reply(message, connection, QVariant::fromValue(QDBusVariant(*it)));
    }
    return false;
  }

 private:
  static bool Reply(const QDBusMessage& message, const QDBusConnection& connection, const QVariant& value) {
    connection.send(message.createReply(value));
    return true;
  }
  static void Announce(const QDBusConnection& connection, const QString& name, const QString& id) {
    QDBusMessage signal = QDBusMessage::createSignal(kManagerPath, kManagerIFace, name);
    signal << id;
    QDBusConnection(connection).send(signal);
  }
  QStringList m_order;
  QMap<QString, QString> m_products;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::systemBus();
  Hal hal;
  if (!bus.isConnected() ||
      !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Hal"), &hal, QDBusConnection::SubPath) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Hal"))) {
    std::fprintf(stderr, "FakeHal: cannot serve on the system bus\n");
    return 1;
  }
  return QCoreApplication::exec();
}
