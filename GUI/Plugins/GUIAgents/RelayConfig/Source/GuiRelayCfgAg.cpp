// GuiRelayCfgAg.cpp: relays triggered and configured, and a device's alarm and relay associations.
#include "GuiRelayCfgAg.h"

#include "System/AlarmRelayConfig.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/GuiAgentService.h"
#include "System/IAlarmRelayConfigurationAgent.h"
#include "System/IRelayControlAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RelayArrayConfigurationAgent.h"
#include "System/RelayConfig.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtCheckListItem.h"

#include <QDebug>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <set>
#include <string>

using ZtGuiAgentBase::BindServiceAgent;

namespace {

// Class ids for Load. Each belongs to one type, RelayConfig here and AlarmRelayConfig below, and
// the cast in Load does not check the pairing.
constexpr int kRelayConfigId = 380;
constexpr int kAlarmRelayConfigId = 940;
// The mode of a trigger: the relay device's own meaning, passed on unchanged.
constexpr int kTriggerMode = 4;

// Makes a framework object by its class id and hands it back as T. The cast is unchecked, so id
// and T must match. The pointer starts as null and callers test for that before they use the
// object.
template <class T>
T* Load(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return static_cast<T*>(object);
}

// Gives one null for two cases, no agent at all and an agent without this interface, so callers
// need a single test. The result is used only while the caller still holds the agent.
template <class Interface>
Interface* PartOf(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(Interface::Guid(), &part) < 0) return nullptr;
  return static_cast<Interface*>(part);
}

// The relay array agent has no interface of its own: callers use its class's table.
RelayArrayConfigurationAgent* AsArray(ServiceAgent* agent) {
  // The cast is not checked and a null agent stays null, so callers test the agent first and pass
  // only one bound for the relay array configuration service.
  return static_cast<RelayArrayConfigurationAgent*>(agent);
}

// The common end of the catch blocks: debug line, logged exception, then a message for the user.
// Triggers and writes pass cfg as false, while reads, including those that follow a reset, pass
// true and get the configuration message.
void Failed(CGuiRelayCfgAg* self, COnlineDeviceObj* device, const CRkException& e, const char* line,
            bool cfg) {
  // The text goes in as an argument, so a percent sign in it would not be taken for a format.
  qDebug("%s", line);
  CMsgLogger::Instance()->LogException(e, 1);
  if (cfg) {
    self->DisplayCfgMessageLog(device);
  } else {
    self->DisplayMessageLog(device);
  }
}

// The four settings are passed on as given, without a range check; what the callers name cycles is
// the value's duty cycle. The physical output is not among them, so a write does not set it.
void SetSettings(RelayConfig* config, RK_UINT32 period, RK_UINT32 cycles, RK_UINT32 pulses, RK_UINT32 mode) {
  config->SetPeriod(period);
  config->SetDutyCycle(cycles);
  config->SetPulses(pulses);
  config->SetMode(mode);
}

// The offset turns the device's output number into the reported one: single relays use 0 and keep
// the number, a relay of an array uses 1, so output 0 is reported as 1.
void GetSettings(RelayConfig* config, RK_UINT32& period, RK_UINT32& cycles, RK_UINT32& pulses,
                 RK_UINT32& mode, RK_INT32& output, int outputOffset) {
  period = config->GetPeriod();
  cycles = config->GetDutyCycle();
  pulses = config->GetPulses();
  mode = config->GetMode();
  output = config->GetPhysicalOutput() + outputOffset;
}

// Every number under `element` of the value's own XML form: the value offers no walk over its
// entries, and a walk over guessed numbers would miss some.
std::set<unsigned int> NumbersOf(AlarmRelayConfig* config, const char* element) {
  // The set sorts the numbers and drops repeats: 3, 1, 3 in the text gives 1 and 3, and so one row
  // each in ascending order.
  std::set<unsigned int> numbers;
  std::string text;
  // A result of 0 is taken as no text, and the caller then adds no rows.
  if (config->ToStr("alarmRelayConfig", text) == 0) return numbers;
  QXmlStreamReader xml(QByteArray::fromStdString(text));
  // The reader also counts as at its end after a parse error, so malformed text ends the loop and
  // the numbers found before it are kept.
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(element)) {
      bool ok = false;
      // Reading the text moves the reader on to the closing tag. Text that is no unsigned decimal
      // number, such as an empty element or -1, leaves ok false and is skipped.
      const unsigned int n = xml.readElementText().trimmed().toUInt(&ok, 10);
      if (ok) numbers.insert(n);
    }
  }
  return numbers;
}

// Lays a row out the way ReadRows reads it back: name in column 0, number in column 1, enabled as
// the check state of column 0. Any nonzero enabled value becomes a check and is therefore saved as
// 1. A change to the columns has to be made in both functions.
void AddRow(QTreeWidget* list, unsigned int number, const std::string& name, int enabled, bool selectable) {
  auto* item = new CZtCheckListItem(list, QString::fromLatin1(name.c_str()), QString());
  item->setText(1, QString::number(number));
  item->setData(0, Qt::CheckStateRole, enabled != 0 ? Qt::Checked : Qt::Unchecked);
  item->activate();
  // The flags are read, changed in one bit and written back, so the row's other flags keep their
  // values.
  Qt::ItemFlags flags = item->flags();
  flags.setFlag(Qt::ItemIsSelectable, selectable);
  item->setFlags(flags);
}

// Column 1 as a decimal number, 0 when it is none.
unsigned int NumberOf(QTreeWidgetItem* item) {
  bool ok = false;
  const unsigned int n = item->text(1).toUInt(&ok, 10);
  return ok ? n : 0;
}

// Calls set once per row with number, name and 1 or 0, before it returns. A null list contributes
// nothing. A row whose number cannot be read is not skipped but handed over as number 0.
template <class Set>
void ReadRows(QTreeWidget* list, Set set) {
  if (list == nullptr) return;
  // An empty list has no top-level item 0, so the pointer is null at once and the loop does not
  // run.
  for (QTreeWidgetItem* item = list->topLevelItem(0); item != nullptr; item = CUtility::GetNextItem(item)) {
    // The array must stay a named variable, because set receives a pointer into its bytes. Latin-1
    // matches the conversion in AddRow, so a Latin-1 name comes back unchanged.
    const QByteArray name = item->text(0).toLatin1();
    set(NumberOf(item), name.constData(), item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0);
  }
}

}  // namespace

// Shows the pattern the single-relay methods follow: bind the service agent, ask it for its relay
// control interface, make one blocking call, and turn a framework exception into a message and
// false.
bool CGuiRelayCfgAg::TriggerRelay(COnlineDeviceObj* pDevice) {
  try {
    // The guard lives inside the try block, so the agent is let go on each way out. After an
    // exception this happens before the handler runs, which means Failed works without the agent.
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayControlService()), 0);
    IRelayControlAgent* relay = PartOf<IRelayControlAgent>(agent.Raw());
    if (relay == nullptr) return false;
    relay->TriggerRelaySync(kTriggerMode);
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::TriggerRelay Failed", false);
    return false;
  }
}

bool CGuiRelayCfgAg::TriggerRelayArray(COnlineDeviceObj* pDevice, int nArrayIndex) {
  try {
    // The array service is reached through its class and not through an interface, so the agent
    // itself is what gets tested for null.
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    // The index comes first and the mode second; both are ints, so the compiler would not notice
    // them swapped. The index is passed on without a check against the array's size.
    AsArray(agent.Raw())->TriggerRelaySync(nArrayIndex, kTriggerMode);
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::TriggerRelayArray Failed", false);
    return false;
  }
}

// Fetches the whole association value in one call, finds the numbers it holds through its XML
// form, then asks the value for each number's name and state. The lists are not cleared here:
// filling the same list twice shows each association twice.
bool CGuiRelayCfgAg::InitAlarmRelayListViews(COnlineDeviceObj* pDevice, bool bSelectable,
                                             QTreeWidget* pAlarmLV, QTreeWidget* pRelayLV) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmRelayService()), 0);
    IAlarmRelayConfigurationAgent* service = PartOf<IAlarmRelayConfigurationAgent>(agent.Raw());
    if (service == nullptr) return false;
    // The empty value is made before the device is asked, so a failed load returns without a
    // request.
    CZtAutoRef<AlarmRelayConfig> config(Load<AlarmRelayConfig>(kAlarmRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    service->GetConfigurationSync(config.Raw());
    // Every entry the value holds gets its row, whatever its number: saving the lists replaces
    // the device's associations, so a row left out would be lost.
    std::string name;
    // Name and state are shared by all lookups below. They reach a row only after a lookup gave
    // nonzero, so what an earlier number left in them is not shown for a later one.
    int enabled = 0;
    // Alarms are keyed by their physical input, relays in the next loop by their physical output.
    // With inputs 1 and 3 in the value, GetAlarm is asked for 1 and 3 and not for 2. A null list
    // is passed over without failing the call.
    for (unsigned int n : NumbersOf(config.Raw(), "physicalInput")) {
      if (pAlarmLV != nullptr && config->GetAlarm(n, name, enabled) != 0) {
        AddRow(pAlarmLV, n, name, enabled, bSelectable);
      }
    }
    for (unsigned int n : NumbersOf(config.Raw(), "physicalOutput")) {
      if (pRelayLV != nullptr && config->GetRelay(n, name, enabled) != 0) {
        AddRow(pRelayLV, n, name, enabled, bSelectable);
      }
    }
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "AlarmRelayCfg::GetConfigurationSync Failed", true);
    return false;
  }
}

// The value sent is built from the rows alone and is not read from the device first. A list that
// is empty or null therefore adds no associations of its kind to what replaces the device's own.
bool CGuiRelayCfgAg::SaveAlarmRelayListViews(COnlineDeviceObj* pDevice, QTreeWidget* pAlarmLV,
                                             QTreeWidget* pRelayLV) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetAlarmRelayService()), 0);
    IAlarmRelayConfigurationAgent* service = PartOf<IAlarmRelayConfigurationAgent>(agent.Raw());
    if (service == nullptr) return false;
    CZtAutoRef<AlarmRelayConfig> config(Load<AlarmRelayConfig>(kAlarmRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    AlarmRelayConfig* value = config.Raw();
    // The lambdas hold a plain pointer, which is enough because ReadRows has finished with them
    // before config ends.
    ReadRows(pAlarmLV, [value](unsigned int n, const char* name, int on) { value->SetAlarm(n, name, on); });
    ReadRows(pRelayLV, [value](unsigned int n, const char* name, int on) { value->SetRelay(n, name, on); });
    // Both lists are collected before this single write, so alarms and relays travel together.
    service->SetConfigurationSync(value);
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "AlarmRelayCfg::SetConfigurationSync Failed", false);
    return false;
  }
}

// Fills a fresh RelayConfig with the four settings and sends it whole; the device's present
// settings are not read first.
bool CGuiRelayCfgAg::SendConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nPeriod, RK_UINT32 nCycles,
                                       RK_UINT32 nPulses, RK_UINT32 nMode) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayControlService()), 0);
    IRelayControlAgent* relay = PartOf<IRelayControlAgent>(agent.Raw());
    if (relay == nullptr) return false;
    CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    SetSettings(config.Raw(), nPeriod, nCycles, nPulses, nMode);
    relay->SetConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::SendConfiguration Failed", false);
    return false;
  }
}

// Binds the agent and leaves the reading to GetConfig, which it shares with RestoreDefaults.
bool CGuiRelayCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles,
                                      RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayControlService()), 0);
    if (agent.IsEmpty()) return false;
    // GetConfig catches framework exceptions itself and returns false, so a failed read is
    // reported once, there. The handler below serves a failure while binding the agent.
    return GetConfig(agent.Raw(), pDevice, nPeriod, nCycles, nPulses, nMode, nOutput);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::GetConfiguration Failed", true);
    return false;
  }
}

// The reset comes first and the read uses the same agent, so the caller receives the values now in
// force. False can also mean that the reset was made and only the read failed.
bool CGuiRelayCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, RK_UINT32& nPeriod, RK_UINT32& nCycles,
                                     RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayControlService()), 0);
    IRelayControlAgent* relay = PartOf<IRelayControlAgent>(agent.Raw());
    if (relay == nullptr) return false;
    relay->ResetConfigurationSync();
    return GetConfig(agent.Raw(), pDevice, nPeriod, nCycles, nPulses, nMode, nOutput);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::Restore Defaults Failed", true);
    return false;
  }
}

// The agent is borrowed: the caller keeps it and releases it. It has its own handler because it
// can be called by itself on an agent already held.
bool CGuiRelayCfgAg::GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice, RK_UINT32& nPeriod,
                               RK_UINT32& nCycles, RK_UINT32& nPulses, RK_UINT32& nMode, RK_INT32& nOutput) {
  if (pAgent == nullptr) return false;
  try {
    IRelayControlAgent* relay = PartOf<IRelayControlAgent>(pAgent);
    if (relay == nullptr) return false;
    CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    // The caller's variables are filled only after this call has returned, so a failed request
    // leaves them as they were.
    relay->GetConfigurationSync(config.Raw());
    GetSettings(config.Raw(), nPeriod, nCycles, nPulses, nMode, nOutput, 0);
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::GetConfiguration Failed", true);
    return false;
  }
}

bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int> nPeriod,
                                            QList<unsigned int> nCycles, QList<unsigned int> nPulses,
                                            QList<unsigned int> nMode) {
  // Lists of different lengths would have relays written from entries that are not there.
  const auto n = nPeriod.size();
  // Checked before any agent is bound: with 4 periods and 3 cycles nothing is sent. Four empty
  // lists pass the check, the loop then does not run, and the result is true if the agent is
  // there.
  if (nCycles.size() != n || nPulses.size() != n || nMode.size() != n) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    RelayArrayConfigurationAgent* array = AsArray(agent.Raw());
    // The position in the lists is the relay's index, counted from 0. Each relay gets a value of
    // its own and a blocking call of its own, so a failure at index 2 comes after 0 and 1 were
    // written.
    for (int i = 0; i < n; ++i) {
      CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
      if (config.IsEmpty()) return false;
      SetSettings(config.Raw(), nPeriod[i], nCycles[i], nPulses[i], nMode[i]);
      array->SetConfigurationSync(i, config.Raw());
    }
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::SendArrayConfiguration Failed", false);
    return false;
  }
}

// The single-relay form: it writes only relay nIndex, counted from 0 as in the list form, and
// leaves the others untouched.
bool CGuiRelayCfgAg::SendArrayConfiguration(COnlineDeviceObj* pDevice, RK_UINT32 nIndex, RK_UINT32 nPeriod,
                                            RK_UINT32 nCycles, RK_UINT32 nPulses, RK_UINT32 nMode) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    SetSettings(config.Raw(), nPeriod, nCycles, nPulses, nMode);
    AsArray(agent.Raw())->SetConfigurationSync(static_cast<int>(nIndex), config.Raw());
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::SendArrayConfiguration Failed", false);
    return false;
  }
}

// Binds the array agent and passes the lists through to GetArrayConfig, which reports its own read
// failures; the handler here covers the binding.
bool CGuiRelayCfgAg::GetArrayConfiguration(COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                                           QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                                           QList<unsigned int>& nMode, QList<int>& nOutput) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    return GetArrayConfig(agent.Raw(), pDevice, nPeriod, nCycles, nPulses, nMode, nOutput);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::GetArrayConfiguration Failed", true);
    return false;
  }
}

bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj* pDevice, QList<unsigned int>& nPeriod,
                                          QList<unsigned int>& nCycles, QList<unsigned int>& nPulses,
                                          QList<unsigned int>& nMode, QList<int>& nOutput) {
  // A null device ends here, before any service is looked up and without a message.
  if (pDevice == nullptr) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    // -1 resets the whole array.
    AsArray(agent.Raw())->ResetConfigurationSync(-1);
    // Reads on the agent that made the reset. The restored settings are added behind whatever the
    // lists already hold, so callers who want only these pass empty lists.
    return GetArrayConfig(agent.Raw(), pDevice, nPeriod, nCycles, nPulses, nMode, nOutput);
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::RestoreArray Defaults Failed", true);
    return false;
  }
}

// Asks for the array's size, then reads relay by relay with one blocking call each. The agent
// stays the caller's. If a call fails partway, the result is false, but entries of relays read
// before it remain in the lists.
bool CGuiRelayCfgAg::GetArrayConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice,
                                    QList<unsigned int>& nPeriod, QList<unsigned int>& nCycles,
                                    QList<unsigned int>& nPulses, QList<unsigned int>& nMode,
                                    QList<int>& nOutput) {
  if (pAgent == nullptr) return false;
  try {
    RelayArrayConfigurationAgent* array = AsArray(pAgent);
    int size = 0;
    array->GetArraySizeSync(&size);
    // An empty array counts as a failure, which tells it apart from a successful read but shows no
    // message.
    if (size <= 0) return false;
    bool read = false;
    for (int i = 0; i < size; ++i) {
      CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
      if (config.IsEmpty()) continue;
      array->GetConfigurationSync(i, config.Raw());
      // One entry goes to each of the five lists per relay read, so the same position in all of
      // them belongs to the same relay.
      nPeriod.append(config->GetPeriod());
      nCycles.append(config->GetDutyCycle());
      nPulses.append(config->GetPulses());
      nMode.append(config->GetMode());
      // The array numbers its outputs from 0; the console shows them from 1.
      nOutput.append(config->GetPhysicalOutput() + 1);
      read = true;
    }
    // True as soon as one relay was read.
    return read;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::GetArrayConfiguration Failed", true);
    return false;
  }
}

// Resets and reads back one relay on the same agent. The index goes to the same reset call that
// takes -1 for the whole array, so it must be a real relay index counted from 0.
bool CGuiRelayCfgAg::RestoreArrayDefaults(COnlineDeviceObj* pDevice, int nIndex, RK_UINT32& nPeriod,
                                          RK_UINT32& nCycles, RK_UINT32& nPulses, RK_UINT32& nMode,
                                          RK_INT32& nOutput) {
  try {
    CZtAutoRef<ServiceAgent> agent(BindServiceAgent(this, pDevice, GetRelayArrayConfigurationService()), 0);
    if (agent.IsEmpty()) return false;
    RelayArrayConfigurationAgent* array = AsArray(agent.Raw());
    array->ResetConfigurationSync(nIndex);
    CZtAutoRef<RelayConfig> config(Load<RelayConfig>(kRelayConfigId), 0);
    if (config.IsEmpty()) return false;
    array->GetConfigurationSync(nIndex, config.Raw());
    // Offset 1 matches the list form: a device output of 2 is given as 3.
    GetSettings(config.Raw(), nPeriod, nCycles, nPulses, nMode, nOutput, 1);
    return true;
  } catch (const CRkException& e) {
    Failed(this, pDevice, e, "CGuiRelayCfgAg::RestoreArray Defaults Failed", true);
    return false;
  }
}
