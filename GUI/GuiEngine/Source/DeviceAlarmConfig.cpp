// DeviceAlarmConfig.cpp: the alarm and alarm array objects' settings; the configuration comes
// through the alarm configuration agent, which the factory hands out by name and which is reached
// through its engine part.
#include "System/Factory.h"
#include "System/GuiAlarmCfgAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

#include <QMutexLocker>

namespace {

template <class T>
void SetInputField(COnlineAlarmDeviceObj& alarm, T COnlineDeviceObj::AlarmInputConfig::*field,
                   const T& value) {
  COnlineDeviceObj::AlarmInputConfig config = alarm.GetAlarmInputConfig();
  config.*field = value;
  alarm.SetAlarmInputConfig(config);
}

IZtPlugin* AlarmAgent() {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(STR_ALARMCFG_AGENT, &plugin) != 1) return nullptr;
  return plugin;
}

// The registry's list text: names joined with "/", a "/" inside a name written "&slash;".
QStringList ListFromText(const QString& text) {
  QStringList list;
  for (QString part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    list.append(part.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return list;
}

QString TextFromList(const QStringList& list) {
  QStringList parts;
  for (QString part : list) parts.append(part.replace(QLatin1String("/"), QLatin1String("&slash;")));
  return parts.join(QLatin1Char('/'));
}

}  // namespace

COnlineAlarmDeviceObj* COnlineAlarmDeviceObj::CreateAlarmDevice(const QString& udn, const QString& parentUdn,
                                                                const ZtStringMap& attributes,
                                                                const ZtStringMap& services) {
  return new COnlineAlarmDeviceObj(udn, parentUdn, attributes, services);
}
QString COnlineAlarmDeviceObj::GetClassName() const { return QStringLiteral("COnlineAlarmDeviceObj"); }
COnlineDeviceObj* COnlineAlarmDeviceObj::Clone() const { return new COnlineAlarmDeviceObj(*this); }

COnlineAlarmDeviceObj::COnlineAlarmDeviceObj(const COnlineAlarmDeviceObj* source)
    : COnlineAlarmDeviceObj(*source) {
  SetAlarmPhysicalInput(0);
}

void COnlineAlarmDeviceObj::SetAlarmSeverity(int severity) {
  SetInputField(*this, &AlarmInputConfig::severity, severity);
  AddAttribute(QStringLiteral("Alarm_Severity"), QString::number(severity));
}
void COnlineAlarmDeviceObj::SetAlarmEnableFlag(int enabled) {
  SetInputField(*this, &AlarmInputConfig::enabled, enabled);
}
void COnlineAlarmDeviceObj::SetAlarmPolarity(int polarity) {
  SetInputField(*this, &AlarmInputConfig::polarity, polarity);
}
void COnlineAlarmDeviceObj::SetAlarmDwellTime(unsigned int seconds) {
  SetInputField(*this, &AlarmInputConfig::dwellTime, static_cast<int>(seconds));
}
void COnlineAlarmDeviceObj::SetAlarmSupervised(int supervised) {
  SetInputField(*this, &AlarmInputConfig::supervised, supervised);
}
void COnlineAlarmDeviceObj::SetAlarmComment(const QString& comment) {
  SetInputField(*this, &AlarmInputConfig::infoText, comment);
  AddAttribute(QStringLiteral("Alarm_Comment"), comment);
}
void COnlineAlarmDeviceObj::SetAlarmNumber(unsigned int number) {
  SetInputField(*this, &AlarmInputConfig::alarmNumber, static_cast<int>(number));
}
void COnlineAlarmDeviceObj::SetAlarmCameraAssoc(const QStringList& cameras) {
  SetInputField(*this, &AlarmInputConfig::cameraAssoc, cameras);
  // Sequencing and the alarm's camera read the list, not the configuration.
  SetCameraList(cameras);
}
void COnlineAlarmDeviceObj::SetPreAlarmTime(int seconds) {
  SetInputField(*this, &AlarmInputConfig::preAlarmSeconds, seconds);
}
void COnlineAlarmDeviceObj::SetPostAlarmTime(int seconds) {
  SetInputField(*this, &AlarmInputConfig::postAlarmSeconds, seconds);
}
void COnlineAlarmDeviceObj::SetAlarmPhysicalInput(int input) {
  SetInputField(*this, &AlarmInputConfig::input, input);
}
void COnlineAlarmDeviceObj::SetDeviceName(const QString& name) {
  // Both names: a name given earlier would otherwise still be the one read back.
  AddAttribute(QStringLiteral("friendlyName"), name);
  AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
}
void COnlineAlarmDeviceObj::SetDeviceLocation(const QStringList& location) {
  AddAttribute(QStringLiteral("SYS_PERM_Location"), TextFromList(location));
}

void COnlineAlarmDeviceObj::CopyAlarmSettings(const COnlineAlarmDeviceObj* source) {
  if (source == nullptr || source == this) return;
  AlarmInputConfig config = source->GetAlarmInputConfig();
  config.input = GetAlarmPhysicalInput();
  SetAlarmInputConfig(config);
  AddAttribute(QStringLiteral("Alarm_Severity"), QString::number(config.severity));
  AddAttribute(QStringLiteral("Alarm_Comment"), config.infoText);
  SetCameraList(config.cameraAssoc);
}

bool COnlineAlarmDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(AlarmAgent(), 0);
  // A plug-in under the agent's name that is not the agent counts as no agent.
  IGuiAlarmCfgAg* agent = AsAlarmCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  RK_INT32 polarity = 0, supervised = -1, input = 0;
  RK_BOOL enabled = 0;
  RK_UINT32 dwell = 0;
  if (!agent->GetConfiguration(this, polarity, enabled, supervised, dwell, input)) return false;
  AlarmInputConfig config = GetAlarmInputConfig();
  config.input = input;
  config.polarity = polarity;
  config.enabled = enabled;
  config.supervised = supervised;
  config.dwellTime = static_cast<int>(dwell);
  config.severity = GetAttribute(QStringLiteral("Alarm_Severity")).toInt();
  config.infoText = GetAttribute(QStringLiteral("Alarm_Comment"));
  config.alarmNumber = GetAttribute(QStringLiteral("AlarmNumber")).toInt();
  config.preAlarmSeconds = GetAttribute(QStringLiteral("PreAlarm")).toInt();
  config.postAlarmSeconds = GetAttribute(QStringLiteral("PostAlarm")).toInt();
  config.cameraAssoc = ListFromText(GetAttribute(QStringLiteral("cameraAssoc")));
  SetAlarmInputConfig(config);
  SetCameraList(config.cameraAssoc);
  SetConfigRead(true);
  return true;
}

COnlineAlarmArrayDeviceObj* COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice(const QString& udn,
                                                                               const QString& parentUdn,
                                                                               const ZtStringMap& attributes,
                                                                               const ZtStringMap& services) {
  return new COnlineAlarmArrayDeviceObj(udn, parentUdn, attributes, services);
}
QString COnlineAlarmArrayDeviceObj::GetClassName() const {
  return QStringLiteral("COnlineAlarmArrayDeviceObj");
}
COnlineDeviceObj* COnlineAlarmArrayDeviceObj::Clone() const { return new COnlineAlarmArrayDeviceObj(*this); }

QList<std::shared_ptr<COnlineAlarmDeviceObj>> COnlineAlarmArrayDeviceObj::GetAlarmInputs() const {
  QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs;
  for (const std::shared_ptr<COnlineDeviceObj>& member : GetAlarmObjects()) {
    // Members are made as alarm objects; anything else counts as an empty entry.
    const bool isAlarm =
        member != nullptr && member->GetClassName() == QLatin1String("COnlineAlarmDeviceObj");
    inputs.append(isAlarm ? std::static_pointer_cast<COnlineAlarmDeviceObj>(member) : nullptr);
  }
  return inputs;
}

std::shared_ptr<COnlineAlarmDeviceObj> COnlineAlarmArrayDeviceObj::GetAlarmInput(int number) const {
  const QList<std::shared_ptr<COnlineAlarmDeviceObj>> inputs = GetAlarmInputs();
  if (number < 1 || number > static_cast<int>(inputs.size())) return nullptr;
  return inputs.at(number - 1);
}

bool COnlineAlarmArrayDeviceObj::LoadAlarmArrayCfg(bool /*bWarnUser*/) {
  QMutexLocker held(&m_inputsMutex);
  return LoadAlarms(true);
}
