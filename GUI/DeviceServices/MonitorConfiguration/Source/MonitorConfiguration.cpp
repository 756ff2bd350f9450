// MonitorConfiguration.cpp: the monitor configuration service and its entry.
#include "MonitorConfiguration.h"

#include "ActiveChannelPoll.h"
#include "System/MainWindow.h"
#include "System/ConsoleServiceFrame.h"
#include "System/DataStore.h"
#include "System/HeldRef.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/RemoteUiMonitor.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/VideoTile.h"
#include "System/ZentorrDevice.h"
#include "System/ZtMediaWidget.h"
#include "System/ZtPluginEntry.h"

#include <QString>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

using namespace MONITOR_CONFIGURATION;  // NOLINT(google-build-using-namespace): the service's own names

namespace {

using Event = CRemoteUiMonitor;
using Output = std::pair<const char*, std::string>;

/// The response with its outputs in the order given.
void Answer(remoteui::Action& action, std::initializer_list<Output> outputs) {
  action.Respond();
  for (const Output& o : outputs) action.request.AddResponseArgument(o.first, o.second.c_str());
}

/// A number the main window reported, or the empty text when it reported none.
std::string Reported(bool ok, int value) { return ok ? std::to_string(value) : std::string(); }

/// A display attribute's setter: the value is read as sent and not kept.
void Accept(remoteui::Action& action, const char* argument) {
  (void)remoteui::ArgumentText(action.request, argument);
  action.Respond();
}

std::string Text(remoteui::Action& action, const char* argument) {
  return remoteui::ArgumentText(action.request, argument);
}
int Number(remoteui::Action& action, const char* argument) {
  return remoteui::ToNumber(Text(action, argument));
}

/// Hands the event over; the empty response follows unless the main window refused it.
void Post(remoteui::Action& action, Event* event) {
  if (action.Post(event)) action.Respond();
}

/// An event on the monitor's active tile, which takes no focus: zoom and recall act where the
/// operator already is. A monitor without an active channel gets channel 0.
Event* OnActiveTile(remoteui::Action& action, Event::ZT_REMOTEUI_ACTIONS kind) {
  int channel = 0;
  if (!action.mainWindow.GetActiveChannel(action.monitor, channel)) channel = 0;
  auto* event = new Event(kind);
  event->SetActiveChannel(action.monitor, channel, false);
  return event;
}

Event* OnMonitor(remoteui::Action& action, Event::ZT_REMOTEUI_ACTIONS kind) {
  auto* event = new Event(kind);
  event->SetBoard(action.monitor);
  return event;
}

}  // namespace

MonitorConfiguration::MonitorConfiguration(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

int MonitorConfiguration::OnActionRequest(UpnpActionRequest& request) {
  remoteui::RunAction(*this, request, SERVICE_NAME, [this](remoteui::Action& action) { Handle(action); });
  return 1;
}

void MonitorConfiguration::Handle(remoteui::Action& action) {
  action.DebugLine(SERVICE_NAME);
  IDUIMainWindow& window = action.mainWindow;
  const int monitor = action.monitor;
  int value = 0;
  // Exact, case-sensitive names, in the order of the protocol's table: the first match answers.
  if (action.Is(ACT_NAME_GET_NAME_STAMPING)) {
    Answer(action, {{PAR_NAME_NAME_STAMPING, nameStamping}});
  } else if (action.Is(ACT_NAME_GET_NAME_FONT_SIZE)) {
    Answer(action, {{PAR_NAME_NAME_FONT_SIZE, nameFontSize}});
  } else if (action.Is(ACT_NAME_GET_DATE_TIME_FONT_SIZE)) {
    Answer(action, {{PAR_NAME_DATE_TIME_FONT_SIZE, dateTimeFontSize}});
  } else if (action.Is(ACT_NAME_GET_ALERT_FONT_SIZE)) {
    Answer(action, {{PAR_NAME_ALERT_FONT_SIZE, alertFontSize}});
  } else if (action.Is(ACT_NAME_GET_DISPLAY_I_FRAME_ONLY)) {
    Answer(action, {{PAR_NAME_DISPLAY_I_FRAME_ONLY, std::to_string(displayIFrameOnly)}});
  } else if (action.Is(ACT_NAME_SET_UNIT_NAME)) {
    Accept(action, PAR_NAME_UNIT_NAME);
  } else if (action.Is(ACT_NAME_SET_UNIT_LOCATION)) {
    Accept(action, PAR_NAME_UNIT_LOCATION);
  } else if (action.Is(ACT_NAME_GET_BORDER_COLORS)) {
    Answer(action, {{PAR_NAME_BORDER_COLOR, borderColor}, {PAR_NAME_ACTIVE_BORDER_COLOR, activeBorderColor}});
  } else if (action.Is(ACT_NAME_GET_TIME_STAMPING)) {
    Answer(action, {{PAR_NAME_TIME_STAMPING, timeStamping}});
  } else if (action.Is(ACT_NAME_SET_TEXT_BACKGROUND)) {
    Accept(action, PAR_NAME_TEXT_BACKGROUND);
  } else if (action.Is(ACT_NAME_GET_TIME_FORMAT)) {
    Answer(action, {{PAR_NAME_TIME_FORMAT, timeFormat}});
  } else if (action.Is(ACT_NAME_SET_DISPLAY_MOTION_DETECTION)) {
    Accept(action, PAR_NAME_DISPLAY_MOTION_DETECTION);
  } else if (action.Is(ACT_NAME_GET_LANGUAGE)) {
    Answer(action, {{PAR_NAME_LANGUAGE_CODE, languageCode}});
  } else if (action.Is(ACT_NAME_GET_DISPLAY_MOTION_DETECTION)) {
    Answer(action, {{PAR_NAME_DISPLAY_MOTION_DETECTION, std::to_string(displayMotionDetection)}});
  } else if (action.Is(ACT_NAME_GET_TEXT_COLORS)) {
    Answer(action, {{PAR_NAME_TEXT_COLOR, textColor}, {PAR_NAME_TEXT_BACKGROUND, textBackground}});
  } else if (action.Is(ACT_NAME_GET_DISPLAY_TYPE)) {
    Answer(action, {{PAR_NAME_DISPLAY_TYPE, displayType}});
  } else if (action.Is(ACT_NAME_SET_TIME_FORMAT)) {
    Accept(action, PAR_NAME_TIME_FORMAT);
  } else if (action.Is(ACT_NAME_GET_ACTIVE_CHANNEL)) {
    const bool ok = window.GetActiveChannel(monitor, value);
    Answer(action, {{PAR_NAME_ACTIVE_CHANNEL, Reported(ok, value)}});
  } else if (action.Is(ACT_NAME_SET_BORDER_COLOR)) {
    Accept(action, PAR_NAME_BORDER_COLOR);
  } else if (action.Is(ACT_NAME_SET_ACTIVE_BORDER_COLOR)) {
    Accept(action, PAR_NAME_ACTIVE_BORDER_COLOR);
  } else if (action.Is(ACT_NAME_SET_LAYOUT)) {
    auto* event = new Event(Event::ZT_REMOTEUI_SETMONITORLAYOUT);
    event->SetLayout(monitor, Number(action, PAR_NAME_LAYOUT));
    Post(action, event);
  } else if (action.Is(ACT_NAME_GET_UNIT_LOCATION)) {
    Answer(action, {{PAR_NAME_UNIT_LOCATION, unitLocation}});
  } else if (action.Is(ACT_NAME_SET_LANGUAGE)) {
    Accept(action, PAR_NAME_LANGUAGE_CODE);
  } else if (action.Is(ACT_NAME_SET_DISPLAY_TYPE)) {
    Accept(action, PAR_NAME_DISPLAY_TYPE);
  } else if (action.Is(ACT_NAME_SET_TIME_STAMPING)) {
    Accept(action, PAR_NAME_TIME_STAMPING);
  } else if (action.Is(ACT_NAME_SET_NAME_FONT_SIZE)) {
    Accept(action, PAR_NAME_NAME_FONT_SIZE);
  } else if (action.Is(ACT_NAME_SET_DATE_TIME_FONT_SIZE)) {
    Accept(action, PAR_NAME_DATE_TIME_FONT_SIZE);
  } else if (action.Is(ACT_NAME_SET_ALERT_FONT_SIZE)) {
    Accept(action, PAR_NAME_ALERT_FONT_SIZE);
  } else if (action.Is(ACT_NAME_GET_UNIT_NAME)) {
    Answer(action, {{PAR_NAME_UNIT_NAME, unitName}});
  } else if (action.Is(ACT_NAME_SET_DISPLAY_I_FRAME_ONLY)) {
    Accept(action, PAR_NAME_DISPLAY_I_FRAME_ONLY);
  } else if (action.Is(ACT_NAME_GET_LAYOUT)) {
    const bool ok = window.GetMonitorLayout(monitor, value);
    Answer(action, {{PAR_NAME_LAYOUT, Reported(ok, value)}});
  } else if (action.Is(ACT_NAME_SET_VOLUME)) {
    // The console has one audio output: the volume is no monitor's, and the event names board 0.
    auto* event = new Event(Event::ZT_REMOTEUI_SETVOLUME);
    event->SetVolume(Number(action, PAR_NAME_VOLUME));
    Post(action, event);
  } else if (action.Is(ACT_NAME_GET_VOLUME)) {
    const bool ok = window.GetVolume(value);
    Answer(action, {{PAR_NAME_VOLUME, Reported(ok, value)}});
  } else if (action.Is(ACT_NAME_SET_NAME_STAMPING)) {
    Accept(action, PAR_NAME_NAME_STAMPING);
  } else if (action.Is(ACT_NAME_SET_TEXT_COLOR)) {
    Accept(action, PAR_NAME_TEXT_COLOR);
  } else if (action.Is(ACT_NAME_CLEAR_ALERT)) {
    Event* event = OnMonitor(action, Event::ZT_REMOTEUI_CLEARALERT);
    event->SetActiveChannel(Number(action, PAR_NAME_CHANNEL_ID));
    Post(action, event);
  } else if (action.Is(ACT_NAME_SET_ACTIVE_CHANNEL)) {
    SetActiveChannel(action);
  } else if (action.Is(ACT_NAME_GET_MONITOR_CONFIGURATION)) {
    MonitorConfigurationAction(action, false);
  } else if (action.Is(ACT_NAME_SET_MONITOR_CONFIGURATION)) {
    MonitorConfigurationAction(action, true);
  } else if (action.Is(ACT_NAME_GET_CHANNEL_CONFIGURATION)) {
    ChannelConfigurationAction(action, false);
  } else if (action.Is(ACT_NAME_SET_CHANNEL_CONFIGURATION)) {
    ChannelConfigurationAction(action, true);
  } else if (action.Is(ACT_NAME_SHIFT_ZOOM_AREA)) {
    Event* event = OnActiveTile(action, Event::ZT_REMOTEUI_SHIFTZOOM);
    event->SetShiftZoomDirection(QString::fromStdString(Text(action, PAR_NAME_X)),
                                 QString::fromStdString(Text(action, PAR_NAME_Y)));
    Post(action, event);
  } else if (action.Is(ACT_NAME_ZOOM)) {
    Event* event = OnActiveTile(action, Event::ZT_REMOTEUI_ZOOM);
    event->SetZoomDirection(QString::fromStdString(Text(action, PAR_NAME_DIRECTION)));
    Post(action, event);
  } else if (action.Is(ACT_NAME_RECALL)) {
    Post(action, OnActiveTile(action, Event::ZT_REMOTEUI_RECALL));
  } else if (action.Is(ACT_NAME_IDENTIFY)) {
    std::string name = Text(action, PAR_NAME_DISPLAY_NAME);
    if (name.empty()) {
      svcframe::Ref<ZentorrDevice> owner(GetOwner());
      if (owner.Get() != nullptr) name = owner->GetFriendlyName();
    }
    Event* event = OnMonitor(action, Event::ZT_REMOTEUI_IDENTIFY);
    event->SetDisplayTx(QString::fromStdString(name));
    Post(action, event);
  } else if (action.Is(ACT_NAME_RESET_CONFIGURATION)) {
    Post(action, OnMonitor(action, Event::ZT_REMOTEUI_RESETMONITORCONFIG));
  } else {
    remoteui::Refuse(action.request);
  }
}

void MonitorConfiguration::SetActiveChannel(remoteui::Action& action) {
  // A tile still connecting its audio would lose it to the switch.
  IVideoTile* tile = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
  if (tile != nullptr) tile->WaitForAudioToConnect(5000);
  const int channel = Number(action, PAR_NAME_ACTIVE_CHANNEL);
  auto* event = new Event(Event::ZT_REMOTEUI_SETACTIVECHANNEL);
  event->SetActiveChannel(action.monitor, channel, true);
  if (!action.Post(event)) return;
  // The caller reads the channel back right after the answer: answer once the GUI thread reports
  // it active, or when the wait is over; a channel that never becomes active is no failure.
  if (channel >= 0) {
    IDUIMainWindow& window = action.mainWindow;
    const int monitor = action.monitor;
    monitorconfiguration::PollUntilActive(
        channel, [](long us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); },
        [&window, monitor] {
          int observed = -1;
          if (!window.GetActiveChannel(monitor, observed)) observed = -1;
          return observed;
        });
  }
  action.Respond();
}

void MonitorConfiguration::MonitorConfigurationAction(remoteui::Action& action, bool set) {
  // Without the device the configuration is no one's to change: no answer of the service's own,
  // the runtime's empty one.
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) return;
  svcframe::ValueObject config(MonitorConfig::Guid());
  auto* object = config.As<MonitorConfig>();
  if (!set) {
    // Answered in whatever state the main window leaves it.
    action.mainWindow.GetMonitorConfiguration(action.monitor, object);
    action.Respond();
    action.request.AddResponseArgument(PAR_NAME_MONITOR_CONFIG, config.Xml());
    return;
  }
  if (!remoteui::ReadValueObject(action.request, PAR_NAME_MONITOR_CONFIG, config.Xml())) {
    remoteui::Refuse(action.request);
    return;
  }
  // The event's own reference, released by whoever ends up with it; this action's goes with `config`.
  object->AddRef(1);
  auto* event = new Event(Event::ZT_REMOTEUI_SETMONITORCONFIG);
  event->SetMonitorConfig(action.monitor, object);
  Post(action, event);
}

void MonitorConfiguration::ChannelConfigurationAction(remoteui::Action& action, bool set) {
  svcframe::Ref<ZentorrDevice> owner(GetOwner());
  if (owner.Get() == nullptr) return;
  svcframe::ValueObject config(MonitorChannelConfig::Guid());
  auto* object = config.As<MonitorChannelConfig>();
  // Both read the object: the getter's names the channel asked for.
  if (!remoteui::ReadValueObject(action.request, PAR_NAME_CHANNEL_CONFIG, config.Xml())) {
    remoteui::Refuse(action.request);
    return;
  }
  if (!set) {
    action.mainWindow.GetChannelConfiguration(action.monitor, object);
    action.Respond();
    action.request.AddResponseArgument(PAR_NAME_CHANNEL_CONFIG, config.Xml());
    return;
  }
  object->AddRef(1);
  auto* event = new Event(Event::ZT_REMOTEUI_SETCHANNELCONFIG);
  event->SetChannelConfig(action.monitor, object);
  Post(action, event);
}

int MonitorConfiguration::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  remoteui::AcceptEmptySubscription(*this, request);
  return 1;
}

// Catches nothing: a fault while the URN is checked or the service made is the runtime's to report.
ZT_PLUGIN_ENTRY int NewMonitorConfiguration(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return remoteui::NewConsoleService<ZentorrService, MonitorConfiguration>(owner, urn, out, SERVICE_NAME,
                                                                           false);
}
