// StreamControl.cpp: the console's stream control service and its entry.
#include "StreamControl.h"

#include "System/MainWindow.h"
#include "VideoWidget.h"
#include "System/ConsoleServiceFrame.h"
#include "System/RemoteUiMonitor.h"
#include "System/ServiceFrame.h"
#include "System/UpnpActionRequest.h"
#include "System/VideoTile.h"
#include "System/ZtIsoText.h"
#include "System/ZtPluginEntry.h"

#include <QByteArray>
#include <QDateTime>

#include <sstream>
#include <string>

using namespace STREAM_CONTROL;

namespace {

using Event = CRemoteUiMonitor;

/// One control action's event for the active tile of the monitor, with the field of the action
/// set by `fill`; answered with the empty response once the main window took it.
template <class Fill>
void Control(remoteui::Action& action, int channel, Event::ZT_REMOTEUI_ACTIONS kind, Fill fill) {
  auto* event = new Event(kind);
  event->SetBoard(action.monitor);
  event->SetFocus(false);
  event->SetActiveChannel(channel);
  fill(*event);
  if (action.Post(event)) action.Respond();
}

void Control(remoteui::Action& action, int channel, Event::ZT_REMOTEUI_ACTIONS kind) {
  Control(action, channel, kind, [](Event& /*event*/) {});
}

}  // namespace

StreamControl::StreamControl(ZentorrDevice* owner)
    : ZentorrService(owner, UPNP::VARNO_NAMESPACE, SERVICE_NAME, SERVICE_VERSION) {}

StreamControl::~StreamControl() = default;

int StreamControl::OnActionRequest(UpnpActionRequest& request) {
  remoteui::RunAction(*this, request, SERVICE_NAME, [this](remoteui::Action& action) {
    int channel = 0;
    if (!action.mainWindow.GetActiveChannel(action.monitor, channel)) {
      remoteui::Refuse(action.request);
      return;
    }
    action.DebugLine(SERVICE_NAME, channel);
    UpnpActionRequest& r = action.request;
    // "sessionId" and "maxBytes" are not looked at: the tile is always the monitor's active one.
    // Table order, exact names: the first match wins.
    if (action.Is(ACT_NAME_FRAME_REVERSE)) {
      Control(action, channel, Event::ZT_REMOTEUI_FRAMEREV);
    } else if (action.Is(ACT_NAME_PLAY)) {
      const float speedValue = remoteui::ToSpeed(remoteui::ArgumentText(r, PAR_NAME_SPEED));
      Control(action, channel, Event::ZT_REMOTEUI_PLAY, [&](Event& e) { e.SetPlaySpeed(speedValue); });
    } else if (action.Is(ACT_NAME_PAUSE)) {
      Control(action, channel, Event::ZT_REMOTEUI_PAUSE);
    } else if (action.Is(ACT_NAME_REVERSE)) {
      const float speedValue = remoteui::ToSpeed(remoteui::ArgumentText(r, PAR_NAME_SPEED));
      Control(action, channel, Event::ZT_REMOTEUI_REVERSE, [&](Event& e) { e.SetReverseSpeed(speedValue); });
    } else if (action.Is(ACT_NAME_GET_STREAM_PARAMETERS)) {
      // The stored text alone goes on the wire: the stream is given no terminator, which would
      // end up in the argument.
      std::ostringstream text;
      text << streamParameters;
      action.Respond();
      r.AddResponseArgument(PAR_NAME_STREAM_PARAMETERS, text.str().c_str());
    } else if (action.Is(ACT_NAME_SEEK)) {
      const QString time = QString::fromStdString(remoteui::ArgumentText(r, PAR_NAME_START_TIME));
      Control(action, channel, Event::ZT_REMOTEUI_SEEK, [&](Event& e) { e.SetSeekTime(time); });
    } else if (action.Is(ACT_NAME_SEEK_EVENT)) {
      const bool next = remoteui::ToNumber(remoteui::ArgumentText(r, PAR_NAME_NEXT)) != 0;
      Control(action, channel, Event::ZT_REMOTEUI_SEEKEVENT, [&](Event& e) { e.SetNextEventFlag(next); });
    } else if (action.Is(ACT_NAME_FRAME_ADVANCE)) {
      Control(action, channel, Event::ZT_REMOTEUI_FRAMEFWD);
    } else if (action.Is(ACT_NAME_GET_STREAM_TIME)) {
      IVideoTile* tile = action.mainWindow.GetVideoWidget(action.monitor, channel);
      QDateTime time;
      action.Respond();
      // The frame time is UTC; peers read it without a zone suffix.
      QByteArray text;
      if (tile != nullptr && tile->GetRenderFrameTime(time)) text = ZtIsoText(time).toLatin1();
      r.AddResponseArgument(PAR_NAME_TIME_STAMP, text.constData());
    } else {
      remoteui::Refuse(r);
    }
  });
  return 1;
}

int StreamControl::OnSubscriptionRequest(UpnpSubscriptionRequest& request) {
  remoteui::AcceptEmptySubscription(*this, request);
  return 1;
}

ZT_PLUGIN_ENTRY int NewStreamControl(ZentorrDevice* owner, const char* urn, ZentorrService** out) {
  return remoteui::NewConsoleService<ZentorrService, StreamControl>(owner, urn, out, SERVICE_NAME, true);
}
