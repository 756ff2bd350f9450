// MainViewCameraMenuEvent.cpp: the remote-UI event with which the keypad opens a camera's own
// on-screen menu, made in a unit of its own: the event's configuration types and the view's header
// each declare the overlay enumerations.
#include "MainViewInternal.h"

#include "System/RemoteUiMonitor.h"

CRemoteUiMonitor* mainview::NewCameraMenuEvent() {
  auto* event = new CRemoteUiMonitor(CRemoteUiMonitor::ZT_REMOTEUI_CAMERAMENU);
  event->SetBoard(0);
  event->SetActiveChannel(0);
  return event;
}
