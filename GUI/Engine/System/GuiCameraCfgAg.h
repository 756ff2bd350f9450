// GuiCameraCfgAg.h: what the engine asks of the camera configuration GUI agent "GuiCameraCfgAg".
#ifndef ZT_GUIENGINE_GUICAMERACFGAG_H
#define ZT_GUIENGINE_GUICAMERACFGAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

#include <QString>

class COnlineDeviceObj;

// The value types' enumerations, declared as the camera configuration declares them, so that the
// engine's users need not see the value types.
namespace ZENTORR {
enum _TRI_STATE_CONFIG : int;
}  // namespace ZENTORR
namespace CAMERA_CONFIGURATION {
enum CONTROL_MODE : int;
enum CAMERA_TYPE : int;
enum _TS_AUDIO_HW_INPUT : int;
}  // namespace CAMERA_CONFIGURATION

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_CAMERACFG_AGENT = "GuiCameraCfgAg";

/// The engine's part of the camera configuration agent, got by name from the factory: a camera's
/// configuration, read synchronously.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsCameraCfgAgent.
class IGuiCameraCfgAg {
 public:
  virtual ~IGuiCameraCfgAg() = default;
  /// The device's configuration; `strVpair` is the data store's display name of its pair. False
  /// when the device or its service cannot be had or the read fails; the configuration message is
  /// shown on a failed read only with `bErrMsgDsplyd`.
  virtual bool GetConfiguration(
      COnlineDeviceObj* pDevice, CAMERA_CONFIGURATION::CAMERA_TYPE& nCameraType,
      RK_BOOL& bCameraTypeConfigurable, ZENTORR::_TRI_STATE_CONFIG& nMotionEnabled,
      ZENTORR::_TRI_STATE_CONFIG& nAudioEnabled, ZENTORR::_TRI_STATE_CONFIG& nMCEEnabled,
      CAMERA_CONFIGURATION::CONTROL_MODE& nControlMode, RK_BOOL& bControlModeConfigurable, int& nProtocolAddr,
      int& nFilterLevel, int& nBrightnessMode, RK_UINT32& nBrightnessValue, int& nContrastMode,
      RK_UINT32& nContrastValue, int& nHueMode, RK_UINT32& nHueValue, int& nSaturationMode,
      RK_UINT32& nSaturationValue, RK_BOOL& bPictureQualityLocal, QString& strVpair,
      CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT& nAudioHardware, bool bErrMsgDsplyd) = 0;
};

/// The plug-in the factory handed out for "GuiCameraCfgAg" as the engine's part of the agent; null
/// for null or for a plug-in that is not one.
inline IGuiCameraCfgAg* AsCameraCfgAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiCameraCfgAg*>(plugin); }

#endif
