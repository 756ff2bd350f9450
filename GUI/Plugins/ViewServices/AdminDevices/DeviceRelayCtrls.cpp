// DeviceRelayCtrls.cpp: the relay panel's page, its fill from the relay object and its save.
#include "DeviceRelayCtrls.h"

#include "AdminDevicesTab.h"
#include "AdminNeighbours.h"
#include "GuiRelayCfgAg.h"
#include "System/Factory.h"
#include "System/GuiRelayCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

// Binds the form's relay widgets to members, fills them from a relay object and sends the edited
// values back through the relay configuration agent. InitRelayPage must run before a fill or save
// can do anything useful, as both skip widgets that are still null. The relay object is the shared
// state: the fill reads it, and the save writes the widget values into it, then hands it to the
// agent. If the send does not succeed, the object gets its earlier settings back. The
// configuration box's enabled state links the two halves, because a fill that cannot load disables
// it and the save then sends nothing.
const QString CDeviceRelayCtrls::m_strRelayCfgBox = QStringLiteral("relayCfgBox");
const QString CDeviceRelayCtrls::m_strRelayOutputLabel = QStringLiteral("outputLabel");
const QString CDeviceRelayCtrls::m_strRelayMode = QStringLiteral("relayMode");
const QString CDeviceRelayCtrls::m_strRelayPeriod = QStringLiteral("relayPeriod");
const QString CDeviceRelayCtrls::m_strRelayCycles = QStringLiteral("relayCycle");
const QString CDeviceRelayCtrls::m_strRelayPulses = QStringLiteral("relayPulse");

namespace {

constexpr const char* kRelayClass = "COnlineRelayDeviceObj";

// Unchecked downcast: call it only after IsRelay has returned true for the same pointer.
COnlineRelayDeviceObj* AsRelay(COnlineDeviceObj* device) {
  return static_cast<COnlineRelayDeviceObj*>(device);
}

// The store's class test, and the object's own kind, as a relay's settings live in its object.
bool IsRelay(COnlineDeviceObj* device) {
  return device != nullptr && device->GetClassName() == QLatin1String(kRelayClass) &&
         IsDeviceTypeOf(device, kRelayClass);
}

}  // namespace

void CDeviceRelayCtrls::InitRelayPtrs() {
  m_pRelayCfgBox = nullptr;
  m_pRelayOutputLabel = nullptr;
  m_pRelayCycles = nullptr;
  m_pRelayPeriod = nullptr;
  m_pRelayPulses = nullptr;
  m_pRelayMode = nullptr;
}

void CDeviceRelayCtrls::InitRelayPage(QPushButton* pApplyBtn) {
  m_pApplyBtn = pApplyBtn;
  QObject* tab = TabObject();
  Bind(m_pRelayCfgBox, m_strRelayCfgBox);
  Bind(m_pRelayOutputLabel, m_strRelayOutputLabel);
  if (BindFirst(m_pRelayMode, m_strRelayMode))
    connect(m_pRelayMode, SIGNAL(activated(int)), tab, SLOT(CfgChangedSlot()));
  // Each spin box follows the widget before it in the tab order.
  const std::pair<QSpinBox**, const QString*> boxes[] = {{&m_pRelayPeriod, &m_strRelayPeriod},
                                                         {&m_pRelayCycles, &m_strRelayCycles},
                                                         {&m_pRelayPulses, &m_strRelayPulses}};
  // A widget that was not found leaves previous null, so the next box gets no explicit tab order.
  // Without the period box, for instance, cycles is not chained to the mode combo, but pulses
  // still follows cycles.
  QWidget* previous = m_pRelayMode;
  for (const auto& [box, name] : boxes) {
    if (BindFirst(*box, *name)) {
      connect(*box, SIGNAL(valueChanged(int)), tab, SLOT(CfgChangedSlot()));
      if (previous != nullptr) QWidget::setTabOrder(previous, *box);
    }
    previous = *box;
  }
}

// True means the page is shown, even when its box ends up disabled because the relay's settings
// could not be loaded. An attribute refresh or a refused permission gives false.
bool CDeviceRelayCtrls::InitRelayCtrls(COnlineDeviceObj* pDevice, bool bInitCfg) {
  CAdminDevicesTab* tab = m_pAdminDeviceTab;
  if (tab == nullptr) return false;
  if (!bInitCfg) {
    tab->InitAttributesCtrls();
    return false;
  }
  if (!tab->SetPermGroupBox(m_pRelayCfgBox, pDevice, DeviceToken("Relay#RelayControl#SetConfiguration"),
                            DeviceToken("Relay#RelayControl#GetConfiguration"))) {
    tab->InitAttributes(true, false);
    tab->ShowPermissionNotice(true);
    return false;
  }
  tab->ShowPermissionNotice(false);
  tab->InitAttributes(false, m_pRelayCfgBox != nullptr && m_pRelayCfgBox->isEnabled());
  COnlineRelayDeviceObj* relay = IsRelay(pDevice) ? AsRelay(pDevice) : nullptr;
  // LoadDeviceCfg runs only when the settings are not loaded yet. A wrong kind of device and a
  // failed load both end in the branch that disables the box.
  if (relay != nullptr && (relay->IsDeviceCfgLoaded() || relay->LoadDeviceCfg())) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (m_pRelayOutputLabel != nullptr) {
      // A negative output means the relay has no physical one, so -1 shows the software relay text
      // while 0 shows "0".
      const int output = relay->GetRelayPhysicalOutput();
      m_pRelayOutputLabel->setText(output < 0 ? tab->GetSoftwareRelayTxt() : QString::number(output));
    }
    // setValue emits valueChanged when the number differs, so this fill can reach the tab's
    // CfgChangedSlot; setting the combo's index does not emit activated.
    if (m_pRelayPeriod != nullptr) m_pRelayPeriod->setValue(static_cast<int>(relay->GetRelayPeriod()));
    if (m_pRelayCycles != nullptr) m_pRelayCycles->setValue(static_cast<int>(relay->GetRelayCycles()));
    if (m_pRelayPulses != nullptr) m_pRelayPulses->setValue(static_cast<int>(relay->GetRelayPulses()));
    if (m_pRelayMode != nullptr) m_pRelayMode->setCurrentIndex(static_cast<int>(relay->GetRelayMode()));
    QApplication::restoreOverrideCursor();
  } else if (m_pRelayCfgBox != nullptr) {
    m_pRelayCfgBox->setEnabled(false);
  }
  return true;
}

bool CDeviceRelayCtrls::SaveRelayDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  if (m_pAdminDeviceTab == nullptr || !IsRelay(pDevice)) return true;
  if (!bSaveAlways && !m_pAdminDeviceTab->ConfigurationChanged()) return true;
  // isHidden is true only for a box hidden explicitly, so a box whose parent page is merely not in
  // front still passes.
  if (m_pRelayCfgBox == nullptr || !m_pRelayCfgBox->isEnabled() || m_pRelayCfgBox->isHidden()) return true;
  COnlineRelayDeviceObj* relay = AsRelay(pDevice);
  // Taken before the setters run, as this copy is what undoes them when the send fails.
  const COnlineDeviceObj::RelayOutputConfig before = relay->GetRelayOutputConfig();
  if (m_pRelayPeriod != nullptr) relay->SetRelayPeriod(static_cast<unsigned int>(m_pRelayPeriod->value()));
  if (m_pRelayCycles != nullptr) relay->SetRelayCycles(static_cast<unsigned int>(m_pRelayCycles->value()));
  if (m_pRelayPulses != nullptr) relay->SetRelayPulses(static_cast<unsigned int>(m_pRelayPulses->value()));
  // A combo without a selection has index -1, which would become 4294967295 as unsigned; the relay
  // keeps its mode instead.
  if (m_pRelayMode != nullptr && m_pRelayMode->currentIndex() >= 0)
    relay->SetRelayMode(static_cast<unsigned int>(m_pRelayMode->currentIndex()));
  bool sent = false;
  try {
    CAdminPluginAs<IGuiRelayCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
    if (agent.IsEmpty() != 0) {
      // The administrator must never take an unsent change for a saved one.
      m_pAdminDeviceTab->LogMissingPlugin(STR_RELAYCFG_AGENT);
    } else {
      sent = agent->SendConfiguration(relay, relay->GetRelayPeriod(), relay->GetRelayCycles(),
                                      relay->GetRelayPulses(), relay->GetRelayMode());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    sent = false;
  }
  if (!sent) relay->SetRelayOutputConfig(before);
  return sent;
}
