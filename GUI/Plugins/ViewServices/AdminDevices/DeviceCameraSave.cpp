// DeviceCameraSave.cpp: the camera panel's save: the camera's attributes through the device
// manager, its configuration through the camera configuration agent, the chosen stream preset,
// and the change log of the operator's picture settings.
#include "AdminDevicesCommon.h"
#include "AdminNeighbours.h"
#include "DeviceCameraCtrls.h"

#include "AdminDevicesTab.h"
#include "GuiCameraCfgAg.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/SrvMotionDevicePlugin.h"
#include "System/VSrvAudioTab.h"
#include "System/VideoPair.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QSpinBox>

namespace {

constexpr const char* kCameraClass = "COnlineCameraDeviceObj";
constexpr int kAudioHardwareUnsupported = -1;

COnlineCameraDeviceObj* AsCameraObject(COnlineDeviceObj* device) {
  return static_cast<COnlineCameraDeviceObj*>(device);
}

// A catalogue message of "GUI/MsgGUIGen" with up to five text parameters, as the operator reads it.
QString Catalogue(RK_UINT32 id, const QList<QByteArray>& args) {
  return CatalogueLookup(id, args).value_or(QString::number(id, 16));
}

void Display(RK_UINT32 id, const QList<QByteArray>& args) {
  CMsgLogger::Instance()->DisplayMessage(Catalogue(id, args), QLatin1String(kCaption));
}

bool Shown(const QWidget* widget) { return widget != nullptr && widget->isEnabled() && !widget->isHidden(); }

// Whether the camera offers the service the session store knows by `shortName`.
bool Offers(COnlineDeviceObj* device, const char* shortName) {
  QString type;
  return CDataStore::Instance()->GetServiceInfo(QLatin1String(shortName), &type, nullptr) &&
         !type.isEmpty() && device->GetServices().contains(type);
}

QString ItemText(const QComboBox* combo, int index) {
  return combo != nullptr ? combo->itemText(index) : QString();
}

// What the configuration part changes in the object, so that a failed send can put it back.
struct ConfigSnapshot {
  COnlineCameraDeviceObj::Config config;
  int audio;
};

}  // namespace

void CDeviceCameraCtrls::LogChange(unsigned int message, COnlineCameraDeviceObj* camera,
                                   const QString& before, const QString& after) {
  const QString user = CDataStore::Instance()->GetPreferences()->GetUserName();
  CMsgLogger::Instance()->LogText(
      Catalogue(message, {user.toUtf8(), camera->GetDeviceName().toUtf8(), camera->GetDeviceUDN().toLatin1(),
                          before.toLatin1(), after.toLatin1()}),
      0);
}

bool CDeviceCameraCtrls::SaveVideoDeviceProperties(COnlineDeviceObj* pDevice, bool bSaveAlways) {
  if (pDevice == nullptr || m_pAdminDeviceTab == nullptr ||
      pDevice->GetClassName() != QLatin1String(kCameraClass) || !IsDeviceTypeOf(pDevice, kCameraClass))
    return true;
  COnlineCameraDeviceObj* camera = AsCameraObject(pDevice);
  bool result = true;
  if ((bSaveAlways || m_pAdminDeviceTab->AttributesChanged()) && Shown(m_pCameraAttrBox))
    result = SaveCameraAttributes(camera);
  bool configure = bSaveAlways || m_pAdminDeviceTab->ConfigurationChanged();
  if (!configure && m_pMotionPlugin != nullptr)
    configure = m_pMotionPlugin->IsMotionServiceCBModified(camera);
  if (!configure && m_pAudioTab != nullptr) configure = m_pAudioTab->IsAudioServiceCBModified(camera);
  if (!configure || !Shown(m_pCameraCfgBox)) return result;
  return SaveCameraConfiguration(camera) && result;
}

bool CDeviceCameraCtrls::SaveCameraAttributes(COnlineCameraDeviceObj* camera) {
  bool result = true;
  try {
    CZtAutoRef<IZtPlugin> plugin(CFactory::Instance()->GetPlugin("DMAbstract"), 0);
    if (plugin.IsEmpty() != 0) return true;
    IDMAbstract* dm = AsDeviceManager(&*plugin);
    const QString udn = camera->GetDeviceUDN();
    // Each row is written on its own; a refused one is reported and the rest still go.
    auto write = [&](const char* key, const QString& value) {
      if (dm->SetDeviceAttributeValue(udn, QLatin1String(key), value)) return true;
      Display(MSG_ERROR_DEVICE_ATTRIBUTE_1, {camera->GetDeviceName().toUtf8()});
      result = false;
      return false;
    };
    if (write("SYS_PERM_Group", dm->ConvertStringListToString(m_CameraGroupList)))
      camera->SetCameraGroups(m_CameraGroupList);
    if (write("audioAssoc", dm->ConvertStringListToString(m_AudioAssocList)))
      camera->SetAudioAssoc(m_AudioAssocList);
    if (m_pEnableMultiCastRB != nullptr) {
      const bool multicast = m_pEnableMultiCastRB->isChecked();
      if (write("enable", multicast ? QStringLiteral("1") : QStringLiteral("0")))
        camera->SetMulticastEnabled(multicast);
    }
    if (m_pCameraNumber != nullptr) {
      const int number = m_pCameraNumber->value();
      if (write("CameraNumber", QString::number(number))) camera->SetCameraNumber(number);
    }
    // Only a user who is shown the mark may change it.
    if (m_pCovertCameraCB != nullptr && !m_pCovertCameraCB->isHidden()) {
      const bool covert = m_pCovertCameraCB->isChecked();
      if (write("CovertCamera", covert ? QStringLiteral("1") : QStringLiteral("0")))
        camera->SetCovert(covert);
    }
    if (m_pMotionPlugin != nullptr && m_pMotionPlugin->AttributeHasChanged()) {
      const QString comment = m_pMotionPlugin->GetMotionDetectionComment();
      if (write("Alarm_Comment", comment)) camera->SetCameraAlarmComment(comment);
      const int number = m_pMotionPlugin->GetMotionDetectionNumber();
      if (write("AlarmNumber", QString::number(number))) camera->SetCameraAlarmNumber(number);
      const int severity = m_pMotionPlugin->GetMotionDetectionSeverity();
      if (write("Alarm_Severity", QString::number(severity))) camera->SetCameraAlarmSeverity(severity);
    }
    if (m_pCameraTypeCB != nullptr) {
      const int type = m_pCameraTypeCB->currentIndex();
      if (write("CameraType", QString::number(type))) {
        camera->SetCameraType(type);
        // The reload reads the camera's own idea of its type, which is the one being replaced:
        // the operator's choice stays what the send carries.
        camera->LoadDeviceCfg();
        camera->SetCameraType(type);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    result = false;
  }
  return result;
}

bool CDeviceCameraCtrls::SaveCameraConfiguration(COnlineCameraDeviceObj* camera) {
  const ConfigSnapshot before{camera->GetConfig(), camera->GetAudio()};
  auto restore = [&]() {
    camera->SetConfig(before.config);
    camera->SetAudio(before.audio);
  };
  bool result = false;
  bool sent = false;
  VideoPair* pair = nullptr;
  bool systemPair = false;
  try {
    if (m_pMotionPlugin != nullptr) m_pMotionPlugin->SaveMotionServiceCB(camera);
    if (m_pAudioTab != nullptr) m_pAudioTab->SaveAudioServiceCB(camera);
    camera->SetMCEEnabled(m_pMCEServiceCB == nullptr || m_pMCEServiceCB->isHidden()
                              ? TS_UNSUPPORTED
                              : (m_pMCEServiceCB->isChecked() ? TS_ENABLED : TS_DISABLED));

    // The picture-quality test reads the object before the page is stored in it.
    const QString current = m_pPicQualityCB != nullptr ? m_pPicQualityCB->currentText() : QString();
    const QString storedName = camera->GetPictureQualityName();
    // A camera left on the system-settings or custom entry has no stored name, so it counts as
    // changed at every save.
    const bool qualityChanged =
        (camera->GetPictureQualityLocal() == 0 && current != m_strUseSystemSettingsCMTr) ||
        (!storedName.isEmpty() && current == m_strCustomCMTr) || current != storedName;

    if (m_pFilterLevel != nullptr && camera->GetFilterLevel() != m_pFilterLevel->currentIndex())
      LogChange(MSG_INFO_CAMERA_FILTER_LEVEL_5, camera, ItemText(m_pFilterLevel, camera->GetFilterLevel()),
                m_pFilterLevel->currentText());
    if (m_pRadeziraz != nullptr && camera->GetControlMode() != m_pRadeziraz->currentIndex())
      LogChange(MSG_INFO_CAMERA_CONTROL_MODE_5, camera, ItemText(m_pRadeziraz, camera->GetControlMode()),
                m_pRadeziraz->currentText());
    if (m_pProtocolAddr != nullptr && camera->GetProtocolAddress() != m_pProtocolAddr->value())
      LogChange(MSG_INFO_CAMERA_PROTOCOL_ADDRESS_5, camera, QString::number(camera->GetProtocolAddress()),
                QString::number(m_pProtocolAddr->value()));
    const struct {
      unsigned int message;
      unsigned int stored;
      QSlider* slider;
    } values[] = {
        {MSG_INFO_CAMERA_BRIGHTNESS_5, camera->GetBrightnessValue(), m_pBrightnessValue},
        {MSG_INFO_CAMERA_CONTRAST_5, camera->GetContrastValue(), m_pContrastValue},
        {MSG_INFO_CAMERA_HUE_5, camera->GetHueValue(), m_pHueValue},
        {MSG_INFO_CAMERA_SATURATION_5, camera->GetSaturationValue(), m_pSaturationValue},
    };
    for (const auto& v : values) {
      if (v.slider != nullptr && static_cast<int>(v.stored) != v.slider->value())
        LogChange(v.message, camera, QString::number(v.stored), QString::number(v.slider->value()));
    }
    if (qualityChanged) LogChange(MSG_INFO_CAMERA_PICTURE_QUALITY_5, camera, storedName, current);

    if (m_pFilterLevel != nullptr) camera->SetFilterLevel(m_pFilterLevel->currentIndex());
    if (m_pRadeziraz != nullptr) camera->SetControlMode(m_pRadeziraz->currentIndex());
    if (m_pProtocolAddr != nullptr) camera->SetProtocolAddress(m_pProtocolAddr->value());
    auto value = [](const QSlider* slider, unsigned int stored) {
      return slider != nullptr ? static_cast<unsigned int>(slider->value()) : stored;
    };
    if (m_pBrightnessMode != nullptr) camera->SetBrightnessMode(m_pBrightnessMode->currentIndex());
    camera->SetBrightnessValue(value(m_pBrightnessValue, camera->GetBrightnessValue()));
    if (m_pContrastMode != nullptr) camera->SetContrastMode(m_pContrastMode->currentIndex());
    camera->SetContrastValue(value(m_pContrastValue, camera->GetContrastValue()));
    if (m_pHueMode != nullptr) camera->SetHueMode(m_pHueMode->currentIndex());
    camera->SetHueValue(value(m_pHueValue, camera->GetHueValue()));
    if (m_pSaturationMode != nullptr) camera->SetSaturationMode(m_pSaturationMode->currentIndex());
    camera->SetSaturationValue(value(m_pSaturationValue, camera->GetSaturationValue()));
    // The page binds no audio input choice.
    camera->SetAudioHardware(kAudioHardwareUnsupported);

    CAdminPluginAs<IGuiCameraCfgAgAdmin> agent;
    agent = CFactory::Instance()->GetPlugin(STR_CAMERACFG_AGENT);
    if (agent.IsEmpty() != 0) {
      // Nothing reached the camera: the operator must not take the change for a saved one.
      m_pAdminDeviceTab->LogMissingPlugin(STR_CAMERACFG_AGENT);
      restore();
      return false;
    }
    systemPair = current == m_strUseSystemSettingsCMTr;
    pair = GetPQVideoPair(camera);
    result = agent->SendConfiguration(
        camera, static_cast<CAMERA_CONFIGURATION::CAMERA_TYPE>(camera->GetCameraType()),
        static_cast<ZENTORR::_TRI_STATE_CONFIG>(camera->GetMotionEnabled()),
        static_cast<ZENTORR::_TRI_STATE_CONFIG>(camera->GetAudioEnabled()),
        static_cast<ZENTORR::_TRI_STATE_CONFIG>(camera->GetMCEEnabled()),
        static_cast<CAMERA_CONFIGURATION::CONTROL_MODE>(camera->GetControlMode()),
        camera->GetProtocolAddress(), camera->GetFilterLevel(), camera->GetBrightnessMode(),
        camera->GetBrightnessValue(), camera->GetContrastMode(), camera->GetContrastValue(),
        camera->GetHueMode(), camera->GetHueValue(), camera->GetSaturationMode(),
        camera->GetSaturationValue(), camera->GetPictureQualityLocal(), pair,
        static_cast<CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT>(camera->GetAudioHardware()));
    sent = result;
    if (!result && Offers(camera, "StreamConfiguration")) {
      Display(MSG_ERROR_STREAM_PRESET_CONFIG_0, {});
      CancelSelections();
    }
    // A system-settings pair was made for this send; a named one is the store's.
    if (systemPair && pair != nullptr) pair->Release(-1);
    pair = nullptr;
    if (result && qualityChanged) result = SetHDPictureQuality(camera) != 0;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    if (systemPair && pair != nullptr) pair->Release(-1);
    result = false;
  }
  // A refused preset leaves the sent configuration the camera's.
  if (!sent) restore();
  return result;
}
