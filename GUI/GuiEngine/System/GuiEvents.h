// GuiEvents.h: every custom Qt event and message number the GUI uses, in one place.
#ifndef ZT_GUIENGINE_GUIEVENTS_H
#define ZT_GUIENGINE_GUIEVENTS_H

#include <QEvent>

#include <cstddef>

namespace ZtGuiEvent {
/// Jog, shuttle and twist of the input devices.
constexpr int kJogShuttle = 1925;
/// Joystick moves of the input devices.
constexpr int kJoystick = 1926;
/// A button and an axis of the console keyboard in its raw form.
constexpr int kConsoleButton = 1201;
constexpr int kConsoleAxis = 1202;
/// A remote-UI action for the main view (posted from the UPnP threads).
constexpr int kRemoteUiMonitor = 1963;
/// The device manager's progress for the main window's status bar (CUpdateStatusBar).
constexpr int kUpdateStatusBar = 1944;

/// Work handed to the GUI thread from any thread (the factory's queued
/// library unloads, the logger's message boxes).
constexpr int kGuiThreadCall = 2100;
/// The processor-load monitor's report to its handler (CCpuLoadEvent, PerfMon.h).
constexpr int kCpuLoad = 2110;

/// Events the message stack hands on to the receivers registered for their type.
constexpr int kSystemDeviceChanged = 1945;
constexpr int kSecurityModeChanged = 1946;
/// The export events (GUI/Common/Include/CustomEvents.h): a live export's progress, the export
/// manager's notes to itself, an export's progress and end.
constexpr int kLiveExportUpdate = 1947;
constexpr int kExportManagerUpdate = 1957;
constexpr int kExportUpdate = 1958;
constexpr int kDeviceListUpdated = 1948;
constexpr int kIpCameraConfigState = 1967;
/// The message stack's own message, carrying a message id and a device.
constexpr int kAppMessage = 3500;

/// Replies of the media agents' sinks, posted from the reply threads to the sink's owner: a failed
/// asynchronous action (CActionFailed), an audio stream catalog (CAudioOutQuery) and connected
/// audio stream parameters (CAudioOutConnect).
constexpr int kActionFailed = 1930;
constexpr int kAudioOutQuery = 1937;
constexpr int kAudioOutConnect = 1938;
/// The video output agent's replies to a video sink: a catalog (CVidOutQuery) and connected
/// stream parameters (CVidOutConnect).
constexpr int kVidOutQuery = 1900;
constexpr int kVidOutConnect = 1901;

/// Encoded frames handed to a decoder (CEncImgReady, CEncodedAudioReady) and the frames a live
/// export's decoders hand on to the video export service (CExportImgReady, CExportAudioReady).
constexpr int kEncImgReady = 1888;
constexpr int kEncodedAudioReady = 1936;
constexpr int kExportImgReady = 1915;
constexpr int kExportAudioReady = 1941;
/// The AV player's notice that an audio-video stream was created.
constexpr int kAVStreamCreated = 2007;

/// The AV player's events to a tile (AVPlayerEvents.h): where a recorded stream's play stands,
/// a lost stream, the time of the frame drawn, and what the stream carries.
constexpr int kStreamPositionUpdate = 2004;
constexpr int kStreamRestartRequest = 2005;
constexpr int kMPFDateTime = 2050;
constexpr int kMPFStreamInfoUpdate = 2051;

/// The generic message a workspace or a tile posts to itself to finish work after the event loop
/// turned (CGenericMsg, MediaWorkspace.h).
constexpr int kGenericMsg = 2002;

/// The administration tabs' own events: a device came or went (1916), re-select a list row
/// (CUpdateListViewItem, 1927), the lazy set-up of a tab at the first showing of its page
/// (CInitAdminTab, 1932) and the end of a device refresh (1940).
constexpr int kAdminDeviceAddedRemoved = 1916;
constexpr int kAdminUpdateListViewItem = 1927;
constexpr int kAdminInitTab = 1932;
constexpr int kAdminDeviceRefreshDone = 1940;

/// A device tree's row gets a new icon and text (CUpdateListViewPixmap of the device tree widget).
constexpr int kUpdateListViewPixmap = 1917;

/// The search timeline's interval query to its search data model: one result (CSearchResults,
/// also a catalogue page for a search tab), progress and end (CUpdateSearchResultsEvent), and the
/// query object's end, after which a waiting search starts (CQuickSearchThreadEvent).
constexpr int kSearchResults = 1899;
constexpr int kUpdateSearchResults = 1961;
constexpr int kQuickSearchThread = 1960;

/// The motion editor's status of its camera's motion detection (CMotionDeviceUpdateEvent) and the
/// outcome of an asynchronous device-agent look-up (CGetDeviceAgentAsyncEvent).
constexpr int kMotionDeviceStatus = 1923;
constexpr int kDeviceAgentReply = 1931;

/// Every number above; a new one joins the list, which must hold no repeat.
constexpr int kAll[] = {kJogShuttle,
                        kJoystick,
                        kConsoleButton,
                        kConsoleAxis,
                        kRemoteUiMonitor,
                        kUpdateStatusBar,
                        kGuiThreadCall,
                        kSystemDeviceChanged,
                        kSecurityModeChanged,
                        kLiveExportUpdate,
                        kExportManagerUpdate,
                        kExportUpdate,
                        kDeviceListUpdated,
                        kIpCameraConfigState,
                        kAppMessage,
                        kActionFailed,
                        kAudioOutQuery,
                        kAudioOutConnect,
                        kVidOutQuery,
                        kVidOutConnect,
                        kEncImgReady,
                        kEncodedAudioReady,
                        kExportImgReady,
                        kExportAudioReady,
                        kAVStreamCreated,
                        kStreamPositionUpdate,
                        kStreamRestartRequest,
                        kMPFDateTime,
                        kMPFStreamInfoUpdate,
                        kCpuLoad,
                        kGenericMsg,
                        kAdminDeviceAddedRemoved,
                        kAdminUpdateListViewItem,
                        kAdminInitTab,
                        kAdminDeviceRefreshDone,
                        kUpdateListViewPixmap,
                        kSearchResults,
                        kUpdateSearchResults,
                        kQuickSearchThread,
                        kMotionDeviceStatus,
                        kDeviceAgentReply};

constexpr bool AllDistinct() {
  constexpr std::size_t n = sizeof(kAll) / sizeof(kAll[0]);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      if (kAll[i] == kAll[j]) return false;
    }
    if (kAll[i] <= QEvent::User || kAll[i] > QEvent::MaxUser) return false;
  }
  return true;
}
static_assert(AllDistinct(), "a custom event number repeats or lies outside Qt's user range");
}  // namespace ZtGuiEvent

/// Console keyboard and recorder front panel: device ids of their key events.
namespace ZtGuiDevice {
constexpr int kConsoleKeyboard = 527;
constexpr int kRecorderFrontPanel = 519;
}  // namespace ZtGuiDevice

/// Message ids of the message stack's own message (CAppEvent).
namespace ZtAppMessage {
/// An alarm, for the alarm dialog.
constexpr int kAlarm = 1000;
}  // namespace ZtAppMessage

#endif
