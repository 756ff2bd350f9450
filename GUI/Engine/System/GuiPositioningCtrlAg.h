// GuiPositioningCtrlAg.h: what the video tile asks of the positioning GUI agent
// "GuiPositioningCtrlAg".
#ifndef ZT_GUIENGINE_GUIPOSITIONINGCTRLAG_H
#define ZT_GUIENGINE_GUIPOSITIONINGCTRLAG_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_POSITIONINGCTRL_AGENT = "GuiPositioningCtrlAg";

/// The callers' part of the positioning agent of one camera, got by name from the factory: binds
/// the camera and steers it by velocity, as a datagram or as an acknowledged action, or to a view
/// object; each operation is false without a device or service agent. Call PrepFinalRelease before
/// the plug-in's last Release, so that no reply finds the agent gone. GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsPositioningCtrlAgent.
class IGuiPositioningCtrlAg {
 public:
  virtual ~IGuiPositioningCtrlAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Takes the agent's sink off its service agent.
  virtual void PrepFinalRelease() = 0;
  /// Through the PTZ lock service while it answers, else as one datagram.
  virtual bool SetVelocityUDP(RK_INT32 xRot, RK_INT32 yRot) = 0;
  /// Acknowledged; at most one in flight, the newest value offered meanwhile goes next.
  virtual bool SetVelocityAsync(RK_INT32 xRot, RK_INT32 yRot) = 0;
  virtual bool ViewObjectAsync(RK_INT32 xRot, RK_INT32 yRot, RK_INT32 zTran, RK_INT32 radius) = 0;
};

/// The plug-in the factory handed out for "GuiPositioningCtrlAg" as the callers' part of the agent;
/// null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiPositioningCtrlAg* AsPositioningCtrlAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiPositioningCtrlAg*>(plugin);
}

#endif
