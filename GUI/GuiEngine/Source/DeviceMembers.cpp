// DeviceMembers.cpp: an array's members, a relay's and a camera's settings loaded through the
// configuration agents, which the factory hands out by name and which are reached through their
// engine parts.
#include "System/Factory.h"
#include "System/GuiAlarmCfgAg.h"
#include "System/GuiCameraCfgAg.h"
#include "System/GuiRelayCfgAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"

#include <functional>

namespace {

// One member object per entry, of the array's UDN. The agents report no names or locations of the
// members: the dialogs name them after the array.
template <class Kind>
QList<std::shared_ptr<COnlineDeviceObj>> Members(const COnlineDeviceObj& array, int count) {
  QList<std::shared_ptr<COnlineDeviceObj>> members;
  for (int i = 0; i < count; ++i)
    members.append(std::make_shared<Kind>(array.GetUdn(), array.GetUdn(), ZtStringMap(), ZtStringMap()));
  return members;
}

// The registry keeps a member's values on the array, one attribute "<name>_<index>" per member.
QString MemberAttribute(const COnlineDeviceObj& array, const char* name, int index) {
  return array.GetAttribute(QLatin1String(name) + QLatin1Char('_') + QString::number(index));
}

int IntAttribute(const COnlineDeviceObj& array, const char* name, int index) {
  return MemberAttribute(array, name, index).toInt();
}

void NameMember(const COnlineDeviceObj& array, COnlineDeviceObj& member, int index) {
  const QString name = MemberAttribute(array, "friendlyName", index);
  if (!name.isEmpty()) member.AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
}

// The registry's descriptive values of the inputs beside what the agent reads from the array.
void FillAlarms(const COnlineDeviceObj& array, const QList<std::shared_ptr<COnlineDeviceObj>>& alarms,
                const QList<int>& polarity, const QList<int>& enabled, const QList<int>& supervised,
                const QList<unsigned int>& dwell, const QList<int>& input) {
  for (int i = 0; i < static_cast<int>(alarms.size()); ++i) {
    COnlineDeviceObj::AlarmInputConfig config;
    config.input = input.value(i);
    config.polarity = polarity.value(i);
    config.enabled = enabled.value(i);
    config.supervised = supervised.value(i, -1);
    config.dwellTime = static_cast<int>(dwell.value(i));
    config.severity = IntAttribute(array, "Alarm_Severity", i);
    config.infoText = MemberAttribute(array, "Alarm_Comment", i);
    config.alarmNumber = IntAttribute(array, "AlarmNumber", i);
    config.preAlarmSeconds = IntAttribute(array, "PreAlarm", i);
    config.postAlarmSeconds = IntAttribute(array, "PostAlarm", i);
    const QString cameras = MemberAttribute(array, "cameraAssoc", i);
    if (!cameras.isEmpty()) {
      config.cameraAssoc = cameras.split(QLatin1Char('/'));
      for (QString& udn : config.cameraAssoc) udn.replace(QLatin1String("&slash;"), QLatin1String("/"));
    }
    alarms.at(i)->SetAlarmInputConfig(config);
    // Sequencing and the alarm's camera read the list, not the configuration.
    alarms.at(i)->SetCameraList(config.cameraAssoc);
    NameMember(array, *alarms.at(i), i);
  }
}

IZtPlugin* Agent(const char* name) {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName(name, &plugin) != 1) return nullptr;
  return plugin;
}

}  // namespace

bool COnlineDeviceObj::LoadRelays() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_RELAYCFG_AGENT), 0);
  // A plug-in under the agent's name that is not the agent counts as no agent.
  IGuiRelayCfgAg* agent = AsRelayCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  QList<unsigned int> period, cycles, pulses, mode;
  QList<int> output;
  if (!agent->GetArrayConfiguration(this, period, cycles, pulses, mode, output)) return false;
  const QList<std::shared_ptr<COnlineDeviceObj>> relays =
      Members<COnlineRelayDeviceObj>(*this, static_cast<int>(output.size()));
  for (int i = 0; i < static_cast<int>(relays.size()); ++i) {
    relays.at(i)->SetRelayOutputConfig(
        {output.at(i), mode.value(i), period.value(i), cycles.value(i), pulses.value(i)});
    NameMember(*this, *relays.at(i), i);
  }
  SetRelayObjects(relays);
  SetMembersLoaded(true);
  return true;
}

bool COnlineDeviceObj::LoadAlarms(bool reload) {
  if (GetMembersLoaded() && !reload) return true;
  CZtAutoRef<IZtPlugin> held(Agent(STR_ALARMCFG_AGENT), 0);
  IGuiAlarmCfgAg* agent = AsAlarmCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  QList<int> polarity, enabled, supervised, input;
  QList<unsigned int> dwell;
  if (!agent->GetArrayConfiguration(this, polarity, enabled, supervised, dwell, input, false)) return false;
  const QList<std::shared_ptr<COnlineDeviceObj>> alarms =
      Members<COnlineAlarmDeviceObj>(*this, static_cast<int>(input.size()));
  FillAlarms(*this, alarms, polarity, enabled, supervised, dwell, input);
  SetAlarmObjects(alarms);
  SetMembersLoaded(true);
  return true;
}

bool COnlineRelayDeviceObj::LoadDeviceCfg() {
  CZtAutoRef<IZtPlugin> held(Agent(STR_RELAYCFG_AGENT), 0);
  IGuiRelayCfgAg* agent = AsRelayCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  RK_UINT32 period = 0, cycles = 0, pulses = 0, mode = 0;
  RK_INT32 output = 0;
  if (!agent->GetConfiguration(this, period, cycles, pulses, mode, output)) return false;
  SetRelayOutputConfig({output, mode, period, cycles, pulses});
  SetConfigRead(true);
  return true;
}

bool COnlineCameraDeviceObj::LoadCameraCfg(int nFlag) {
  CZtAutoRef<IZtPlugin> held(Agent(STR_CAMERACFG_AGENT), 0);
  IGuiCameraCfgAg* agent = AsCameraCfgAgent(held.Raw());
  if (agent == nullptr) return false;
  CAMERA_CONFIGURATION::CAMERA_TYPE type{};
  RK_BOOL typeConfigurable = 0, controlConfigurable = 0, pictureLocal = 0;
  ZENTORR::_TRI_STATE_CONFIG motion{}, audio{}, mce{};
  CAMERA_CONFIGURATION::CONTROL_MODE control{};
  CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT audioHardware{};
  Config c;
  QString pair;
  if (!agent->GetConfiguration(this, type, typeConfigurable, motion, audio, mce, control, controlConfigurable,
                               c.protocolAddress, c.filterLevel, c.brightnessMode, c.brightnessValue,
                               c.contrastMode, c.contrastValue, c.hueMode, c.hueValue, c.saturationMode,
                               c.saturationValue, pictureLocal, pair, audioHardware, nFlag == 1))
    return false;
  c.typeConfigurable = typeConfigurable != 0;
  c.motion = static_cast<int>(motion);
  c.audio = static_cast<int>(audio);
  c.mce = static_cast<int>(mce);
  c.controlMode = static_cast<int>(control);
  c.controlModeConfigurable = controlConfigurable != 0;
  c.pictureQualityLocal = pictureLocal != 0;
  c.videoPair = pair;
  c.audioHardware = static_cast<int>(audioHardware);
  SetConfig(c);
  SetCameraType(static_cast<int>(type));
  return true;
}
