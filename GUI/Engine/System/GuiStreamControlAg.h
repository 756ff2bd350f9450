// GuiStreamControlAg.h: what the video tile asks of the stream control GUI agent "GuiStreamControlAg".
#ifndef ZT_GUIENGINE_GUISTREAMCONTROLAG_H
#define ZT_GUIENGINE_GUISTREAMCONTROLAG_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class DeviceAgent;
class StreamControlAgent;

/// The tile's part of the stream control agent of one device, got by name from the factory: binds
/// the device and the device agent to reach it through, and hands out the service agent the player
/// drives the session with.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the calls without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsGuiStreamControl.
class IGuiStreamControlAg {
 public:
  virtual ~IGuiStreamControlAg() = default;
  /// Binds `device` (null allowed), as the agents' base does.
  virtual void SetDevice(COnlineDeviceObj* device) = 0;
  /// Takes `agent` as the device agent, with a reference of its own, as the agents' base does.
  virtual void SetDeviceAgentPtr(DeviceAgent* agent) = 0;
  /// The device agent held, no reference added; null when none.
  virtual DeviceAgent* GetDeviceAgentPtr() = 0;
  /// Releases the device agent held, as the agents' base does.
  virtual void ClearAgent() = 0;
  /// The service agent with a fresh reference for the caller; null when none. Throws CRkException
  /// when the device agent cannot be had.
  virtual StreamControlAgent* GetAgent() = 0;
};

/// The plug-in the factory handed out for "GuiStreamControlAg" as the tile's part of the agent;
/// null for null or for a plug-in that is not one.
inline IGuiStreamControlAg* AsGuiStreamControl(IZtPlugin* plugin) {
  return dynamic_cast<IGuiStreamControlAg*>(plugin);
}

#endif
