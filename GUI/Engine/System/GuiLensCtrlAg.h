// GuiLensCtrlAg.h: what the video tile and the administration's camera controls ask of the lens GUI
// agent "GuiLensCtrlAg".
#ifndef ZT_GUIENGINE_GUILENSCTRLAG_H
#define ZT_GUIENGINE_GUILENSCTRLAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_LENSCTRL_AGENT = "GuiLensCtrlAg";

/// The callers' part of the lens agent of one camera, got by name from the factory: binds the
/// camera and sends its iris, focus and zoom steps and automatic modes, each asynchronously; a step
/// is false when it could not be sent. Call PrepFinalRelease before the plug-in's last Release, so
/// that no reply finds the agent gone. GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsLensCtrlAgent.
class IGuiLensCtrlAg {
 public:
  virtual ~IGuiLensCtrlAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  virtual COnlineDeviceObj* GetDevice() = 0;
  /// Drops the cached device agent, as the agents' base does.
  virtual void ClearAgent() = 0;
  /// Releases the held service agent.
  virtual void ClearServiceAgent() = 0;
  /// Takes the agent's sink off its service agent.
  virtual void PrepFinalRelease() = 0;
  /// 0 stop, 1 close, 2 open.
  virtual bool IrisAsync(RK_UINT16 openCloseStop) = 0;
  /// 0 stop, 1 far, 2 near.
  virtual bool FocusAsync(RK_UINT16 nearFarStop) = 0;
  /// 0 stop, 1 the negative zoom axis's direction, 2 the positive one's.
  virtual bool ZoomAsync(RK_UINT16 inOutStop) = 0;
  virtual bool AutoFocusAsync(bool boolAutoFocus) = 0;
  virtual bool AutoIrisAsync(bool boolAutoIris) = 0;
};

/// The plug-in the factory handed out for "GuiLensCtrlAg" as the callers' part of the agent; null
/// for null or for a plug-in that is not one, which callers take as missing.
inline IGuiLensCtrlAg* AsLensCtrlAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiLensCtrlAg*>(plugin); }

#endif
