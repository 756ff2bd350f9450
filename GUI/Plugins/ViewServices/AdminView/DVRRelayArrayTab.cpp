// DVRRelayArrayTab.cpp: the recorder's relay-output page and its panel.
#include "DVRRelayArrayTab.h"

#include "AdminCommon.h"
#include "RecorderTabCommon.h"

#include "GuiRelayCfgAg.h"

#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/Utility.h"
#include "System/ZtMessageBox.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

using namespace recordertabs;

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

unsigned int Unsigned(const QSpinBox* spin, unsigned int fallback) {
  return spin != nullptr ? static_cast<unsigned int>(spin->value()) : fallback;
}

// The agent's type information lives in its plug-in.
__attribute__((no_sanitize("vptr"))) CGuiRelayCfgAg* RelayAgent(IZtPlugin* plugin) {
  return AsRelayCfgAg(plugin);
}
}  // namespace

// ---- panel ----

CDVRRelayArrayCtrls::CDVRRelayArrayCtrls() = default;
CDVRRelayArrayCtrls::~CDVRRelayArrayCtrls() = default;

CDVRRelayArrayTab* CDVRRelayArrayCtrls::Tab() const {
  return qobject_cast<CDVRRelayArrayTab*>(m_pDVRAlarmRelayTab);
}

template <class T>
T* CDVRRelayArrayCtrls::Child(QWidget* page, const char* name) {
  return qobject_cast<T*>(SlotGetChildObject(page, QLatin1String(name)));
}

void CDVRRelayArrayCtrls::InitRelayArrayPage(QWidget* page, QObject* tab, QPushButton* applyBtn) {
  m_pDVRAlarmRelayTab = tab;
  m_pApplyBtn = applyBtn;
  if (page == nullptr) return;
  CDVRRelayArrayTab* owner = Tab();
  auto cfgChanged = [owner] {
    if (owner != nullptr) owner->CfgChangedSlot();
  };
  if (m_pRelayArrayGB == nullptr && (m_pRelayArrayGB = Child<QGroupBox>(page, "relayArrayGB")) != nullptr)
    m_pRelayArrayGB->setEnabled(false);
  if (m_pRARelayOutputLabel == nullptr) m_pRARelayOutputLabel = Child<QLabel>(page, "raOutputLabel");
  if (m_pRARelayMode == nullptr && (m_pRARelayMode = Child<QComboBox>(page, "raRelayMode")) != nullptr) {
    m_pRARelayMode->setFont(m_pRARelayMode->font());
    m_pRARelayMode->updateGeometry();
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
  if (granted && array != nullptr && !array->GetMembersLoaded() && array->LoadRelays())
    output = tab->GetCurrentArrayItem();
  InitRelayArrayControls(output);
  return granted;
}

void CDVRRelayArrayCtrls::InitRelayArrayControls(COnlineDeviceObj* output) {
  if (output == nullptr || m_pRelayArrayGB == nullptr || m_pRelayArrayGB->isHidden()) return;
  const COnlineDeviceObj::RelayOutputConfig config = output->GetRelayOutputConfig();
  if (m_pRARelayOutputLabel != nullptr) {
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
    m_pRARelayMode->setCurrentIndex(static_cast<int>(config.mode));
  }
}

bool CDVRRelayArrayCtrls::SaveRelayArrayDeviceProperties(COnlineDeviceObj* array, COnlineDeviceObj* output,
                                                         int index) {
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
  CZtAutoRef<IZtPlugin> plugin(AdminGetPlugin(STR_RELAYCFG_AGENT), 0);
  if (plugin.IsEmpty() != 0) {
    // Nothing can reach the array: the save did not happen, and Apply stays on.
    CMsgLogger::Instance()->DisplayMessage(
        CatalogueText(MSG_ERROR_DEVICE_CONFIGURATION_1, {array->GetDeviceName()}), admincommon::Caption());
    return false;
  }
  COnlineDeviceObj::RelayOutputConfig config = output->GetRelayOutputConfig();
  config.period = Unsigned(m_pRARelayPeriod, config.period);
  config.dutyCycle = Unsigned(m_pRARelayCycles, config.dutyCycle);
  config.pulses = Unsigned(m_pRARelayPulses, config.pulses);
  if (m_pRARelayMode != nullptr) config.mode = static_cast<unsigned int>(m_pRARelayMode->currentIndex());
  output->SetRelayOutputConfig(config);
  try {
    return RelayAgent(&*plugin)->SendArrayConfiguration(array, static_cast<RK_UINT32>(index), config.period,
                                                        config.dutyCycle, config.pulses, config.mode);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

// ---- tab ----

CDVRRelayArrayTab::CDVRRelayArrayTab() = default;
CDVRRelayArrayTab::~CDVRRelayArrayTab() = default;

QString CDVRRelayArrayTab::GetTabName() { return QLatin1String(m_strRelayTab); }

QWidget* CDVRRelayArrayTab::InitDeviceTab(QTabWidget* tabWidget, QPushButton* applyBtn) {
  Report(QStringLiteral("tab:AdminRelayDlg:init"));
  m_strDeviceType = CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("RELAY_ARRAY"));
  return InitDeviceBaseTab(tabWidget, applyBtn, QLatin1String(m_strRelayTabUI), QLatin1String(m_strRelayTab));
}

void CDVRRelayArrayTab::InitDeviceTab() {
  if (m_pDevCfgDlg == nullptr) return;
  InitDeviceBaseTab();
  if (m_pDeviceNameEdit == nullptr) m_pDeviceNameEdit = SetNameEdit(QLatin1String(m_strDeviceNameEdit));
  if (m_pDeviceListView == nullptr) {
    m_pDeviceListView =
        qobject_cast<QTreeWidget*>(SlotGetChildObject(m_pDevCfgDlg, QLatin1String(m_strDeviceListView)));
    if (m_pDeviceListView != nullptr) {
      // Not sorted: the outputs stay in the order the rows were inserted.
      m_pDeviceListView->installEventFilter(this);
      m_pDeviceListView->header()->hide();
      connect(m_pDeviceListView, &QTreeWidget::currentItemChanged, this,
              [this](QTreeWidgetItem* current, QTreeWidgetItem*) { DeviceListViewCurrentChgd(current); });
      connect(m_pDeviceListView, &QTreeWidget::itemClicked, this,
              [this](QTreeWidgetItem* item, int) { DeviceListViewCurrentChgd(item); });
    }
  }
  m_RelayArrayCtrls.InitRelayArrayPage(m_pDevCfgDlg, this, m_pApplyBtn);
  InitControls(nullptr, false);
}

bool CDVRRelayArrayTab::eventFilter(QObject* watched, QEvent* event) {
  if (!CUtility::IsRunning()) return false;
  if (watched == m_pDeviceListView && m_pDeviceListView != nullptr) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      DeviceListViewCurrentChgd(m_pDeviceListView->currentItem());
    } else if (event->type() == QEvent::ContextMenu) {
      auto* menu = static_cast<QContextMenuEvent*>(event);
      DeviceListViewRClicked(admincommon::RowAt(m_pDeviceListView, menu), menu->globalPos(), 0);
    }
    return false;
  }
  if (event->type() == QEvent::Show) CDVRDeviceBaseTab::eventFilter(watched, event);
  return false;
}

COnlineDeviceObj* CDVRRelayArrayTab::GetCurrentArrayItem() {
  if (m_pCurDevice == nullptr) return nullptr;
  const QList<std::shared_ptr<COnlineDeviceObj>> outputs = m_pCurDevice->GetRelayObjects();
  if (m_nCurIndex < 0 || m_nCurIndex >= static_cast<int>(outputs.size())) return nullptr;
  // The array's list shares its objects: the pointer lives as long as the array keeps the list.
  return outputs.at(m_nCurIndex).get();
}

bool CDVRRelayArrayTab::InitControls(CDVRDeviceViewItem* row, bool bSave) {
  if (m_pDeviceListView == nullptr) return false;
  if (row == nullptr) {
    if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->clear();
    if (QGroupBox* box = m_RelayArrayCtrls.GroupBox()) box->setEnabled(false);
    EnableControls(false);
    return true;
  }
  COnlineDeviceObj* array = CDataStore::Instance()->FindOnlineDevice(row->GetDeviceUID());
  if (!bSave) {
    SetCurrentDevice(array);
    m_nCurIndex = row->GetIndex();
    if (m_AttrTimer != nullptr) m_AttrTimer->stop();
    TimeUpInitControls();
    return true;
  }
  if (m_pCurDevice != nullptr) {
    if (array == m_pCurDevice && row->GetIndex() == m_nCurIndex) return true;
    if (!CheckToSaveDeviceProperties(!GetArrayItemName(GetCurrentArrayItem()).isEmpty())) return false;
  }
  SetCurrentDevice(array);
  m_nCurIndex = row->GetIndex();
  if (m_AttrTimer != nullptr) {
    m_AttrTimer->stop();
    m_AttrTimer->setSingleShot(true);
    m_AttrTimer->start(kSelectionDelayMs);
  }
  return true;
}

void CDVRRelayArrayTab::TimeUpInitControls() {
  if (m_AttrTimer != nullptr) m_AttrTimer->stop();
  if (m_pCurDevice == nullptr) return;
  // The current array may have gone while the delay ran.
  if (CDataStore::Instance()->FindOnlineDevice(m_strCurDeviceUdn) != m_pCurDevice) {
    SetCurrentDevice(nullptr);
    return;
  }
  const QList<std::shared_ptr<COnlineDeviceObj>> keep = m_pCurDevice->GetRelayObjects();
  COnlineDeviceObj* output = GetCurrentArrayItem();
  if (m_pDeviceNameEdit != nullptr) {
    const QSignalBlocker quiet(m_pDeviceNameEdit);
    m_pDeviceNameEdit->setText(GetArrayItemName(output));
  }
  const bool shown = m_RelayArrayCtrls.InitRelayArrayCtrls(m_pCurDevice, output);
  if (m_pDevicePermWarning != nullptr) m_pDevicePermWarning->setHidden(shown);
  EnableControls(true);
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
}

void CDVRRelayArrayTab::EnableControls(bool enable) {
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setEnabled(enable);
  DisableApply();
}

void CDVRRelayArrayTab::DisableApply() {
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
}

bool CDVRRelayArrayTab::SaveDeviceProperties() {
  Report(QStringLiteral("tab:AdminRelayDlg:save"));
  if (m_pApplyBtn == nullptr || !m_pApplyBtn->isEnabled() || m_pCurDevice == nullptr) return true;
  COnlineDeviceObj* array = m_pCurDevice;
  if (array->GetDeviceState() != ONLINE) {
    const QString name = array->GetDeviceName().isEmpty() ? array->GetUDN() : array->GetDeviceName();
    ZtMessageBox::information(m_pDevCfgDlg, admincommon::Caption(),
                              m_strOfflineNoSaveTr.arg(name, 0, QLatin1Char(' ')), admincommon::kOk, 0, 0);
    DisableApply();
    return true;
  }
  admincommon::WaitCursor wait;
  const QList<std::shared_ptr<COnlineDeviceObj>> keep = array->GetRelayObjects();
  const QString name = m_pDeviceNameEdit != nullptr ? m_pDeviceNameEdit->text() : QString();
  COnlineDeviceObj* output = GetCurrentArrayItem();
  const int index = m_nCurIndex;
  if (!SaveDeviceTypeProperties(array, output, index)) {
    SaveDeviceNameLocationToDM(name, array, index);
    return false;
  }
  if (!SaveDeviceNameLocationToDM(name, array, index)) return false;
  if (output != nullptr) output->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
  UpdateDeviceInTreeView(array);
  CDataStore::Instance()->NotifyDeviceModified(array, MODIFIED_LOCALLY);
  m_bAttributesChgd = false;
  m_bConfigurationChgd = false;
  DisableApply();
  return true;
}

bool CDVRRelayArrayTab::SaveDeviceTypeProperties(COnlineDeviceObj* array, COnlineDeviceObj* output,
                                                 int index) {
  return m_RelayArrayCtrls.SaveRelayArrayDeviceProperties(array, output, index);
}

bool CDVRRelayArrayTab::CheckToSaveDeviceProperties(bool bReload) {
  Report(QStringLiteral("tab:AdminRelayDlg:check ") + QString::number(bReload ? 1 : 0));
  const bool mayLeave =
      m_pCurDevice == nullptr ||
      CheckBaseToSaveDeviceProperties(bReload, m_pCurDevice->GetDeviceName(), m_pDeviceListView, m_nCurIndex);
  return Answer(QStringLiteral("check AdminRelayDlg"), mayLeave);
}

void CDVRRelayArrayTab::UpdateDeviceInTreeView(COnlineDeviceObj* device) {
  CDVRDeviceBaseTab::UpdateDeviceInTreeView(device, m_pDeviceNameEdit, m_pDeviceListView);
}

void CDVRRelayArrayTab::UpdateAllDeviceStates() {}

void CDVRRelayArrayTab::DeviceOnline(COnlineDeviceObj* device) {
  if (IsKind(device, kRelayArrayKind)) CDVRDeviceBaseTab::DeviceOnline(device);
}

void CDVRRelayArrayTab::DeviceOffline(COnlineDeviceObj* device, bool bDelete) {
  if (IsKind(device, kRelayArrayKind)) CDVRDeviceBaseTab::DeviceOffline(device, bDelete);
}

void CDVRRelayArrayTab::DeviceModified(COnlineDeviceObj* device, ZT_MODIFIED_STATE state) {
  if (IsKind(device, kRelayArrayKind)) CDVRDeviceBaseTab::DeviceModified(device, state);
}
