// ModelFakes.cpp: the device manager "DMAbstract" of the models' test directory: system
// configuration keys kept in memory, set and read through the manager's own operations. The key
// "throws" raises a framework exception on every read and write.
#include "System/DeviceManagerSeam.h"
#include "System/DMAbstractSlots.h"
#include "System/RkException.h"

#include <QMap>
#include <QString>

namespace {

const QString kThrowingKey = QStringLiteral("throws");

class ModelFakeDM : public ZtProcessWidePlugin<ModelFakeDM, ZtDMFailClosed<IZtDeviceManagerSeam>> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  // No one logs on here: the models' keys need no login.
  QString SessionLogon(const QString& /*user*/, const QString& /*password*/) override { return QString(); }
  QString UserLanguage(const QString& /*user*/) override { return QStringLiteral("en"); }
  bool CheckAccess(const QString& /*loginId*/, const QString& /*token*/, const QString& /*name*/,
                   const QString& /*value*/) override {
    return false;
  }
  bool SessionLogout(const QString& /*loginId*/) override { return true; }
  QString SessionLoginByDbId(int /*userDbId*/) override { return QString(); }
  bool GetSYSCfg(const QString& key, QString* value) override {
    if (key == kThrowingKey) throw CRkException();
    const auto it = m_keys.constFind(key);
    if (it == m_keys.constEnd() || value == nullptr) return false;
    *value = *it;
    return true;
  }
  bool SetSYSCfg(const QString& key, const QString& value) override {
    if (key == kThrowingKey) throw CRkException();
    m_keys[key] = value;
    return true;
  }

 private:
  QMap<QString, QString> m_keys;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(ModelFakeDM)
