// GuiMenuCtrlAg.h: what the video tile and the toolbar ask of the camera-menu GUI agent
// "GuiMenuCtrlAg".
#ifndef ZT_GUIENGINE_GUIMENUCTRLAG_H
#define ZT_GUIENGINE_GUIMENUCTRLAG_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_MENUCTRL_AGENT = "GuiMenuCtrlAg";

/// The callers' part of the camera-menu agent, got by name from the factory: binds a camera, opens
/// and closes its own on-screen menu and moves in it; each action goes asynchronously, nothing
/// without a service agent. openMenu and closeMenu are false only when the service agent threw.
/// Call PrepFinalRelease before the plug-in's last Release, so that no reply finds the agent gone.
/// GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsMenuCtrlAgent.
class IGuiMenuCtrlAg {
 public:
  virtual ~IGuiMenuCtrlAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Takes the agent's sink off its service agent.
  virtual void PrepFinalRelease() = 0;
  virtual void up() = 0;
  virtual void down() = 0;
  virtual void left() = 0;
  virtual void right() = 0;
  virtual bool openMenu() = 0;
  virtual bool closeMenu() = 0;
  virtual void escape() = 0;
  virtual void select() = 0;
};

/// The plug-in the factory handed out for "GuiMenuCtrlAg" as the callers' part of the agent; null
/// for null or for a plug-in that is not one, which callers take as missing.
inline IGuiMenuCtrlAg* AsMenuCtrlAgent(IZtPlugin* plugin) { return dynamic_cast<IGuiMenuCtrlAg*>(plugin); }

#endif
