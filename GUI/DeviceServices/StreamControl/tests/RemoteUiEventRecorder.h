// RemoteUiEventRecorder.h: what the console's services handed the main window, as the main window
// received it; shared by the services' in-process tests and the cross-process ones.
#ifndef ZT_DEVICESERVICES_TESTS_REMOTEUIEVENTRECORDER_H
#define ZT_DEVICESERVICES_TESTS_REMOTEUIEVENTRECORDER_H

#include "System/RemoteUiMonitor.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <vector>

namespace consoletest {

/// What the main window was handed: the fields of each remote-UI event as it arrived.
struct Seen {
  int action = -1;
  int board = -1;
  int channel = -1;
  bool focus = true;
  float playSpeed = 0.0F;
  float reverseSpeed = 0.0F;
  QString seekTime;
  bool next = false;
  QString uid;
  QString userId;
  QString ucn;
};

/// Notes every remote-UI event the main window receives, before it handles it (GUI thread).
class EventRecorder : public QObject {
 public:
  bool eventFilter(QObject* /*watched*/, QEvent* e) override {
    if (e->type() == CRemoteUiMonitor::kType) {
      const auto* m = static_cast<CRemoteUiMonitor*>(e);
      Seen s;
      s.action = m->GetAction();
      s.board = m->GetBoard();
      s.channel = m->GetActiveChannel();
      s.focus = m->GetFocus();
      s.playSpeed = m->GetPlaySpeed();
      s.reverseSpeed = m->GetReverseSpeed();
      s.seekTime = m->GetSeekTime();
      s.next = m->GetNextEventFlag();
      s.uid = m->GetDeviceUID();
      s.userId = m->GetUserID();
      s.ucn = m->GetUCN();
      seen.push_back(s);
    }
    return false;
  }
  std::vector<Seen> Take() {
    std::vector<Seen> out;
    out.swap(seen);
    return out;
  }

 private:
  std::vector<Seen> seen;
};

}  // namespace consoletest

#endif
