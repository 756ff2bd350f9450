// ConfigureIPCameraThread.h: one run of the IP-camera configuration script for a camera whose
// address changed, in a worker thread, and the state events it hands to the message stack. The
// thread holds the camera's UDN and looks the camera up at every step, so a camera that goes
// during the run ends it quietly.
#ifndef ZT_ADMINVIEW_CONFIGUREIPCAMERATHREAD_H
#define ZT_ADMINVIEW_CONFIGUREIPCAMERATHREAD_H

#include "System/GuiEvents.h"
#include "System/ThreadCleanup.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

class COnlineDeviceObj;
class QProcess;

/// A step of a camera's configuration run. The camera pointer is what the thread was given; a
/// receiver looks the camera up by `m_strUdn`.
class CIPCamerConfigStateChange : public QEvent {
 public:
  explicit CIPCamerConfigStateChange(COnlineDeviceObj* device, const QString& udn)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kIpCameraConfigState)),
        m_pDevice(device),
        m_strUdn(udn) {}
  COnlineDeviceObj* m_pDevice;
  QString m_strOldIpAddress;
  QString m_strNewIpAddress;
  bool m_bCheckOnline = false;
  QString m_strUdn;
};

class CConfigureIPCameraThread : public CZtThread {
  Q_OBJECT

 public:
  /// The script run when "IP_CAMERA_CONFIG_SCRIPT" names none.
  static const char* const kDefaultScript;
  /// How often the script is looked at, and how often and how long the camera is waited for.
  static constexpr std::chrono::milliseconds kDefaultPoll{5000};
  static constexpr int kDefaultAgentAttempts = 36;

  explicit CConfigureIPCameraThread(QObject* receiver);
  ~CConfigureIPCameraThread() override;
  CConfigureIPCameraThread(const CConfigureIPCameraThread&) = delete;
  CConfigureIPCameraThread& operator=(const CConfigureIPCameraThread&) = delete;

  virtual void SetDevice(COnlineDeviceObj* device);
  virtual void SetOldIPAddress(QString address);
  /// The address the save chose (empty for a removal). The camera object's own address can be put
  /// back by a device-list refresh before the run reads it; without this call the run takes it.
  void SetNewIPAddress(QString address);
  /// The poll period and the attempts to find the camera (tests shorten them).
  void SetTimings(std::chrono::milliseconds poll, int agentAttempts);
  /// Ends the waits early; the run finishes its current step and returns.
  void Stop();
  /// The script's four arguments for the camera's present address, or empty when one of them
  /// could be read as an option (an address or name starting with "-").
  static QStringList ScriptArguments(const QString& address, const QString& udn, const QString& name,
                                     const QString& oldAddress);
  /// Every thread started and not yet finished; the console stops and waits for them at its end.
  static void StopAll();
  /// When the end event was posted, in nanoseconds of the system clock since the epoch; 0 before.
  long long EndEventPostedAt() const { return m_endPostedNs.load(); }

 protected:
  void run() override;

 private:
  /// The run itself; run() then hands the object to the GUI thread to be deleted.
  void RunOnce();
  COnlineDeviceObj* Camera() const;
  void Post(const QString& oldAddress, const QString& newAddress, bool checkOnline);
  void WaitForCamera();
  /// Whether the camera's device agent can be had, asked on the GUI thread; false on a stop.
  bool CameraAnswers();

  QObject* m_object;
  COnlineDeviceObj* m_pDevice = nullptr;
  QString m_strUdn;
  QString m_strOldIPAddress;
  std::optional<QString> m_newIPAddress;
  QProcess* m_pProcess = nullptr;
  std::chrono::milliseconds m_poll = kDefaultPoll;
  int m_agentAttempts = kDefaultAgentAttempts;
  std::atomic<bool> m_bStop{false};
  // The wait between the looks for the camera, which a stop ends at once. The standard ones, whose
  // wait lets the mutex go where the race checker sees it (it does not see Qt's wait condition).
  std::mutex m_waitMutex;
  std::condition_variable m_wake;
  std::atomic<long long> m_endPostedNs{0};
};

#endif
