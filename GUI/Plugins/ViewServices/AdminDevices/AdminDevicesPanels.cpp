// AdminDevicesPanels.cpp: the tab's side of its device panels: attaching them, choosing the panel
// and page for the device shown (after a short wait, so that running through the tree fills only
// the device the operator stops at), enabling, and the save chain.
#include "AdminDevicesTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// How long a chosen device waits before its page is filled.
constexpr int kFillDelayMs = 250;

}  // namespace

// Called from the second set-up stage, once the type stack and the Apply button are known. Each
// panel is handed the tab and the stack before its page is set up; keep that order for a new
// panel, which also needs a branch in TimeUpInitControls and a link in SaveDeviceTypeProperties.
void CAdminDevicesTab::InitDeviceWidgetStack(QWidget* pLastWidget) {
  QPushButton* apply = m_pApplyBtn;
  QWidget* stack = m_pTypeStack;
  m_CameraCtrls.SetParentWidget(this, stack);
  m_CameraCtrls.InitCameraPage(apply);
  m_AlarmCtrls.SetParentWidget(this, stack);
  m_AlarmCtrls.InitAlarmPage(apply, pLastWidget);
  m_AlarmArrayCtrls.SetParentWidget(this, stack);
  m_AlarmArrayCtrls.InitAlarmArrayPage(apply);
  m_RelayCtrls.SetParentWidget(this, stack);
  m_RelayCtrls.InitRelayPage(apply);
  m_RelayArrayCtrls.SetParentWidget(this, stack);
  m_RelayArrayCtrls.InitRelayArrayPage(apply);
  m_NVRCtrls.SetParentWidget(this, stack);
  m_NVRCtrls.InitNVRPage(apply, pLastWidget);
  m_SystemLoggerCtrls.SetParentWidget(this, stack);
  m_SystemLoggerCtrls.InitSystemLoggerPage(apply, pLastWidget);
  m_MonitorCtrls.SetParentWidget(this, stack);
  m_MonitorCtrls.InitMonitorPage(apply);
  m_DecoderCtrls.SetParentWidget(this, stack);
  m_DecoderCtrls.InitDecoderPage(apply);
  m_EncoderCtrls.SetParentWidget(this, stack);
  m_EncoderCtrls.InitEncoderPage(apply);
  m_WirelessCtrls.SetParentWidget(this, stack);
  m_WirelessCtrls.InitWirelessPage(apply);
  m_UniversalCtrls.SetParentWidget(this, stack);
  m_UniversalCtrls.InitUniversalPage(apply);
}

// With bSave the operator is first asked about unsaved changes and the fill waits for the timer;
// without it there is no question and the page is filled before the call returns. A null device
// empties the tab and asks nothing, whatever bSave says. False means that the change to the new
// device did not take place.
bool CAdminDevicesTab::InitControls(COnlineDeviceObj* pDevice, bool bSave) {
  // A script, when set, takes the place of the whole method; the current device follows only when
  // it reports success.
  if (m_initControlsScript) {
    const bool shown = m_initControlsScript(pDevice, bSave);
    if (shown) m_pCurDevice = pDevice;
    return shown;
  }
  if (m_pDeviceAttrBox == nullptr) return false;
  if (pDevice != nullptr && bSave) {
    // The device is on show already, and filling it again would overwrite what the operator has
    // typed. Only a waiting request for the analytics tab is answered.
    if (pDevice == m_pCurDevice) {
      if (m_bShowAnalyticsFlag) {
        m_CameraCtrls.ShowVideoAnalyticsTab();
        m_bShowAnalyticsFlag = false;
      }
      return true;
    }
    // False comes only from a save that failed, so the old device stays with its edits. The
    // analytics request was meant for the new device and is dropped with it.
    if (!CheckToSaveDeviceProperties(false)) {
      m_bShowAnalyticsFlag = false;
      return false;
    }
  }
  if (pDevice != nullptr) {
    // This clears m_pCurDevice, so it has to come before the new device is set.
    InitTempVariables(false);
    m_pCurDevice = pDevice;
    m_bInitLocation = true;
    m_CameraCtrls.m_bInitCameraGroups = true;
    m_CameraCtrls.m_bInitAudioAssoc = true;
    m_CameraCtrls.InitCamControls();
    m_AlarmArrayCtrls.m_AlarmArrayLocationsList.clear();
    m_RelayArrayCtrls.m_RelayArrayLocationsList.clear();
    m_LocationsList.clear();
    // A fill still waiting for an earlier device is called off. If A is chosen at 0 ms and B at
    // 100 ms, A's fill due at 250 ms does not run and B's runs at about 350 ms.
    if (m_AttrTimer != nullptr) m_AttrTimer->stop();
    if (bSave) {
      if (m_pTypeStack != nullptr) {
        m_pTypeStack->setCurrentIndex(NO_TYPE);
        m_pTypeStack->show();
      }
      if (m_AttrTimer != nullptr) m_AttrTimer->start(kFillDelayMs);
    } else {
      TimeUpInitControls();
    }
    return true;
  }
  m_pCurDevice = nullptr;
  m_pCurTreeItem = nullptr;
  ShowPermissionNotice(false);
  m_pDeviceAttrBox->show();
  if (m_pDeviceAttrBox2 != nullptr) m_pDeviceAttrBox2->show();
  m_CameraCtrls.ShowAttrGB(true);
  m_MonitorCtrls.InitMonAttributes(false, false);
  m_AlarmCtrls.InitAlarmAttributes(false, false);
  m_AlarmArrayCtrls.InitAlarmArrayAttributes(false, false);
  if (m_pDeviceListView != nullptr) m_pDeviceListView->clearSelection();
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->clear();
  if (m_pTypeStack != nullptr) {
    m_pTypeStack->setCurrentIndex(NO_TYPE);
    m_pTypeStack->show();
  }
  EnableControls(false);
  return true;
}

// A QTimer repeats by default, so it is stopped first to give one fill per choice. The type tests
// run in order, and the first match picks both the panel to fill and the page to show.
void CAdminDevicesTab::TimeUpInitControls() {
  if (m_AttrTimer != nullptr) m_AttrTimer->stop();
  COnlineDeviceObj* device = m_pCurDevice;
  if (device == nullptr) return;
  const bool whole = m_bInitCfg;
  bool shown = false;
  int page = NO_TYPE;
  if (IsDeviceTypeOf(device, "COnlineCameraDeviceObj")) {
    shown = m_CameraCtrls.InitCameraCtrls(device, whole);
    page = CAMERA_TYPE;
    m_CameraCtrls.CameraGrpSelectionChgd();
    m_CameraCtrls.AudioSelectionChgd();
    // A request made through ShowDeviceSettings has waited for the page to be filled; it is
    // answered once.
    if (m_bShowAnalyticsFlag) {
      m_CameraCtrls.ShowVideoAnalyticsTab();
      m_bShowAnalyticsFlag = false;
    }
  } else if (IsDeviceTypeOf(device, "COnlineAlarmDeviceObj")) {
    shown = m_AlarmCtrls.InitAlarmCtrls(device, whole);
    page = ALARM_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineAlarmArrayDeviceObj")) {
    shown = m_AlarmArrayCtrls.InitAlarmArrayCtrls(device, whole);
    page = ALARM_ARRAY_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineNVRDeviceObj")) {
    shown = m_NVRCtrls.InitNVRCtrls(device, whole);
    page = NVR_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineDecoderDeviceObj")) {
    shown = m_DecoderCtrls.InitDecoderCtrls(device, whole);
    page = DECODER_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineTXRDecoderDeviceObj")) {
    shown = m_DecoderCtrls.InitTXRDecoderCtrls(device, whole);
    page = DECODER_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineEncoderDeviceObj")) {
    shown = m_EncoderCtrls.InitEncoderCtrls(device, whole);
    page = ENCODER_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineWirelessDeviceObj")) {
    shown = m_WirelessCtrls.InitWirelessCtrls(device, whole);
    page = WIRELESS_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineUniversalDeviceObj")) {
    shown = m_UniversalCtrls.InitUniversalCtrls(device, whole);
    page = UNIVERSAL_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineMonitorDeviceObj") ||
             IsDeviceTypeOf(device, "COnlineTXRMonitorDeviceObj")) {
    shown = m_MonitorCtrls.InitMonitorCtrls(device, whole);
    page = MONITOR_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineRelayDeviceObj")) {
    shown = m_RelayCtrls.InitRelayCtrls(device, whole);
    page = RELAY_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineRelayArrayDeviceObj")) {
    shown = m_RelayArrayCtrls.InitRelayArrayCtrls(device, whole);
    page = RELAY_ARRAY_TYPE;
  } else if (IsDeviceTypeOf(device, "COnlineSystemLoggerDeviceObj")) {
    shown = m_SystemLoggerCtrls.InitSystemLoggerCtrls(device, whole);
    page = SYSTEM_LOGGER_TYPE;
  } else {
    // A device of none of the types above has no page of its own: page stays NO_TYPE and the
    // rights come from the base table.
    shown = InitBaseCtrls();
  }
  // The fill runs before its page becomes current, and the enabling after it: the values it sets
  // emit change signals that the enabling clears again.
  if (m_pTypeStack != nullptr) {
    m_pTypeStack->setCurrentIndex(page);
    // With m_bInitCfg off the result need not speak of rights (InitBaseCtrls then returns false),
    // so the stack keeps its visibility.
    if (whole) m_pTypeStack->setVisible(shown);
  }
  EnableControls(true);
}

// The tab's own change flags are cleared after all the enabling. Apply ends disabled for both
// values of bEnabled: it lights up again only on a change, which makes its state the mark of
// unsaved edits.
void CAdminDevicesTab::EnableControls(bool bEnabled) {
  if (m_pDeviceNameEdit != nullptr) m_pDeviceNameEdit->setEnabled(bEnabled);
  m_CameraCtrls.EnableCamControls(bEnabled);
  m_CameraCtrls.m_bMotionEnabledModified = false;
  m_CameraCtrls.m_bCameraTypeModified = false;
  m_NVRCtrls.EnableNVRControls(bEnabled);
  m_DecoderCtrls.EnableDecoderControls(bEnabled);
  m_EncoderCtrls.EnableEncoderControls(bEnabled);
  m_EncoderCtrls.m_bEncoderAlarmModified = false;
  m_WirelessCtrls.EnableWirelessControls(bEnabled);
  m_UniversalCtrls.EnableUniversalControls(bEnabled);
  m_AlarmCtrls.EnableAlarmControls(bEnabled);
  m_bAlarmRelayModified = false;
  m_bAudioEnabledModified = false;
  m_bConfigurationChgd = false;
  m_bAttributesChgd = false;
  if (m_pApplyBtn != nullptr) m_pApplyBtn->setEnabled(false);
}

// Every panel is asked with the same device, so a panel must answer true for a device that is not
// its own, or the save would fail. The first false ends the chain: if the decoder panel fails, the
// encoder panel and those after it are not asked, and what earlier panels wrote is not taken back
// here.
bool CAdminDevicesTab::SaveDeviceTypeProperties(COnlineDeviceObj* pDevice) {
  return m_CameraCtrls.SaveVideoDeviceProperties(pDevice, false) &&
         m_NVRCtrls.SaveNVRDeviceProperties(pDevice, false) &&
         m_DecoderCtrls.SaveDecoderDeviceProperties(pDevice, false) &&
         m_DecoderCtrls.SaveTXRDecoderDeviceProperties(pDevice, false) &&
         m_EncoderCtrls.SaveEncoderDeviceProperties(pDevice, false) &&
         m_WirelessCtrls.SaveWirelessDeviceProperties(pDevice, false) &&
         m_UniversalCtrls.SaveUniversalDeviceProperties(pDevice, false) &&
         m_MonitorCtrls.SaveMonitorDeviceProperties(pDevice, false) &&
         m_AlarmCtrls.SaveAlarmDeviceProperties(pDevice, false) &&
         m_AlarmArrayCtrls.SaveAlarmArrayDeviceProperties(pDevice, false) &&
         m_RelayCtrls.SaveRelayDeviceProperties(pDevice, false) &&
         m_RelayArrayCtrls.SaveRelayArrayDeviceProperties(pDevice, false) &&
         m_SystemLoggerCtrls.SaveSystemLoggerDeviceProperties(pDevice, false);
}

void CAdminDevicesTab::CancelSelections() { m_CameraCtrls.CancelSelections(); }
void CAdminDevicesTab::UpdateCameraGroups() { m_CameraCtrls.UpdateCameraGroups(); }
