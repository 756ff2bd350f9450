// GuiCameraCfgAg.cpp: a camera's configuration and picture quality through its camera
// configuration service.
#include "GuiCameraCfgAg.h"

#include "ControlPtPlugin.h"
#include "System/CameraConfig.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/ICameraConfigurationAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkGuid.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ServiceAgent.h"
#include "System/VideoPair.h"
#include "System/VideoProperties.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtFactory.h"

#include <QApplication>
#include <QDebug>

#include <string>

namespace {

// Both NewFactoryValue and ZentorrLoader::LoadClass are asked for a CameraConfig by this id, so
// GetConfig and LoadedConfig get the same class.
constexpr int kCameraConfigId = 390;
// Limit for a configuration read; RestoreDefaults also uses it for the reset it sends before
// reading.
constexpr int kReadTimeout = 15;
// Only SendConfiguration writes with this longer limit, three times the read one (45 against 15).
// SetPictureQuality uses kPictureTimeout for its read and its write alike.
constexpr int kWriteTimeout = 45;
constexpr int kPictureTimeout = 15;
constexpr const char* kVideoPropertiesGuid = "BBE5667A-69C2-46f4-B203-804A9A8C8FB4";
constexpr const char* kVideoPairGuid = "9E9E14DF-C375-47c4-A573-12B1A711422D";

using Object = Zentorr<DynamicRef<MultiLock>>;

// The camera configuration part of a service agent, or null.
ICameraConfigurationAgent* CameraPart(ServiceAgent* agent) {
  // Nothing here releases the part on its own, so callers keep the ServiceAgent in a CZtAutoRef
  // for as long as they use the returned pointer.
  INTERFACE_ZT part = nullptr;
  // A null agent is accepted on purpose: callers can pass the result of CameraAgent straight in
  // and test one pointer for both "no agent" and "agent without this interface".
  if (agent == nullptr || agent->QueryInterface(ICameraConfigurationAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<ICameraConfigurationAgent*>(part);
}

// An empty configuration from the framework loader (one reference); a failure is thrown.
CameraConfig* LoadedConfig() {
  // The loader fills in the common base type and the downcast is unchecked, so the id must name
  // the CameraConfig class.
  Object* object = nullptr;
  ZentorrLoader::LoadClass(kCameraConfigId, &object, 1);
  return static_cast<CameraConfig*>(object);
}

// An object of the class GUID from the framework loader (one reference); a failure is thrown.
template <class T>
T* LoadedByGuid(const char* guid) {
  // T is not checked against the GUID. A caller must pair them correctly, as kVideoPairGuid with
  // VideoPair, or the static_cast gives a pointer to the wrong type.
  Object* object = nullptr;
  ZentorrLoader::LoadClass(CRkGuid(guid), &object, 1);
  return static_cast<T*>(object);
}

// Returned by value, so a caller that needs a char pointer must keep the array in a named variable
// while the pointer is in use, as ResetPictureQuality does.
QByteArray UserId() { return CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1(); }

// Writes the trace and the log entry only. Whether the user also sees a message is decided by each
// catch block after this call.
void Failed(const char* operation, const CRkException& e) {
  qDebug("CGuiCameraCfgAg::%s Failed", operation);
  CMsgLogger::Instance()->LogException(e, 1);
}

// Evaluates the catalogue text into UTF-8 words and displays them. If the catalogue gives no text,
// the message is still displayed, with an empty string.
void ShowResetFailure() {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, MSG_ERROR_RESET_PICTURE_QUALITY_0);
  std::string words;
  if (text != nullptr) {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QStringLiteral("Ostrel"));
  // The text is released here because the evaluated words have already been copied into the
  // string.
  if (text != nullptr) text->Release(-1);
}

// The quality word a pair's name carries, and its level; "LOW" whether or not the name holds it.
void Level(const QString& name, int& level, QString& word) {
  // The words are looked for anywhere in the name and case matters, so "High30" would not match
  // and would fall through to the last branch.
  if (name.contains(QLatin1String("HIGH"))) {
    level = 0;
    word = QStringLiteral("HIGH");
  } else if (name.contains(QLatin1String("MED"))) {
    level = 1;
    // "MEDIUM" also contains "MED", so the longer word has to be asked for here. For "MEDIUM7.5"
    // the word length 6 leaves "7.5"; taking "MED" would leave "IUM7.5" as the frame rate.
    word = name.contains(QLatin1String("MEDIUM")) ? QStringLiteral("MEDIUM") : QStringLiteral("MED");
  } else {
    // Any other name lands here, and its word still counts as three characters: "XYZ12" gives
    // level 2 and leaves "12".
    level = 2;
    word = QStringLiteral("LOW");
  }
}

}  // namespace

// Binds this object to pDevice before it asks for the device agent, so the binding left behind is
// that of the last device asked for. Null means there is no device agent or no camera
// configuration service. Callers take over the reference by wrapping the result in a CZtAutoRef
// with 0.
ServiceAgent* CGuiCameraCfgAg::CameraAgent(COnlineDeviceObj* pDevice) {
  SetDevice(pDevice);
  SetAgent();
  if (m_pDeviceAgent == nullptr) return nullptr;
  return GetServiceAgent(GetCameraConfigurationService());
}

// The shared read behind GetConfiguration and RestoreDefaults. The outputs are assigned one after
// another as they are read, so a failure halfway can leave some of them changed; callers should
// use them only after true. It catches its own CRkException and returns false, which keeps the
// callers' catch blocks from reporting the same failure twice.
bool CGuiCameraCfgAg::GetConfig(
    ServiceAgent* pAgent, COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
    RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
    ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
    CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable, int& nProtocolAddr,
    int& nFilterLevel, int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
    RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
    RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware, bool bErrMsgDsplyd) {
  ICameraConfigurationAgent* camera = CameraPart(pAgent);
  // An agent without the camera interface gives false with neither a log entry nor a message.
  if (camera == nullptr) return false;
  try {
    CZtAutoRef<CameraConfig> config(NewFactoryValue<CameraConfig>(kCameraConfigId), 0);
    // This factory call can come back empty, which is checked here, whereas LoadedConfig reports
    // its failure by throwing.
    if (config.IsEmpty()) return false;
    camera->GetConfigurationSync(config.Raw(), kReadTimeout);
    // The getters take an int pointer while the output is an RK_BOOL reference, hence the local.
    // It is set to 0 again before the second getter so that the camera type's flag cannot carry
    // over into the control mode's.
    int configurable = 0;
    config->GetCameraType(&nCameraType, &configurable);
    bCameraTypeConfigurable = configurable;
    config->GetMotionDetectionEnable(&nMotionEnabled);
    config->GetAudioEnable(&nAudioEnabled);
    config->GetTermination(&nMCEEnabled);
    configurable = 0;
    config->GetControlMode(&nControlMode, &configurable, nullptr);
    bControlModeConfigurable = configurable;
    nProtocolAddr = config->GetCameraAddress();
    config->GetAudioHardwareInput(&nAudioHardware);
    CZtAutoRef<VideoProperties> properties(config->GetVideoProperties(), 0);
    nFilterLevel = properties->GetFilterLevel();
    properties->GetBrightness(&nBrightnessMode, &nBrightnessValue);
    properties->GetContrast(&nContrastMode, &nContrastValue);
    properties->GetHue(&nHueMode, &nHueValue);
    properties->GetSaturation(&nSaturationMode, &nSaturationValue);
    bPictureQualityLocal = config->GetLocalQuality();
    CZtAutoRef<VideoPair> pair(config->GetVideoQuality(), 0);
    // The caller gets the data store's display name, not the pair's own name: a pair "MED15"
    // listed as "Medium 15" comes back as "Medium 15". That is the form the QString overload of
    // SendConfiguration looks up again. A configuration without a pair gives an empty string.
    strVpair = CDataStore::Instance()->GetVideoPairDisplayName(pair.Raw());
    return true;
  } catch (const CRkException& e) {
    // The trace says GetConfiguration even when the read was started by RestoreDefaults.
    Failed("GetConfiguration", e);
    // True asks for the message here; false leaves the failure in the log alone.
    if (bErrMsgDsplyd) DisplayCfgMessageLog(pDevice);
    return false;
  }
}

// Obtains the agent and keeps its reference until GetConfig has returned, since GetConfig works on
// the raw pointer.
bool CGuiCameraCfgAg::GetConfiguration(
    COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
    RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
    ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
    CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable, int& nProtocolAddr,
    int& nFilterLevel, int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
    RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
    RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware, bool bErrMsgDsplyd) {
  try {
    CZtAutoRef<ServiceAgent> agent(CameraAgent(pDevice), 0);
    if (agent.IsEmpty()) return false;
    return GetConfig(agent.Raw(), pDevice, nCameraType, bCameraTypeConfigurable, nMotionEnabled,
                     nAudioEnabled, nMCEEnabled, nControlMode, bControlModeConfigurable, nProtocolAddr,
                     nFilterLevel, nBrightnessMode, nBrightnessValue, nContrastMode, nContrastValue, nHueMode,
                     nHueValue, nSaturationMode, nSaturationValue, bPictureQualityLocal, strVpair,
                     nAudioHardware, bErrMsgDsplyd);
  } catch (const CRkException& e) {
    // Reached when obtaining the agent throws; a failed read has already been logged and shown
    // inside GetConfig.
    Failed("GetConfiguration", e);
    if (bErrMsgDsplyd) DisplayCfgMessageLog(pDevice);
    return false;
  }
}

// Resets the camera and then reads it back through the same agent, so the outputs show what the
// device holds after the reset. False does not prove that nothing changed: the reset may have
// succeeded and the read after it failed.
bool CGuiCameraCfgAg::RestoreDefaults(
    COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
    RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
    ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
    CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable, int& nProtocolAddr,
    int& nFilterLevel, int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
    RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
    RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware) {
  try {
    CZtAutoRef<ServiceAgent> agent(CameraAgent(pDevice), 0);
    ICameraConfigurationAgent* camera = CameraPart(agent.Raw());
    if (camera == nullptr) return false;
    // Must come before the read, or the outputs would hold the values from before the reset. If it
    // throws, the outputs are still untouched.
    camera->ResetConfigurationSync(kReadTimeout);
    return GetConfig(agent.Raw(), pDevice, nCameraType, bCameraTypeConfigurable, nMotionEnabled,
                     nAudioEnabled, nMCEEnabled, nControlMode, bControlModeConfigurable, nProtocolAddr,
                     nFilterLevel, nBrightnessMode, nBrightnessValue, nContrastMode, nContrastValue, nHueMode,
                     nHueValue, nSaturationMode, nSaturationValue, bPictureQualityLocal, strVpair,
                     nAudioHardware, true);
  } catch (const CRkException& e) {
    Failed("RestoreDefaults", e);
    DisplayCfgMessageLog(pDevice);
    return false;
  }
}

// Resolves the quality to a VideoPair and hands everything to the pointer overload. A non-empty
// display name is looked up in the data store; an empty one takes the stored system pair, or the
// default pair when nothing is stored. The device is not contacted until the pair is settled.
bool CGuiCameraCfgAg::SendConfiguration(
    COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
    ZENTORR::_TRI_STATE_CONFIG nMotionEnabled, ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
    ZENTORR::_TRI_STATE_CONFIG nMCEEnabled, CAMERA_CONFIGURATION::CONTROL_MODE nControlMode,
    int nProtocolAddr, int nFilterLevel, int nBrightnessMode, RK_UINT32 nBrightnessValue, int nContrastMode,
    RK_UINT32 nContrastValue, int nHueMode, RK_UINT32 nHueValue, int nSaturationMode,
    RK_UINT32 nSaturationValue, RK_BOOL bPictureQualityLocal, QString strVpair,
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) {
  // Declared outside the try block so that its reference lasts until the other overload has
  // returned.
  CZtAutoRef<VideoPair> pair;
  try {
    CDataStore* store = CDataStore::Instance();
    if (!strVpair.isEmpty()) {
      // The data store keeps its own reference to its pairs, so 1 is passed to add one, unlike the
      // 0 used for references handed over. An unknown name gives a null pair, and the camera then
      // keeps its present quality.
      pair = CZtAutoRef<VideoPair>(store->GetVideoPair(strVpair), 1);
    } else {
      const QString stored = store->GetSystemVideoPairXml();
      if (stored.isEmpty()) {
        pair = CZtAutoRef<VideoPair>(store->GetDefaultVideoPair(), 1);
      } else {
        XMLDocument document;
        // The UTF-8 bytes need a named variable because constData points into them during the
        // parse.
        const QByteArray text = stored.toUtf8();
        document.CreateFromString(text.constData());
        XMLElement first;
        document.GetFirstElement(first);
        pair = CZtAutoRef<VideoPair>(LoadedByGuid<VideoPair>(kVideoPairGuid), 0);
        // The pair is filled from the first element of the stored text. Text that cannot be parsed
        // throws, either here or earlier, and ends in the catch below.
        pair->FromXML(first);
      }
    }
  } catch (const CRkException& e) {
    // A pair that cannot be resolved is logged without a message to the user, and nothing has been
    // sent.
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
  // The type of the pair argument selects the overload: a VideoPair pointer here, so this does not
  // call itself.
  return SendConfiguration(pDevice, nCameraType, nMotionEnabled, nAudioEnabled, nMCEEnabled, nControlMode,
                           nProtocolAddr, nFilterLevel, nBrightnessMode, nBrightnessValue, nContrastMode,
                           nContrastValue, nHueMode, nHueValue, nSaturationMode, nSaturationValue,
                           bPictureQualityLocal, pair.Raw(), nAudioHardware);
}

// Reads the camera's configuration, overwrites the fields given and writes the whole object back.
// All changes are made on the local object, so a failure before the final call leaves the device
// as it was.
bool CGuiCameraCfgAg::SendConfiguration(
    COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
    ZENTORR::_TRI_STATE_CONFIG nMotionEnabled, ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
    ZENTORR::_TRI_STATE_CONFIG nMCEEnabled, CAMERA_CONFIGURATION::CONTROL_MODE nControlMode,
    int nProtocolAddr, int nFilterLevel, int nBrightnessMode, RK_UINT32 nBrightnessValue, int nContrastMode,
    RK_UINT32 nContrastValue, int nHueMode, RK_UINT32 nHueValue, int nSaturationMode,
    RK_UINT32 nSaturationValue, RK_BOOL bPictureQualityLocal, VideoPair* pVPair,
    CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) {
  try {
    CZtAutoRef<ServiceAgent> agent(CameraAgent(pDevice), 0);
    ICameraConfigurationAgent* camera = CameraPart(agent.Raw());
    if (camera == nullptr) return false;
    // Read first: whatever this operation does not set keeps the device's value.
    CZtAutoRef<CameraConfig> config(LoadedConfig(), 0);
    camera->GetConfigurationSync(config.Raw(), kReadTimeout);
    config->SetCameraType(nCameraType);
    config->SetMotionDetectionEnable(nMotionEnabled);
    config->SetAudioEnable(nAudioEnabled);
    config->SetTermination(nMCEEnabled);
    config->SetControlMode(nControlMode);
    // Only the low 16 bits go out: 0x1A345 is sent as 0xA345. Going through unsigned int keeps the
    // mask well defined for a negative address, where -1 becomes 0xFFFF.
    config->SetCameraAddress(static_cast<unsigned short>(static_cast<unsigned int>(nProtocolAddr) & 0xFFFFU));
    config->SetAudioHardwareInput(nAudioHardware);
    // The picture settings are put in a new object that replaces the one read from the device, so
    // the filter level and all four mode and value pairs have to be set on it.
    CZtAutoRef<VideoProperties> properties(LoadedByGuid<VideoProperties>(kVideoPropertiesGuid), 0);
    properties->SetFilterLevel(static_cast<CAMERA_CONFIGURATION::FILTER_LEVEL>(nFilterLevel));
    properties->SetBrightness(nBrightnessMode, nBrightnessValue);
    properties->SetContrast(nContrastMode, nContrastValue);
    properties->SetHue(nHueMode, nHueValue);
    properties->SetSaturation(nSaturationMode, nSaturationValue);
    config->SetVideoProperties(properties.Raw());
    // The local flag travels with the pair. With a null pair neither is touched, and
    // bPictureQualityLocal has no effect.
    if (pVPair != nullptr) config->SetVideoQuality(pVPair, bPictureQualityLocal);
    camera->SetConfigurationSync(config.Raw(), kWriteTimeout);
    return true;
  } catch (const CRkException& e) {
    Failed("SendConfiguration", e);
    // A camera with a stream configuration service reports its own failures.
    const bool streams =
        pDevice != nullptr && pDevice->GetServices().contains(GetStreamConfigurationService());
    // The failure is already in the log either way; this decides only the message. A null device
    // counts as one without the stream service.
    if (!streams) DisplayMessageLog(pDevice);
    return false;
  }
}

// Goes through the control-point plug-in instead of CameraAgent, so the current device binding is
// neither used nor changed. True means only that nothing threw: it is also returned when there is
// no plug-in, no control point or no camera interface, and then no reset is sent.
bool CGuiCameraCfgAg::ResetPictureQuality() {
  GenericPluginParams params(STR_CTRLPOINT_PLUGIN, nullptr);
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1 || plugin == nullptr) return true;
  // Holds the plug-in until the function ends. The service agent obtained from its control point
  // lives in the inner block and is therefore released first.
  CZtAutoRef<IZtPlugin> cp(plugin, 0);
  ZentorrControlPoint* point = AsControlPoint(plugin);
  if (point == nullptr) return true;
  try {
    // An agent of no device: its reset goes to every camera of the installation.
    const QByteArray type = GetCameraConfigurationService().toLatin1();
    CZtAutoRef<ServiceAgent> agent(point->GetServiceAgent(type.constData()), 0);
    ICameraConfigurationAgent* camera = CameraPart(agent.Raw());
    if (camera != nullptr) {
      const QByteArray user = UserId();
      // The user is set on the agent before the action that is sent through it.
      agent->SetUserID(user.constData());
      camera->ResetSystemVideoQuality();
    }
    return true;
  } catch (const CRkException& e) {
    qDebug("Error resetting video configuration");
    CMsgLogger::Instance()->LogException(e, 1);
    // Takes one override cursor off before the message appears, so that the user does not meet it
    // under a busy cursor. Qt ignores the call when none is set.
    QApplication::restoreOverrideCursor();
    ShowResetFailure();
    return false;
  }
}

// Splits the name of the camera's pair into a level and a frame-rate text. Both outputs are
// assigned only at the end, so any false return leaves them as they were.
bool CGuiCameraCfgAg::GetPictureQuality(COnlineDeviceObj* pDevice, int& nResolution, QString& strFrameRate) {
  try {
    CZtAutoRef<ServiceAgent> agent(CameraAgent(pDevice), 0);
    ICameraConfigurationAgent* camera = CameraPart(agent.Raw());
    if (camera == nullptr) return false;
    CZtAutoRef<CameraConfig> config(LoadedConfig(), 0);
    camera->GetConfigurationSync(config.Raw(), kPictureTimeout);
    CZtAutoRef<VideoPair> pair(config->GetVideoQuality(), 0);
    // A camera whose configuration has no pair is an ordinary case: false, without a log entry or
    // a message.
    if (pair.IsEmpty()) return false;
    const QString name = QString::fromStdString(pair->GetName());
    int level = 2;
    QString word;
    Level(name, level, word);
    // Counted explicitly: a name shorter than its word ("LO") has no frame rate, where a
    // negative count would give the whole name.
    const qsizetype keep = name.size() > word.size() ? name.size() - word.size() : 0;
    nResolution = level;
    // The rate is taken from the end of the name by length: "HIGH30" has 6 characters, the word 4,
    // so the last 2 give "30".
    strFrameRate = name.right(keep);
    return true;
  } catch (const CRkException& e) {
    Failed("GetPictureQuality", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}

// Builds a pair name from level and rate, looks it up in the data store and writes the
// configuration just read back with that pair. It is the counterpart of GetPictureQuality, using
// the same levels.
bool CGuiCameraCfgAg::SetPictureQuality(COnlineDeviceObj* pDevice, int nResolution, QString strFrameRate) {
  try {
    CZtAutoRef<ServiceAgent> agent(CameraAgent(pDevice), 0);
    ICameraConfigurationAgent* camera = CameraPart(agent.Raw());
    if (camera == nullptr) return false;
    CZtAutoRef<CameraConfig> config(LoadedConfig(), 0);
    camera->GetConfigurationSync(config.Raw(), kPictureTimeout);
    CDataStore* store = CDataStore::Instance();
    VideoPair* pair = nullptr;
    if (nResolution == 0) {
      pair = store->GetVideoPairByName(QStringLiteral("HIGH") + strFrameRate);
    } else if (nResolution == 1) {
      pair = store->GetVideoPairByName(QStringLiteral("MEDIUM") + strFrameRate);
      // Installations may list either spelling, so level 1 with "15" tries "MEDIUM15" and then
      // "MED15".
      if (pair == nullptr) pair = store->GetVideoPairByName(QStringLiteral("MED") + strFrameRate);
    } else {
      // Every level other than 0 and 1 is treated as low, so 5 with "15" asks for "LOW15".
      pair = store->GetVideoPairByName(QStringLiteral("LOW") + strFrameRate);
    }
    // A name the data store does not know is not an error here: nothing is written and the result
    // is still true. The pair is borrowed from the store and so is not released.
    if (pair != nullptr) {
      // The 1 marks the quality as the camera's own, whatever the flag was before.
      config->SetVideoQuality(pair, 1);
      camera->SetConfigurationSync(config.Raw(), kPictureTimeout);
    }
    return true;
  } catch (const CRkException& e) {
    Failed("SetPictureQuality", e);
    DisplayMessageLog(pDevice);
    return false;
  }
}
