// GuiCameraCfgAgAdmin.h: what the administration asks of the camera configuration GUI agent "GuiCameraCfgAg"
// beyond the engine's reads.
#ifndef ZT_GUIENGINE_GUICAMERACFGAGADMIN_H
#define ZT_GUIENGINE_GUICAMERACFGAGADMIN_H

#include "System/GuiCameraCfgAg.h"
#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;
class VideoPair;

/// The administration's part of the camera configuration agent, got by name from the factory: a camera's
/// configuration sent or set back to its defaults, and the picture qualities reset, each synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsCameraCfgAgentAdmin.
class IGuiCameraCfgAgAdmin {
 public:
  virtual ~IGuiCameraCfgAgAdmin() = default;
  /// Sends the camera's configuration, `strVpair` the data store's display name of its pair; false
  /// when the device or its service cannot be had or the send fails.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
                                 ZENTORR::_TRI_STATE_CONFIG nMotionEnabled,
                                 ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
                                 ZENTORR::_TRI_STATE_CONFIG nMCEEnabled,
                                 CAMERA_CONFIGURATION::CONTROL_MODE nControlMode, int nProtocolAddr,
                                 int nFilterLevel, int nBrightnessMode, RK_UINT32 nBrightnessValue,
                                 int nContrastMode, RK_UINT32 nContrastValue, int nHueMode,
                                 RK_UINT32 nHueValue, int nSaturationMode, RK_UINT32 nSaturationValue,
                                 RK_BOOL bPictureQualityLocal, QString strVpair,
                                 CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) = 0;
  /// As above with the pair itself.
  virtual bool SendConfiguration(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE nCameraType,
                                 ZENTORR::_TRI_STATE_CONFIG nMotionEnabled,
                                 ZENTORR::_TRI_STATE_CONFIG nAudioEnabled,
                                 ZENTORR::_TRI_STATE_CONFIG nMCEEnabled,
                                 CAMERA_CONFIGURATION::CONTROL_MODE nControlMode, int nProtocolAddr,
                                 int nFilterLevel, int nBrightnessMode, RK_UINT32 nBrightnessValue,
                                 int nContrastMode, RK_UINT32 nContrastValue, int nHueMode,
                                 RK_UINT32 nHueValue, int nSaturationMode, RK_UINT32 nSaturationValue,
                                 RK_BOOL bPictureQualityLocal, VideoPair* pVPair,
                                 CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT nAudioHardware) = 0;
  /// Sets the camera back to its defaults and reads them into the outputs.
  virtual bool RestoreDefaults(COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
                               RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
                               ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled,
                               ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
                               CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode,
                               RK_BOOL& bControlModeConfigurable, int& nProtocolAddr, int& nFilterLevel,
                               int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
                               RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue,
                               int& nSaturationMode, RK_UINT32& nSaturationValue,
                               RK_BOOL& bPictureQualityLocal, QString& strVpair,
                               CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware) = 0;
  /// Resets the picture qualities of every camera.
  virtual bool ResetPictureQuality() = 0;
};

/// The plug-in the factory handed out for "GuiCameraCfgAg" as the administration's part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiCameraCfgAgAdmin* AsCameraCfgAgentAdmin(IZtPlugin* plugin) {
  return dynamic_cast<IGuiCameraCfgAgAdmin*>(plugin);
}

#endif
