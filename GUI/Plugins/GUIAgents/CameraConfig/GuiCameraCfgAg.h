// GuiCameraCfgAg.h: the camera configuration GUI agent "GuiCameraCfgAg": a camera's configuration
// and picture quality, and the reset of every camera's picture quality.
#ifndef ZT_GUIAGENTS_GUICAMERACFGAG_H
#define ZT_GUIAGENTS_GUICAMERACFGAG_H

#include "System/CameraConfig.h"
#include "System/GuiBaseAg.h"
#include "System/GuiCameraCfgAg.h"
#include "System/GuiCameraCfgAgAdmin.h"
#include "System/RkTypes.h"

#include <QString>

class COnlineDeviceObj;
class ServiceAgent;
class VideoPair;

/// One instance per process. Reads and writes a camera's configuration over its camera
/// configuration service: a write first reads the device's configuration and changes only the
/// fields it is given. Every object an operation obtains is released before it returns. GUI
/// thread; blocks until the device answers (15 s to read or reset, 45 s to write the whole
/// configuration). Failures are reported as false, a debug line, the logged exception and, where
/// the operation says so, a device message; a device or service agent that cannot be had gives
/// false without a message.
class CGuiCameraCfgAg : public ZtProcessWidePlugin<CGuiCameraCfgAg, CGuiBaseAg>,
                        public IGuiCameraCfgAg,
                        public IGuiCameraCfgAgAdmin {
 public:
  CGuiCameraCfgAg() = default;
  ~CGuiCameraCfgAg() override = default;
  CGuiCameraCfgAg(const CGuiCameraCfgAg&) = delete;
  CGuiCameraCfgAg& operator=(const CGuiCameraCfgAg&) = delete;

  QString GetPluginName() override { return QLatin1String(STR_CAMERACFG_AGENT); }
  QString GetPluginType() override { return QStringLiteral("Agent"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  /// The value form with the pair the data store names `strVpair` (none when it knows no such
  /// name); with an empty name, the system's stored pair, else the data store's default pair.
  bool SendConfiguration(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
                         ZENTORR::_TRI_STATE_CONFIG nMotionEnabled, ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
                         ZENTORR::_TRI_STATE_CONFIG nMCEEnabled,
                         CAMERA_CONFIGURATION::CONTROL_MODE nControlMode, int nProtocolAddr, int nFilterLevel,
                         int nBrightnessMode, RK_UINT32 nBrightnessValue, int nContrastMode,
                         RK_UINT32 nContrastValue, int nHueMode, RK_UINT32 nHueValue, int nSaturationMode,
                         RK_UINT32 nSaturationValue, RK_BOOL bPictureQualityLocal, QString strVpair,
                         CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) override;
  /// Writes the fields over the device's present configuration; the protocol address goes out as
  /// its low 16 bits, the picture settings as a new properties object, and a null `pVPair` keeps
  /// the device's picture quality.
  bool SendConfiguration(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
                         ZENTORR::_TRI_STATE_CONFIG nMotionEnabled, ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
                         ZENTORR::_TRI_STATE_CONFIG nMCEEnabled,
                         CAMERA_CONFIGURATION::CONTROL_MODE nControlMode, int nProtocolAddr, int nFilterLevel,
                         int nBrightnessMode, RK_UINT32 nBrightnessValue, int nContrastMode,
                         RK_UINT32 nContrastValue, int nHueMode, RK_UINT32 nHueValue, int nSaturationMode,
                         RK_UINT32 nSaturationValue, RK_BOOL bPictureQualityLocal, VideoPair* pVPair,
                         CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) override;
  /// The engine's part (IGuiCameraCfgAg): the device's configuration; `strVpair` is the data
  /// store's display name of its pair. A failure shows the configuration message only with
  /// `bErrMsgDsplyd`.
  bool GetConfiguration(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
                        RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
                        ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
                        CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable,
                        int& nProtocolAddr, int& nFilterLevel, int& nBrightnessMode,
                        RK_UINT32& nBrightnessValue, int& nContrastMode, RK_UINT32& nContrastValue,
                        int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
                        RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
                        CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware,
                        bool bErrMsgDsplyd) override;
  /// Resets the device's configuration and reads the restored one.
  bool RestoreDefaults(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
                       RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
                       ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
                       CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable,
                       int& nProtocolAddr, int& nFilterLevel, int& nBrightnessMode,
                       RK_UINT32& nBrightnessValue, int& nContrastMode, RK_UINT32& nContrastValue,
                       int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode, RK_UINT32& nSaturationValue,
                       RK_BOOL& bPictureQualityLocal, QString& strVpair,
                       CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware) override;
  /// Sends the video-quality reset to every camera as one system action; binds no device. True
  /// also when there is no control point or agent to send it with.
  bool ResetPictureQuality() override;
  /// The level (0 "HIGH", 1 "MEDIUM" or "MED", 2 otherwise) and frame-rate text of the device's
  /// pair; false, the outputs untouched, when it holds none.
  virtual bool GetPictureQuality(COnlineDeviceObj* pDevice, int& nResolution, QString& strFrameRate);
  /// Makes the pair of the level and frame-rate text the device's own picture quality; true
  /// without sending anything when the data store knows no such pair.
  virtual bool SetPictureQuality(COnlineDeviceObj* pDevice, int nResolution, QString strFrameRate);

  /// The reading of GetConfiguration and RestoreDefaults on `pAgent`.
  bool GetConfig(ServiceAgent* pAgent, COnlineDeviceObj* pDevice,
                 CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType, RK_BOOL& bCameraTypeConfigurable,
                 ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled, ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled,
                 ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled, CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode,
                 RK_BOOL& bControlModeConfigurable, int& nProtocolAddr, int& nFilterLevel,
                 int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
                 RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
                 RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
                 CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware, bool bErrMsgDsplyd);

 private:
  // The bound device's camera configuration agent with the user id set (one reference for the
  // caller), or null when the device agent or the service agent cannot be had.
  ServiceAgent* CameraAgent(COnlineDeviceObj* pDevice);
};

#endif
