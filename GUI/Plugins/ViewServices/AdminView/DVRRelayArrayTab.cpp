// DVRRelayArrayTab.cpp: the recorder's relay-output page and its panel.
#include "DVRRelayArrayTab.h"

#include "AdminCommon.h"
#include "AdminNeighbours.h"
#include "RecorderTabCommon.h"

#include "GuiRelayCfgAg.h"

#include "System/GuiMessages.h"
#include "System/GuiRelayCfgAgAdmin.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <memory>

using namespace recordertabs;

// Shows one relay output's pulse settings in a panel and sends the edited ones to the relay array
// through the relay agent plugin. The tab mostly forwards: the hooks it overrides from its base
// class find the panel's widgets, fill them for the chosen output and save them. The panel turns
// back to the tab for the user's rights, the edit flag and the change slot. Setting up the page
// has to come first, because it stores the tab pointer and the widgets on which filling and saving
// depend.
const char* const CDVRRelayArrayCtrls::m_strSoftwareRelay = "ADMIN_SOFTWARE_RELAY";
const char* const CDVRRelayArrayTab::m_strRelayTabUI = "fDUIAdminRelayArrayTab.ui";
const char* const CDVRRelayArrayTab::m_strRelayTab = "AdminRelayDlg";
const char* const CDVRRelayArrayTab::m_strDeviceListView = "relayArrayLV";
const char* const CDVRRelayArrayTab::m_strDeviceNameEdit = "deviceNameEdit";

namespace {
const char* const kRelaySetRight =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#SetConfiguration";
const char* const kRelayViewRight =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#GetConfiguration";

// A spin box the form does not have yields the fallback, so saving keeps the stored value instead
// of writing zero.
unsigned int Unsigned(const QSpinBox* spin, unsigned int fallback) {
  return spin != nullptr ? static_cast<unsigned int>(spin->value()) : fallback;
}

}  // namespace

// ---- panel ----

CDVRRelayArrayCtrls::CDVRRelayArrayCtrls() = default;
CDVRRelayArrayCtrls::~CDVRRelayArrayCtrls() = default;

// Null while no tab is set and also when the stored object is of another class, so callers test
// the result.
CDVRRelayArrayTab* CDVRRelayArrayCtrls::Tab() const {
  return qobject_cast<CDVRRelayArrayTab*>(m_pDVRAlarmRelayTab);
}

template <class T>
T* CDVRRelayArrayCtrls::Child(QWidget* page, const char* name) {
  // A child of the right name but another class comes back as null, and the panel then works as if
  // the form had no such widget.
  return qobject_cast<T*>(SlotGetChildObject(page, QLatin1String(name)));
}

// May run more than once: each widget is looked up only while its member is null, so its signal is
// connected once. The change handler keeps the tab given in the call that made the connection.
void CDVRRelayArrayCtrls::InitRelayArrayPage(QWidget* page, QObject* tab, QPushButton* applyBtn) {
  m_pDVRAlarmRelayTab = tab;
  m_pApplyBtn = applyBtn;
  if (page == nullptr) return;
  CDVRRelayArrayTab* owner = Tab();
  auto cfgChanged = [owner] {
    if (owner != nullptr) owner->CfgChangedSlot();
  };
  // The group starts disabled, and SaveRelayArrayDeviceProperties sends nothing while it is.
  if (m_pRelayArrayGB == nullptr && (m_pRelayArrayGB = Child<QGroupBox>(page, "relayArrayGB")) != nullptr)
    m_pRelayArrayGB->setEnabled(false);
  if (m_pRARelayOutputLabel == nullptr) m_pRARelayOutputLabel = Child<QLabel>(page, "raOutputLabel");
  if (m_pRARelayMode == nullptr && (m_pRARelayMode = Child<QComboBox>(page, "raRelayMode")) != nullptr) {
    m_pRARelayMode->setFont(m_pRARelayMode->font());
    m_pRARelayMode->updateGeometry();
    // QComboBox emits activated only for a user's choice, while the spin boxes' valueChanged also
    // fires on setValue; that is why filling them needs the signal blockers.
    connect(m_pRARelayMode, QOverload<int>::of(&QComboBox::activated), this, cfgChanged);
  }
  for (auto [member, name] : {std::pair<QSpinBox**, const char*>{&m_pRARelayPeriod, "raRelayPeriod"},
                              {&m_pRARelayCycles, "raRelayCycle"},
                              {&m_pRARelayPulses, "raRelayPulse"}}) {
    if (*member != nullptr) continue;
    *member = Child<QSpinBox>(page, name);
    if (*member != nullptr) connect(*member, QOverload<int>::of(&QSpinBox::valueChanged), this, cfgChanged);
  }
}

bool CDVRRelayArrayCtrls::InitRelayArrayCtrls(COnlineDeviceObj* array, COnlineDeviceObj* output) {
  CDVRRelayArrayTab* tab = Tab();
  if (tab == nullptr) return false;
  const bool granted = tab->SetPermGroupBox(m_pRelayArrayGB, array, QLatin1String(kRelaySetRight),
                                            QLatin1String(kRelayViewRight));
  // Reading replaces the array's output objects: the output is taken again from the new list.
  const QList<std::shared_ptr<COnlineDeviceObj>> keep =
      array != nullptr ? array->GetRelayObjects() : QList<std::shared_ptr<COnlineDeviceObj>>();
  // The relays are read only once and only with the right to them. The list in `keep` shares
  // ownership of the old outputs until the return, so an `output` taken from that list stays alive
  // if the read fails.
  if (granted && array != nullptr && !array->GetMembersLoaded() && array->LoadRelays())
    output = tab->GetCurrentArrayItem();
  InitRelayArrayControls(output);
  return granted;
}

void CDVRRelayArrayCtrls::InitRelayArrayControls(COnlineDeviceObj* output) {
  // isHidden is true only for a widget hidden explicitly, so a group on a page that has not been
  // shown yet is still filled.
  if (output == nullptr || m_pRelayArrayGB == nullptr || m_pRelayArrayGB->isHidden()) return;
  const COnlineDeviceObj::RelayOutputConfig config = output->GetRelayOutputConfig();
  if (m_pRARelayOutputLabel != nullptr) {
    // A negative output number stands for a software relay: -1 shows the catalogue text, 3 shows
    // "3".
    if (config.output < 0) {
      if (m_strSoftwareRelayTr.isEmpty()) m_strSoftwareRelayTr = Label(this, m_strSoftwareRelay);
      m_pRARelayOutputLabel->setText(m_strSoftwareRelayTr);
    } else {
      m_pRARelayOutputLabel->setText(QString::number(config.output));
    }
  }
  // Filling is not editing: no widget's signal may mark the output changed.
  for (auto [spin, value] : {std::pair<QSpinBox*, unsigned int>{m_pRARelayPeriod, config.period},
                             {m_pRARelayCycles, config.dutyCycle},
                             {m_pRARelayPulses, config.pulses}}) {
    if (spin == nullptr) continue;
    const QSignalBlocker quiet(spin);
    spin->setValue(static_cast<int>(value));
  }
  if (m_pRARelayMode != nullptr) {
    const QSignalBlocker quiet(m_pRARelayMode);
    // The mode is the item's index itself, and saving reads it back the same way, so the order of
    // the items in the form has to match the mode numbers.
    m_pRARelayMode->setCurrentIndex(static_cast<int>(config.mode));
  }
}

bool CDVRRelayArrayCtrls::SaveRelayArrayDeviceProperties(COnlineDeviceObj* array, COnlineDeviceObj* output,
                                                         int index) {
  // True also means that there was nothing to send: another kind of array, no edit, or a group
  // that is disabled or hidden. False comes only from SaveDeviceConfiguration.
  if (array == nullptr || !IsKind(array, kRelayArrayKind)) return true;
  CDVRRelayArrayTab* tab = Tab();
  if (tab != nullptr && tab->GetConfigFlag() && m_pRelayArrayGB != nullptr && m_pRelayArrayGB->isEnabled() &&
      !m_pRelayArrayGB->isHidden())
    return SaveDeviceConfiguration(array, output, index);
  return true;
}

bool CDVRRelayArrayCtrls::SaveDeviceConfiguration(COnlineDeviceObj* array, COnlineDeviceObj* output,
                                                  int index) {
  if (array == nullptr || output == nullptr) return true;
  CAdminPluginAs<IGuiRelayCfgAgAdmin> plugin;
  plugin = AdminGetPlugin(STR_RELAYCFG_AGENT);
  // Checked before the output's configuration is touched, so without the agent the output keeps
  // its old values.
  if (plugin.IsEmpty() != 0) {
    // Nothing can reach the array: the save did not happen, and Apply stays on.
    CMsgLogger::Instance()->DisplayMessage(
        CatalogueText(MSG_ERROR_DEVICE_CONFIGURATION_1, {array->GetDeviceName()}), admincommon::Caption());
    return false;
  }
  // Starting from the stored configuration keeps the output number and every value whose widget
  // the form lacks.
  COnlineDeviceObj::RelayOutputConfig config = output->GetRelayOutputConfig();
  config.period = Unsigned(m_pRARelayPeriod, config.period);
  config.dutyCycle = Unsigned(m_pRARelayCycles, config.dutyCycle);
  config.pulses = Unsigned(m_pRARelayPulses, config.pulses);
  if (m_pRARelayMode != nullptr) config.mode = static_cast<unsigned int>(m_pRARelayMode->currentIndex());
  output->SetRelayOutputConfig(config);
  // An exception from the agent ends as a logged failure, so the caller sees the same false as for
  // a save that was refused.
  try {
    return plugin->SendArrayConfiguration(array, static_cast<RK_UINT32>(index), config.period,
                                          config.dutyCycle, config.pulses, config.mode);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// ---- tab ----

// Not sorted: the outputs stay in the order the rows were inserted.
CDVRRelayArrayTab::CDVRRelayArrayTab()
    : CDVRArrayTabBase({m_strRelayTab, m_strRelayTabUI, "RELAY_ARRAY", m_strDeviceListView,
                        m_strDeviceNameEdit, kRelayArrayKind, false}) {}
CDVRRelayArrayTab::~CDVRRelayArrayTab() = default;

// The array is used without a test, so it must not be null.
QList<std::shared_ptr<COnlineDeviceObj>> CDVRRelayArrayTab::ArrayElements(COnlineDeviceObj* array) const {
  return array->GetRelayObjects();
}

void CDVRRelayArrayTab::InitPanelPage() {
  // The panel gets the form and the Apply button as the base holds them at this moment, so both
  // have to be set by then.
  m_RelayArrayCtrls.InitRelayArrayPage(m_pDevCfgDlg, this, m_pApplyBtn);
}

bool CDVRRelayArrayTab::InitPanel(COnlineDeviceObj* array, COnlineDeviceObj* output) {
  return m_RelayArrayCtrls.InitRelayArrayCtrls(array, output);
}

bool CDVRRelayArrayTab::SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* output,
                                                 int index) {
  return m_RelayArrayCtrls.SaveRelayArrayDeviceProperties(array, output, index);
}
