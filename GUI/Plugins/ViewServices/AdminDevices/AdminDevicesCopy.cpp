// AdminDevicesCopy.cpp: pasting one device's settings onto another through the panel of the
// target's kind, and returning the selected online devices to their default settings.
#include "AdminDevicesCommon.h"
#include "AdminDevicesTab.h"
#include "AdminNeighbours.h"
#include "GuiCameraCfgAg.h"
#include "GuiRelayCfgAg.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/GuiRelayCfgAgAdmin.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QMutexLocker>
#include <QTreeWidget>

#include <functional>

namespace {

// The settings a camera's page saves, carried from one camera object to another; what belongs
// to the camera itself (its number, address, what it supports) stays.
void CopyCameraSettings(COnlineCameraDeviceObj* target, COnlineCameraDeviceObj* source) {
  if (!source->IsDeviceCfgLoaded()) source->LoadCameraCfg(1);
  COnlineCameraDeviceObj::Config config = target->GetConfig();
  const COnlineCameraDeviceObj::Config from = source->GetConfig();
  config.filterLevel = from.filterLevel;
  config.brightnessMode = from.brightnessMode;
  config.brightnessValue = from.brightnessValue;
  config.contrastMode = from.contrastMode;
  config.contrastValue = from.contrastValue;
  config.hueMode = from.hueMode;
  config.hueValue = from.hueValue;
  config.saturationMode = from.saturationMode;
  config.saturationValue = from.saturationValue;
  if (config.mce != -1 && from.mce != -1) config.mce = from.mce;
  config.videoPair = from.videoPair;
  target->SetConfig(config);
  target->SetConfigRead(true);
  if (config.typeConfigurable) target->SetCameraType(source->GetCameraType());
  target->SetCovert(source->GetCovert());
}

// A relay's switching settings; its physical output is the relay's own.
void CopyRelaySettings(COnlineRelayDeviceObj* target, COnlineRelayDeviceObj* source) {
  if (!source->IsDeviceCfgLoaded()) source->LoadDeviceCfg();
  COnlineDeviceObj::RelayOutputConfig config = target->GetRelayOutputConfig();
  const COnlineDeviceObj::RelayOutputConfig from = source->GetRelayOutputConfig();
  config.mode = from.mode;
  config.period = from.period;
  config.dutyCycle = from.dutyCycle;
  config.pulses = from.pulses;
  target->SetRelayOutputConfig(config);
  target->SetConfigRead(true);
}

// Copies a device's settings as its object class knows them; a class without settings of its own
// in the console copies nothing.
void CopyDeviceSettings(COnlineDeviceObj* target, COnlineDeviceObj* source) {
  if (auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(target)) {
    if (auto* from = dynamic_cast<COnlineCameraDeviceObj*>(source)) CopyCameraSettings(camera, from);
    return;
  }
  if (auto* relay = dynamic_cast<COnlineRelayDeviceObj*>(target)) {
    if (auto* from = dynamic_cast<COnlineRelayDeviceObj*>(source)) CopyRelaySettings(relay, from);
  }
}

// Asks the device to return to its defaults through its kind's agent and takes the restored
// settings into the object; false, the object unchanged, when it could not.
bool RestoreDeviceDefaults(COnlineDeviceObj* device) {
  try {
    if (auto* camera = dynamic_cast<COnlineCameraDeviceObj*>(device)) {
      CAdminPluginAs<IGuiCameraCfgAgAdmin> agent;
      agent = CFactory::Instance()->GetPlugin(STR_CAMERACFG_AGENT);
      if (agent.IsEmpty() != 0) return false;
      CAMERA_CONFIGURATION::CAMERA_TYPE type{};
      RK_BOOL typeConfigurable = 0;
      RK_BOOL controlConfigurable = 0;
      RK_BOOL local = 0;
      ZENTORR::_TRI_STATE_CONFIG motion{};
      ZENTORR::_TRI_STATE_CONFIG audio{};
      ZENTORR::_TRI_STATE_CONFIG mce{};
      CAMERA_CONFIGURATION::CONTROL_MODE control{};
      CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT audioHardware{};
      COnlineCameraDeviceObj::Config config = camera->GetConfig();
      RK_UINT32 brightness = 0;
      RK_UINT32 contrast = 0;
      RK_UINT32 hue = 0;
      RK_UINT32 saturation = 0;
      if (!agent->RestoreDefaults(camera, type, typeConfigurable, motion, audio, mce, control,
                                  controlConfigurable, config.protocolAddress, config.filterLevel,
                                  config.brightnessMode, brightness, config.contrastMode, contrast,
                                  config.hueMode, hue, config.saturationMode, saturation, local,
                                  config.videoPair, audioHardware))
        return false;
      config.typeConfigurable = typeConfigurable != 0;
      config.motion = static_cast<int>(motion);
      config.audio = static_cast<int>(audio);
      config.mce = static_cast<int>(mce);
      config.controlMode = static_cast<int>(control);
      config.controlModeConfigurable = controlConfigurable != 0;
      config.brightnessValue = brightness;
      config.contrastValue = contrast;
      config.hueValue = hue;
      config.saturationValue = saturation;
      config.pictureQualityLocal = local != 0;
      config.audioHardware = static_cast<int>(audioHardware);
      camera->SetConfig(config);
      camera->SetConfigRead(true);
      camera->SetCameraType(static_cast<int>(type));
      return true;
    }
    if (auto* relay = dynamic_cast<COnlineRelayDeviceObj*>(device)) {
      CAdminPluginAs<IGuiRelayCfgAgAdmin> agent;
      agent = CFactory::Instance()->GetPlugin(STR_RELAYCFG_AGENT);
      if (agent.IsEmpty() != 0) return false;
      RK_UINT32 period = 0;
      RK_UINT32 cycles = 0;
      RK_UINT32 pulses = 0;
      RK_UINT32 mode = 0;
      RK_INT32 output = 0;
      if (!agent->RestoreDefaults(relay, period, cycles, pulses, mode, output)) return false;
      COnlineDeviceObj::RelayOutputConfig config = relay->GetRelayOutputConfig();
      config.period = period;
      config.dutyCycle = cycles;
      config.pulses = pulses;
      config.mode = mode;
      config.output = output;
      relay->SetRelayOutputConfig(config);
      relay->SetConfigRead(true);
      return true;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return false;
}

// The device object's name and location as the tab reads them back.
void SetObjectName(COnlineDeviceObj* device, const QString& name) {
  device->AddAttribute(QStringLiteral("friendlyName"), name);
  device->AddAttribute(QStringLiteral("SYS_UpnpFriendlyName"), name);
}
void SetObjectLocation(COnlineDeviceObj* device, const QString& text) {
  device->AddAttribute(QStringLiteral("SYS_PERM_Location"), text);
  device->AddAttribute(QStringLiteral("SYS_Location"), text);
}
QString LocationText(const QStringList& levels) {
  QStringList parts = levels;
  for (QString& part : parts) part.replace(QLatin1String("/"), QLatin1String("&slash;"));
  return parts.join(QLatin1Char('/'));
}

}  // namespace

void CAdminDevicesTab::PasteDeviceSettings(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return;
  COnlineDeviceObj* copied = CopiedDevice();
  COnlineDeviceObj* target = CDataStore::GetItemDevice(pItem);
  if (copied == nullptr || target == nullptr) return;
  const QString targetUdn = target->GetDeviceUDN();
  if (ZtMessageBox::question(nullptr, Caption(),
                             GetPasteSettingNameTxt().arg(copied->GetDeviceName(), target->GetDeviceName()),
                             kYes, kNo) != kYes)
    return;
  // The question ran events: either device may have left the store meanwhile.
  if (CopiedDevice() != copied || CDataStore::Instance()->FindOnlineDevice(targetUdn) != target) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (m_strCopyOfTr.isEmpty()) m_strCopyOfTr = Text("COPY_OF");
  SaveDeviceNameLocation(m_strCopyOfTr.arg(copied->GetDeviceName()), target, DeviceLocation(copied));

  struct PasteRow {
    const char* className;
    std::function<void()> save;
    bool renumber;
  };
  const PasteRow rows[] = {
      {"COnlineCameraDeviceObj", [&] { m_CameraCtrls.SaveVideoDeviceProperties(target, true); }, true},
      {"COnlineAlarmDeviceObj", [&] { m_AlarmCtrls.SaveAlarmDeviceProperties(target, true); }, false},
      {"COnlineAlarmArrayDeviceObj", [&] { m_AlarmArrayCtrls.SaveAlarmArrayDeviceProperties(target, true); },
       false},
      {"COnlineDecoderDeviceObj", [&] { m_DecoderCtrls.SaveDecoderDeviceProperties(target, true); }, false},
      {"COnlineTXRDecoderDeviceObj", [&] { m_DecoderCtrls.SaveTXRDecoderDeviceProperties(target, true); },
       false},
      {"COnlineEncoderDeviceObj", [&] { m_EncoderCtrls.SaveEncoderDeviceProperties(target, true); }, false},
      {"COnlineWirelessDeviceObj", [&] { m_WirelessCtrls.SaveWirelessDeviceProperties(target, true); },
       false},
      {"COnlineUniversalDeviceObj", [&] { m_UniversalCtrls.SaveUniversalDeviceProperties(target, true); },
       false},
      {"COnlineMonitorDeviceObj", [&] { m_MonitorCtrls.SaveMonitorDeviceProperties(target, true); }, true},
      {"COnlineTXRMonitorDeviceObj", [&] { m_MonitorCtrls.SaveMonitorDeviceProperties(target, true); }, true},
      {"COnlineNVRDeviceObj", [&] { m_NVRCtrls.SaveNVRDeviceProperties(target, true); }, false},
      {"COnlineRelayDeviceObj", [&] { m_RelayCtrls.SaveRelayDeviceProperties(target, true); }, false},
      {"COnlineRelayArrayDeviceObj", [&] { m_RelayArrayCtrls.SaveRelayArrayDeviceProperties(target, true); },
       false},
      {"COnlineSystemLoggerDeviceObj",
       [&] { m_SystemLoggerCtrls.SaveSystemLoggerDeviceProperties(target, true); }, false},
  };
  for (const PasteRow& row : rows) {
    if (!IsDeviceTypeOf(target, row.className) || !IsDeviceTypeOf(copied, row.className)) continue;
    CopyDeviceSettings(target, copied);
    // The target is shown at once, filled from its object: the page is what the save sends.
    InitControls(target, false);
    row.save();
    if (row.renumber) {
      QMutexLocker lock(&m_listViewMutex);
      if (m_pDeviceListView != nullptr)
        AddDeviceNumberToListView(CDataStore::FindDeviceItem(m_pDeviceListView->topLevelItem(0), target),
                                  target);
    }
    break;
  }
  CDataStore::Instance()->NotifyDeviceModified(target, MODIFIED_LOCALLY);
  QApplication::restoreOverrideCursor();
}

void CAdminDevicesTab::RestoreDefaults(COnlineDeviceObj* pDevice) {
  if (pDevice == nullptr) return;
  m_SelectedDevicesList.clear();
  if (m_pDeviceListView != nullptr && m_pDeviceListView->topLevelItemCount() > 0)
    FindSelectedDevices(m_pDeviceListView->topLevelItem(0), ONLINE, true);
  QString question;
  if (m_SelectedDevicesList.count() < 2) {
    question = GetRestoreDeviceTxt().arg(pDevice->GetDeviceName());
  } else {
    if (m_strRestoreDevicesTr.isEmpty()) m_strRestoreDevicesTr = Text("ADMIN_RESTORE_DEVICES_DEFAULTS");
    question = m_strRestoreDevicesTr.arg(m_SelectedDevicesList.count());
  }
  if (ZtMessageBox::question(nullptr, Caption(), question, kYes, kNo) != kYes) {
    m_SelectedDevicesList.clear();
    return;
  }
  const QList<COnlineDeviceObj*> devices = m_SelectedDevicesList;
  CDataStore* store = CDataStore::Instance();
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  for (COnlineDeviceObj* device : devices) {
    // A device may have left the store while an earlier one was reset.
    if (store->FindOnlineDevice(device->GetDeviceUDN()) != device) continue;
    if (device->GetDeviceState() != ONLINE || !store->HasDeviceAttrPermission(device)) continue;
    const QString oldName = device->GetDeviceName();
    const QStringList oldLocation = DeviceLocation(device);
    QApplication::restoreOverrideCursor();
    if (RestoreDeviceDefaults(device)) {
      const QString newName = device->GetDeviceName();
      const QStringList newLocation = DeviceLocation(device);
      // With the old values back in the object the save sees what the reset changed.
      SetObjectName(device, oldName);
      SetObjectLocation(device, LocationText(oldLocation));
      SaveDeviceNameLocation(newName, device, newLocation);
      if (device == m_pCurDevice) InitControls(device, false);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  QApplication::restoreOverrideCursor();
  m_SelectedDevicesList.clear();
}
