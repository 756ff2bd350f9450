// GuiVirtualEvAg.h: what the administration asks of the virtual-event GUI agent "GuiVirtualEvAg".
#ifndef ZT_GUIENGINE_GUIVIRTUALEVAG_H
#define ZT_GUIENGINE_GUIVIRTUALEVAG_H

#include "System/ZtAutoDeletePtrList.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class CVirtualEvItem;

/// The administration's part of the virtual-event agent, got by name from the factory: the virtual
/// alarm arrays' events read and stored synchronously on the GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agent derives from it beside its plug-in base; reach it with AsVirtualEventAgent.
class IGuiVirtualEvAg {
 public:
  virtual ~IGuiVirtualEvAg() = default;
  /// Fills the array's cache from the device and the registry and marks its configuration read;
  /// false, the cache as it was, on any failure.
  virtual bool GetVAAConfiguration(COnlineDeviceObj* pDevice) = 0;
  /// Appends the items of every online virtual alarm array (the caller owns them); the number of
  /// arrays that yielded a configuration.
  virtual int QueryVAADevices(ZtAutoDeletePtrList<CVirtualEvItem>* pVirtualEvList) = 0;
  /// Appends one item per index of the array that holds a combined event; true when at least one
  /// index answered.
  virtual bool QueryVAADevice(COnlineDeviceObj* pDevice,
                              ZtAutoDeletePtrList<CVirtualEvItem>* pVirtualEvList) = 0;
  /// Resets the array input the item was saved to and frees its index; false, nothing sent, for an
  /// index out of the array.
  virtual bool DeleteVirtualAAItem(CVirtualEvItem* pVirtualEvItem) = 0;
  /// Saves the item into its array (a new item gets an array and a free index) and, with
  /// `bConfigChanged`, its combined event; false after a message box, or when the array cannot be
  /// reached.
  virtual bool AddVirtualAAItem(CVirtualEvItem* pVirtualEvItem, bool bConfigChanged) = 0;
};

/// The plug-in the factory handed out for "GuiVirtualEvAg" as the administration's part of the
/// agent; null for null or for a plug-in that is not one, which callers take as missing.
inline IGuiVirtualEvAg* AsVirtualEventAgent(IZtPlugin* plugin) {
  return dynamic_cast<IGuiVirtualEvAg*>(plugin);
}

#endif
