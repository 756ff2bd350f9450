// MainViewRemoteUiEventText.cpp: what the number-entry cases read of a remote-UI event the view hands
// over, in a unit without the view's header (both it and the event's configuration types declare
// the overlay enumerations).
#include "System/RemoteUiMonitor.h"

#include <QString>

/// The event's action and arguments as one line; the event is deleted, as its hand-over would.
QString TakeRemoteUiEventText(CRemoteUiMonitor* event) {
  QString text = QStringLiteral("PostUpnpEvent %1 board %2 channel %3 volume %4 layout %5 focus %6 [%7%8]")
                     .arg(event->GetAction())
                     .arg(event->GetBoard())
                     .arg(event->GetActiveChannel())
                     .arg(event->GetVolume())
                     .arg(event->GetLayout())
                     .arg(event->GetFocus() ? 1 : 0)
                     .arg(event->GetDisplayTx(), event->GetDeviceUID());
  delete event;
  return text;
}
