// ModelFakes.cpp: the neighbours of the models' test directory, one library per MODEL_FAKE_KIND: 1
// the device manager "DMAbstract", whose system configuration keys are kept in memory and set and
// read through its own operations (the key "throws" raises a framework exception on every read and
// write, and so does every other key while the key "fail" holds "1"; rights are keys too; the
// time zones are the keys "tz:<n>" holding "coordinates|name|GMT offset|DST offset" in the order of
// <n>, the daylight-saving changes the key "dst" holding "time:offset" pairs separated by ",", and
// a time sent is noted as "<seconds> <coordinates>" in the key "synced"; the system manager is away
// while "offline" holds "1", the logged-on user's id is "userdbid" and a user is an administrator
// while "admin:<id>" holds "1"; device attributes are the keys "attr:<udn> <name>"); 2 the console's own
// device "ZentorrDevice", which the system model holds and never calls.
#include "System/DeviceManagerSeam.h"
#include "System/DMAbstractSlots.h"
#include "System/RkException.h"
#include "System/RkTimeZone.h"
#include "System/ZtPtrList.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace {

#if MODEL_FAKE_KIND == 1
const QString kThrowingKey = QStringLiteral("throws");
const QString kFailKey = QStringLiteral("fail");

class ModelFakeDM : public ZtProcessWidePlugin<ModelFakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return m_keys.value(QStringLiteral("offline")) != QLatin1String("1"); }
  int GetUserDbID() override { return m_keys.value(QStringLiteral("userdbid")).toInt(); }
  bool UserIsAdmin(int userId) override {
    return m_keys.value(QStringLiteral("admin:%1").arg(userId)) == QLatin1String("1");
  }
  bool GetDeviceAttributeValue(const QString& udn, const QString& name, QString* value) override {
    const auto it = m_keys.constFind(QStringLiteral("attr:") + udn + QLatin1Char(' ') + name);
    if (it == m_keys.constEnd() || value == nullptr) return false;
    *value = *it;
    return true;
  }
  bool SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) override {
    m_keys[QStringLiteral("attr:") + udn + QLatin1Char(' ') + name] = value;
    return true;
  }
  // Anyone logs on, with the user's name as the login id; a login holds a right while the key
  // "grant:<login> <right>" holds "1".
  QString SessionLogon(const QString& user, const QString& /*password*/) override { return user; }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& loginId, const QString& token, const QString& /*name*/,
                   const QString& /*value*/) override {
    return m_keys.value(QStringLiteral("grant:") + loginId + QLatin1Char(' ') + token) == QLatin1String("1");
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  bool GetSYSCfg(const QString& key, QString* value) override {
    if (Throws(key)) throw CRkException();
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd() || value == nullptr) return false;
    *value = *it;
    return true;
  }
  // The users are the keys "user:<id>".
  bool GetUsers(QMap<int, QString>* users) override {
    if (Throws(QStringLiteral("users"))) throw CRkException();
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
      if (it.key().startsWith(QLatin1String("user:"))) users->insert(it.key().mid(5).toInt(), it.value());
    }
    return true;
  }
  bool GetTimeZonesSync(ZtPtrList<CRkTimeZone>* zones) override {
    if (Throws(QStringLiteral("zones"))) throw CRkException();
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
      if (!it.key().startsWith(QLatin1String("tz:"))) continue;
      const QStringList fields = it.value().split(QLatin1Char('|'));
      if (fields.size() != 4) continue;
      auto* zone = new CRkTimeZone();
      zone->SetCoord(fields.at(0).toStdString().c_str());
      zone->SetName(fields.at(1).toStdString().c_str());
      zone->SetGmtOffset(fields.at(2).toInt());
      zone->SetDstOffset(fields.at(3).toInt());
      zones->append(zone);
    }
    return true;
  }
  bool GetDstTransitionSync(std::string, std::string, QList<CRkDstTransition*>* list) override {
    for (const QString& pair :
         m_keys.value(QStringLiteral("dst")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      auto* change = new CRkDstTransition();
      change->SetDstChangeTime(pair.section(QLatin1Char(':'), 0, 0).toLongLong());
      change->SetDstOffset(pair.section(QLatin1Char(':'), 1, 1).toInt());
      list->append(change);
    }
    return true;
  }
  bool SetTimeSync(time_t seconds, const std::string& coordinates) override {
    m_keys[QStringLiteral("synced")] = QString::number(static_cast<qint64>(seconds)) + QLatin1Char(' ') +
                                       QString::fromStdString(coordinates);
    return true;
  }
  bool SetSYSCfg(const QString& key, const QString& value) override {
    if (Throws(key)) throw CRkException();
    m_keys[key] = value;
    return true;
  }

 private:
  bool Throws(const QString& key) const {
    return key == kThrowingKey || (key != kFailKey && m_keys.value(kFailKey) == QLatin1String("1"));
  }

  QMap<QString, QString> m_keys;
};

#else
class ModelFakeDevice : public ZtProcessWidePlugin<ModelFakeDevice, IZtPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral("ZentorrDevice"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
#endif

}  // namespace

#if MODEL_FAKE_KIND == 1
ZT_GUI_PLUGIN_ENTRY(ModelFakeDM)
#else
ZT_GUI_PLUGIN_ENTRY(ModelFakeDevice)
#endif
