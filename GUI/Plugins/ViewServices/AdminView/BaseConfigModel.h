// BaseConfigModel.h: the base of the administration models that keep their values as system
// configuration keys: text, integer and flag reads and writes through the device manager, each
// sent at once and noted on standard output. GUI thread only.
#ifndef ZT_ADMINVIEW_BASECONFIGMODEL_H
#define ZT_ADMINVIEW_BASECONFIGMODEL_H

#include <QSet>
#include <QString>

class IDMAbstract;
class IZtPlugin;

class BaseConfigModel {
 public:
  BaseConfigModel();
  virtual ~BaseConfigModel();
  BaseConfigModel(const BaseConfigModel&) = delete;
  BaseConfigModel& operator=(const BaseConfigModel&) = delete;

 protected:
  /// The key's text; empty when it holds none or the system manager cannot be reached.
  QString GetConfigurationValue(QString key);
  void SetConfigurationValue(QString key, QString value);
  /// -1 for an empty value, 0 for one that is not a number.
  int GetConfigurationIntValue(QString key);
  /// True exactly for a non-zero number.
  bool GetConfigurationBoolValue(QString key);
  void SetConfigurationIntValue(QString key, int value);
  void SetConfigurationBoolValue(QString key, bool value);
  /// The device manager; null when the factory has none.
  IDMAbstract* DeviceManager() const;
  /// Keys whose values are secrets: their values are never printed.
  void MarkSecretKey(const QString& key) { m_SecretKeys.insert(key); }

  IZtPlugin* m_DMAbstract = nullptr;

 private:
  QString Printable(const QString& key, const QString& value) const;

  QSet<QString> m_SecretKeys;
};

#endif
