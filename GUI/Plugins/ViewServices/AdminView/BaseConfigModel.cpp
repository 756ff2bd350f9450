// BaseConfigModel.cpp: system configuration keys as text, integers and flags.
#include "BaseConfigModel.h"

#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/ZtOS.h"

#include <QByteArray>

#include <syslog.h>

// Gets the process-wide device manager or creates it; without one every read is empty and every
// write is dropped, as when the system manager cannot be reached.
BaseConfigModel::BaseConfigModel() : m_DMAbstract(CFactory::Instance()->GetPlugin("DMAbstract")) {}

BaseConfigModel::~BaseConfigModel() {
  if (m_DMAbstract != nullptr) m_DMAbstract->Release(-1);
}

IDMAbstract* BaseConfigModel::DeviceManager() const { return static_cast<IDMAbstract*>(m_DMAbstract); }

QString BaseConfigModel::Printable(const QString& key, const QString& value) const {
  return m_SecretKeys.contains(key) ? QStringLiteral("***") : value;
}

QString BaseConfigModel::GetConfigurationValue(QString key) {
  QString value;
  if (IDMAbstract* manager = DeviceManager()) manager->GetSYSCfg(key, &value);
  // A trace for whoever follows the pages' reads, not the operator's: at debug level.
  ZtOS::ZtWriteLog(LOG_DEBUG, "GET Value: %s == %s", key.toLatin1().constData(),
                   Printable(key, value).toLatin1().constData());
  return value;
}

void BaseConfigModel::SetConfigurationValue(QString key, QString value) {
  ZtOS::ZtWriteLog(LOG_DEBUG, "SET Value: %s <=> %s", key.toLatin1().constData(),
                   Printable(key, value).toLatin1().constData());
  if (IDMAbstract* manager = DeviceManager()) manager->SetSYSCfg(key, value);
}

int BaseConfigModel::GetConfigurationIntValue(QString key) {
  const QString value = GetConfigurationValue(key);
  if (value.isEmpty()) return -1;
  return value.toInt(nullptr, 10);
}

bool BaseConfigModel::GetConfigurationBoolValue(QString key) {
  const QString value = GetConfigurationValue(key);
  if (value.isEmpty()) return false;
  return value.toInt(nullptr, 10) != 0;
}

void BaseConfigModel::SetConfigurationIntValue(QString key, int value) {
  SetConfigurationValue(key, QString::asprintf("%d", value));
}

void BaseConfigModel::SetConfigurationBoolValue(QString key, bool value) {
  SetConfigurationValue(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
