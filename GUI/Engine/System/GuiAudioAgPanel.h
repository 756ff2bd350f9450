// GuiAudioAgPanel.h: what the audio tab asks of the audio input and output GUI agents
// ("GuiAudioInputAg", "GuiAudioOutputAg"): their group boxes on a camera's audio page.
#ifndef ZT_GUIENGINE_GUIAUDIOAGPANEL_H
#define ZT_GUIENGINE_GUIAUDIOAGPANEL_H

#include "System/RkTypes.h"
#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class QWidget;

/// The audio page's part of an audio agent, got by name from the factory. GUI thread.
///
/// It has no out-of-line function and no base, so every caller has its type information and the
/// sanitizers' type check follows the call without the agent's own class, which stays in its
/// plug-in. The agents' shared base derives from it beside its plug-in base; reach it with
/// AsAudioAgentPanel.
class IGuiAudioAgPanel {
 public:
  virtual ~IGuiAudioAgPanel() = default;
  /// The agent's result of applying the page: non-zero when it changed something.
  virtual RK_BOOL ApplyChanges() = 0;
  virtual void CancelChanges() = 0;
  /// Shows the agent's group box under `pParent` for a device with the service, hides it otherwise.
  virtual void AddWidget(COnlineDeviceObj* pOnlineDeviceObj, QWidget* pParent) = 0;
  /// Whether the group box was shown for the last device.
  virtual RK_BOOL WidgetActive() = 0;
};

/// The plug-in the factory handed out for an audio agent's name as its audio-page part; null for
/// null or for a plug-in that is not one, which callers take as no agent.
inline IGuiAudioAgPanel* AsAudioAgentPanel(IZtPlugin* plugin) {
  return dynamic_cast<IGuiAudioAgPanel*>(plugin);
}

#endif
