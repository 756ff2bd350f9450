// PTZCtrlDlg.h: the session's PTZ control dialog object: the locked-camera notice and the timer
// that runs once the PTZ lock service stopped answering.
#ifndef ZT_GUIENGINE_PTZCTRLDLG_H
#define ZT_GUIENGINE_PTZCTRLDLG_H

#include "GuiEngineExport.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

/// The PTZ control dialog object the session store holds. It tells the operator that another
/// operator holds a camera's PTZ lock, and runs the service timer after the PTZ lock service was
/// found not answering. It lives on the GUI thread; its operations may be called from any thread.
class GUIENGINE_EXPORT CPTZCtrlDlg : public QObject {
  Q_OBJECT

 public:
  /// How long the service timer runs, in milliseconds.
  static constexpr int kServiceTimerMs = 30000;
  /// Shows the locked-camera notice: `text` the service's fault text, `parent` the widget to show
  /// it over (or none), `cameraUid` the camera.
  using LockedNotice = std::function<void(const QString& text, QWidget* parent, const QString& cameraUid)>;

  CPTZCtrlDlg();

  /// Starts the service timer, or starts it anew while it runs. From another thread the start is
  /// posted to the object's thread.
  void StartPTZServiceTimer();
  /// Whether the service timer runs (the object's thread).
  bool IsPTZServiceTimerActive() const;

  /// Who shows the locked-camera notice; without one the notice goes to the log.
  void SetLockedNoticeHandler(LockedNotice handler);
  /// Another operator holds the lock of `cameraUid`: tells the operator, through the handler.
  void ShowLockedCameraNotice(const QString& text, QWidget* parent, const QString& cameraUid);

 signals:
  /// The service timer ran out: the PTZ lock service may be asked again.
  void PTZServiceTimerElapsed();

 private:
  QTimer* m_timer;
  QMutex m_handlerMutex;
  LockedNotice m_handler;
};

#endif
